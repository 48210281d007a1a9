// The regular-expression search: each area's characters joined into one subject text, so a
// match may cross a line end but never leaves its area.
#include <algorithm>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/host/api_context.h"
#include "src/process/process_state.h"
#include "src/textpage/text_searcher.h"
#include "src/textpage/tp_area.h"

namespace quire {
namespace {

// One result per match: a box per line the characters s..e (area positions) touch.
void OrderSelectResult(size_t s, size_t e, const SearchAreaText& area, bool context,
                       std::vector<IG_TextSearcher::SearchResult>& out) {
    // The bounds s and e are both inclusive and count characters over the whole area, so q runs on
    // from line to line and is not reset. With lines of 5 and 4 characters, a match 3..6 takes
    // positions 3 and 4 from the first line and the first two characters of the second, giving one
    // result with two rectangles.
    IG_TextSearcher::SearchResult result;
    size_t q = 0;
    for (size_t l = 0; l < area.lines.size() && q <= e; ++l) {
        const SearchLineText& line = area.lines[l];
        bool any = false;
        CCA_GRect box;
        std::u32string text;
        for (int c = 0; c < line.GetCharCount(); ++c, ++q) {
            // Characters outside the match must still advance q, which the loop header does;
            // otherwise the positions on later lines would shift.
            if (q < s || q > e) continue;
            const CCA_GRect& rect = line.boxes[static_cast<size_t>(c)];
            if (!any) {
                box = rect;
            } else {
                box.left = std::min(box.left, rect.left);
                box.top = std::min(box.top, rect.top);
                box.right = std::max(box.right, rect.right);
                box.bottom = std::max(box.bottom, rect.bottom);
            }
            text += static_cast<char32_t>(line.codes[static_cast<size_t>(c)]);
            any = true;
        }
        if (!any) continue;
        // Context adds the full text of each line touched, not just the matched part, with nothing
        // between the lines.
        if (context) result.content += std::u16string_view(line.text);
        IG_TextSearcher::SearchResultRect r;
        r.left = box.left;
        r.top = box.top;
        r.right = box.right;
        r.bottom = box.bottom;
        std::u16string units;
        CA_UTF32ToUTF16(text, units);
        r.text = CCA_WString(std::move(units));
        result.rects.push_back(std::move(r));
    }
    if (!result.rects.empty()) out.push_back(std::move(result));
}

// The log line is written in any case; the API context gets the message only when one is set.
void ReportRegexFailure(const char* what, const std::string& why) {
    CA_LogError("TextSearch::RegularSearchInDoc %s: %s", what, why.c_str());
    if (g_ApiContext)
        g_ApiContext->ReportErrorF(QVError::kInvalidArgument, "RegularSearchInDoc: %s: %s", what,
                                   why.c_str());
}

}  // namespace

bool CPB_TextSearcher::SearchInPageRegular(const SearchPageText& page, int pageIndex) {
    // FileResults appends to a page's list, so searching a filed page again would double its
    // matches.
    if (pages_.count(pageIndex)) return true;
    std::vector<SearchResult> found;
    std::u32string text;
    for (const SearchAreaText& area : page.areas) {
        if (config_.skipFooterHeader &&
            (area.kind == TP_AREA_HEADER || area.kind == TP_AREA_FOOTER))
            continue;
        // Positions start again at 0 in each area, which is where OrderSelectResult starts
        // counting.
        text.clear();
        for (const SearchLineText& line : area.lines)
            for (const uint32_t code : line.codes)
                text += static_cast<char32_t>(code);
        if (text.empty()) continue;
        regex_->Reset(text);
        size_t start = 0, end = 0;
        CCA_Regex::Step step;
        while ((step = regex_->Next(start, end)) == CCA_Regex::Step::Found) {
            CA_LogTrace("TextSearch::RegularExpressionMatching page:%d,start:%d,end:%d. ",
                        pageIndex, static_cast<int>(start), static_cast<int>(end) - 1);
            // The matcher's end is one past the last character, so start 3 and end 7 become 3..6.
            // An empty match touches no character and is dropped; at position 0 its end - 1 would
            // also wrap round, as size_t is unsigned.
            if (end > start) OrderSelectResult(start, end - 1, area, config_.context, found);
        }
        // The loop also ends when there are no more matches, so a failure is told apart here.
        // Returning before FileResults leaves the page without an entry even if earlier areas had
        // matches. The message counts pages from 1.
        if (step == CCA_Regex::Step::Failed) {
            regexError_ = regex_->error() + " on page " + std::to_string(pageIndex + 1);
            return false;
        }
    }
    for (SearchResult& r : found)
        r.pageIndex = pageIndex;
    CA_LogTrace(
        "TextSearch::SearchInPageRegular m_mapPageResults.insert pageid:%d,pageSearchResult:%d. ",
        pageIndex, static_cast<int>(found.size()));
    FileResults(pageIndex, std::move(found));
    return true;
}

bool CPB_TextSearcher::RegularSearchInDocBetweenPages(int first, int last) {
    for (int p = first; p <= last; ++p) {
        if (pages_.count(p)) continue;
        const SearchPageText* text = PageText(p);
        // A page without text is passed over and gets no entry, so a later search asks for it
        // again.
        if (!text) {
            CA_LogError(
                "TextSearch  RegularSearchInDocBetweenPages textpage null error,pageIndex:%d", p);
            ReleasePages(p);
            continue;
        }
        const bool ok = SearchInPageRegular(*text, p);
        // StepMonitor runs only when matching did not fail. Both outcomes are held in variables so
        // that ReleasePages comes before either exit; text must not be used after it.
        const bool goOn = ok && StepMonitor(p, "Regular Expression TextSearch in Doc. ");
        ReleasePages(p);
        if (!ok) return false;
        // Cancelling still returns true: the pages done so far stay cached for the caller to
        // collect, and false is kept for a failed pattern.
        if (!goOn) break;
    }
    return true;
}

bool CPB_TextSearcher::RegularSearchInDoc(const char16_t* pattern, int startPage, int endPage,
                                          const SearchConfig* config) {
    CA_LogInfo("TextSearch::RegularSearchInDoc start:%d,end:%d", startPage, endPage);
    // A passed configuration holds for this search only, so each exit after ApplyCacheRules puts
    // saved_ back first.
    saved_ = config_;
    results_.clear();
    if (!pattern || !*pattern) {
        CA_LogError("TextSearch::RegularSearchInDoc key length is 0 error");
        return false;
    }
    ApplyCacheRules(pattern, config, CacheKind::Regular);
    std::u32string code;
    CA_UTF16ToUTF32(key_.view(), code);
    std::string why;
    regex_ = CA_CompileRegex(code, config_.caseSensitive ? 0 : CCA_Regex::kIgnoreCase, why);
    if (!regex_) {
        config_ = saved_;
        ReportRegexFailure("the pattern does not compile", why);
        return false;
    }
    // A negative end means the last page, and a reversed range is put in order. With 10 pages, 4
    // and -1 give 4..9, and 7 and 2 give 2..7.
    if (endPage < 0) endPage = pageCount_ - 1;
    startPage = std::max(startPage, 0);
    const int first = std::min(startPage, endPage);
    const int last = std::min(std::max(startPage, endPage), pageCount_ - 1);
    monitor_->Start("SearchInDoc", "Regular Expression ", first, last);
    ReadAheadUncached(first, last);
    const bool ok = RegularSearchInDocBetweenPages(first, last);
    pages_cb_->ReadAhead(0, -1);
    // The compiled pattern is needed only while pages are matched. regexError_ is a separate
    // string, so the reason is still there for the report below.
    regex_.reset();
    config_ = saved_;
    monitor_->End();
    if (!ok) {
        // A page whose matching stopped half-way keeps nothing, so a later search with the
        // same pattern does not take a partial list for the page's results.
        ClearCache();
        ReportRegexFailure("matching stopped", regexError_);
        return false;
    }
    // This reads the cache, so pages filed by an earlier search with the same pattern and
    // configuration count along with those searched now.
    CollectRange(first, last);
    LogConfig("RegularSearchInDoc End", config_, key_);
    CA_LogInfo("TextSearch::RegularSearchInDoc search results count:%d .",
               static_cast<int>(results_.size()));
    return true;
}

}  // namespace quire
