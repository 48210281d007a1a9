// Merging one page into another: the second page's content fitted into a rectangle of the
// first, with the resources and IDs of the first page's document.
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_page_object.h"
#include "platform/ofd/ofd_merge_ofd.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/process/process_state.h"
#include "src/processing/object_copiers.h"
#include "src/processing/ofd_merger.h"

namespace quire {

// Every check comes before the first change, so a refused call leaves both pages as they were. The
// options argument is unnamed and has no effect here.
bool OFDDocument::MergePage(IG_Page* first, IG_Page* second, const CCA_GRect& rect,
                            QVSharedPtr<const QVJson>) {
    TraceEntry("quire::OFDDocument::MergePage");
    if (!first || !second) {
        CA_LogError("OFDDocument::MergePage IG_Page is NULL");
        return false;
    }
    auto* to = dynamic_cast<OFDPage*>(first);
    auto* from = dynamic_cast<OFDPage*>(second);
    // A null or foreign page type leaves the cast null, and the test order keeps LoadSuccessed
    // from being called through it.
    if (!to || !from || !to->LoadSuccessed() || !from->LoadSuccessed() || !document_) {
        CA_LogError("MergePage page load failed");
        return false;
    }
    // Only the target must belong to this document, since the merger is built on it; the second
    // page's owner is not checked.
    if (to->GetOFDDocument() != this) {
        CA_LogError("OFDDocument::MergePage the first page is not a page of this document");
        return false;
    }
    COFD_Page* target = to->GetOFDPage();
    COFD_Page* source = from->GetOFDPage();
    OFDMerger merger(this, nullptr, nullptr);
    // The callback holds merger, target and source by reference, so they are declared first and
    // outlive the component.
    COFD_MergeOFD component(document_.get(), [&](const COFD_PageObject& object) {
        return CopyPageObject(merger, target, source, &object);
    });
    OFD_MergeParameter parameter;
    parameter.rect = rect;
    component.SetMergeParameter(parameter);
    // Templates are merged only once the page itself succeeded; either failure returns before the
    // page is marked or written.
    if (!component.MergePageInfo(document_.get(), target, source) ||
        !component.MergeTemplates(target, source)) {
        CA_LogError("MergePage: a page could not be read");
        return false;
    }
    to->WrapNewLayers();
    MarkPageModified(to);
    // False here can also mean that the merge went through but the write did not.
    return FlushToPackage();
}

}  // namespace quire
