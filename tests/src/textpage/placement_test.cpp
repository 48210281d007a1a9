// Hand-made pages for the ways real files place their glyphs: each page is drawn and read,
// and the ink of the picture must lie in the glyph boxes the text page reads, so that what
// is drawn is what is read; then the text is checked as a reader would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_layer.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_font_finder.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_font_data.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "quire/render.h"
#include "quire/search.h"
#include "src/textpage/tp_page.h"
#include "tests/src/textpage/ofd_page_builder.h"

namespace {

using quire::CPB_TextPage;
using quire::TPCharacterData;
using tp_test::OfdPageBuilder;

constexpr int kDpi = 150;

float Px(float mm) {
    return mm * static_cast<float>(kDpi) / 25.4f;
}

bool IsInk(uint32_t bgra) {
    return (bgra & 0xFF) < 160 || ((bgra >> 8) & 0xFF) < 160 || ((bgra >> 16) & 0xFF) < 160;
}

// The picture's ink lies in the glyph boxes of the text page (grown by two pixels for
// anti-aliasing), and every glyph but a space has ink in its box.
void ExpectInkInGlyphBoxes(OfdPageBuilder& b, const CPB_TextPage& page) {
    std::unique_ptr<CCA_Dib> dib(quire::RenderPage(
        nullptr, b.LibraryPage(), kDpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
        IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    ASSERT_NE(dib, nullptr);
    const int w = dib->GetWidth(), h = dib->GetHeight();
    std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);
    const auto pixels = [&](const CCA_GRect& r, float grow) {
        return CCA_Rect(std::max(0, static_cast<int>(std::floor(Px(r.left) - grow))),
                        std::max(0, static_cast<int>(std::floor(Px(r.top) - grow))),
                        std::min(w, static_cast<int>(std::ceil(Px(r.right) + grow))),
                        std::min(h, static_cast<int>(std::ceil(Px(r.bottom) + grow))));
    };
    for (const TPCharacterData& c : page.chars) {
        const CCA_Rect r = pixels(c.rect, 2);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                covered[static_cast<size_t>(y) * w + x] = 1;
        if (c.code == U' ') continue;
        const CCA_Rect inner = pixels(c.rect, 0);
        bool inked = false;
        for (int y = inner.top; y < inner.bottom && !inked; ++y)
            for (int x = inner.left; x < inner.right && !inked; ++x)
                inked = IsInk(dib->GetPixel(x, y));
        EXPECT_TRUE(inked) << "no ink in the box of U+" << std::hex << c.code << " at "
                           << c.rect.left << ", " << c.rect.top;
    }
    int stray = 0, strayX = 0, strayY = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (IsInk(dib->GetPixel(x, y)) && !covered[static_cast<size_t>(y) * w + x])
                ++stray, strayX = x, strayY = y;
    EXPECT_EQ(stray, 0) << "ink outside every glyph box, the last at " << strayX * 25.4f / kDpi
                        << ", " << strayY * 25.4f / kDpi << " mm";
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
}

// A text object of one text code as a file writes it: the object's attributes, its children
// before the code, the code's attributes and its text (UTF-8, escaped here).
std::string TextObject(const std::string& object, const std::string& code, const std::string& text,
                       const std::string& children = "") {
    return "<ofd:TextObject " + object + ">" + children + "<ofd:TextCode " + code + ">" +
           Escaped(text) + "</ofd:TextCode></ofd:TextObject>";
}

std::u16string PageText(CPB_TextPage& page) {
    return page.GetPageText(false, false);
}

// The library's wrapper of the page object with that ID, in the page's first layer.
IG_PageObject* ObjectOf(OfdPageBuilder& b, uint32_t id) {
    IG_Layer* layer = b.LibraryPage()->Layer(0);
    IG_Appearance* content = layer ? layer->Appearance() : nullptr;
    for (int i = 0; content && i < content->PageObjectCount(); ++i)
        if (IG_PageObject* object = content->PageObject(i); object->PageObjectID() == id)
            return object;
    return nullptr;
}

std::vector<const TPCharacterData*> CharsOf(const CPB_TextPage& page, int32_t objectId) {
    std::vector<const TPCharacterData*> out;
    for (const TPCharacterData& c : page.chars)
        if (c.objectId == objectId) out.push_back(&c);
    return out;
}

TEST(Placement, AShortDeltaListRepeatsItsLastValueAndAMissingOneMovesNothing) {
    OfdPageBuilder b;
    b.Object(TextObject("ID=\"901\" Boundary=\"0 0 210 297\" Font=\"1\" Size=\"5\"",
                        "X=\"20\" Y=\"50\" DeltaX=\"6\"", "一二三四"));
    b.Object(TextObject("ID=\"902\" Boundary=\"0 0 210 297\" Font=\"1\" Size=\"5\"",
                        "X=\"20\" Y=\"80\" DeltaX=\"7 5\"", "甲乙丙丁"));
    b.Object(TextObject("ID=\"903\" Boundary=\"0 0 210 297\" Font=\"1\" Size=\"5\"",
                        "X=\"100\" Y=\"80\"", "口口"));
    auto page = b.Parse();
    ExpectInkInGlyphBoxes(b, *page);
    struct Case {
        int32_t object;
        std::vector<float> xs;
    } cases[] = {{901, {20, 26, 32, 38}}, {902, {20, 27, 32, 37}}, {903, {100, 100}}};
    for (const Case& c : cases) {
        const auto chars = CharsOf(*page, c.object);
        ASSERT_EQ(chars.size(), c.xs.size()) << c.object;
        for (size_t i = 0; i < chars.size(); ++i)
            EXPECT_NEAR(chars[i]->origin.x, c.xs[i], 1e-3) << c.object << " character " << i;
    }
    const std::u16string text = PageText(*page);
    EXPECT_NE(text.find(u"一二三四"), std::u16string::npos);
    EXPECT_NE(text.find(u"甲乙丙丁"), std::u16string::npos);
    // The outlines stand where the glyph boxes are: within their union, across all of them.
    auto* object = dynamic_cast<IG_TextObject*>(ObjectOf(b, 901));
    ASSERT_NE(object, nullptr);
    const CCA_GRect outline = object->ToPath().GetBoundingBox();  // the boundary is the page
    CCA_GRect boxes = CharsOf(*page, 901).front()->rect;
    for (const TPCharacterData* c : CharsOf(*page, 901))
        boxes.Union(c->rect);
    EXPECT_GE(outline.left, boxes.left - 0.01f);
    EXPECT_LE(outline.right, boxes.right + 0.01f);
    EXPECT_GT(outline.right - outline.left, 0.9f * (boxes.right - boxes.left));
}

TEST(Placement, ACodeThatGivesOnlyDeltaYStandsInOneColumn) {
    OfdPageBuilder b;
    // A side label of an invoice template, then the labels of the next column.
    b.Object(TextObject("ID=\"901\" Boundary=\"6.6 32.8 4.11 17.2\" Font=\"1\" Size=\"3.175\"",
                        "X=\"0.25\" Y=\"3.15\" DeltaY=\"6.35 6.35\"", "购买方"));
    b.Text(13, 36, 3.175, u"名称：");
    b.Text(13, 42, 3.175, u"地址：");
    auto page = b.Parse();
    ExpectInkInGlyphBoxes(b, *page);
    const auto column = CharsOf(*page, 901);
    ASSERT_EQ(column.size(), 3u);
    for (const TPCharacterData* c : column) {
        EXPECT_NEAR(c->origin.x, 6.85, 1e-3);
        EXPECT_LT(c->rect.right, 13) << "over the next column";
    }
    // Each character of the column by itself, top to bottom; the labels whole.
    const std::u16string text = PageText(*page);
    const size_t first = text.find(u'购'), second = text.find(u'买'), third = text.find(u'方');
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(third, std::u16string::npos);
    EXPECT_EQ(text.find(u"购买"), std::u16string::npos);
    EXPECT_NE(text.find(u"名称："), std::u16string::npos);
    EXPECT_NE(text.find(u"地址："), std::u16string::npos);
}

TEST(Placement, AnAmountInABoxOfNegativeWidthStandsWhereTheFileMeasuresIt) {
    OfdPageBuilder b;
    // Right-aligned in the cell 85..100 mm: the box is given leftwards from 100 mm and the
    // code starts at its far edge. The cell to the left holds a label.
    b.Text(60, 54, 3.175, u"金额");
    b.Object(TextObject("ID=\"901\" Boundary=\"100 50 -15 5\" Font=\"1\" Size=\"3.175\"",
                        "X=\"-13.335\" Y=\"4\" DeltaX=\"g 6 1.905\"", "¥600.00"));
    auto page = b.Parse();
    ExpectInkInGlyphBoxes(b, *page);
    const auto amount = CharsOf(*page, 901);
    ASSERT_EQ(amount.size(), 7u);
    for (const TPCharacterData* c : amount) {
        EXPECT_GE(c->rect.left, 86);
        EXPECT_LE(c->rect.right, 100.5);
    }
    EXPECT_NE(PageText(*page).find(u"¥600.00"), std::u16string::npos);
    // The search finds it, with its box in the cell.
    IG_TextSearcher::SearchConfig config;
    std::unique_ptr<IG_TextSearcher> searcher(
        quire::CreateTextSearcher(nullptr, b.Document(), &config, nullptr));
    ASSERT_NE(searcher, nullptr);
    ASSERT_TRUE(searcher->SearchInDoc(u"600.00", 0, 0, nullptr));
    ASSERT_EQ(searcher->GetSearchResults()->size(), 1u);
    const auto& box = searcher->GetSearchResults()->front().rects.at(0);
    EXPECT_GE(box.left, 86);
    EXPECT_LE(box.right, 100.5);
}

TEST(Placement, ClipsGivenWithoutTheTransformLieInTheBoundarysSpace) {
    OfdPageBuilder b;
    // Text drawn at half size by its CTM, and a clip of the whole 40 x 10 mm box. Under the
    // CTM the clip would keep only the top-left quarter: the tops of the characters.
    const std::string clips =
        "<ofd:Clips TransFlag=\"false\"><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 40 10\">"
        "<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 10 L 0 10 C</ofd:AbbreviatedData></ofd:Path>"
        "</ofd:Area></ofd:Clip></ofd:Clips>";
    b.Object(
        TextObject("ID=\"901\" Boundary=\"20 50 40 10\" Font=\"1\" Size=\"16\" "
                   "CTM=\"0.5 0 0 0.5 0 0\"",
                   "X=\"2\" Y=\"15\" DeltaX=\"g 3 16\"", "文字注释", clips));
    auto page = b.Parse();
    ExpectInkInGlyphBoxes(b, *page);
    EXPECT_NE(PageText(*page).find(u"文字注释"), std::u16string::npos);
    // The lower halves of the glyphs are drawn.
    std::unique_ptr<CCA_Dib> dib(quire::RenderPage(
        nullptr, b.LibraryPage(), kDpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
        IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    ASSERT_NE(dib, nullptr);
    int lowInk = 0;
    for (const TPCharacterData* c : CharsOf(*page, 901)) {
        const float mid = (c->rect.top + c->rect.bottom) / 2;
        for (float y = mid; y < c->rect.bottom; y += 0.1f)
            for (float x = c->rect.left; x < c->rect.right; x += 0.1f)
                lowInk += IsInk(dib->GetPixel(static_cast<int>(Px(x)), static_cast<int>(Px(y))));
    }
    EXPECT_GT(lowInk, 100);
    // The hit test places the clip the same way: a point low in the last glyph is on it.
    IG_PageObject* object = ObjectOf(b, 901);
    ASSERT_NE(object, nullptr);
    const TPCharacterData* last = CharsOf(*page, 901).back();
    EXPECT_TRUE(object->IsPointOn(
        {(last->rect.left + last->rect.right) / 2, last->rect.bottom - 0.5f}, 0.1f, 1.0f, nullptr));
}

TEST(Placement, AFaceThatIsNotInstalledFallsBackToOneOfItsKind) {
    OfdPageBuilder b;
    b.Fonts(
        "<ofd:Font ID=\"2\" FontName=\"NoSuchBookFace\" FamilyName=\"NoSuchBookFace\" "
        "Serif=\"true\"/><ofd:Font ID=\"3\" FontName=\"NoSuchBookFace\" "
        "FamilyName=\"NoSuchBookFace\"/>");
    b.Object(TextObject("ID=\"901\" Boundary=\"0 0 210 297\" Font=\"2\" Size=\"8\"",
                        "X=\"20\" Y=\"50\" DeltaX=\"4.4 5 3.6 3.6 3.6\"", "Serifs"));
    b.Object(TextObject("ID=\"902\" Boundary=\"0 0 210 297\" Font=\"3\" Size=\"8\"",
                        "X=\"20\" Y=\"70\" DeltaX=\"4.4 5 3.6 3.6 3.6\"", "Serifs"));
    auto page = b.Parse();
    ExpectInkInGlyphBoxes(b, *page);
    const auto* layer = b.Page()->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> families;
    for (int i = 0; i < layer->GetPageObjectCount(); ++i) {
        const auto* object = layer->GetPageObject(i);
        if (object->GetID() < 901) continue;
        const COFD_TextFaces* faces = OFD_TextFacesOf(*static_cast<const COFD_TextObject*>(object));
        ASSERT_NE(faces, nullptr);
        ASSERT_NE(faces->Installed(), nullptr);
        families.push_back(faces->Installed()->GetFamilyName().ToUTF8().c_str());
    }
    ASSERT_EQ(families.size(), 2u);
    EXPECT_NE(families[0].find("Serif"), std::string::npos) << families[0];
    EXPECT_EQ(families[1].find("Serif"), std::string::npos) << families[1];
    const std::u16string text = PageText(*page);
    EXPECT_NE(text.find(u"Serifs\nSerifs"), std::u16string::npos);
}

TEST(Placement, TextSetForAnotherFaceReadsWithoutSpacesInsideWords) {
    // The file was set in a face that is not installed: its steps are that face's widths,
    // here 10 to 30 per cent wider than the stand-in's advances, one width to a letter.
    CCA_Font standIn;  // as the document's font data finds it
    ASSERT_TRUE(standIn.LoadFont(u"NoSuchHumanistSans", u"NoSuchHumanistSans", kCA_FontModeDefault,
                                 kCA_FontWeightNormal, false));
    OfdPageBuilder b;
    b.Fonts(
        "<ofd:Font ID=\"2\" FontName=\"NoSuchHumanistSans\" "
        "FamilyName=\"NoSuchHumanistSans\"/>");
    const float size = 4;
    int id = 900;
    float y = 40;
    for (const std::u16string text : {u"Creator: easyofd", u"Open Fixed-layout Document"}) {
        std::string deltas;
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            const float advance =
                standIn.GetGlyphWidth(standIn.GlyphIndexFromCharCode(text[i])) / 1000.0f * size;
            deltas += std::to_string(advance * (1.1f + 0.1f * static_cast<float>(i % 3))) + " ";
        }
        b.Object(TextObject(
            "ID=\"" + std::to_string(++id) + "\" Boundary=\"0 0 210 297\" Font=\"2\" Size=\"4\"",
            "X=\"20\" Y=\"" + std::to_string(y) + "\" DeltaX=\"" + deltas + "\"",
            CCA_WString(text).ToUTF8().c_str()));
        y += 10;
    }
    // Full-width punctuation set tight: no space before the opening quote.
    b.Object(TextObject("ID=\"910\" Boundary=\"0 0 210 297\" Font=\"1\" Size=\"5\"",
                        "X=\"20\" Y=\"70\" DeltaX=\"g 11 5\"", "再吝啬一点，“送去”之外，"));
    auto page = b.Parse();
    ExpectInkInGlyphBoxes(b, *page);
    const std::u16string text = PageText(*page);
    EXPECT_NE(text.find(u"Creator: easyofd\n"), std::u16string::npos)
        << CCA_WString(text).ToUTF8().c_str();
    EXPECT_NE(text.find(u"Open Fixed-layout Document\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"再吝啬一点，“送去”之外，"), std::u16string::npos);
}

TEST(Placement, ACodeThatWrapsItselfReadsAsItsLinesInOrder) {
    // Four lines of a cipher block in one code, in a monospaced face whose signs have boxes
    // of their own heights: each line steps back and down at its end.
    const std::u16string lines[] = {
        u"07<3*-+1>9/24*58+<6/03-9>71*2", u"+4/8<2*60>-15+93/7<*0-26>84+1",
        u"9*-3+<07/5>82-*64+1/<39>0-7*2", u"2>+6-0*/81<4+3-97*5/0>6<-18+3"};
    std::u16string all;
    for (const auto& l : lines)
        all += l;
    OfdPageBuilder b;
    b.Fonts("<ofd:Font ID=\"2\" FontName=\"Courier New\" FamilyName=\"Courier New\"/>");
    b.Object(TextObject("ID=\"901\" Boundary=\"126.5 31 77 20\" Font=\"2\" Size=\"4.2333\"",
                        "X=\"1\" Y=\"4.7317\" DeltaX=\"g 28 2.5 -70 g 28 2.5 -70 g 28 2.5 -70 g 28 "
                        "2.5\" DeltaY=\"g 28 0 4.5 g 28 0 4.5 g 28 0 4.5 g 28 0\"",
                        CCA_WString(all).ToUTF8().c_str()));
    auto page = b.Parse();
    ExpectInkInGlyphBoxes(b, *page);
    const std::u16string text = PageText(*page);
    std::u16string expected;
    for (const auto& l : lines)
        expected += l + u"\n";
    expected.pop_back();
    EXPECT_NE(text.find(expected), std::u16string::npos) << CCA_WString(text).ToUTF8().c_str();
}

TEST(Placement, LinesFarApartAreNeverOneParagraph) {
    // A paragraph of an indented line and a full one; 30 mm below, a short line flush left,
    // as a paragraph's last line would be.
    OfdPageBuilder b;
    const std::u16string full = u"这一行从左边一直写到右边的边缘为止没有空白的地方";  // 24 x 5
    b.Text(30, 50, 5, full.substr(2));
    b.Text(20, 58, 5, full);
    b.Text(20, 93, 5, u"远处另起的一行");
    auto page = b.Parse();
    ExpectInkInGlyphBoxes(b, *page);
    const std::u16string text = PageText(*page);
    EXPECT_NE(text.find(full.substr(2) + full), std::u16string::npos)
        << CCA_WString(text).ToUTF8().c_str();
    EXPECT_NE(text.find(u"的地方\n远处另起的一行"), std::u16string::npos)
        << CCA_WString(text).ToUTF8().c_str();
}

}  // namespace
