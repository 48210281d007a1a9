// Cutting protected content out of a page, through a document protector of its own.
#include <vector>

#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/process/process_state.h"
#include "src/security/document_protector.h"

namespace quire {

bool OFDPage::CropProtectedContent(const CCA_GRect& rect, QVSharedPtr<const QVJson>) {
    TraceEntry("quire::OFDPage::CropProtectedContent");
    if (!loaded_ || !document_ || !document_->GetOFDDocument()) return false;
    IDocumentProtector* protector =
        CreateDocumentProtector(document_->GetOFDDocument(), nullptr, 0);
    if (!protector) return false;
    std::vector<uint32_t> ids;
    const int r = protector->CropProtectedContent(ids, page_.get(), rect);
    ReleaseDocumentProtector(protector);
    // A region the cut cannot clear is left as it was (the log says why).
    if (r != 0 || ids.empty()) return false;
    // The cut put new objects into the layers it changed: their wrappers are made anew, and
    // the text page forgets the text that went.
    if (IsParsed()) _ParseContent();
    UnloadTextPage();
    MarkPageModified(this);
    return true;
}

}  // namespace quire
