/*
 * Runs whole searches for a plain key and keeps the state that the step and regular-expression
 * searches share. ApplyCacheRules first decides whether the results in pages_ still fit the key,
 * the configuration and the kind of search. The walk then fetches text through PageText for pages
 * that need it, files matches per page, and CollectRange copies the range into results_. Pointers
 * from PageText last only until ReleasePages, so each page is finished before its release. A
 * configuration passed to a search is temporary: saved_ holds the one to restore.
 */
#include "src/textpage/text_searcher.h"

#include <algorithm>

#include "platform/base/ca_log.h"
#include "src/process/process_state.h"

namespace quire {
namespace {

// Stands in until SetTaskMonitor is called, so monitor_ can be used without a null check. It does
// not cancel, so a search runs to its end.
class NoMonitor final : public IG_TPTaskMonitor {
public:
    void Start(const char*, const char*, int, int) override {}
    void Step(int, const char*, int) override {}
    bool End() override { return true; }
    bool IsCanceled() override { return false; }
};

class NoPageCallBack final : public IG_TextSearchCallBack {
public:
    void OnPageSearched(int*) override {}
};

// An empty key passes, as all_of is true for an empty range; "page2" fails because of its digit.
bool OnlyAsciiLetters(const CCA_WString& key) {
    return std::all_of(key.view().begin(), key.view().end(),
                       [](char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

void LogConfig(const char* operation, const IG_TextSearcher::SearchConfig& c,
               const CCA_WString& key) {
    // The strings made by ToUTF8 are temporaries that live until the call ends, which is long
    // enough for their c_str pointers.
    CA_LogTrace(
        "TextSearch::%s wholeWord:%d,context:%d,SBCSensitive:%d,caseSensitive:%d,"
        "ignoreSpace:%d,ignoreChars:%s,skipFooterHeader:%d,key:%s",
        operation, c.wholeWord, c.context, c.SBCSensitive, c.caseSensitive, c.ignoreSpace,
        c.ignoreChars.ToUTF8().c_str(), c.skipFooterHeader, key.ToUTF8().c_str());
}

CPB_TextSearcher::CPB_TextSearcher(int pageCount, std::unique_ptr<IG_SearchCallBack> pages,
                                   const SearchConfig* config)
    : pageCount_(pageCount),
      pages_cb_(std::move(pages)),
      ownCallBack_(std::make_unique<NoPageCallBack>()),
      ownMonitor_(std::make_unique<NoMonitor>()) {
    if (config) config_ = *config;
    // The raw pointers are the ones used; the owned objects only back them until a caller sets its
    // own.
    callBack_ = ownCallBack_.get();
    monitor_ = ownMonitor_.get();
    CA_LogInfo("TextSearch searcher over %d pages", pageCount);
}

CPB_TextSearcher::~CPB_TextSearcher() {
    if (pages_cb_) pages_cb_->ReleaseTextPages(-100);
}

// The monitor is not owned and must outlive its use here. Null is ignored, and once the default
// has been replaced it is gone for good.
void CPB_TextSearcher::SetTaskMonitor(IG_TPTaskMonitor* monitor) {
    if (!monitor) return;
    ownMonitor_.reset();
    monitor_ = monitor;
}

void CPB_TextSearcher::SetCallBack(IG_TextSearchCallBack* callBack) {
    if (!callBack) return;
    ownCallBack_.reset();
    callBack_ = callBack;
}

void CPB_TextSearcher::ClearCache() {
    if (!pages_.empty()) CA_LogTrace("TextSearch clear last search result.");
    pages_.clear();
    // An open match belongs to the old key or configuration, so it goes with the results.
    hasPending_ = false;
}

const SearchPageText* CPB_TextSearcher::PageText(int pageIndex) {
    std::shared_ptr<const SearchPageText> text = pages_cb_->KeptPageText(pageIndex);
    if (!text) {
        IG_TextPage* page = pages_cb_->GetTextPage(pageIndex);
        if (!page) return nullptr;
        text = std::make_shared<const SearchPageText>(MakeSearchPageText(*page));
        pages_cb_->KeepPageText(pageIndex, text);
    }
    // Holding a share here keeps the text alive even if the call-back drops its own. The returned
    // pointer is to the text, not into the vector, so fetching a second page leaves the first
    // pointer valid.
    handed_.push_back(std::move(text));
    return handed_.back().get();
}

void CPB_TextSearcher::ReleasePages(int pageIndex) {
    // Drops the shares of all pages handed out, not just pageIndex, so every earlier PageText
    // pointer must be treated as invalid.
    handed_.clear();
    pages_cb_->ReleaseTextPages(pageIndex);
}

void CPB_TextSearcher::WholeWordCheck() {
    if (!config_.wholeWord || OnlyAsciiLetters(key_)) return;
    config_.wholeWord = false;
    CA_LogTrace("TextSearch whole-word search off for a key that is not all ASCII letters");
}

void CPB_TextSearcher::SetSearchConfig(SearchConfig config) {
    LogConfig("SetSearchConfig", config_, key_);
    if (!(config == config_)) ClearCache();
    config_ = std::move(config);
    const bool wasWhole = config_.wholeWord;
    WholeWordCheck();
    // The check may switch whole-word off for the current key, and results found with it on would
    // no longer fit.
    if (wasWhole != config_.wholeWord) ClearCache();
    // Without this, a later End would bring back the configuration from before this call.
    saved_ = config_;
}

void CPB_TextSearcher::ApplyCacheRules(const char16_t* key, const SearchConfig* config,
                                       CacheKind kind) {
    if (config) config_ = *config;
    const CCA_WString k(key);
    // The kind matters because the same characters can match differently: "a.c" as a plain key
    // does not match "abc", but as a pattern it does.
    if (!(k == key_) || !(config_ == cachedConfig_) || kind != cacheKind_) ClearCache();
    // Taken before WholeWordCheck, so repeating the same request compares equal even if whole-word
    // was switched off for its key.
    cachedConfig_ = config_;
    key_ = k;
    cacheKind_ = kind;
}

void CPB_TextSearcher::FileResults(int pageIndex, std::vector<SearchResult>&& results) {
    // Indexing creates the entry even when there are no results, which marks the page as searched.
    std::vector<SearchResult>& entry = pages_[pageIndex];
    for (SearchResult& r : results)
        entry.push_back(std::move(r));
}

void CPB_TextSearcher::CollectRange(int first, int last) {
    // The map is ordered by page, so results come out in page order. With pages 0, 2 and 5 cached,
    // a range of 1..4 starts at 2 and stops at 5.
    for (auto it = pages_.lower_bound(first); it != pages_.end() && it->first <= last; ++it)
        for (const SearchResult& r : it->second)
            if (!r.rects.empty()) results_.push_back(r);
}

bool CPB_TextSearcher::StepMonitor(int page, const char* text) {
    // The call-back gets a pointer to a copy, so a change it makes does not affect the walk.
    int p = page;
    callBack_->OnPageSearched(&p);
    monitor_->Step(page, text, -1);
    if (!monitor_->IsCanceled()) return true;
    CA_LogTrace("TextSearch search canceled after page %d", page);
    return false;
}

bool CPB_TextSearcher::SearchInDoc(const char16_t* key, int startPage, int endPage,
                                   const SearchConfig* config) {
    CA_LogInfo("TextSearch::SearchInDoc start:%d,end:%d", startPage, endPage);
    saved_ = config_;
    results_.clear();
    if (!key || !*key) {
        CA_LogError("TextSearch::SearchInDoc key length is 0 error");
        return false;
    }
    ApplyCacheRules(key, config, CacheKind::Plain);
    WholeWordCheck();
    if (endPage < 0) endPage = pageCount_ - 1;
    startPage = std::max(startPage, 0);
    const int first = std::min(startPage, endPage);
    const int last = std::min(std::max(startPage, endPage), pageCount_ - 1);
    monitor_->Start(" ", " ", first, last);
    // The return value is not used: a search without matches, or a cancelled one, still returns
    // true, and only a null or empty key gives false.
    SearchInDocBetweenPages(first, last);
    config_ = saved_;
    CollectRange(first, last);
    monitor_->End();
    LogConfig("SearchInDoc End", config_, key_);
    CA_LogInfo("TextSearch::SearchInDoc search results count:%d .",
               static_cast<int>(results_.size()));
    return true;
}

void CPB_TextSearcher::ReadAheadUncached(int first, int last) {
    // Only cached pages at the front are cut off. For 0..9 with 0, 1 and 4 cached, the call-back
    // is told 2..9; when all are cached it is not called.
    while (first <= last && pages_.count(first))
        ++first;
    if (first <= last) pages_cb_->ReadAhead(first, last);
}

bool CPB_TextSearcher::SearchInDocBetweenPages(int first, int last) {
    hasPending_ = false;
    // A match open at the range's end is completed on the page after it.
    ReadAheadUncached(first, std::min(last + 1, pageCount_ - 1));
    const bool found = SearchPagesInOrder(first, last);
    pages_cb_->ReadAhead(0, -1);
    return found;
}

bool CPB_TextSearcher::SearchPagesInOrder(int first, int last) {
    for (int p = first; p <= last; ++p) {
        // A cached page needs its text only to complete a match left open before it.
        if (pages_.count(p) && !hasPending_) continue;
        const SearchPageText* text = PageText(p);
        if (!text) {
            CA_LogError("TextSearch  SearchInDocBetweenPages textpage null error,pageIndex:%d", p);
            // A match open on the page before cannot go on across a page that is missing.
            hasPending_ = false;
            ReleasePages(p);
            continue;
        }
        // The earlier page's match must be finished first, because this page's own search can
        // leave a new one in the same pending state.
        if (hasPending_) ContinueMatchOnNextPage(*text, p - 1);
        SearchInPage(*text, p);
        const bool goOn = StepMonitor(p, " ");
        ReleasePages(p);
        if (!goOn) {
            hasPending_ = false;
            return !pages_.empty();
        }
    }
    // A match still open at the range's end completes on the following page when there is
    // one, and is filed under the range's last page.
    if (hasPending_ && last + 1 < pageCount_) {
        if (const SearchPageText* next = PageText(last + 1)) ContinueMatchOnNextPage(*next, last);
        ReleasePages(last + 1);
    }
    hasPending_ = false;
    // This looks at the whole cache, so matches on pages outside first..last count too.
    for (const auto& [page, results] : pages_)
        if (!results.empty()) return true;
    return false;
}

}  // namespace quire
