// The plain search of one page: a key folded by the configuration, scanned line by line
// with skip characters, and carried over line, area and page ends.
#include <algorithm>

#include "platform/base/ca_log.h"
#include "src/textpage/line_positions.h"
#include "src/textpage/text_searcher.h"
#include "src/textpage/tp_area.h"

namespace quire {
namespace {

// The two sets of codes overlap in value (kScanOpen and kStillOpen are both 2), and both travel as
// int, so a result has to be read against the function that returned it.
enum ScanCode { kScanBeyond = 1, kScanOpen = 2, kScanDone = 3 };
enum ContinueCode { kCompleted = 0, kFailed = 1, kStillOpen = 2 };

// Both ends are inclusive positions in the line's text. The rectangle and the text are filled
// independently: when no rectangle is found, the box can still carry its text.
IG_TextSearcher::SearchResultRect BoxOf(const SearchLineText& line, int from, int to,
                                        std::u16string_view text) {
    IG_TextSearcher::SearchResultRect box;
    CCA_GRect r;
    if (LineRangeRect(line, from, to, r)) {
        box.left = r.left;
        box.top = r.top;
        box.right = r.right;
        box.bottom = r.bottom;
    }
    if (from >= 0 && to >= from && static_cast<size_t>(to) < text.size())
        box.text = CCA_WString(text.substr(from, to - from + 1));
    return box;
}

// Only ASCII letters, digits and the underscore count, so a Chinese character next to a match does
// not stop it from being a whole word.
bool IsWordChar(uint32_t code) {
    const uint16_t c = static_cast<uint16_t>(code);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

float Gap(const CCA_GRect& left, const CCA_GRect& right) {
    return right.left - left.right;
}

// Gap between two areas along one axis: how far apart they are, 0 when they overlap.
float Separation(float aLow, float aHigh, float bLow, float bHigh) {
    if (aLow > bHigh) return aLow - bHigh;
    if (bLow > aHigh) return bLow - aHigh;
    return 0.0f;
}

}  // namespace

// Each character is replaced in place and the length never changes, so a position in the folded
// text is the same position in the plain text; the result boxes depend on this. Width is folded
// before case, so that with both foldings on U+FF21 first becomes "A" and then "a".
void CPB_TextSearcher::Fold(std::u16string_view text, std::u16string& out) const {
    out.assign(text);
    for (char16_t& c : out) {
        if (!config_.SBCSensitive) {
            if (c == 0x3000)
                c = 0x20;
            else if (c >= 0xFF01 && c <= 0xFF5E)
                c = static_cast<char16_t>(c - 0xFEE0);
        }
        if (!config_.caseSensitive && c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
    }
}

// ignoreSpace takes precedence over ignoreChars, of which only the first character is used. The
// ideographic space is tested as well because folding leaves it in place when SBCSensitive is set.
bool CPB_TextSearcher::InSkip(char16_t c) const {
    if (config_.ignoreSpace) return c == 0x20 || c == 0x3000;
    const char16_t first = config_.ignoreChars.IsEmpty() ? 0 : config_.ignoreChars[0];
    if (first == 0) return false;
    return c == first || (first == 0x20 && c == 0x3000);
}

bool CPB_TextSearcher::Skips(const SearchLineText& line, const std::u16string& text, int at) const {
    // A space the writer put in for a gap stands for no character of the page: a key goes
    // over it as over a skipped character, so that a word set with wide spacing is found.
    return InSkip(text[at]) || (text[at] == u' ' && line.insertedPositions.count(at) != 0);
}

// Scans from state.start and appends the matches, which do not overlap: "aa" in "aaaa" gives 0-1
// and 2-3. When the line ends inside a match, the part found so far is appended last,
// state.matched holds the number of key characters used, and kScanOpen is returned.
int CPB_TextSearcher::MatchInLine(const SearchLineText& line, SearchMatchState& state,
                                  std::vector<SearchResult>& out) {
    const std::u16string& plain = line.plain;
    Fold(plain, foldedLine_);
    const std::u16string& T = foldedLine_;
    const std::u16string& K = foldedKey_;
    const int n = static_cast<int>(T.size()), m = static_cast<int>(K.size());
    if (m == 0) return kScanDone;
    const auto skip = [&](int at) { return Skips(line, T, at); };
    if (state.start > n) {
        CA_LogTrace("TextSearch scan start %d beyond the line's %d positions", state.start, n);
        return kScanBeyond;
    }
    auto report = [&](int ms, int e) {
        state.matchStart = ms;
        state.matchEnd = e;
        if (config_.wholeWord && !IsWholeWordMatch(line, state)) return false;
        SearchResult r;
        r.rects.push_back(BoxOf(line, ms, e, plain));
        if (config_.context) r.content = CCA_WString(plain);
        out.push_back(std::move(r));
        return true;
    };
    int i = std::max(state.start, 0), k = 0, ms = 0;
    bool open = false;
    while (i < n) {
        bool check = false;
        // Equality is tested before skipping, so a space in the key can still match a space in the
        // line while spaces are being skipped.
        if (T[i] == K[k]) {
            if (k == 0) ms = i;
            ++i, ++k, open = true, check = true;
        } else {
            // A differing character that is not skipped ends the attempt, which is tried
            // again one position after its start.
            if (!skip(i) && open) i -= k, k = 0, open = false;
            int r = 0;
            while (true) {
                if (!skip(i)) {
                    if (open)
                        check = true;
                    else
                        ++i, k = 0;
                    break;
                }
                ++i, ++r;
                if (i == n) {
                    // Skipped characters up to the line's end keep a begun match open: key "ab" on
                    // "a" plus two skipped spaces stays open with k = 1. If nothing was begun, k
                    // is 0 and the test after the loop ignores the flag.
                    open = true, check = true;
                    break;
                }
                if (T[i] == K[k]) {
                    if (k == 0) ms = i;
                    ++i, ++k, open = true, check = true;
                    break;
                }
                if (skip(i)) continue;
                // Goes back over the r skipped and k matched characters to the start of the
                // attempt. For key "ab" in "a x ab" with spaces skipped, the "x" at 2 gives i = 2
                // - (1 + 1) = 0; the next pass steps to 1, and the match is found at 4-5.
                if (open) i -= r + k, k = 0, open = false;
            }
        }
        if (check && open && k == m) {
            report(ms, i - 1);
            k = 0, open = false;
        }
    }
    if (open && k >= 1 && k < m) {
        if (!report(ms, n - 1)) return kScanDone;
        state.matched = k;
        return kScanOpen;
    }
    return kScanDone;
}

// Tries the rest of the key from position 0 of this line; anything but skipped characters before
// it fails. With "search" and matched = 3, the line "rch on" completes with used = 3, so the box
// covers 0-2 and scanning resumes at 3. On failure, open may already have been extended, so the
// caller must discard it.
int CPB_TextSearcher::ContinueMatchInLine(const SearchLineText& line, SearchMatchState& state,
                                          SearchResult& open) {
    const std::u16string& plain = line.plain;
    Fold(plain, foldedLine_);
    const std::u16string& T = foldedLine_;
    const std::u16string& K = foldedKey_;
    const int n = static_cast<int>(T.size()), m = static_cast<int>(K.size());
    const int p = state.matched;
    if (p < 1 || p >= m) return kFailed;
    const auto skip = [&](int at) { return Skips(line, T, at); };
    int t = 0, j = 0, used = 0;
    while (j < m - p) {
        if (t >= n) {
            if (j == 0) return kFailed;
            break;
        }
        while (T[t] != K[p + j]) {
            if (!skip(t)) return kFailed;
            ++t, ++used;
            if (t >= n) return kFailed;
        }
        ++t, ++used, ++j;
    }
    if (config_.context) open.content += std::u16string_view(plain);
    open.rects.push_back(BoxOf(line, 0, used - 1, plain));
    // The rest of the line is scanned from the first position after the continued part.
    state.start = used;
    if (j == m - p) {
        if (config_.wholeWord) {
            // Judged on a copy that covers this line's part only; the part on the line where the
            // match began was checked when it was left open.
            SearchMatchState tail = state;
            tail.matchStart = 0;
            tail.matchEnd = used - 1;
            if (!IsWholeWordMatch(line, tail)) return kFailed;
        }
        return kCompleted;
    }
    state.matched += j;
    return kStillOpen;
}

// A word character beside the match refuses it only when it sits close: with charSize 10 and
// charSpacing 1, a gap of 1.5 joins the two and a gap of 3 separates them.
bool CPB_TextSearcher::IsWholeWordMatch(const SearchLineText& line,
                                        const SearchMatchState& state) const {
    const float cs = line.charSize, sp = line.charSpacing;
    int32_t a = state.matchStart, b = state.matchEnd;
    const int count = line.GetCharCount();
    ClampPositionRange(count, line.insertedPositions, a, b);
    if (a < 0 || b >= count || a > b) return false;
    auto c = [&](int x) { return line.boxes[static_cast<size_t>(x)]; };
    auto code = [&](int x) { return line.codes[static_cast<size_t>(x)]; };
    if (a > 0 && count > 1 && IsWordChar(code(a - 1))) {
        const float g = Gap(c(a - 1), c(a));
        if (g < cs && g < 2.0 * sp) return false;
    }
    if (b < count - 1 && count > 1 && IsWordChar(code(b + 1))) {
        const float g = Gap(c(b), c(b + 1));
        if (g < cs && g < 2.0 * sp) return false;
    }
    float g0 = -1.0f;
    for (int x = a + 1; x <= b; ++x) {
        const float g = Gap(c(x - 1), c(x));
        // A wide gap refuses the match only when it differs from the one before by more than three
        // times. With charSize 10 and charSpacing 1, gaps of 1 and 4 fail, while evenly spaced
        // gaps of 4 and 4 pass.
        if (g > cs || g > 3.0 * sp) {
            if (g0 > 0 && g > 3.0 * g0) return false;
            if (g > 0 && g0 > 3.0 * g) return false;
        }
        g0 = g;
    }
    return true;
}

// A page already in pages_ is not searched again, and an empty key files the page with no results.
// A match still open at the end of the page is kept out of the filed results and held as pending.
int CPB_TextSearcher::SearchInPage(const SearchPageText& page, int pageIndex) {
    if (key_.IsEmpty()) {
        pages_.try_emplace(pageIndex);
        return kScanDone;
    }
    if (pages_.count(pageIndex)) return kScanDone;
    // Folded once a page: every line's match reads it.
    Fold(key_.view(), foldedKey_);
    int code = kScanBeyond;
    SearchMatchState state;
    SearchResult open;
    std::vector<SearchResult> found;
    const SearchAreaText* previous = nullptr;
    auto scan = [&](const SearchLineText& line) {
        std::vector<SearchResult> list;
        code = MatchInLine(line, state, list);
        // An open scan has always appended its partial match last, so the list is not empty here
        // and its last entry must not be filed yet.
        const size_t keep = code == kScanOpen ? list.size() - 1 : list.size();
        for (size_t r = 0; r < keep; ++r) {
            list[r].pageIndex = pageIndex;
            found.push_back(std::move(list[r]));
        }
        if (code == kScanOpen) {
            open = std::move(list.back());
            open.pageIndex = pageIndex;
        }
    };
    for (const SearchAreaText& area : page.areas) {
        const CCA_GRect r = area.rect;
        bool continues = previous != nullptr;
        if (previous) {
            const CCA_GRect q = previous->rect;
            const float h = Separation(r.left, r.right, q.left, q.right);
            const float v = Separation(r.top, r.bottom, q.top, q.bottom);
            // For an area 100 wide after one with a line gap of 12, a match carries over up to 60
            // apart sideways and 36 vertically.
            if (h > 0.6f * r.Width() || v > 3.0f * previous->lineGap) continues = false;
        }
        if (code == kScanOpen && (area.kind == TP_AREA_TABLE_CELL || !continues))
            code = kCompleted, state = SearchMatchState{};
        previous = &area;
        for (const SearchLineText& line : area.lines) {
            if (config_.skipFooterHeader &&
                (line.kind == TP_LINE_HEADER || line.kind == TP_LINE_FOOTER))
                continue;
            if (code != kScanOpen) {
                state.start = 0;
                scan(line);
                continue;
            }
            const int c = ContinueMatchInLine(line, state, open);
            if (c == kStillOpen) continue;
            if (c == kCompleted) found.push_back(std::move(open));
            // After a failed continuation the whole line is scanned afresh; after a completed one,
            // state.start already points past the characters it used.
            if (c == kFailed) state.start = 0;
            open = SearchResult{};
            state.matched = 0;
            scan(line);
        }
    }
    if (code == kScanOpen) {
        pendingState_ = state;
        pending_ = std::move(open);
        hasPending_ = true;
    }
    CA_LogTrace("TextSearch::SearchInPage m_mapPageResults.insert pageid:%d,pageSearchResult:%d. ",
                pageIndex, static_cast<int>(found.size()));
    FileResults(pageIndex, std::move(found));
    return code == kScanOpen ? kScanOpen : kScanDone;
}

// Needs the pending state left by the search of previousPage, and clears the flag whatever the
// outcome. The match must complete within the first eligible line, otherwise it is dropped. A
// completed one is filed under previousPage, with the part on this page as its continuation.
int CPB_TextSearcher::ContinueMatchOnNextPage(const SearchPageText& page, int previousPage) {
    hasPending_ = false;
    Fold(key_.view(), foldedKey_);
    const SearchLineText* first = nullptr;
    for (size_t a = 0; a < page.areas.size() && !first; ++a)
        for (const SearchLineText& line : page.areas[a].lines)
            if (!config_.skipFooterHeader || line.kind == TP_LINE_BODY) {
                first = &line;
                break;
            }
    if (!first) return kScanDone;
    SearchResult part;
    if (ContinueMatchInLine(*first, pendingState_, part) != kCompleted) return kScanDone;
    part.pageIndex = previousPage + 1;
    pending_.continuations.push_back(std::move(part));
    std::vector<SearchResult> one;
    one.push_back(std::move(pending_));
    FileResults(previousPage, std::move(one));
    return kCompleted;
}

}  // namespace quire
