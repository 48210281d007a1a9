// The text searcher over real packages: plain matches within and across lines and pages,
// folding, the step search, regular expressions and what the searcher does to the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/g_values.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_limits.h"
#include "quire/search.h"
#include "src/textpage/ig_text_page.h"
#include "src/textpage/text_searcher.h"
#include "src/textpage/tp_task_monitor.h"
#include "tests/src/textpage/search_document.h"

namespace {

using tp_test::PageRuns;
using tp_test::SearchDocument;
using Result = IG_TextSearcher::SearchResult;

// Builds a searcher that is set up only for case; the other settings keep their defaults. The
// configuration is a local that is gone once this returns, and the caller owns the searcher
// through the unique_ptr. The context is null unless a test passes its own.
std::unique_ptr<IG_TextSearcher> Searcher(IG_Document* document, bool caseSensitive = true,
                                          IQVApiContext* context = nullptr) {
    IG_TextSearcher::SearchConfig config;
    config.caseSensitive = caseSensitive;
    return std::unique_ptr<IG_TextSearcher>(
        quire::CreateTextSearcher(context, document, &config, nullptr));
}

// Joins the box texts of the match's first page, then those of its continuations, so the parts
// come in reading order. Nothing is put between them: a key split into "nee" and "dle" reads
// "needle" again.
std::u16string MatchText(const Result& r) {
    std::u16string out;
    for (const auto& box : r.rects)
        out += box.text.str();
    for (const auto& part : r.continuations)
        for (const auto& box : part.rects)
            out += box.text.str();
    return out;
}

// Three pages: a line with the key inside, a key split over two lines of one paragraph,
// and a key split over the page break between pages 1 and 2.
std::vector<PageRuns> ThreePages() {
    // The tests below count on three matches of "needle" in this order: page 0 with one box, page
    // 0 with two boxes, and page 1 with a continuation on page 2. No match starts on page 2.
    // Another "needle", or other text at a line or page end, changes their results.
    return {
        {{20, 30, 4, u"find the needle here"},
         {20, 36, 4, u"and a nee"},
         {20, 41, 4, u"dle again"}},
        {{20, 30, 4, u"nothing on this page"}, {20, 36, 4, u"but at its end a nee"}},
        {{20, 30, 4, u"dle that crossed"}},
    };
}

TEST(TextSearch, FindsMatchesInsideLinesAcrossLinesAndAcrossPages) {
    SearchDocument doc(ThreePages());
    auto searcher = Searcher(doc.Document());
    // An end page of -1 runs the search to the last page of the document.
    ASSERT_TRUE(searcher->SearchInDoc(u"needle", 0, -1, nullptr));
    const auto& results = *searcher->GetSearchResults();
    // Asserted rather than expected, because the indexing below would read past the list if
    // matches were missing.
    ASSERT_EQ(results.size(), 3u);

    EXPECT_EQ(results[0].pageIndex, 0);
    ASSERT_EQ(results[0].rects.size(), 1u);
    EXPECT_EQ(MatchText(results[0]), u"needle");

    // Across the line break: one box per line, and the two line texts as its content.
    EXPECT_EQ(results[1].pageIndex, 0);
    ASSERT_EQ(results[1].rects.size(), 2u);
    // Vertical positions grow down the page, so the box with the smaller bottom is the upper line,
    // "nee", and the boxes come in reading order.
    EXPECT_LT(results[1].rects[0].bottom, results[1].rects[1].bottom);
    EXPECT_EQ(MatchText(results[1]), u"needle");
    // The two lines are joined without a space, "and a nee" + "dle again". That is what lets the
    // key match across the break.
    EXPECT_EQ(results[1].content.str(), u"and a needle again");

    // Across the page break: filed under the first page, its rest a continuation.
    EXPECT_EQ(results[2].pageIndex, 1);
    ASSERT_EQ(results[2].continuations.size(), 1u);
    EXPECT_EQ(results[2].continuations[0].pageIndex, 2);
    EXPECT_EQ(MatchText(results[2]), u"needle");

    // Every box lies on its characters: inside the page, with some width and height.
    for (const Result& r : results)
        for (const auto& box : r.rects) {
            // The runs start at x = 20, so a left edge of 19 leaves 1 mm of play. The loop covers
            // the boxes on each match's own page, not those of its continuations.
            EXPECT_GT(box.right - box.left, 1.0f);
            EXPECT_GT(box.bottom - box.top, 1.0f);
            EXPECT_GE(box.left, 19.0f);
            EXPECT_LE(box.right, 70.0f);
        }

    // Repeated with the same key, the cached pages give the same list, not twice as long.
    ASSERT_TRUE(searcher->SearchInDoc(u"needle", 0, -1, nullptr));
    EXPECT_EQ(searcher->GetSearchResults()->size(), 3u);
}

TEST(TextSearch, AMatchOpenAtTheEndOfTheRangeIsKept) {
    SearchDocument doc(ThreePages());
    auto searcher = Searcher(doc.Document());
    // The range is page 1 alone, but the "nee" at its end needs the "dle" on page 2. The searcher
    // reads on past the range to finish a match already begun, and files it under page 1. The two
    // matches of page 0 stay out.
    ASSERT_TRUE(searcher->SearchInDoc(u"needle", 1, 1, nullptr));
    const auto& results = *searcher->GetSearchResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].pageIndex, 1);
    ASSERT_EQ(results[0].continuations.size(), 1u);
    EXPECT_EQ(results[0].continuations[0].pageIndex, 2);
}

TEST(TextSearch, FoldsCaseAndWidthAsConfigured) {
    // The text holds half-width letters, the full-width pair ＡＢ and an accented capital, so each
    // kind of folding has something to act on.
    SearchDocument doc({{{20, 30, 4, u"Alpha ＡＢ É"}}});
    struct Case {
        const char16_t* key;
        bool caseSensitive;
        bool SBCSensitive;
        size_t matches;
    } cases[] = {
        {u"alpha", false, false, 1}, {u"alpha", true, false, 0}, {u"Alpha", true, false, 1},
        {u"ab", false, false, 1},    {u"AB", true, false, 1},    {u"AB", true, true, 0},
        {u"ＡＢ", true, true, 1},    {u"Ａｌ", false, false, 1}, {u"é", false, false, 0},
    };
    // Case and width fold independently, and in the key as well as in the text. "ab" reaches ＡＢ
    // only with both foldings on, while "AB" needs just the width folding and finds nothing once
    // SBCSensitive is set. Case folding leaves accented letters alone: "é" does not find "É".
    for (const Case& c : cases) {
        IG_TextSearcher::SearchConfig config;
        config.caseSensitive = c.caseSensitive;
        config.SBCSensitive = c.SBCSensitive;
        auto searcher = Searcher(doc.Document());
        // The configuration given with the call outranks the one from creation. Searcher() made
        // this one case sensitive, yet "alpha" finds "Alpha" when the case turns that off.
        ASSERT_TRUE(searcher->SearchInDoc(c.key, 0, -1, &config));
        EXPECT_EQ(searcher->GetSearchResults()->size(), c.matches)
            << CCA_WString(c.key).ToUTF8().c_str() << " case " << c.caseSensitive << " width "
            << c.SBCSensitive;
    }
}

// With the matches called M1, M2 and M3, the calls run: Next gives M1, M2, M3, then false, then
// M2; Prev gives M1, then M3.
TEST(TextSearch, StepsForwardAndBackWrappingOnceAroundTheRange) {
    SearchDocument doc(ThreePages());
    auto searcher = Searcher(doc.Document());
    searcher->BeginFind(u"needle", 0, -1, nullptr);
    Result r;
    std::vector<int> pages;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(searcher->Next(&r)) << i;
        pages.push_back(r.pageIndex);
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 0, 1}));
    // Back at the first match the cycle is over once, then starts again.
    EXPECT_FALSE(searcher->Next(&r));
    // The call that returned false had already moved back onto the first match, so this one gives
    // the second match and not the first.
    ASSERT_TRUE(searcher->Next(&r));
    EXPECT_EQ(r.pageIndex, 0);
    EXPECT_EQ(r.rects.size(), 2u);  // the second match of page 0
    // Turning round goes back over the matches.
    ASSERT_TRUE(searcher->Prev(&r));
    EXPECT_EQ(r.rects.size(), 1u);
    EXPECT_EQ(r.pageIndex, 0);
    ASSERT_TRUE(searcher->Prev(&r));
    EXPECT_EQ(r.pageIndex, 1);  // wrapped to the end of the range
    searcher->End();

    // From the far end: the first Prev gives the start page's first match.
    searcher->BeginFind(u"needle", 1, 2, nullptr);
    ASSERT_TRUE(searcher->Prev(&r));
    EXPECT_EQ(r.pageIndex, 1);

    // A key that occurs nowhere ends after one pass over the pages.
    searcher->BeginFind(u"absent", 0, -1, nullptr);
    // Neither direction finds anything, and the failed Next does not make the Prev after it
    // succeed.
    EXPECT_FALSE(searcher->Next(&r));
    EXPECT_FALSE(searcher->Prev(&r));
}

// A monitor that reports cancellation once Step has been called the given number of times. With 0
// it is cancelled from the outset, before any step.
class CancelAfter : public IG_TPTaskMonitor {
public:
    explicit CancelAfter(int steps) : left_(steps) {}
    void Start(const char*, const char*, int, int) override {}
    void Step(int, const char*, int) override { --left_; }
    bool End() override { return true; }
    bool IsCanceled() override { return left_ <= 0; }

private:
    int left_;
};

TEST(TextSearch, CancellationStopsTheWholeAndTheStepSearch) {
    // The key stands only on the last of 30 pages, index 29, so a search stopped after three steps
    // cannot have reached it.
    std::vector<PageRuns> pages(30, PageRuns{{20, 30, 4, u"plain text"}});
    pages.back() = {{20, 30, 4, u"the key at last"}};
    SearchDocument doc(pages);
    auto searcher = Searcher(doc.Document());
    CancelAfter stop(3);
    searcher->SetTaskMonitor(&stop);
    // A cancelled search still returns true, with an empty list here. The return value alone does
    // not tell a cancelled search from one without matches.
    ASSERT_TRUE(searcher->SearchInDoc(u"key", 0, -1, nullptr));
    EXPECT_TRUE(searcher->GetSearchResults()->empty());

    auto stepper = Searcher(doc.Document());
    // The first count is far beyond what 30 pages can use up, so that monitor never cancels here;
    // the second cancels at once.
    CancelAfter never(1 << 30), soon(0);
    stepper->SetTaskMonitor(&soon);
    stepper->BeginFind(u"key", 0, -1, nullptr);
    Result r;
    EXPECT_FALSE(stepper->Next(&r));
    // Without cancellation, a long range without matches is walked as a loop.
    stepper->SetTaskMonitor(&never);
    // The find begun above outlives the cancelled step: with the other monitor set, Next goes on
    // without a new BeginFind and reaches the last page in one call.
    EXPECT_TRUE(stepper->Next(&r));
    EXPECT_EQ(r.pageIndex, 29);
}

TEST(TextSearch, LeavesPagesTheHostHoldsAndClosesTheOnesItLoaded) {
    SearchDocument doc(ThreePages());
    IG_Document* document = doc.Document();
    // Loaded before the search, so page 1 is in the document's cache when the searcher comes to
    // it. The searcher must use that page and leave it there.
    IG_Page* held = document->LoadPage(1);
    ASSERT_NE(held, nullptr);
    auto searcher = Searcher(document);
    ASSERT_TRUE(searcher->SearchInDoc(u"needle", 0, -1, nullptr));
    EXPECT_EQ(searcher->GetSearchResults()->size(), 3u);
    EXPECT_EQ(document->CachedPage(1), held);
    // The searcher and its results are still alive here, so the results do not depend on the pages
    // staying loaded. Page 2, read for the match that crosses the break, is released as well.
    EXPECT_EQ(document->CachedPage(0), nullptr);
    EXPECT_EQ(document->CachedPage(2), nullptr);
    EXPECT_EQ(document->CachedPageCount(), 1);
}

TEST(TextSearch, NullConfigurationGivesNoLineText) {
    SearchDocument doc(ThreePages());
    std::unique_ptr<IG_TextSearcher> bare(
        quire::CreateTextSearcher(nullptr, doc.Document(), nullptr, nullptr));
    // The search itself works without any configuration; just the line text in content is left
    // out, which the searchers made by Searcher() do fill.
    ASSERT_TRUE(bare->SearchInDoc(u"needle", 0, 0, nullptr));
    ASSERT_FALSE(bare->GetSearchResults()->empty());
    EXPECT_TRUE(bare->GetSearchResults()->front().content.IsEmpty());
    // An empty key is refused with false, unlike a key without matches, which gives true and an
    // empty list. A null document gives no searcher at all.
    EXPECT_FALSE(bare->SearchInDoc(u"", 0, -1, nullptr));
    EXPECT_EQ(quire::CreateTextSearcher(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(TextSearch, RegularExpressionsOverCjkAndAstralCharacters) {
    // 𠀀 and 𠀁 take two UTF-16 units each, so the patterns that name them by script or by range
    // match only if the expression runs over whole code points.
    SearchDocument doc(
        {{{20, 30, 4, u"编号 AB-1234 与 cd-99"}, {20, 36, 4, u"字𠀀𠀁符 end ３４"}}});
    struct Case {
        const char16_t* pattern;
        bool caseSensitive;
        std::vector<std::u16string> matches;
    } cases[] = {
        {u"[A-Z]{2}-\\d+", true, {u"AB-1234"}},
        {u"[A-Z]{2}-\\d+", false, {u"AB-1234", u"cd-99"}},
        {u"\\p{Han}+", true, {u"编号", u"与", u"字𠀀𠀁符"}},  // the astral ideographs are Han too
        {u"字[\\x{20000}-\\x{2A6DF}]+符", true, {u"字𠀀𠀁符"}},
        {u"\\d+", true, {u"1234", u"99", u"３４"}},  // digits are Unicode's
        {u"x*", true, {}},                           // empty matches give no result
    };
    // The expected texts are those of the page, in reading order: ３４ comes back full-width. The
    // text has no x, so x* can match nothing but the empty string.
    for (const Case& c : cases) {
        auto searcher = Searcher(doc.Document(), c.caseSensitive);
        ASSERT_TRUE(searcher->RegularSearchInDoc(c.pattern, 0, -1, nullptr));
        std::vector<std::u16string> found;
        for (const Result& r : *searcher->GetSearchResults())
            found.push_back(MatchText(r));
        EXPECT_EQ(found, c.matches) << CCA_WString(c.pattern).ToUTF8().c_str();
    }
}

TEST(TextSearch, ARegexAcrossLinesOfOneAreaHasABoxPerLine) {
    SearchDocument doc(ThreePages());
    auto searcher = Searcher(doc.Document());
    // \w+ takes the "dle" that opens the second line, since the lines are joined with nothing
    // between them. "needle here" on the first line fails for want of " again", which leaves one
    // match with two boxes.
    ASSERT_TRUE(searcher->RegularSearchInDoc(u"nee\\w+ again", 0, 0, nullptr));
    const auto& results = *searcher->GetSearchResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].rects.size(), 2u);
}

TEST(TextSearch, BadAndRunawayPatternsAreErrorsNotEmptyResults) {
    SearchDocument doc({{{20, 30, 4, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"}}});
    // This searcher is made without a context, and its errors are then reported to the document's.
    // The recorder is cleared before each search so that the last report belongs to that search.
    auto searcher = Searcher(doc.Document());
    doc.Context().Clear();
    EXPECT_FALSE(searcher->RegularSearchInDoc(u"(unclosed", 0, -1, nullptr));
    ASSERT_FALSE(doc.Context().Reports().empty());
    EXPECT_NE(doc.Context().Reports().back().message.find("does not compile"), std::string::npos);

    // The b at the end makes $ fail after the run of a's, and the nested repeats then try every
    // way of dividing that run, which grows exponentially with its length. The lowered limit, in
    // force until the test ends, stops this quickly.
    CA_ScopedLimit limit(CA_Limit::RegexMatchLimit, 10000);
    doc.Context().Clear();
    EXPECT_FALSE(searcher->RegularSearchInDoc(u"(a+)+$", 0, -1, nullptr));
    ASSERT_FALSE(doc.Context().Reports().empty());
    EXPECT_NE(doc.Context().Reports().back().message.find("limit"), std::string::npos)
        << doc.Context().Reports().back().message;
    EXPECT_TRUE(searcher->GetSearchResults()->empty());
}

}  // namespace

namespace {

TEST(DocumentSelection, ReleasesThePagesItLoadedAndKeepsTheHostsOwn) {
    SearchDocument doc(ThreePages());
    IG_Document* document = doc.Document();
    IG_Page* held = document->LoadPage(1);
    const G_SelectPoint from{10, 10, 0}, to{200, 280, 2};
    const auto boxes = document->LinesBoundaryBetweenPoints(from, to, nullptr);
    // One entry for each page from 0 to 2, though only page 1 was loaded beforehand.
    EXPECT_EQ(boxes.GetSize(), 3);
    const std::string text =
        document->SelectedTextBetweenPoints(from, to, nullptr).ToUTF8().c_str();
    EXPECT_NE(text.find("find the needle here"), std::string::npos) << text;
    EXPECT_NE(text.find("dle that crossed"), std::string::npos) << text;
    // The point lies 1 mm right of and 1.5 mm above the position (20, 30) at which page 2's text
    // is set. The page count is checked after this call, so it covers the hit test as well as the
    // two selections.
    EXPECT_TRUE(document->IsPointOnChar(CCA_GPoint(21, 28.5f), 2));
    EXPECT_EQ(document->CachedPageCount(), 1);
    EXPECT_EQ(document->CachedPage(1), held);
}

}  // namespace

namespace {

TEST(TextSearch, APageThatFailsEndsTheMatchOpenBeforeIt) {
    // The last argument names page 1 as the one that fails to load. Page 0 ends in "nee" and page
    // 2 opens with "dle", so a match kept open over the failed page would wrongly join the two
    // into "needle".
    SearchDocument doc({{{20, 30, 4, u"and a nee"}},
                        {{20, 30, 4, u"dle lost"}},
                        {{20, 30, 4, u"dle and a needle"}}},
                       {1});
    quire_host::RecordingContext context;
    auto searcher = Searcher(doc.Document(), true, &context);
    ASSERT_TRUE(searcher->SearchInDoc(u"needle", 0, -1, nullptr));
    const auto& results = *searcher->GetSearchResults();
    ASSERT_EQ(results.size(), 1u);
    // The one match is the whole "needle" later on page 2, not one pieced together around the gap.
    EXPECT_EQ(results[0].pageIndex, 2);
    EXPECT_TRUE(results[0].continuations.empty());
    EXPECT_TRUE(doc.Context().Logged("textpage null error,pageIndex:1"));
    EXPECT_EQ(doc.Document()->CachedPageCount(), 0);
    // The host learns which page the search went without, for the plain and the regex road,
    // from the context the searcher was made with.
    ASSERT_TRUE(searcher->RegularSearchInDoc(u"nee", 0, -1, nullptr));
    // One report from the plain search and one from the regex search make two. The message counts
    // pages from 1, so "page 2" is the page with index 1.
    int reported = 0;
    for (const auto& report : context.Reports())
        if (report.code == 0x200000e && report.message == "TextSearch: page 2 cannot be loaded")
            ++reported;
    EXPECT_EQ(reported, 2);
    // Reports go to the searcher's own context when it has one, and then not to the document's as
    // well.
    for (const auto& report : doc.Context().Reports())
        EXPECT_EQ(report.message.find("TextSearch"), std::string::npos) << report.message;
}

}  // namespace

namespace {

TEST(TextSearch, SkipCharactersAndWholeWords) {
    // "cat" stands once inside "concatenate" and once as a word, "a" and "b" are parted once by a
    // space and once by a hyphen, and "123" lies inside a longer token.
    SearchDocument doc({{{20, 30, 4, u"xx a b yy a-b concatenate the cat sat n1234"}}});
    struct Case {
        const char16_t* key;
        bool ignoreSpace;
        const char16_t* ignoreChars;
        bool wholeWord;
        std::vector<std::u16string> matches;
    } cases[] = {
        {u"ab", false, u"", false, {}},
        {u"ab", true, u"", false, {u"a b"}},
        {u"ab", false, u"-", false, {u"a-b"}},
        {u"ab", true, u"-", false, {u"a b"}},  // ignoreSpace takes the place of ignoreChars
        {u"cat", false, u"", false, {u"cat", u"cat"}},
        {u"cat", false, u"", true, {u"cat"}},
        {u"123", false, u"", true, {u"123"}},  // not all letters: no whole-word test
    };
    // Skipped characters stay in the matched text, so "ab" yields "a b" or "a-b". With ignoreSpace
    // on, the hyphen in ignoreChars has no effect and "a-b" is not found. "123" matches inside
    // "n1234" even with wholeWord.
    for (const Case& c : cases) {
        IG_TextSearcher::SearchConfig config;
        config.caseSensitive = true;
        config.ignoreSpace = c.ignoreSpace;
        config.ignoreChars = CCA_WString(c.ignoreChars);
        config.wholeWord = c.wholeWord;
        auto searcher = Searcher(doc.Document());
        ASSERT_TRUE(searcher->SearchInDoc(c.key, 0, -1, &config));
        std::vector<std::u16string> found;
        for (const Result& r : *searcher->GetSearchResults())
            found.push_back(MatchText(r));
        EXPECT_EQ(found, c.matches) << CCA_WString(c.key).ToUTF8().c_str() << " space "
                                    << c.ignoreSpace << " whole " << c.wholeWord;
    }
}

}  // namespace

namespace {

// Every box of a match on a real file covers its characters and nothing beyond their glyph
// boxes.
TEST(TextSearch, BoxesOfARealFileLieInsideTheGlyphBoxesOfTheirCharacters) {
    QUIRE_REQUIRE_CORPUS();
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    {
        // The package and the searcher live in this inner block, so they are destroyed before
        // QVUninitQuire is called.
        std::unique_ptr<quire::OFDPackage> package(quire::OpenFromFile(
            &context, CA_UTF8ToWide(quire_test::CorpusDir() + "/reader-multiKeywordInTextCode.ofd"),
            nullptr));
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        auto searcher = Searcher(document);
        ASSERT_TRUE(searcher->SearchInDoc(u"打发", 0, -1, nullptr));
        ASSERT_GE(searcher->GetSearchResults()->size(), 4u);
        // Every match is compared with the characters of page 0, so the test relies on the file's
        // matches lying there.
        IG_TextPage* page = document->LoadPage(0)->TextPage(nullptr);
        for (const Result& r : *searcher->GetSearchResults()) {
            ASSERT_EQ(r.rects.size(), 1u);
            const auto& box = r.rects[0];
            std::vector<const quire::TPCharacterData*> inside;
            // The box is grown by 0.01 on each side, the same tolerance as in the comparisons
            // below, so that rounding at an edge does not decide which characters are found.
            page->GetCharsInRect(
                CCA_GRect(box.left - 0.01f, box.top - 0.01f, box.right + 0.01f, box.bottom + 0.01f),
                inside);
            ASSERT_FALSE(inside.empty());
            // The union starts from the first character's own box, which is why the list must not
            // be empty.
            CCA_GRect glyphs = inside[0]->rect;
            std::u16string text;
            for (const auto* c : inside) {
                glyphs.left = std::min(glyphs.left, c->rect.left);
                glyphs.top = std::min(glyphs.top, c->rect.top);
                glyphs.right = std::max(glyphs.right, c->rect.right);
                glyphs.bottom = std::max(glyphs.bottom, c->rect.bottom);
                // The cast keeps a single UTF-16 unit, which is enough for the two ideographs of
                // this key.
                text += static_cast<char16_t>(c->code);
            }
            // Exactly the two characters of the key may come back, so a box that reaches over a
            // neighbour fails here. The edge checks then catch a box that is too small as well as
            // one too large.
            EXPECT_EQ(text, u"打发");
            EXPECT_NEAR(box.left, glyphs.left, 0.01f);
            EXPECT_NEAR(box.right, glyphs.right, 0.01f);
            EXPECT_NEAR(box.top, glyphs.top, 0.01f);
            EXPECT_NEAR(box.bottom, glyphs.bottom, 0.01f);
        }
    }
    QVUninitQuire();
}

}  // namespace

namespace {

TEST(TextSearch, TheStepSearchCarriesAMatchOverTheRangeEnd) {
    SearchDocument doc(ThreePages());
    auto searcher = Searcher(doc.Document());
    // The step search follows the same rule as the whole search: page 2 is read to finish the
    // match begun on page 1, though the range ends there.
    searcher->BeginFind(u"needle", 1, 1, nullptr);
    Result r;
    ASSERT_TRUE(searcher->Next(&r));
    EXPECT_EQ(r.pageIndex, 1);
    ASSERT_EQ(r.continuations.size(), 1u);
    EXPECT_EQ(r.continuations[0].pageIndex, 2);
    EXPECT_FALSE(searcher->Next(&r));  // the only match: the cycle is over
    // The find has not been ended, yet no page remains cached, neither the one in the range nor
    // the one read beyond it.
    EXPECT_EQ(doc.Document()->CachedPageCount(), 0);
}

}  // namespace
