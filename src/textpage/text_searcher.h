// The text searcher: finds a key or a regular expression in the text pages a page call-back
// hands it, and keeps each page's results until the key or the configuration changes.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/api/ig_text_searcher.h"
#include "platform/regex/ca_regex.h"
#include "src/textpage/search_page_text.h"
#include "src/textpage/tp_task_monitor.h"

class IG_TextPage;

namespace quire {

// Where the searcher gets its pages. Release of any page frees every text page handed out
// so far; -100 ends the call-back's own state.
class IG_SearchCallBack {
public:
    virtual ~IG_SearchCallBack() = default;
    virtual IG_TextPage* GetTextPage(int pageIndex) = 0;
    virtual void ReleaseTextPages(int pageIndex) = 0;
    // The pages a whole search is about to ask for, in order, so that they can be made ready
    // ahead; an empty range (last < first) says the search is over.
    virtual void ReadAhead(int /*first*/, int /*last*/) {}
    // The searchable text of the page kept from an earlier key, or null when there is none
    // (the page is then asked for).
    virtual std::shared_ptr<const SearchPageText> KeptPageText(int /*pageIndex*/) {
        return nullptr;
    }
    // Offers the searchable text made of the page last handed out, for later keys; the
    // call-back keeps it while it may.
    virtual void KeepPageText(int /*pageIndex*/, std::shared_ptr<const SearchPageText> /*text*/) {}
};

class IG_TextSearchCallBack {
public:
    virtual ~IG_TextSearchCallBack() = default;
    virtual void OnPageSearched(int* pageIndex) = 0;
};

// Progress of a match through one line, kept across lines and pages while it is open.
struct SearchMatchState {
    int start = 0;       // where the next line scan begins
    int matched = 0;     // key characters matched by an open match
    int matchStart = 0;  // positions of the current match on its line
    int matchEnd = 0;
};

// One trace line with the configuration's flags and the key.
void LogConfig(const char* operation, const IG_TextSearcher::SearchConfig& config,
               const CCA_WString& key);

class CPB_TextSearcher : public IG_TextSearcher {
public:
    using SearchResult = IG_TextSearcher::SearchResult;

    // Takes the call-back; a null config leaves the default configuration.
    CPB_TextSearcher(int pageCount, std::unique_ptr<IG_SearchCallBack> pages,
                     const SearchConfig* config);
    ~CPB_TextSearcher() override;

    void SetSearchConfig(SearchConfig config) override;
    void BeginFind(const char16_t* key, int startPage, int endPage,
                   const SearchConfig* config) override;
    void SetFindCurrentPage(int pageIndex) override;
    int GetFindCurrentPage() override { return current_; }
    bool Next(SearchResult* out) override;
    bool Prev(SearchResult* out) override;
    void End() override;
    bool SearchInDoc(const char16_t* key, int startPage, int endPage,
                     const SearchConfig* config) override;
    bool RegularSearchInDoc(const char16_t* pattern, int startPage, int endPage,
                            const SearchConfig* config) override;
    const std::vector<SearchResult>* GetSearchResults() override { return &results_; }
    void SetTaskMonitor(IG_TPTaskMonitor* monitor) override;

    bool FindStep(SearchResult* out, bool forward);
    // Not owned; null keeps the current one.
    void SetCallBack(IG_TextSearchCallBack* callBack);

    // One page's plain search; 2 when a match is open at its end (held as the pending
    // match), else 3.
    int SearchInPage(const SearchPageText& page, int pageIndex);
    // Completes the pending match on the next page's first line: 0 done, else 3.
    int ContinueMatchOnNextPage(const SearchPageText& page, int previousPage);
    int MatchInLine(const SearchLineText& line, SearchMatchState& state,
                    std::vector<SearchResult>& out);
    int ContinueMatchInLine(const SearchLineText& line, SearchMatchState& state,
                            SearchResult& open);
    bool IsWholeWordMatch(const SearchLineText& line, const SearchMatchState& state) const;
    // The page's regular-expression search; false when the pattern failed on it.
    bool SearchInPageRegular(const SearchPageText& page, int pageIndex);

    // Cached results per page; for tests and the whole-search drivers.
    const std::map<int, std::vector<SearchResult>>& PageResults() const { return pages_; }

private:
    enum class CacheKind { Plain, Regular };

    bool SearchInDocBetweenPages(int first, int last);
    bool SearchPagesInOrder(int first, int last);
    // Tells the call-back the pages from first to last that have no results yet.
    void ReadAheadUncached(int first, int last);
    bool RegularSearchInDocBetweenPages(int first, int last);
    // Empties the cache when key, configuration or kind differ from what it was made with.
    void ApplyCacheRules(const char16_t* key, const SearchConfig* config, CacheKind kind);
    void WholeWordCheck();
    void ClearCache();
    // The page's searchable text, kept or made of the page the call-back hands out; null
    // when there is no page. Valid until ReleasePages.
    const SearchPageText* PageText(int pageIndex);
    void ReleasePages(int pageIndex);
    void FileResults(int pageIndex, std::vector<SearchResult>&& results);
    void CollectRange(int first, int last);
    void EndProgress();
    bool InSkip(char16_t c) const;
    // Whether position at of the line's plain text is skipped: a skip character, or a space
    // the line writer inserted.
    bool Skips(const SearchLineText& line, const std::u16string& text, int at) const;
    // Into out, which keeps its storage from line to line.
    void Fold(std::u16string_view text, std::u16string& out) const;
    // Ends the walk of a whole search when the monitor says so.
    bool StepMonitor(int page, const char* text);

    SearchConfig config_;
    SearchConfig saved_;
    SearchConfig cachedConfig_;
    CCA_WString key_;
    std::vector<SearchResult> results_;
    std::map<int, std::vector<SearchResult>> pages_;
    CacheKind cacheKind_ = CacheKind::Plain;

    int startPage_ = 0, endPage_ = -1, current_ = 0, index_ = 0;
    int originPage_ = 0, originIndex_ = 0;
    bool firstStep_ = true, forward_ = false;
    int stepLimit_ = 0, stepCount_ = 0;

    SearchMatchState pendingState_;
    SearchResult pending_;
    bool hasPending_ = false;

    int pageCount_ = 0;
    std::unique_ptr<IG_SearchCallBack> pages_cb_;
    std::vector<std::shared_ptr<const SearchPageText>> handed_;  // until ReleasePages
    std::u16string foldedKey_, foldedLine_;                      // during a plain search
    std::unique_ptr<IG_TextSearchCallBack> ownCallBack_;
    std::unique_ptr<IG_TPTaskMonitor> ownMonitor_;
    IG_TextSearchCallBack* callBack_ = nullptr;
    IG_TPTaskMonitor* monitor_ = nullptr;
    bool monitorStarted_ = false;
    int progress_ = 0;
    std::unique_ptr<CCA_Regex> regex_;  // during a regular-expression search
    std::string regexError_;            // why the last one failed
};

}  // namespace quire
