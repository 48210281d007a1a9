/*
 * Hands out pages from a cache keyed by page index and leaves the work on the document itself to
 * the derived class's underscore operations. Edits to the page list run the model operation, then
 * build a re-keyed map and install it through Reindex, which also tells each page its new index.
 * Pages leave the cache in two ways: closing or evicting one first writes its changes into the
 * document, while removing one or closing all discards them. To keep edits, call FlushToPackage
 * before CloseAllPage.
 */
#include "platform/api/ig_document.h"

#include <utility>

#include "platform/api/ig_page.h"
#include "platform/base/ca_log.h"

IG_Document::IG_Document(int documentIndex, int versionIndex)
    : document_index_(documentIndex), version_index_(versionIndex) {}

IG_Document::~IG_Document() {
    CloseAllPage();
}

void IG_Document::SetMaxCacheCount(int count) {
    max_cache_count_ = count < 0 ? 0 : count;
    // No cached index is negative, so -1 exempts no page from eviction.
    TrimCache(-1);
}

QVErrorCode IG_Document::ParseDocument() {
    return _ParseDocument() ? QVError::kSuccess : QVError::kLoadFailed;
}

int IG_Document::PageCount() {
    return _PageCount();
}

IG_Page* IG_Document::LoadPage(int index) {
    if (index < 0) return nullptr;
    if (auto it = pages_.find(index); it != pages_.end()) {
        // A hit renews the stamp, so the limit evicts the page requested least recently, not the
        // one loaded first.
        it->second.stamp = ++next_stamp_;
        return it->second.page.get();
    }
    std::unique_ptr<IG_Page> page(_LoadPage(index));
    if (!page) return nullptr;
    IG_Page* raw = page.get();
    pages_[index] = CacheEntry{std::move(page), ++next_stamp_};
    // The new page is exempt, so the pointer returned stays valid. With a limit of 2 and pages 0
    // and 1 requested in that order, loading page 5 closes page 0.
    TrimCache(index);
    return raw;
}

IG_Page* IG_Document::LoadPageByID(uint32_t pageID) {
    const int index = PageIndex(pageID);
    return index < 0 ? nullptr : LoadPage(index);
}

void IG_Document::ClosePage(int index) {
    auto it = pages_.find(index);
    if (it == pages_.end()) return;
    std::unique_ptr<IG_Page> gone = std::move(it->second.page);
    pages_.erase(it);
    // The page has left the map but is still alive here; it is destroyed when gone goes out of
    // scope.
    KeepChanges(*gone);
}

// Pages that failed to load or were not modified are skipped. A failed write is only logged, and
// the caller still destroys the page.
void IG_Document::KeepChanges(IG_Page& page) {
    // A closed page's changes must survive until the document is flushed.
    if (page.LoadSuccessed() && page.IsModified() && !page.FlushToPackage())
        CA_LogError("page %d: its changes could not be kept when it was closed", page.PageIndex());
}

bool IG_Document::LoadSignature() {
    // Only success is remembered, so a failed load is tried again on the next call.
    if (!signature_loaded_) signature_loaded_ = _LoadSignature();
    return signature_loaded_;
}

IG_Page* IG_Document::InsertPage(int index, float width, float height) {
    const int count = PageCount();
    if (index == -1) index = count;
    if (index < 0 || index > count) return nullptr;
    std::unique_ptr<IG_Page> page(_InsertPage(index, width, height));
    if (!page) return nullptr;
    // The shift follows the position the new page reports. At 2, cached pages 2 and 3 become 3 and
    // 4, while page 1 stays.
    const int at = page->PageIndex();
    PageCache moved;
    for (auto& [i, entry] : pages_)
        moved[i >= at ? i + 1 : i] = std::move(entry);
    moved[at] = CacheEntry{std::move(page), ++next_stamp_};
    IG_Page* raw = moved[at].page.get();
    Reindex(std::move(moved));
    TrimCache(at);
    return raw;
}

bool IG_Document::RemovePage(int index) {
    if (index < 0 || index >= PageCount()) return false;
    // Its edits are not written back, and pointers to the page are invalid from here on.
    DropPage(index);
    const bool removed = _RemovePage(index);
    if (removed) {
        PageCache moved;
        for (auto& [i, entry] : pages_)
            moved[i > index ? i - 1 : i] = std::move(entry);
        Reindex(std::move(moved));
    }
    return removed;
}

bool IG_Document::RemovePages(int first, int last) {
    // A reversed range goes straight to the derived class, and the cache is left alone.
    if (last < first) return _RemovePages(first, last);
    if (first < 0 || last >= PageCount()) return false;
    for (int i = first; i <= last; ++i)
        DropPage(i);
    const bool removed = _RemovePages(first, last);
    if (removed) {
        // Removing 2 to 4 gives n = 3, so cached page 7 becomes 4.
        const int n = last - first + 1;
        PageCache moved;
        for (auto& [i, entry] : pages_)
            moved[i > last ? i - n : i] = std::move(entry);
        Reindex(std::move(moved));
    }
    return removed;
}

bool IG_Document::SwapPage(int a, int b) {
    const int count = PageCount();
    if (a < 0 || b < 0 || a >= count || b >= count) return false;
    if (!_SwapPage(a, b)) return false;
    PageCache moved;
    for (auto& [i, entry] : pages_)
        moved[i == a ? b : i == b ? a : i] = std::move(entry);
    Reindex(std::move(moved));
    return true;
}

bool IG_Document::MovePage(int from, int to) {
    const int count = PageCount();
    if (from < 0 || to < 0 || from >= count || to >= count) return false;
    if (!_MovePage(from, to)) return false;
    PageCache moved;
    // Pages between the two positions shift one place towards the gap. Moving 1 to 3 sends 1 to 3,
    // 2 to 1 and 3 to 2; moving 3 to 1 sends 3 to 1, 1 to 2 and 2 to 3.
    for (auto& [i, entry] : pages_) {
        int j = i;
        if (i == from)
            j = to;
        else if (from < to && i > from && i <= to)
            j = i - 1;
        else if (to < from && i >= to && i < from)
            j = i + 1;
        moved[j] = std::move(entry);
    }
    Reindex(std::move(moved));
    return true;
}

bool IG_Document::FlushPages() {
    bool ok = true;
    for (auto& [i, entry] : pages_) {
        IG_Page* page = entry.page.get();
        // A failure is noted but does not stop the loop, so the remaining pages are still written.
        if (page->LoadSuccessed() && page->IsModified() && !page->FlushToPackage()) ok = false;
    }
    return ok;
}

bool IG_Document::FlushToPackage() {
    const bool pages = FlushPages();
    // The document call stands first so that it runs even when a page failed; the other way round,
    // && would skip it.
    return _FlushToPackage() && pages;
}

void IG_Document::CloseAllPage() {
    // Destroy outside the map so that a page's destructor never sees a half-erased cache.
    PageCache gone = std::move(pages_);
    pages_.clear();
    gone.clear();
}

void IG_Document::DropPage(int index) {
    auto it = pages_.find(index);
    if (it == pages_.end()) return;
    std::unique_ptr<IG_Page> gone = std::move(it->second.page);
    pages_.erase(it);
}

IG_Page* IG_Document::CachedPage(int index) const {
    auto it = pages_.find(index);
    return it == pages_.end() ? nullptr : it->second.page.get();
}

int IG_Document::CachedPageIndex(const IG_Page* page) const {
    for (const auto& [i, entry] : pages_)
        if (entry.page.get() == page) return i;
    return -1;
}

// The new keys must be distinct, since two pages mapped to one index would leave only one of them
// alive.
void IG_Document::Reindex(PageCache pages) {
    pages_ = std::move(pages);
    for (auto& [i, entry] : pages_)
        entry.page->SetPageIndex(i);
}

void IG_Document::TrimCache(int keep_index) {
    if (max_cache_count_ <= 0) return;
    while (static_cast<int>(pages_.size()) > max_cache_count_) {
        auto oldest = pages_.end();
        for (auto it = pages_.begin(); it != pages_.end(); ++it) {
            if (it->first == keep_index) continue;
            // The lowest stamp wins; stamps come from a counter that only grows, so no two entries
            // tie.
            if (oldest == pages_.end() || it->second.stamp < oldest->second.stamp) oldest = it;
        }
        if (oldest == pages_.end()) return;
        std::unique_ptr<IG_Page> gone = std::move(oldest->second.page);
        // The entry is erased before its changes are written, so the cache no longer lists the
        // page during that write.
        pages_.erase(oldest);
        KeepChanges(*gone);
    }
}
