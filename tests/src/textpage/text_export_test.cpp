// The line writer, the line classifier and the page writer: spaces from gaps, HTML spans and
// escaping, paragraphs joined into text, and the map from text positions to characters.
#include <gtest/gtest.h>

#include <set>

#include "src/textpage/ofd_character_provider.h"
#include "src/textpage/text_export.h"
#include "tests/src/textpage/ofd_page_builder.h"
#include "tests/src/textpage/synthetic_page.h"

namespace {

using namespace quire;
using tp_test::Char;
using tp_test::CharStore;
using tp_test::SyntheticPage;
using tp_test::Utf8;

// A horizontal line of the code points, each placed `steps` after the one before it
// (`advance` past the list's end), its ink `ink` wide from 0.2 mm past its pen position and
// `height` tall. With `pen`, the characters are one run of one object at size 4 whose face
// advances `advance`; without, only their ink is known.
std::unique_ptr<CPB_TextLine> PlacedLine(CharStore& store, std::u32string_view codes,
                                         const std::vector<float>& steps, float advance, float ink,
                                         float height, bool pen) {
    auto line = std::make_unique<CPB_TextLine>();
    float x = 10;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) x += i - 1 < steps.size() ? steps[i - 1] : advance;
        TPCharacterData c = Char(codes[i], x + 0.2f, 10, x + 0.2f + ink, 10 + height);
        if (pen) {
            c.objectId = 7;
            c.fontSize = 4;
            c.origin = CCA_GPoint(x, 13);
            c.advance = advance;
        }
        line->AddChar(store.Add(c));
    }
    return line;
}

// Characters 3 mm wide, known by their ink, with the given gaps before each later one.
std::unique_ptr<CPB_TextLine> GappedLine(CharStore& store, std::u32string_view codes,
                                         std::initializer_list<float> gaps, float height = 4) {
    std::vector<float> steps;
    for (float g : gaps)
        steps.push_back(3 + g);
    return PlacedLine(store, codes, steps, 3, 3, height, false);
}

TEST(LineWriter, SpacesFollowTheGapsBetweenCharacters) {
    struct Case {
        const char* what;
        std::u32string codes;
        std::initializer_list<float> gaps;
        std::u16string expected;
    } cases[] = {
        {"letters close together", U"ab", {0.5f}, u"ab"},
        {"letters a word apart", U"ab", {5}, u"a b"},
        {"ideographs a width apart", U"中中中", {3, 3}, u"中 中 中"},
        {"ideographs two widths apart", U"中中", {5}, u"中  中"},
        {"a full-width comma cancels two spaces", U"中，中", {3, 5}, u"中，中"},
        {"the gap after a full stop counts half", U"a.b", {0, 2}, u"a.b"},
        {"the same gap after a comma", U"a,b", {0, 2}, u"a, b"},
        // Classes are those of characters: the ideograph after a character beyond the
        // Basic Multilingual Plane is judged as an ideograph, not as the letter before it.
        {"a character outside the BMP", U"\U00020000a中", {0, 1}, u"\U00020000a中"},
    };
    for (const Case& c : cases) {
        CharStore store;
        auto line = GappedLine(store, c.codes, c.gaps);
        EXPECT_EQ(std::u16string(line->GetFormattedText(false)), c.expected) << c.what;
    }
    CharStore store;
    auto flat = GappedLine(store, U"ab", {10}, 0);
    EXPECT_EQ(std::u16string(flat->GetFormattedText(false)), u"ab")
        << "no space after a character of zero height";
}

// A run of one object on one baseline, as a stand-in face draws text set for another: the
// ink keeps its width whatever the step.
std::unique_ptr<CPB_TextLine> RunLine(CharStore& store, std::u32string_view codes,
                                      std::initializer_list<float> steps, float advance = 2,
                                      float ink = 1) {
    return PlacedLine(store, codes, steps, advance, ink, 4, true);
}

TEST(LineWriter, TheRoomInARunIsJudgedFromThePenPositionsNotFromTheInk) {
    struct Case {
        const char* what;
        std::u32string codes;
        std::initializer_list<float> steps;
        std::u16string expected;
        float advance = 2, ink = 1;
    } cases[] = {
        // Each step 1 mm wider than the advance: the run's pitch, not word gaps.
        {"an evenly spaced run", U"abcd", {3, 3, 3}, u"abcd"},
        {"a run set tight", U"abcd", {2, 2, 2}, u"abcd"},
        // One step stands out from the rest by more than a fifth of an em.
        {"a word gap inside a run", U"abcdef", {2, 2, 3.5f, 2, 2}, u"abc def"},
        {"a word gap in a run of three", U"abc", {2, 3.5f}, u"ab c"},
        // Proportional steps around the advances: none stands out.
        {"proportional steps", U"abcdef", {2.3f, 1.9f, 2.2f, 2.0f, 2.4f}, u"abcdef"},
        // Ideographs have no words: room beyond a fifth of an em, short of their width.
        {"ideographs spread for a label", U"中文字", {4, 5.5f}, u"中文字", 4, 3.6f},
        {"ideographs two widths apart", U"中文字", {4, 12}, u"中文  字", 4, 3.6f},
    };
    for (const Case& c : cases) {
        CharStore store;
        auto line = RunLine(store, c.codes, c.steps, c.advance, c.ink);
        EXPECT_EQ(std::u16string(line->GetFormattedText(false)), c.expected) << c.what;
    }
    // Characters of two objects are judged by their ink, as before.
    CharStore store;
    auto line = RunLine(store, U"ab", {3});
    line->chars[1]->objectId = 8;
    EXPECT_EQ(std::u16string(line->GetFormattedText(false)), u"a b");
}

TEST(LineWriter, PlainTextRecordsItsInsertedSpacesAndHtmlDoesNot) {
    CharStore store;
    auto line = GappedLine(store, U"abc", {5, 5});
    EXPECT_EQ(std::u16string(line->GetFormattedText(false)), u"a b c");
    EXPECT_EQ(line->insertedPositions, (std::set<int32_t>{1, 3}));
    line->GetFormattedText(true);
    EXPECT_EQ(line->insertedPositions, (std::set<int32_t>{1, 3}));
}

TEST(LineWriter, HtmlSpansFollowTheFormatting) {
    CharStore store;
    auto line = GappedLine(store, U"abc", {0, 0});
    for (TPCharacterData* c : line->chars) {
        c->fontName = u"Sans";
        c->fontSize = 3.528f;
    }
    std::u16string html = line->GetFormattedText(true);
    EXPECT_EQ(html, u"<span style='font-size:10.001pt;font-family:Sans;'>abc</span>");

    line->chars[1]->fillColor = 0xFFFF0000;
    html = line->GetFormattedText(true);
    EXPECT_EQ(html,
              u"<span style='font-size:10.001pt;font-family:Sans;'>a</span>"
              u"<span style='font-size:10.001pt;font-family:Sans;color:#ff0000;'>b</span>"
              u"<span style='font-size:10.001pt;font-family:Sans;'>c</span>");

    struct Weight {
        int32_t weight;
        uint8_t stroked;
        float lineWidth;
        const char16_t* entry;  // null: no weight entry
    } weights[] = {
        {400, 1, 0.15f, u"font-weight:bold;"},
        {400, 1, 0.1f, nullptr},
        {400, 0, 0.15f, nullptr},
        {700, 0, 0.15f, u"font-weight:700;"},
    };
    for (const Weight& w : weights) {
        CharStore s;
        auto one = GappedLine(s, U"x", {});
        one->chars[0]->weight = w.weight;
        one->chars[0]->isStroke = w.stroked;
        one->chars[0]->lineWidth = w.lineWidth;
        const std::u16string text = one->GetFormattedText(true);
        if (w.entry)
            EXPECT_NE(text.find(w.entry), std::u16string::npos) << Utf8(text);
        else
            EXPECT_EQ(text.find(u"font-weight"), std::u16string::npos) << Utf8(text);
    }
}

TEST(LineWriter, HtmlEscapesTextAndFontNames) {
    CharStore store;
    auto line = GappedLine(store, U"<&\"'>", {0, 0, 0, 0});
    for (TPCharacterData* c : line->chars)
        c->fontName = u"F'><script>x</script>\"";
    const std::u16string html = line->GetFormattedText(true);
    EXPECT_EQ(html,
              u"<span style='font-size:0.000pt;font-family:F&#39;&gt;&lt;script&gt;x&lt;/"
              u"script&gt;&quot;;'>&lt;&amp;&quot;&#39;&gt;</span>");
}

TEST(ClampCharRange, MapsTextPositionsToCharacters) {
    CharStore store;
    auto line = GappedLine(store, U"abcdef", {});
    line->insertedPositions = {3};
    struct Case {
        int32_t start, end;
        bool ok;
        int32_t mappedStart, mappedEnd;
    } cases[] = {
        {5, 3, true, 3, 4},   // ordered, and the synthetic space at 3 is skipped
        {0, 6, true, 0, 5},   // the whole text: 7 positions over 6 characters
        {0, 7, false, 0, 7},  // beyond the text: unchanged
        {-1, 2, false, -1, 2},
    };
    for (const Case& c : cases) {
        int32_t s = c.start, e = c.end;
        EXPECT_EQ(ClampCharRange(*line, s, e), c.ok) << c.start << ".." << c.end;
        EXPECT_EQ(s, c.mappedStart) << c.start << ".." << c.end;
        EXPECT_EQ(e, c.mappedEnd) << c.start << ".." << c.end;
    }
    line->insertedPositions.clear();
    int32_t s = 4, e = 1;
    EXPECT_TRUE(ClampCharRange(*line, s, e));
    EXPECT_EQ(s, 4);  // no positions: the pair as it came
    EXPECT_EQ(e, 1);
}

// A paragraph of three lines, the first indented and the last short, as a page lays it out.
void ThreeLineParagraph(SyntheticPage& p, std::u16string first, std::u16string second,
                        std::u16string last) {
    p.Area({{first, 27, 20}, {second, 20, 26}, {last, 20, 32}});
}

TEST(PageWriter, ContinuationLinesJoinWithASpaceOnlyWhereWordsWouldFuse) {
    SyntheticPage latin;
    ThreeLineParagraph(latin, u"aaaaa bbbbb cccccc", u"dddd eeee ffff ggggg", u"hhh iiii");
    EXPECT_EQ(std::u16string(latin.page.GetPageText(false, false)),
              u"aaaaa bbbbb cccccc dddd eeee ffff ggggg hhh iiii");

    SyntheticPage cjk;
    ThreeLineParagraph(cjk, u"一二三四五六七八九十一二三四五六七八",
                       u"一二三四五六七八九十一二三四五六七八九十", u"结尾短句");
    EXPECT_EQ(
        std::u16string(cjk.page.GetPageText(false, false)),
        u"一二三四五六七八九十一二三四五六七八一二三四五六七八九十一二三四五六七八九十结尾短句");

    SyntheticPage hyphen;
    ThreeLineParagraph(hyphen, u"aaaaa bbbbb cccc-", u"dddd eeee ffff ggggg", u"hhh iiii");
    EXPECT_EQ(std::u16string(hyphen.page.GetPageText(false, false)),
              u"aaaaa bbbbb cccc-dddd eeee ffff ggggg hhh iiii");
}

TEST(PageWriter, ParagraphsAreLinesAndHtmlIsOneDocument) {
    SyntheticPage p;
    p.Area({{u"first paragraph ends", 20, 20}});
    p.Area({{u"second one", 20, 40}});
    EXPECT_EQ(std::u16string(p.page.GetPageText(false, false)),
              u"first paragraph ends\nsecond one");
    const std::u16string html = p.page.GetPageText(true, false);
    EXPECT_EQ(html.rfind(kHtmlHead, 0), 0u);
    EXPECT_EQ(html.substr(html.size() - kHtmlTail.size()), kHtmlTail);
    EXPECT_NE(html.find(u"'>first paragraph ends</span>"), std::u16string::npos);

    CPB_TextPage empty;
    empty.parsed = 1;
    EXPECT_EQ(std::u16string(empty.GetPageText(false, false)), u"");
    EXPECT_EQ(std::u16string(empty.GetPageText(true, false)),
              std::u16string(kHtmlHead) + std::u16string(kHtmlTail));
}

TEST(PageWriter, HeaderAndFooterLinesCanBeLeftOut) {
    SyntheticPage p;
    p.Area({{u"head", 20, 10}});
    p.Area({{u"body text", 20, 40}});
    p.Line(0, 0)->kind = TP_LINE_HEADER;
    EXPECT_EQ(std::u16string(p.page.GetPageText(false, false)), u"head\nbody text");
    EXPECT_EQ(std::u16string(p.page.GetPageText(false, true)), u"body text");
}

TEST(PageWriter, TextOfAPageNeverAnalysedIsItsText) {
    tp_test::OfdPageBuilder b;
    b.Text(20, 40, 5, u"未分析的页面");
    ofdtextpage::OFDCharacterProvider provider(b.Page());
    CPB_TextPage page(&provider);
    ASSERT_FALSE(page.IsParsed());
    EXPECT_EQ(std::u16string(page.GetPageText(false, false)), u"未分析的页面");
    EXPECT_TRUE(page.IsParsed());
}

TEST(PageWriter, DuplicateRemovalLeavesTextBoxAndCharactersAgreeing) {
    tp_test::OfdPageBuilder b;
    // A faux-bold line: the same text drawn twice, a hair apart.
    b.Text(20, 40, 5, u"重复的文字");
    b.Text(20.1f, 40.05f, 5, u"重复的文字");
    TextpageParseParam param;
    param.IsRemoveDuplicate = 1;
    auto page = b.Parse(&param);
    ASSERT_EQ(page->GetAreaCount(), 1);
    const CPB_TextLine* line = page->GetArea(0)->GetLine(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text.str(), u"重复的文字");
    CCA_GRect box = line->chars[0]->rect;
    for (const TPCharacterData* c : line->chars)
        box.Union(c->rect);
    EXPECT_EQ(line->rect, box);
    EXPECT_EQ(std::u16string(page->GetPageText(false, false)), u"重复的文字");
}

TEST(CollectPage, CharactersOfAllLinesWithSpaceRecords) {
    SyntheticPage p(3, 4, 0.5f);
    p.Area({{u"ab", 20, 20}});
    p.Area({{u"cd", 20, 40}});
    // A word gap in the second line.
    p.Line(1, 0)->chars[1]->rect.Offset(10, 0);
    p.Line(1, 0)->rect.right += 10;
    std::vector<TPCharacterData> out;
    p.page.CollectPage(out);
    std::u16string codes;
    for (const TPCharacterData& c : out)
        codes += static_cast<char16_t>(c.code);
    EXPECT_EQ(codes, u"abc d");
    EXPECT_EQ(out[3].objectId, -1);
    EXPECT_TRUE(out[3].rect.IsEmpty());
}

}  // namespace
