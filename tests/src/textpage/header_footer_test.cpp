/*
 * Checks how SplitHeaderFooter sorts the lines of a list of areas into head, body and foot, and
 * how RemoveDuplicateChars thins overprinted characters inside a line. The split rebuilds the list
 * it is handed, while the duplicate pass works on page.areas, so its tests move the finished area
 * into the page first. Character records live in a CharStore and the lines hold bare pointers to
 * them, so results can be compared by pointer and the store has to last as long as the lines are
 * read.
 */
#include "src/textpage/header_footer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/src/textpage/tp_fixtures.h"

namespace {

using namespace quire;
using tp_test::Char;
using tp_test::CharStore;

// One line on an A4 page, its kind after the split.
struct LineCase {
    const char* name;
    std::u16string text;
    CCA_GRect rect;
    uint32_t kind;
};

// The rows set limits against each other: a head 5 mm tall is a header but one 8 mm tall is body,
// and -3- counts as a page number with its left edge at 100 but not at 60.
TEST(HeaderFooter, LineKindsOnAnA4Page) {
    const LineCase cases[] = {
        {"running head", u"Annual report 2026", {20, 10, 120, 15}, TP_LINE_HEADER},
        {"head too tall", u"Title", {20, 10, 120, 18}, TP_LINE_BODY},
        {"head reaching the band's end", u"Title", {20, 20, 120, 25.3f}, TP_LINE_BODY},
        {"running foot", u"Confidential", {20, 290, 80, 294}, TP_LINE_FOOTER},
        {"foot of any text", u"x y", {60, 285, 200, 289}, TP_LINE_FOOTER},
        {"dash page number centred", u"-3-", {100, 276, 120, 281}, TP_LINE_PAGE_NUMBER},
        {"dash page number at 60 mm", u"-3-", {60, 276, 80, 281}, TP_LINE_BODY},
        {"spaced dashes are not page-number characters",
         u"- 3 -",
         {100, 276, 120, 281},
         TP_LINE_BODY},
        {"Chinese page number left", u"第3页", {20, 270, 32, 275}, TP_LINE_PAGE_NUMBER},
        {"page of total right", u"3/10", {160, 272, 170, 276}, TP_LINE_PAGE_NUMBER},
        {"page number too wide", u"3/10", {100, 272, 140, 276}, TP_LINE_BODY},
        {"a letter in the band is body, never head", u"a", {20, 270, 23, 274}, TP_LINE_BODY},
        {"tall line in the footer band", u"3", {100, 290, 103, 298.5f}, TP_LINE_BODY},
        {"body text", u"Hello", {20, 100, 120, 105}, TP_LINE_BODY},
    };
    for (const LineCase& k : cases) {
        CPB_TextPage page;
        CharStore store;
        TPAreaList areas;
        areas.push_back(store.Area(k.text, k.rect));
        SplitHeaderFooter(page, areas);
        ASSERT_EQ(areas.size(), 1u) << k.name;
        ASSERT_EQ(areas[0]->GetLineCount(), 1) << k.name;
        EXPECT_EQ(areas[0]->GetLine(0)->kind, k.kind) << k.name;
        // An area has no page-number kind of its own: a page number goes to the footer area, so
        // two line kinds map to TP_AREA_FOOTER.
        const uint32_t areaKind = k.kind == TP_LINE_HEADER ? TP_AREA_HEADER
                                  : k.kind == TP_LINE_BODY ? TP_AREA_BODY
                                                           : TP_AREA_FOOTER;
        EXPECT_EQ(areas[0]->GetKind(), areaKind) << k.name;
    }
}

TEST(HeaderFooter, PageNumbersInTheirUsualForms) {
    // Drawn as separate glyphs with visible gaps ("- 3 -", "第 3 页", "3 / 10"), as page
    // numbers usually are; a real space character makes the line body text.
    const struct {
        std::u16string glyphs;
        // The left edge alone separates the two 3/10 rows: at 180 the line is a page number, at
        // 120 it is body text.
        float left;
        uint32_t kind;
    } cases[] = {
        {u"-3-", 98, TP_LINE_PAGE_NUMBER},   {u"第3页", 100, TP_LINE_PAGE_NUMBER},
        {u"3/10", 180, TP_LINE_PAGE_NUMBER}, {u"第3页共10页", 20, TP_LINE_PAGE_NUMBER},
        {u"—3—", 160, TP_LINE_PAGE_NUMBER},  {u"页码：3", 90, TP_LINE_PAGE_NUMBER},
        {u"- 3 -", 98, TP_LINE_BODY},        {u"Page 3", 98, TP_LINE_BODY},
        {u"3/10", 120, TP_LINE_BODY},
    };
    for (const auto& k : cases) {
        CPB_TextPage page;
        CharStore store;
        TPAreaList areas;
        auto area = std::make_unique<CPB_TextArea>();
        area->AddLine(store.Line(k.glyphs, k.left, 280, 2.5f, 4.0f, 1.2f));
        areas.push_back(std::move(area));
        SplitHeaderFooter(page, areas);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0]->GetLine(0)->kind, k.kind)
            << std::string(k.glyphs.begin(), k.glyphs.end()) << " at " << k.left;
    }
}

// Three source areas become four: two body areas in source order, one footer area that gathers
// foot lines from different sources, and the header area last.
TEST(HeaderFooter, AreasAreRebuiltBodyThenFooterThenHeader) {
    CPB_TextPage page;
    CharStore store;
    TPAreaList areas;
    // A source area holding a head, body text and a page number.
    auto mixed = std::make_unique<CPB_TextArea>();
    mixed->AddLine(store.LineIn(u"Head", {20, 10, 60, 15}));
    mixed->AddLine(store.LineIn(u"Body one", {20, 100, 100, 105}));
    mixed->AddLine(store.LineIn(u"7", {100, 276, 103, 281}));
    areas.push_back(std::move(mixed));
    // An area of only a running foot disappears into the footer area.
    areas.push_back(store.Area(u"Foot", {20, 290, 60, 294}));
    areas.push_back(store.Area(u"Body two", {20, 120, 100, 125}));
    SplitHeaderFooter(page, areas);
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(tp_test::Text(*areas[0]->GetLine(0)), u"Body one");
    EXPECT_EQ(tp_test::Text(*areas[1]->GetLine(0)), u"Body two");
    ASSERT_EQ(areas[2]->GetLineCount(), 2);
    EXPECT_EQ(tp_test::Text(*areas[2]->GetLine(0)), u"7");
    EXPECT_EQ(tp_test::Text(*areas[2]->GetLine(1)), u"Foot");
    // The union of both lines: 20 and 294 come from Foot, 276 and 103 from the page number.
    EXPECT_EQ(areas[2]->GetRect(), CCA_GRect(20, 276, 103, 294));
    EXPECT_EQ(areas[2]->GetKind(), TP_AREA_FOOTER);
    EXPECT_EQ(tp_test::Text(*areas[3]->GetLine(0)), u"Head");
    EXPECT_EQ(areas[3]->GetKind(), TP_AREA_HEADER);

    // An empty list stays empty: no footer or header area is made without lines.
    TPAreaList none;
    SplitHeaderFooter(page, none);
    EXPECT_TRUE(none.empty());
}

TEST(HeaderFooter, ShortPageUsesItsOwnHeight) {
    // On a page 100 mm tall the foot band starts at 95.7 mm.
    struct Provider : textpage::IG_CharacterProvider {
        // The counts are zero, so the page supplies only its size and the area to split comes from
        // the test itself.
        int GetCharCount() override { return 0; }
        TPCharacterData* GetChar(int) override { return nullptr; }
        int GetPathCount() override { return 0; }
        TPPathData* GetPath(int) override { return nullptr; }
        float GetPageWidth() override { return 100; }
        float GetPageHeight() override { return 100; }
    } provider;
    CPB_TextPage page(&provider);
    CharStore store;
    TPAreaList areas;
    // On A4 a line at 96 to 99 mm would lie well inside the body text; here it is past 95.7 and
    // belongs to the foot.
    areas.push_back(store.Area(u"Foot", {20, 96, 60, 99}));
    SplitHeaderFooter(page, areas);
    EXPECT_EQ(areas[0]->GetLine(0)->kind, TP_LINE_FOOTER);
}

// a1 and a2 are about 3 by 4, so their edges and sizes may differ by less than 0.2 * 4 = 0.8; they
// differ by at most 0.2, and the earlier one goes although b stands between them. a3 lies 6.8 to
// the right of a2 and is a letter of its own.
TEST(DuplicateChars, OverprintsCollapseToTheLastCopy) {
    CPB_TextPage page;
    CharStore store;
    auto line = std::make_unique<CPB_TextLine>();
    TPCharacterData* a1 = store.Add(Char(u'A', 10, 10, 13, 14));
    TPCharacterData* b = store.Add(Char(u'B', 14, 10, 17, 14));
    TPCharacterData* a2 = store.Add(Char(u'A', 10.2f, 10.1f, 13.1f, 14));  // faux-bold copy
    TPCharacterData* a3 = store.Add(Char(u'A', 17, 10, 20, 14));           // the next letter A
    for (TPCharacterData* c : {a1, b, a2, a3})
        line->AddChar(c);
    const CCA_GRect box = line->rect;
    auto area = std::make_unique<CPB_TextArea>();
    area->AddLine(std::move(line));
    page.areas.push_back(std::move(area));

    RemoveDuplicateChars(page);
    CPB_TextLine* out = page.GetArea(0)->GetLine(0);
    EXPECT_EQ(out->chars, (std::vector<TPCharacterData*>{b, a2, a3}));
    EXPECT_EQ(out->unfilteredChars, (std::vector<TPCharacterData*>{a1, b, a2, a3}));
    // The text and the box follow the kept characters.
    EXPECT_EQ(tp_test::Text(*out), u"BAA");
    // The left edge moves from 10 to 10.2 because only a1 reached that far; b and a3 still hold
    // the top at 10.
    EXPECT_EQ(out->rect, CCA_GRect(10.2f, 10, 20, 14));
    EXPECT_NE(out->rect, box);

    // A line already filtered is left alone.
    out->chars = {a1};
    // chars now holds a character the first pass dropped; a pass that filtered the full list again
    // would bring back b, a2 and a3.
    RemoveDuplicateChars(page);
    EXPECT_EQ(out->chars, (std::vector<TPCharacterData*>{a1}));
}

// x3 starts left of x1 and x2, so a search only to the right of each box would miss that it covers
// them.
TEST(DuplicateChars, CopiesAreFoundOnEitherSideAndLongRunsStay) {
    CPB_TextPage page;
    CharStore store;
    auto line = std::make_unique<CPB_TextLine>();
    // Three overprints, the later copies a little left of and larger than the first.
    TPCharacterData* x1 = store.Add(Char(u'X', 10.3f, 10, 13.3f, 14));
    TPCharacterData* x2 = store.Add(Char(u'X', 10.1f, 10, 13.3f, 14.2f));
    TPCharacterData* x3 = store.Add(Char(u'X', 10, 10.1f, 13.4f, 14.3f));
    // A box that is not a number overprints nothing and is kept.
    TPCharacterData* broken = store.Add(Char(u'X', NAN, 10, 13.3f, 14));
    // Comparisons with NaN are false, so broken is not within the limit of another X, though its
    // other edges match x1.
    std::vector<TPCharacterData*> expected{x3, broken};
    for (TPCharacterData* c : {x1, x2, x3, broken})
        line->AddChar(c);
    // A dot leader: a thousand dots side by side, none over another.
    for (int i = 0; i < 1000; ++i) {
        // Dots are 1 wide and 4 tall at a pitch of 1.2; the limit is 0.2 * 4 = 0.8, so neighbours
        // stay apart.
        const float x = 20 + 1.2f * static_cast<float>(i);
        TPCharacterData* dot = store.Add(Char(u'.', x, 10, x + 1, 14));
        line->AddChar(dot);
        expected.push_back(dot);
    }
    auto area = std::make_unique<CPB_TextArea>();
    area->AddLine(std::move(line));
    page.areas.push_back(std::move(area));

    RemoveDuplicateChars(page);
    EXPECT_EQ(page.GetArea(0)->GetLine(0)->chars, expected);
}

// The plain rule, every character against every later one, on lines of jittered copies of
// a few letters in all sizes: the windowed search must drop exactly the same characters.
TEST(DuplicateChars, DropsWhatComparingEveryPairDrops) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> letter(0, 2), copies(1, 3);
    // Sides from 0.5 to 6 give limits of about 0.1 to 1.2, so a jitter of up to 0.6 lands on both
    // sides of the limit. A step smaller than the width lets neighbouring letters overlap too.
    std::uniform_real_distribution<float> size(0.5f, 6), jitter(-0.6f, 0.6f), step(0, 4);
    for (int round = 0; round < 50; ++round) {
        CPB_TextPage page;
        CharStore store;
        auto line = std::make_unique<CPB_TextLine>();
        float x = 0;
        for (int i = 0; i < 60; ++i) {
            const uint32_t code = u'A' + static_cast<uint32_t>(letter(rng));
            const float w = size(rng), h = size(rng);
            for (int c = copies(rng); c > 0; --c) {
                const float dx = jitter(rng), dy = jitter(rng);
                line->AddChar(store.Add(Char(code, x + dx, dy, x + dx + w * (1 + jitter(rng) / 4),
                                             dy + h * (1 + jitter(rng) / 4))));
            }
            x += step(rng);
        }
        const std::vector<TPCharacterData*> all = line->chars;
        std::vector<TPCharacterData*> expected;
        for (size_t i = 0; i < all.size(); ++i) {
            bool over = false;
            // Only later characters count, so the last copy stays. They are taken from the full
            // list: a character that is itself dropped still drops an earlier one it covers.
            for (size_t j = i + 1; j < all.size() && !over; ++j) {
                const CCA_GRect& a = all[i]->rect;
                const CCA_GRect& b = all[j]->rect;
                const double wa = a.right - a.left, ha = a.bottom - a.top;
                const double wb = b.right - b.left, hb = b.bottom - b.top;
                // The longest side of the two boxes sets one limit for all four differences.
                const double t = 0.2 * std::max({wa, wb, ha, hb});
                over = all[i]->code == all[j]->code && std::fabs(double(a.top) - b.top) < t &&
                       std::fabs(double(a.left) - b.left) < t && std::fabs(wa - wb) < t &&
                       std::fabs(ha - hb) < t;
            }
            if (!over) expected.push_back(all[i]);
        }
        auto area = std::make_unique<CPB_TextArea>();
        area->AddLine(std::move(line));
        page.areas.push_back(std::move(area));
        RemoveDuplicateChars(page);
        ASSERT_EQ(page.GetArea(0)->GetLine(0)->chars, expected) << "round " << round;
    }
}

}  // namespace
