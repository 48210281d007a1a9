// The step-by-step search: one match at a time, forwards or backwards, wrapping around the
// range; each page is searched when the walk first reaches it.
#include <algorithm>

#include "platform/base/ca_log.h"
#include "src/textpage/ig_text_page.h"
#include "src/textpage/text_searcher.h"

namespace quire {

// Sets the walk's range and position and leaves the matching to FindStep. Unlike SearchInDoc, it
// does not swap a start page that lies after the end page; FindStep then returns false at once. A
// null key is taken as an empty one.
void CPB_TextSearcher::BeginFind(const char16_t* key, int startPage, int endPage,
                                 const SearchConfig* config) {
    CA_LogInfo("TextSearch BeginFind ,start:%d,end:%d", startPage, endPage);
    saved_ = config_;
    ApplyCacheRules(key ? key : u"", config, CacheKind::Plain);
    WholeWordCheck();
    startPage_ = std::max(startPage, 0);
    endPage_ = endPage < 0 || endPage >= pageCount_ ? pageCount_ - 1 : endPage;
    current_ = startPage_;
    index_ = 0;
    originPage_ = startPage;
    originIndex_ = 0;
    firstStep_ = true;
    stepLimit_ = pageCount_;
    LogConfig("BeginFind", config_, key_);
}

void CPB_TextSearcher::End() {
    LogConfig("End", config_, key_);
    // The range 0..-1 is empty, so Next and Prev find nothing until BeginFind sets a new one. The
    // cached pages stay for a later search with the same key and configuration.
    startPage_ = 0;
    endPage_ = -1;
    current_ = 0;
    index_ = 0;
    config_ = saved_;
}

void CPB_TextSearcher::SetFindCurrentPage(int pageIndex) {
    CA_LogTrace("TextSearch SetFindCurrentPage pageIndex:%d,m_pageCount:%d", pageIndex, pageCount_);
    current_ = pageIndex < 0 ? startPage_ : pageIndex;
    index_ = 0;
    originIndex_ = 0;
    originPage_ = pageIndex;
    stepLimit_ = pageCount_;
    // Makes the next step, in either direction, look at index 0 of this page itself instead of
    // moving on from it.
    firstStep_ = true;
}

void CPB_TextSearcher::EndProgress() {
    // Called on each way out of the walk, so it must do nothing when no page had to be searched
    // and the monitor was not started.
    if (!monitorStarted_) return;
    monitorStarted_ = false;
    monitor_->End();
    progress_ = 0;
}

// A loop rather than a descent per page, so a long range without matches needs no stack.
bool CPB_TextSearcher::FindStep(SearchResult* out, bool forward) {
    const int d = forward ? 1 : -1;
    if (endPage_ < startPage_) return false;
    while (true) {
        // Next and Prev may leave current_ one page outside the range. With a range of 2..5, page
        // 6 becomes 2 and page 1 becomes 5.
        if (current_ < startPage_) current_ = endPage_;
        if (current_ > endPage_) current_ = startPage_;
        if (auto it = pages_.find(current_); it != pages_.end()) {
            const int n = static_cast<int>(it->second.size());
            if (n == 0) {
                current_ += d;
                index_ = forward ? 0 : -1;
                // Empty pages are counted per call, which ends a walk over a range without
                // matches: with 10 pages, the eleventh empty page returns false.
                if (++stepCount_ <= stepLimit_) continue;
                EndProgress();
                return false;
            }
            // Walking backwards, -1 stands for the page's last match, because the count is not
            // known until the page is looked up. With 4 matches it becomes 3.
            if (index_ == -1) index_ = n - 1;
            if (index_ >= 0 && index_ <= n - 1) {
                if (out) *out = it->second[index_];
                EndProgress();
                return true;
            }
            // The index lies past the last match, as after Next on a page's final match, so the
            // walk goes on to the neighbouring page.
            current_ += d;
            index_ = forward ? 0 : -1;
            continue;
        }
        if (!monitorStarted_) {
            monitor_->Start(" ", " ", 0, pageCount_ - static_cast<int>(pages_.size()));
            monitorStarted_ = true;
            progress_ = 0;
        }
        const int page = current_;
        const SearchPageText* text = PageText(page);
        if (!text) {
            CA_LogError("textsearch GetTextPage error PageIndex :%d .", page);
            EndProgress();
            ReleasePages(page);
            return false;
        }
        // A match open at the page's end needs the following page's text, even when that page is
        // outside the range or the walk runs backwards.
        if (SearchInPage(*text, page) == 2 && page + 1 < pageCount_) {
            const SearchPageText* next = PageText(page + 1);
            if (!next) {
                CA_LogError("textsearch GetTextPage error PageIndex :%d .", page + 1);
                hasPending_ = false;
                EndProgress();
                ReleasePages(page + 1);
                return false;
            }
            ContinueMatchOnNextPage(*next, page);
            ReleasePages(page + 1);
        }
        // A match that did not complete is dropped. The walk may go to any page next, and a
        // leftover match would be continued on the wrong one.
        hasPending_ = false;
        ReleasePages(page);
        if (monitor_->IsCanceled()) {
            CA_LogTrace("TextSearch step search canceled at page %d", page);
            EndProgress();
            return false;
        }
        // current_ has not moved, so the next round looks up this same page. That relies on the
        // search having filed an entry for it, even an empty one; otherwise the page would be
        // searched again and again.
        monitor_->Step(progress_++, " ", -1);
    }
}

namespace {

void LogStep(const char* name, const IG_TextSearcher::SearchResult* out) {
    if (!out || out->rects.empty()) return;
    CA_LogTrace("TextSearch::%s pageIndex:%d,result count:%d,content:%s", name, out->pageIndex,
                static_cast<int>(out->rects.size()), out->content.ToUTF8().c_str());
    for (const auto& r : out->rects)
        CA_LogTrace("TextSearch::%s pageIndex:%d,left:%0.2f,top:%0.2f,right:%0.2f,bottom:%0.2f",
                    name, out->pageIndex, r.left, r.top, r.right, r.bottom);
}

}  // namespace

bool CPB_TextSearcher::Next(SearchResult* out) {
    CA_LogTrace("TextSearch::Next Start");
    stepCount_ = 0;
    bool found;
    if (firstStep_) {
        firstStep_ = false;
        found = FindStep(out, true);
        originPage_ = current_;
        originIndex_ = index_;
        forward_ = true;
    } else {
        // On a change of direction the current match becomes the new origin, so the full circle is
        // measured from there.
        if (!forward_) {
            forward_ = true;
            originPage_ = current_;
            originIndex_ = index_;
        }
        ++index_;
        found = FindStep(out, true);
        // Arriving back at the origin means each match has been visited. With a single match, the
        // first call returns true and the second comes round to it and returns false, though out
        // has been filled again.
        if (found && current_ == originPage_ && index_ == originIndex_) found = false;
    }
    LogStep("Next", out);
    return found;
}

bool CPB_TextSearcher::Prev(SearchResult* out) {
    CA_LogTrace("TextSearch::prev Start");
    stepCount_ = 0;
    bool found;
    if (firstStep_) {
        firstStep_ = false;
        found = FindStep(out, false);
        originPage_ = current_;
        originIndex_ = index_;
        forward_ = false;
    } else {
        if (forward_) {
            forward_ = false;
            originPage_ = current_;
            originIndex_ = index_;
        }
        // Before a page's first match comes the last one of the page before, hence -1. An index
        // already at -1 is left alone, since it still asks for the current page's last match.
        if (index_ > 0) {
            --index_;
        } else if (index_ == 0) {
            --current_;
            index_ = -1;
        }
        found = FindStep(out, false);
        if (found && current_ == originPage_ && index_ == originIndex_) found = false;
    }
    LogStep("Prev", out);
    return found;
}

}  // namespace quire
