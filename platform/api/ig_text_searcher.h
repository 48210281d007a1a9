// The text searcher a document hands out: plain or regular-expression search over a range of
// its pages, all at once or match by match, each match reported as page boxes.
#pragma once
#pragma GCC visibility push(default)

#include <vector>

#include "platform/base/ca_string.h"

class IG_TPTaskMonitor;

class IG_TextSearcher {
public:
    // How a key matches page text.
    struct SearchConfig {
        bool caseSensitive = false;
        bool wholeWord = false;
        bool SBCSensitive = false;
        bool context = true;  // each result carries the text of its line or lines
        bool ignoreSpace = false;
        bool skipFooterHeader = false;
        CCA_WString ignoreChars;  // only its first character is used

        bool operator==(const SearchConfig&) const = default;
    };

    // One box of a match, millimetres with y downwards; text is the part of the match on
    // that line.
    struct SearchResultRect {
        float left = 0, top = 0, right = 0, bottom = 0;
        CCA_WString text;
    };

    struct SearchResult {
        int pageIndex = -1;                       // of the match's first part
        std::vector<SearchResultRect> rects;      // one per line the match touches, in line order
        CCA_WString content;                      // with context: the text of those lines
        std::vector<SearchResult> continuations;  // the part that runs on to the next page
    };

    virtual ~IG_TextSearcher() = default;

    // A configuration that differs from the active one empties the result cache.
    virtual void SetSearchConfig(SearchConfig config) = 0;
    // Arms the step search over startPage..endPage (a negative or too large end: the last
    // page); a given configuration stays active until End.
    virtual void BeginFind(const char16_t* key, int startPage, int endPage,
                           const SearchConfig* config) = 0;
    virtual void SetFindCurrentPage(int pageIndex) = 0;
    virtual int GetFindCurrentPage() = 0;
    // The next or previous match of the range, wrapping around it; false after a full
    // cycle, when the range holds none, when a page cannot be had or the monitor cancels.
    virtual bool Next(SearchResult* out) = 0;
    virtual bool Prev(SearchResult* out) = 0;
    virtual void End() = 0;
    // Every match of startPage..endPage (either order) into the result list; a given
    // configuration applies to this search only. False for an empty key.
    virtual bool SearchInDoc(const char16_t* key, int startPage, int endPage,
                             const SearchConfig* config) = 0;
    // The same for a regular expression; false, reported to the process's context, for an
    // empty pattern, one that does not compile or one that exceeds the match limits.
    virtual bool RegularSearchInDoc(const char16_t* pattern, int startPage, int endPage,
                                    const SearchConfig* config) = 0;
    // The result list of the last whole search; owned by the searcher.
    virtual const std::vector<SearchResult>* GetSearchResults() = 0;
    // Not owned; null keeps the current monitor.
    virtual void SetTaskMonitor(IG_TPTaskMonitor* monitor) = 0;
};

#pragma GCC visibility pop
