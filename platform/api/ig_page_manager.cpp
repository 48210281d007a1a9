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
    // While it was held the page may have moved, or gone with the cache limit, a removal or
    // a ClosePage: find it by address, never through the pointer.
    const int index = document_->CachedPageIndex(page_);
    if (index >= 0) document_->ClosePage(index);
}
