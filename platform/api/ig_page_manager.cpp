#include "platform/api/ig_page_manager.h"

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"

IG_PageManager::IG_PageManager(IG_Document* document, int pageIndex) : document_(document) {
    if (!document_ || pageIndex < 0) return;
    loaded_here_ = document_->CachedPage(pageIndex) == nullptr;
    page_ = document_->LoadPage(pageIndex);
    if (!page_) loaded_here_ = false;
}

IG_PageManager::~IG_PageManager() {
    if (!loaded_here_ || !page_) return;
    // The page may have moved while it was held; close it where it is now, and only if the
    // cache still holds this very page.
    const int index = page_->PageIndex();
    if (document_->CachedPage(index) == page_) document_->ClosePage(index);
}
