// Vertical text: columns cut from the characters, blocks cut from the columns, paragraphs
// of a vertical area, and whole pages read right to left and left to right.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/textpage/vertical_passes.h"
#include "tests/src/textpage/tp_fixtures.h"

namespace {

using namespace quire;
using tp_test::Char;
using tp_test::CharStore;
using tp_test::OneCandidate;

std::vector<size_t> Sizes(const TPCandidateList& list) {
    std::vector<size_t> out;
    for (const auto& c : list)
        out.push_back(c.chars.size());
    return out;
}

// n characters w wide and h tall from (left, top), each gap below one the next entry of gaps
// (the last one repeats).
std::vector<TPCharacterData> Column(int n, float left, float top, float w, float h,
                                    std::vector<float> gaps, char16_t code = u'字') {
    std::vector<TPCharacterData> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(Char(code, left, top, left + w, top + h));
        top += h + gaps[std::min(static_cast<size_t>(i), gaps.size() - 1)];
    }
    return out;
}

TEST(VerticalLines, ColumnsAreCutWhereCharactersStopTouching) {
    struct Case {
        const char* what;
        float secondLeft;  // the second column's left; the first spans 0..4
        char16_t firstCode;
        std::vector<size_t> sizes;
    } cases[] = {
        {"2 mm apart", 6, u'字', {3, 3}},
        {"within 0.08", 4.05f, u'字', {6}},
        // After a full stop the run reaches twice the stop's width further.
        {"after a stop", 9, u'。', {6}},
        {"beyond a stop's reach", 14, u'。', {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharStore store;
        CPB_TextPage page;
        auto chars = Column(3, 0, 0, 4, 4, {1});
        chars[2].code = c.firstCode;
        for (const auto& ch : Column(3, c.secondLeft, 0, 4, 4, {1}))
            chars.push_back(ch);
        // The stop is the last of the first column in left order only when it is rightmost.
        if (c.firstCode != u'字') chars[2].rect.right = 4.5f;
        auto list = OneCandidate(store, chars);
        SplitLinesGapPass(page, list);
        EXPECT_EQ(Sizes(list), c.sizes);
    }
    // Mongolian characters must overlap the run; a zero-height mark always joins.
    CharStore store;
    CPB_TextPage page;
    auto mongolian =
        OneCandidate(store, {Char(0x1820, 0, 0, 4, 4), Char(0x1821, 3.0f, 5, 7.0f, 9),
                             Char(0x1822, 7.0f, 10, 11, 14), Char(u'.', 30, 0, 31, 0)});
    SplitLinesGapPass(page, mongolian);
    EXPECT_EQ(Sizes(mongolian), (std::vector<size_t>{2, 2}));
    TPCandidateList empty(1);
    SplitLinesGapPass(page, empty);
    EXPECT_TRUE(empty.empty());
}

TEST(VerticalLines, AColumnSplitsAtAGapThatStandsOut) {
    CharStore store;
    CPB_TextPage page;
    // Twelve characters h tall, gaps of 0.1 h and one of 3 h after the sixth: G = 4h / 11,
    // the step is (G + W) x 1.2, about 1.64 h, so only the large gap cuts.
    const float h = 5;
    std::vector<float> gaps(11, 0.1f * h);
    gaps[5] = 3 * h;
    auto list = OneCandidate(store, Column(12, 10, 20, h, h, gaps));
    SplitLinesVerticalPass(page, list);
    EXPECT_EQ(Sizes(list), (std::vector<size_t>{6, 6}));
    EXPECT_EQ(list[1].rect.top, list[1].chars[0]->rect.top);

    // The builder's order: the first passes cut nothing, the wide-gap pass splits two
    // columns that overlap by less than a third of a width.
    auto overlapping = Column(4, 0, 0, 6, 6, {0.5f});
    for (const auto& c : Column(4, 5, 0, 6, 6, {0.5f}))
        overlapping.push_back(c);
    auto builder = OneCandidate(store, overlapping);
    SplitVerticalLines(page, builder);
    EXPECT_EQ(Sizes(builder), (std::vector<size_t>{4, 4}));
}

// An area of vertical lines, each the characters of one column.
std::unique_ptr<CPB_TextArea> VerticalArea(CharStore& store,
                                           const std::vector<std::vector<TPCharacterData>>& cols) {
    auto area = std::make_unique<CPB_TextArea>();
    for (const auto& col : cols) {
        auto line = std::make_unique<CPB_TextLine>();
        line->direction = 90;
        for (const auto& c : col)
            line->AddChar(store.Add(c));
        area->AddLine(std::move(line));
    }
    return area;
}

TEST(VerticalAreas, BlocksSplitByRowsAndByWideGutters) {
    CharStore store;
    CPB_TextPage page;
    TPAreaList areas;
    // Two columns side by side, a third 20 mm to the left (a gutter of 15 > 1.5 x 5), and a
    // block below the first two.
    areas.push_back(
        VerticalArea(store, {Column(5, 100, 10, 5, 5, {1}), Column(5, 92, 10, 5, 5, {1}),
                             Column(5, 67, 10, 5, 5, {1}), Column(3, 100, 50, 5, 5, {1})}));
    SplitVerticalAreas(page, areas);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0]->lines.size(), 1u);  // the lone left column
    EXPECT_EQ(areas[1]->lines.size(), 2u);
    EXPECT_EQ(areas[2]->lines.size(), 1u);  // the block below
    EXPECT_EQ(areas[2]->rect.top, 50);
    EXPECT_EQ(areas[0]->kind, TP_AREA_BODY);
}

// A page of three vertical columns, 10 mm apart, the last one (in reading order) starting
// low; reading right to left or left to right.
void FillVerticalPage(CPB_TextPage& page, bool rightToLeft, uint32_t code) {
    const float lefts[] = {150, 140, 130};
    for (int col = 0; col < 3; ++col) {
        const float left = rightToLeft ? lefts[col] : 200 - lefts[col];
        const bool last = col == 2;
        for (auto c : Column(last ? 6 : 10, left, last ? 62 : 40, 5, 5, {0.5f})) {
            c.code = code + static_cast<uint32_t>(col);
            c.readDirection = 90;
            page.chars.push_back(c);
        }
    }
}

TEST(VerticalPage, ColumnsReadInTheirDirectionAndSplitIntoParagraphs) {
    for (bool rightToLeft : {true, false}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right (Mongolian)");
        CPB_TextPage page;
        FillVerticalPage(page, rightToLeft, rightToLeft ? u'甲' : 0x1820);
        TextpageParseParam param;
        param.IsRightToLeft = rightToLeft;
        ASSERT_TRUE(page.Parse(&param));
        const CPB_TextArea* area = nullptr;
        for (const auto& a : page.areas)
            if (!a->lines.empty()) {
                EXPECT_EQ(area, nullptr) << "one area of vertical text";
                area = a.get();
            }
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->GetLineCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(area->GetLine(i)->GetDirection(), 90u);
            EXPECT_EQ(area->GetLine(i)->GetChar(0)->code, (rightToLeft ? u'甲' : 0x1820u) + i);
        }
        ASSERT_EQ(area->GetParagraphCount(), 2);
        EXPECT_EQ(area->GetParagraph(0)->GetLineCount(), 2);
        EXPECT_EQ(area->GetParagraph(1)->GetLine(0), area->GetLine(2));
    }
}

TEST(VerticalParagraphs, AColumnBesideTheAreaTopStaysInTheParagraph) {
    CharStore store;
    // Three full columns right to left: one paragraph. An empty area keeps one empty one.
    auto area = VerticalArea(store, {Column(6, 50, 0, 5, 5, {0.5f}), Column(6, 40, 0, 5, 5, {0.5f}),
                                     Column(6, 30, 0, 5, 5, {0.5f})});
    EXPECT_EQ(BuildVerticalParagraphs(*area), 0);
    EXPECT_EQ(area->GetParagraphCount(), 1);
    EXPECT_EQ(area->GetParagraph(0)->GetRect(), area->rect);
    CPB_TextArea empty;
    BuildVerticalParagraphs(empty);
    ASSERT_EQ(empty.GetParagraphCount(), 1);
    EXPECT_EQ(empty.GetParagraph(0)->GetLineCount(), 0);
}

}  // namespace
