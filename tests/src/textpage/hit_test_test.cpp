// Point and rectangle queries on small pages whose boxes are known exactly.
#include <gtest/gtest.h>

#include "tests/src/textpage/synthetic_page.h"

namespace {

using namespace quire;
using tp_test::SyntheticPage;

// Moves characters from index `from` on by dx, widening the line's box.
void ShiftFrom(CPB_TextLine* line, size_t from, float dx) {
    for (size_t i = from; i < line->chars.size(); ++i)
        line->chars[i]->rect.Offset(dx, 0);
    line->rect.right += dx;
}

void ExpectRect(const CCA_GRect& actual, const CCA_GRect& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.left, expected.left) << what;
    EXPECT_FLOAT_EQ(actual.top, expected.top) << what;
    EXPECT_FLOAT_EQ(actual.right, expected.right) << what;
    EXPECT_FLOAT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(HitTest, CharacterAtPoint) {
    // a: 20..23, b: 23.5..26.5, c: 27..30, all from y 20 to 24.
    SyntheticPage p;
    p.Area({{u"abc", 20, 20}});
    const CCA_GRect a(20, 20, 23, 24), b(23.5f, 20, 26.5f, 24);
    struct Case {
        const char* what;
        CCA_GPoint point;
        float tolerance;
        CCA_GRect expected;
    } cases[] = {
        {"on a character", {24, 22}, 0, b},
        {"a hair left of a, negative tolerance", {19.995f, 22}, -1, a},
        {"too far left of a", {19.98f, 22}, -1, {}},
        {"between characters, small tolerance", {23.25f, 22}, 0.01f, {}},
        {"between characters, the first within reach wins", {23.25f, 22}, 1, a},
        {"off the page", {-5, -5}, 1, {}},
    };
    for (const Case& c : cases)
        ExpectRect(p.page.GetCharRectAtPoint(c.point, c.tolerance), c.expected, c.what);

    SyntheticPage touching(3, 4, 0);
    touching.Area({{u"xy", 20, 20}});
    ExpectRect(touching.page.GetCharRectAtPoint({23, 22}, 0), {20, 20, 23, 24},
               "the shared edge of touching boxes");
}

TEST(HitTest, HitResultsDescribeTheLastHit) {
    SyntheticPage p;
    p.Area({{u"abc", 20, 20}});
    EXPECT_FLOAT_EQ(p.page.GetHitCharAdvance(), 1.0f);
    p.page.GetCharRectAtPoint({25, 22}, 0);  // b
    EXPECT_FLOAT_EQ(p.page.GetHitCharAdvance(), 30 - 23.5f);
    EXPECT_FLOAT_EQ(p.page.GetHitCharSpacing(), 6);  // twice the width of a
    EXPECT_FLOAT_EQ(p.page.GetHitLineLeft(), 20);
    p.page.GetCharRectAtPoint({100, 100}, 0);  // a miss keeps them
    EXPECT_FLOAT_EQ(p.page.GetHitCharAdvance(), 6.5f);
    p.page.GetCharRectAtPoint({28, 22}, 0);  // c, the last
    EXPECT_FLOAT_EQ(p.page.GetHitCharAdvance(), 3);
    EXPECT_FLOAT_EQ(p.page.GetHitCharSpacing(), 26.5f - 20);
}

TEST(HitTest, WordAtPoint) {
    struct Case {
        const char* what;
        std::u16string text;
        size_t gapBefore;  // index of the first character moved right by 10, 0 for none
        float x;
        float left, right;  // of the expected box
    } cases[] = {
        // a b c at 20..30, then d e f from 44.
        {"a word ends at a gap", u"abcdef", 3, 25, 20, 30},
        {"letters joined by a hyphen are one word", u"ab-cd", 0, 25, 20, 37},
        {"digits stop at a hyphen", u"12-34", 0, 25, 20, 26.5f},
        // The characters after one beyond the Basic Multilingual Plane are indexed as
        // characters: the letter under the point is a letter.
        {"after a supplementary character", u"\U00020000abc", 0, 25, 23.5f, 33.5f},
        {"off the line", u"abc", 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SyntheticPage p;
        p.Area({{c.text, 20, 20}});
        if (c.gapBefore) ShiftFrom(p.Line(0, 0), c.gapBefore, 10);
        const CCA_GRect word = p.page.GetWordAtPoint({c.x, 22});
        EXPECT_FLOAT_EQ(word.left, c.left) << c.what;
        EXPECT_FLOAT_EQ(word.right, c.right) << c.what;
    }
}

TEST(HitTest, CharactersFromTheCaret) {
    // a 20..23, b 23.5..26.5, c 27..30 (middle 28.5), d 30.5..33.5 (middle 32).
    SyntheticPage p;
    p.Area({{u"abcd", 20, 20}});
    struct Case {
        const char* what;
        float x;
        int n, direction;
        CCA_GRect expected;
    } cases[] = {
        {"one back from left of c's middle", 28, 1, 0, {23.5f, 20, 26.5f, 24}},
        {"one back from right of the last middle", 33, 1, 0, {27, 20, 33.5f, 24}},
        {"forward beyond the line stops at its end", 21, 10, 1, {20, 20, 33.5f, 24}},
        {"back from the start", 20.5f, 1, 0, {}},
        {"no characters asked for", 25, 0, 1, {}},
        {"left of the line, level with it", 10, 2, 1, {20, 20, 26.5f, 24}},
    };
    for (const Case& c : cases)
        ExpectRect(p.page.GetCharsRectFromPoint({c.x, 22}, c.n, c.direction), c.expected, c.what);
}

TEST(HitTest, NextLineBoundingBoxLinesAndCharsInRect) {
    SyntheticPage p;
    p.Area({{u"first", 20, 20}, {u"second", 24, 30}});
    EXPECT_EQ(p.page.GetNextLinePoint({21, 22}), CCA_GPoint(24, 30));
    EXPECT_EQ(p.page.GetNextLinePoint({25, 32}), CCA_GPoint()) << "the last line";
    EXPECT_EQ(p.page.GetNextLinePoint({150, 150}), CCA_GPoint());

    std::vector<CCA_GRect> lines;
    p.page.GetLineRects(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], p.Line(0, 1)->rect);

    const CCA_GRect box = p.page.GetTextBoundingRect(false);
    ExpectRect(box, {19.99f, 19.99f, 24 + 5 * 3.5f + 3 + 0.01f, 34.01f}, "bounding box");
    ExpectRect(CPB_TextPage().GetTextBoundingRect(false), {-0.01f, -0.01f, 0.01f, 0.01f},
               "bounding box of a page without lines");

    // A short note at the left page edge is no part of the text's box.
    p.Area({{u"n", 1, 100}});
    ExpectRect(p.page.GetTextBoundingRect(false), box, "with a marginal note");

    std::vector<const TPCharacterData*> chars;
    p.page.GetCharsInRect({20, 19, 27, 25}, chars);  // f and i of "first"
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[1]->code, u'i');

    std::vector<CPB_TextLine*> parts;
    p.page.GetLinesInRect({20, 19, 27, 25}, parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(std::u16string(parts[0]->GetText()), u"fi");
    for (CPB_TextLine* l : parts)
        delete l;
}

}  // namespace
