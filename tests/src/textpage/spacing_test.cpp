#include "src/textpage/spacing.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/src/textpage/tp_fixtures.h"

namespace {

using namespace quire;
using tp_test::CharStore;

TEST(NeedSpaceBetween, ByCharacterClass) {
    CharStore store;
    // Mean spacing (3 gaps of 0.1 over 4 characters) 0.075.
    auto tight = store.Line(u"word", 0, 0, 1.0f, 2.0f, 0.1f);
    // Mean spacing (3 gaps of 0.4 over 4 characters) 0.3.
    auto loose = store.Line(u"word", 0, 0, 1.0f, 2.0f, 0.4f);
    struct Case {
        const char* name;
        const CPB_TextLine* line;
        float gap, width;
        int cls;
        int spaces;
    } cases[] = {
        {"no gap", tight.get(), 0, 1, TP_CHAR_LATIN, 0},
        {"no gap, CJK", tight.get(), 0, 1, TP_CHAR_CJK, 0},
        {"negative gap", tight.get(), -3, 1, TP_CHAR_OTHER, 0},
        {"no width", tight.get(), 1, 0, TP_CHAR_DIGIT, 0},
        {"NaN gap", tight.get(), std::numeric_limits<float>::quiet_NaN(), 1, TP_CHAR_CJK, 0},
        // Latin: 0.5 x 1.4 = 0.7 is not above 1.0; the line's spacing decides.
        {"Latin, tight line", tight.get(), 0.5f, 1.0f, TP_CHAR_LATIN, 1},
        {"Latin, loose line", loose.get(), 0.5f, 1.0f, TP_CHAR_LATIN, 0},
        {"Latin, word gap", loose.get(), 0.8f, 1.0f, TP_CHAR_LATIN, 1},
        {"Latin, wide gap factor 1.6", loose.get(), 1.0f, 1.55f, TP_CHAR_LATIN, 1},
        {"Latin, no line", nullptr, 0.5f, 1.0f, TP_CHAR_LATIN, 0},
        {"CJK, two spaces", nullptr, 4.0f, 2.0f, TP_CHAR_CJK, 2},
        {"CJK, under one width", nullptr, 1.5f, 2.0f, TP_CHAR_CJK, 0},
        {"punctuation", nullptr, 1.6f, 2.0f, TP_CHAR_PUNCTUATION, 1},
        {"digit, 1.1 < 1.2", nullptr, 1.0f, 1.1f, TP_CHAR_DIGIT, 1},
        {"digit, 1.3", nullptr, 1.0f, 1.3f, TP_CHAR_DIGIT, 0},
        {"Arabic, small gap", nullptr, 0.5f, 0.7f, TP_CHAR_ARABIC, 1},
        {"Arabic, small gap, wide char", nullptr, 0.5f, 0.9f, TP_CHAR_ARABIC, 0},
        {"Arabic, factor 2.0", nullptr, 1.0f, 1.9f, TP_CHAR_ARABIC, 1},
        {"Mongolian", nullptr, 1.0f, 2.4f, TP_CHAR_MONGOLIAN, 1},
        {"Mongolian, wide", nullptr, 1.0f, 2.6f, TP_CHAR_MONGOLIAN, 0},
        {"vanishing width stays bounded", nullptr, 100.0f, 1e-30f, TP_CHAR_OTHER, 1000},
    };
    for (const Case& k : cases)
        EXPECT_EQ(NeedSpaceBetween(k.line, k.gap, k.width, k.cls), k.spaces) << k.name;
}

// What a writer does: for each neighbouring pair, the gap along the line and the width of
// the character before it, classed by the character after it.
std::u16string WithSpaces(const CPB_TextLine& line) {
    std::u16string out;
    for (int i = 0; i < line.GetCharCount(); ++i) {
        const TPCharacterData* c = line.GetChar(i);
        if (i > 0) {
            const TPCharacterData* p = line.GetChar(i - 1);
            const char16_t unit = static_cast<char16_t>(c->code);
            const int n = NeedSpaceBetween(&line, c->rect.left - p->rect.right,
                                           p->rect.right - p->rect.left, ClassifyChar(&unit, 1));
            out.append(static_cast<size_t>(n), u' ');
        }
        out.push_back(static_cast<char16_t>(c->code));
    }
    return out;
}

TEST(NeedSpaceBetween, LatinWordsCjkRunsAndMixedText) {
    CharStore store;
    // Latin words: letters 2.0 wide, 0.2 apart, words 1.5 apart.
    CPB_TextLine latin;
    float x = 0;
    for (char16_t c : std::u16string(u"to be")) {
        if (c == u' ') {
            x += 1.3f;
            continue;
        }
        latin.AddChar(store.Add(tp_test::Char(c, x, 0, x + 2.0f, 3)));
        x += 2.2f;
    }
    EXPECT_EQ(WithSpaces(latin), u"to be");

    // CJK characters set solid stay solid; one with a character-wide gap gets one space.
    auto solid = store.Line(u"中文字", 0, 0, 4.0f, 4.0f, 0.1f);
    EXPECT_EQ(WithSpaces(*solid), u"中文字");
    auto gapped = store.Line(u"中文", 0, 0, 4.0f, 4.0f, 3.5f);
    EXPECT_EQ(WithSpaces(*gapped), u"中 文");

    // Mixed: CJK then a Latin word after a gap, then digits set tight.
    CPB_TextLine mixed;
    mixed.AddChar(store.Add(tp_test::Char(u'共', 0, 0, 4, 4)));
    // The gap before A (2.0 x 1.6 = 3.2) is not above the width 4, but is more than twice
    // the line's mean spacing.
    mixed.AddChar(store.Add(tp_test::Char(u'A', 6, 0, 8, 4)));
    mixed.AddChar(store.Add(tp_test::Char(u'1', 8.1f, 0, 10, 4)));
    mixed.AddChar(store.Add(tp_test::Char(u'2', 10.1f, 0, 12, 4)));
    EXPECT_EQ(WithSpaces(mixed), u"共 A12");
}

}  // namespace
