// Holds a page of a document loaded for a scope. A page that was not in the document's cache
// before is closed again when the manager goes; a page that was cached stays.
#pragma once
#pragma GCC visibility push(default)

#include "platform/api/ig_types.h"

class IG_PageManager {
public:
    IG_PageManager(IG_Document* document, int pageIndex);
    ~IG_PageManager();
    IG_PageManager(const IG_PageManager&) = delete;
    IG_PageManager& operator=(const IG_PageManager&) = delete;

    // Null when the document is null or the index is negative.
    IG_Page* Page() const { return page_; }

private:
    IG_Document* document_;
    IG_Page* page_ = nullptr;
    bool loaded_here_ = false;
};

#pragma GCC visibility pop
