// Official-document text: the table of sizes and fonts, the evening-out of font names within
// clauses, and recognised text set again as type on a vectorised page.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/api/ig_page_object_kinds.h"
#include "src/processing/ocr_text_objects.h"
#include "src/processing/official_fonts.h"
#include "tests/src/processing/engine_fixture.h"
#include "tests/support/json_ocr_result.h"

namespace quire_test {
namespace {

struct SizeCase {
    float height;
    int index;
    bool matched;
};

class OfficialSizes : public ::testing::TestWithParam<SizeCase> {};

// The lookup compares in single precision against the table and in double precision against
// the body-size band, so 5.64 (a float a little below the double 5.64) is body size and 5.1
// is not.
TEST_P(OfficialSizes, SnapToTheSizeBelowWithTheBodyBandInDoublePrecision) {
    const SizeCase& c = GetParam();
    const quire::StandardDocFontMatch match = quire::GetFontInfoByPoint(c.height);
    EXPECT_EQ(match.entry - quire::StandardDocFontTable.data(), c.index) << c.height;
    EXPECT_EQ(match.matched, c.matched) << c.height;
}

INSTANTIATE_TEST_SUITE_P(Heights, OfficialSizes,
                         ::testing::Values(SizeCase{14.83f, 0, true}, SizeCase{14.82f, 1, true},
                                           SizeCase{12.71f, 1, true}, SizeCase{9.18f, 2, true},
                                           SizeCase{7.77f, 4, true}, SizeCase{5.65f, 5, true},
                                           SizeCase{5.64f, 5, true}, SizeCase{5.2f, 5, true},
                                           SizeCase{5.1f, 6, true}, SizeCase{4.95f, 6, true},
                                           SizeCase{4.94f, 6, true}, SizeCase{4.9f, 6, false}));

TEST(OfficialNames, ComeFromTheCharactersFontThenTheLinesThenTheFirstKey) {
    const auto& table = quire::StandardDocFontTable;
    struct Case {
        const char16_t* charFont;
        const char16_t* lineFont;
        int size;
        const char16_t* name;
    };
    for (const Case& c :
         {Case{u"黑体", u"", 2, u"方正黑体"}, Case{u"黑体", u"", 4, u"方正小标宋"},
          Case{u"宋体", u"宋体", 5, u"方正仿宋"}, Case{u"宋体", u"楷体", 5, u"方正楷体"},
          Case{u"仿宋_GB2312", u"黑体", 6, u"方正仿宋"}})
        EXPECT_EQ(quire::generateNewCharName(c.charFont, c.lineFont, u"", &table[c.size]),
                  CCA_WString(c.name))
            << CCA_WString(c.charFont) << " at " << c.size;
}

// A line of the text's characters, each 10 pixels wide and of the given heights.
JsonOCRResult Line(const std::string& text, const std::vector<int>& heights,
                   const std::vector<std::string>& fonts, const std::string& lineFont) {
    std::string chars, names;
    for (size_t i = 0; i < heights.size(); ++i) {
        chars += (i ? "," : "") + std::string("[") + std::to_string(i * 10) + ", 0, " +
                 std::to_string(i * 10 + 10) + ", " + std::to_string(heights[i]) + "]";
        names += (i ? ",\"" : "\"") + fonts[i % fonts.size()] + "\"";
    }
    return JsonOCRResult(R"({"Lines": [{"Text": ")" + text + R"(", "Font": ")" + lineFont +
                         R"(", "Chars": [)" + chars + R"(], "CharFonts": [)" + names + "]}]}");
}

TEST(ClauseFonts, SplitAtDelimitersAndTakeEachClausesCommonFont) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> heights;
        std::vector<std::string> fonts;
        std::string lineFont;
        std::vector<int> bounds, tallest;
        std::string result;  // the font every character gets, when one
    };
    const Case cases[] = {
        {"a comma and a full stop at the end",
         "一二三，五六。",
         {5, 9, 5, 5, 5, 7, 5},
         {"A"},
         "A",
         {0, 3, 6},
         {1, 5},
         "A"},
        {"one character", "一", {5}, {"A"}, "A", {0, 0}, {0}, "A"},
        {"two commas in a row",
         "一二，，五六",
         {5, 5, 5, 5, 5, 5},
         {"A"},
         "A",
         {0, 2, 5},
         {0, 3},
         "A"},
        {"the line's font among equals",
         "一二三四五六",
         {5, 5, 5, 5, 5, 5},
         {"A", "B"},
         "B",
         {0, 5},
         {0},
         "B"},
        {"the first of equals otherwise",
         "一二三四五六",
         {5, 5, 5, 5, 5, 5},
         {"B", "A"},
         "C",
         {0, 5},
         {0},
         "A"},
        {"no height keeps the last tallest",
         "一二，四五",
         {0, 4, 0, 0, 0},
         {"A"},
         "A",
         {0, 2, 4},
         {1, 1},
         "A"},
    };
    for (const Case& c : cases) {
        JsonOCRResult ocr = Line(c.text, c.heights, c.fonts, c.lineFont);
        CCA_ArrayTemplate<int> tallest, bounds;
        quire::adjustOCRResultLineTextFont(ocr.Line(0), tallest, bounds);
        EXPECT_EQ(bounds.Snapshot(), c.bounds) << c.name;
        EXPECT_EQ(tallest.Snapshot(), c.tallest) << c.name;
        for (int i = 0; i < ocr.Line(0)->CharCount(); ++i) {
            CCA_WString font;
            ocr.Line(0)->CharFontName(i, font);
            EXPECT_EQ(font.ToUTF8().str(), c.result) << c.name << " at " << i;
        }
    }
}

// The official placement on a page whose image is a tenth of a millimetre a pixel.
class OfficialType : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        page_ = document_->InsertPage(-1, 200, 200);
        // How much larger than the ink of "中" a size is that draws it that high.
        const CCA_Font font = quire::GlyphFont(u"宋体", false, false);
        const uint32_t glyph = font.GlyphIndexFromCharCode(U'中');
        const CCA_Rect box = font.GetGlyphBBox(glyph);
        inkToSize_ = static_cast<float>(font.GetGlyphHeight(glyph)) /
                     static_cast<float>(box.bottom - box.top);
    }
    // Pixels of ink that measure as size millimetres.
    int Pixels(float size) const { return static_cast<int>(std::lround(size * 10 / inkToSize_)); }
    bool Place(const std::string& json) {
        JsonOCRResult ocr(json);
        return page_->InsertOCRResult(
            &ocr, CCA_GRect(0, 0, 200, 200), CCA_GRect(0, 0, 200, 200),
            CCA_Matrix(0.1f, 0, 0, 0.1f, 0, 0),
            QVJsonFactory::ParseJsonString(
                R"({"CompressionStrategy": "StandardDocVectorizeCompression"})"));
    }
    // One horizontal line of "中" characters whose ink is size millimetres high, in a line
    // box of lineHeight pixels.
    std::string Characters(int count, float size, int lineHeight, int top = 0) {
        const int h = Pixels(size);
        std::string chars, text;
        for (int i = 0; i < count; ++i) {
            chars += (i ? "," : "") + std::string("[") + std::to_string(i * h) + ", " +
                     std::to_string(top) + ", " + std::to_string(i * h + h) + ", " +
                     std::to_string(top + h) + "]";
            text += "中";
        }
        return R"({"Lines": [{"Text": ")" + text + R"(", "Rect": [0, )" + std::to_string(top) +
               ", 1000, " + std::to_string(top + lineHeight) + R"(], "Chars": [)" + chars + "]}]}";
    }
    IG_TextObject* Text(int index) {
        IG_Layer* layer = page_->Layer(page_->LayerCount() - 1);
        return static_cast<IG_TextObject*>(layer->PageObject(index));
    }
    IG_Page* page_ = nullptr;
    float inkToSize_ = 1;
};

TEST_F(OfficialType, SizesSnapToTheOfficialTableAndHeadingsAreHeavy) {
    struct Case {
        float measured;
        float size;
        int weight;
    };
    for (const Case& c : {Case{5.3f, 5.64f, 400}, Case{7.9f, 7.76f, 900}, Case{13.0f, 13.0f, 900},
                          Case{4.5f, 4.5f, 400}}) {
        ASSERT_TRUE(Place(Characters(2, c.measured, 1000)));
        IG_TextObject* text = Text(0);
        EXPECT_NEAR(text->FontSize(), c.size, 0.1f) << c.measured;
        EXPECT_EQ(text->Weight(), c.weight) << c.measured;
        EXPECT_EQ(text->Text(), CCA_WString(u"中中"));  // one run of one font
        EXPECT_TRUE(text->IsVisible());
    }
}

TEST_F(OfficialType, SizesFarAboveTheLineFallBackToIt) {
    struct Case {
        float ratio;   // measured size over the line's height
        float factor;  // the size, in line heights
    };
    // A line of 20 mm, so that no size here is snapped to the table.
    for (const Case& c : {Case{1.7f, 1.0f}, Case{2.5f, 1.2f}, Case{1.5f, 1.5f}}) {
        ASSERT_TRUE(Place(Characters(1, 20.0f * c.ratio, 200)));
        EXPECT_NEAR(Text(0)->FontSize(), 20.0f * c.factor, 0.15f) << c.ratio;
    }
    EXPECT_TRUE(context_.Logged("fontsizeerror"));
}

TEST_F(OfficialType, TextOverAPictureOfThePageIsHidden) {
    IG_Layer* pictures = page_->InsertLayer(0);
    pictures->SetName("StandardDocVectorizeCompression");
    IG_PageObject* image = pictures->InsertPageObject(G_PageObjType_Image, -1, false);
    image->SetBoundary(CCA_GRect(0, 0, 0.5f, 50));  // over the first character only
    ASSERT_TRUE(Place(Characters(3, 5.64f, 1000)));
    IG_Layer* layer = page_->Layer(page_->LayerCount() - 1);
    ASSERT_EQ(layer->PageObjectCount(), 2);
    EXPECT_FALSE(Text(0)->IsVisible());
    EXPECT_EQ(Text(0)->Text(), CCA_WString(u"中"));
    EXPECT_TRUE(Text(1)->IsVisible());
    EXPECT_EQ(Text(1)->Text(), CCA_WString(u"中中"));
}

TEST_F(OfficialType, TurnedLinesSetTheirDirectionAndEachPositionOnce) {
    const int h = Pixels(5.64f);
    const std::string json = R"({"Lines": [{"Text": "中文", "Angle": 90, "Chars": [[0, 0, )" +
                             std::to_string(h) + ", " + std::to_string(h) + "], [0, " +
                             std::to_string(h) + ", " + std::to_string(h) + ", " +
                             std::to_string(2 * h) + "]]}]}";
    ASSERT_TRUE(Place(json));
    IG_TextObject* text = Text(0);
    EXPECT_EQ(text->CharDirection(), 90);
    const G_TextCode code = text->TextInfo().GetAt(0);
    ASSERT_EQ(code.xs.GetSize(), 2);
    EXPECT_NEAR(code.xs.GetAt(0), 0.15f * (h * 0.1f + 1.0f), 0.05f);  // boxes gain 1 mm
    EXPECT_EQ(code.xs.GetAt(0), code.xs.GetAt(1));  // across the line the position stays
    EXPECT_GT(code.ys.GetAt(1), code.ys.GetAt(0));
}

TEST_F(OfficialType, TheStandardMethodNamesAndSizesEveryCharacterOfficially) {
    // The method is reached only through the page's own class.
    struct Reach : quire::OFDPage {
        using quire::OFDPage::_InsertOCRResultStandard;
    };
    // It sizes a character by its ink: 5.3 mm of it snaps to the body size.
    JsonOCRResult ocr(Characters(2, 5.3f * inkToSize_, 1000));
    auto* page = static_cast<quire::OFDPage*>(page_);
    auto standard = &Reach::_InsertOCRResultStandard;
    ASSERT_TRUE((page->*standard)(&ocr, CCA_GRect(0, 0, 200, 200), CCA_GRect(),
                                  CCA_Matrix(0.1f, 0, 0, 0.1f, 0, 0), nullptr));
    IG_TextObject* text = Text(0);
    EXPECT_EQ(text->Font().fontName.IsEmpty(), false);
    EXPECT_NEAR(text->FontSize(), 5.64f, 0.01f);
    EXPECT_EQ(text->Text(), CCA_WString(u"中中"));
}

}  // namespace
}  // namespace quire_test
