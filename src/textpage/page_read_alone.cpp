/*
 * Marks the document's parsed IDs on construction and forgets those added since on destruction, so
 * it must be constructed before the page is loaded.
 */
#include "src/textpage/page_read_alone.h"

#include "platform/ofd/ofd_document.h"
#include "src/model/document.h"

namespace quire {

PageReadAlone::PageReadAlone(IG_Document* document, int pageIndex) {
    auto* own = dynamic_cast<OFDDocument*>(document);
    COFD_Document* model = own ? own->GetOFDDocument() : nullptr;
    const COFD_PageNode* node = model ? model->GetPage(pageIndex) : nullptr;
    // With model_ left null, the destructor does nothing.
    if (!node) return;
    part_ = model->GetPagePartPath(node);
    model_ = model;
    model_->MarkParsedIDs();
}

PageReadAlone::~PageReadAlone() {
    if (model_) model_->ForgetIDsSinceMark(part_);
}

}  // namespace quire
