// Recognised text placed on a page: which writer takes a result, the text page insertion's
// objects, turned lines, and text that is found again where the ink was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/api/ig_color.h"
#include "platform/api/ig_page_object_kinds.h"
#include "quire/search.h"
#include "src/textpage/ig_text_page.h"
#include "src/textpage/tp_line.h"
#include "tests/src/processing/engine_fixture.h"
#include "tests/support/json_ocr_result.h"

namespace quire_test {
namespace {

// Pixels to millimetres: a tenth of a millimetre a pixel, the image's corner at (10, 20).
const CCA_Matrix kToPage(0.1f, 0, 0, 0.1f, 10, 20);
const CCA_GRect kImage(10, 20, 110, 120);

class Placing : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        page_ = document_->InsertPage(-1, 120, 140);
        ASSERT_NE(page_, nullptr);
    }
    bool Place(JsonOCRResult& ocr, const char* options = nullptr) {
        return page_->InsertOCRResult(&ocr, kImage, CCA_GRect(0, 0, 120, 140), kToPage,
                                      options ? QVJsonFactory::ParseJsonString(options) : nullptr);
    }
    IG_Layer* LastLayer() { return page_->Layer(page_->LayerCount() - 1); }
    IG_TextObject* Text(int index) {
        return static_cast<IG_TextObject*>(LastLayer()->PageObject(index));
    }
    IG_Page* page_ = nullptr;
};

// Two full-width characters on one line, 100 x 100 pixels side by side.
const char* kHorizontal =
    R"({"Lines": [{"Text": "中文", "Color": 3351057, "Font": "宋体",
                   "Chars": [[100, 100, 200, 200], [200, 100, 300, 200]]}]})";

TEST_F(Placing, AResultWithAHorizontalLineGoesThroughOneTextPage) {
    JsonOCRResult ocr(
        R"({"Lines": [{"Text": "x", "Angle": 90, "Chars": [[0, 0, 50, 50]]},
                      {"Text": "ab", "Chars": [[100, 100, 200, 200], [200, 100, 300, 200]]}]})");
    ASSERT_TRUE(Place(ocr));
    EXPECT_EQ(ocr.textPagesMade, 1);
    IG_Layer* layer = LastLayer();
    EXPECT_EQ(layer->Name(), "OCR");
    ASSERT_EQ(layer->PageObjectCount(), 2);  // both lines, as the text page groups them
}

TEST_F(Placing, DispatchByStrategyAndByTheLines) {
    struct Case {
        const char* name;
        const char* ocr;
        const char* options;
        int textPages;
        int layers;  // added to the page
    };
    const Case cases[] = {
        {"no lines", R"({"Lines": []})", nullptr, 0, 0},
        {"only turned lines", R"({"Lines": [{"Text": "x", "Angle": 270, "Chars": [[0,0,9,9]]}]})",
         "{}", 0, 1},
        {"official type", kHorizontal,
         R"({"CompressionStrategy": "StandardDocVectorizeCompression"})", 0, 1},
        {"another strategy", kHorizontal, R"({"CompressionStrategy": "Supercompression"})", 1, 1},
    };
    for (const Case& c : cases) {
        JsonOCRResult ocr(c.ocr);
        const int before = page_->LayerCount();
        EXPECT_TRUE(Place(ocr, c.options)) << c.name;
        EXPECT_EQ(ocr.textPagesMade, c.textPages) << c.name;
        EXPECT_EQ(page_->LayerCount() - before, c.layers) << c.name;
    }
    EXPECT_FALSE(page_->InsertOCRResult(nullptr, kImage, kImage, kToPage, nullptr));
}

TEST_F(Placing, TextPageLinesBecomeInvisibleTextOverTheirCharacters) {
    JsonOCRResult ocr(kHorizontal);
    ASSERT_TRUE(Place(ocr));
    ASSERT_EQ(LastLayer()->PageObjectCount(), 1);
    IG_TextObject* text = Text(0);
    EXPECT_FALSE(text->IsVisible());
    EXPECT_TRUE(text->IsFill());
    EXPECT_FALSE(text->IsStroke());
    EXPECT_EQ(text->Text(), CCA_WString(u"中文"));
    EXPECT_EQ(text->Boundary(), CCA_GRect(20, 30, 40, 40));
    EXPECT_FLOAT_EQ(text->FontSize(), 10);
    EXPECT_FLOAT_EQ(text->HScale(), 1);  // square characters: no scale
    std::unique_ptr<IG_Color> fill(text->FillColor());
    EXPECT_EQ(fill->ColorValue(), 0x112233u);  // 0x332211 with red in the lowest byte
    const G_TextCode code = text->TextInfo().GetAt(0);
    ASSERT_EQ(code.ys.GetSize(), 2);
    EXPECT_EQ(code.ys.GetAt(0), code.ys.GetAt(1));  // one baseline for the line
    EXPECT_TRUE(std::isfinite(code.xs.GetAt(1)));
    EXPECT_GT(code.xs.GetAt(1), code.xs.GetAt(0));
    EXPECT_EQ(text->Font().fontName.IsEmpty(), false);

    JsonOCRResult again(kHorizontal);
    ASSERT_TRUE(Place(again, R"({"Visible": true})"));
    EXPECT_EQ(page_->LayerCount(), 2);  // a second call, a second "OCR" layer
    EXPECT_TRUE(Text(0)->IsVisible());
}

TEST_F(Placing, ABoundaryHoldsEveryCharacterAndOneBaselineServesTheLine) {
    // The second character is taller and starts higher than the first.
    JsonOCRResult ocr(
        R"({"Lines": [{"Text": "ab", "Chars": [[100, 100, 200, 200], [200, 50, 300, 250]]}]})");
    ASSERT_TRUE(Place(ocr));
    IG_TextObject* text = Text(0);
    EXPECT_EQ(text->Boundary(), CCA_GRect(20, 25, 40, 45));
    EXPECT_FLOAT_EQ(text->FontSize(), 20);
    const G_TextCode code = text->TextInfo().GetAt(0);
    EXPECT_EQ(code.ys.GetAt(0), code.ys.GetAt(1));
}

TEST_F(Placing, TheHorizontalScaleFollowsTheMeanShapeOutsideItsBand) {
    struct Case {
        const char* text;
        int width;  // of a 100-pixel-high character
        float scale;
    };
    // Measured against the glyph's own advance: a full-width glyph is an em wide, a Latin
    // letter of this face half an em.
    for (const Case& c : {Case{"中", 50, 0.5f}, Case{"中", 100, 1.0f}, Case{"中", 200, 2.0f},
                          Case{"中", 125, 1.0f}, Case{"中", 79, 0.79f}, Case{"a", 50, 1.0f}}) {
        const std::string json = std::string(R"({"Lines": [{"Text": ")") + c.text +
                                 R"(", "Chars": [[0, 0, )" + std::to_string(c.width) + ", 100]]}]}";
        JsonOCRResult ocr(json);
        ASSERT_TRUE(Place(ocr));
        EXPECT_NEAR(Text(0)->HScale(), c.scale, 0.01f) << c.text << " " << c.width;
    }
}

TEST_F(Placing, CharactersWithoutHeightLeaveNoUnwrittenPosition) {
    // A character of no height beside one of no width: positions stay finite.
    JsonOCRResult ocr(
        R"({"Lines": [{"Text": "a b", "Chars": [[0, 0, 100, 100], [100, 50, 150, 50],
                                                [150, 0, 150, 100]]}]})");
    ASSERT_TRUE(Place(ocr));
    IG_TextObject* text = Text(0);
    const G_TextCode code = text->TextInfo().GetAt(0);
    ASSERT_EQ(code.xs.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(code.xs.GetAt(i)));
    EXPECT_TRUE(std::isfinite(text->HScale()));
}

TEST_F(Placing, TextStopsWhereTheCharacterBoxesDo) {
    // A line whose text runs on past its character boxes.
    struct LongerText : quire_host::OcrLine {
        void Text(CCA_WString& out) const override {
            OcrLine::Text(out);
            out += std::u16string_view(u"bc");
        }
    };
    JsonOCRResult ocr(R"({"Lines": [{"Text": "a", "Chars": [[0, 0, 100, 100]]}]})");
    auto longer = std::make_unique<LongerText>();
    longer->chars = ocr.lines[0]->chars;
    longer->rect = ocr.lines[0]->rect;
    longer->font = ocr.lines[0]->font;
    ocr.lines[0] = std::move(longer);
    ASSERT_TRUE(Place(ocr));
    EXPECT_EQ(Text(0)->Text(), CCA_WString(u"a"));
}

TEST_F(Placing, ATextPageWithoutAreasChangesNothing) {
    JsonOCRResult ocr(R"({"Lines": [{"Text": "", "Chars": []}]})");
    std::unique_ptr<IG_TextPage> empty(ocr.ToTextPage(0));
    auto* page = static_cast<quire::OFDPage*>(page_);
    EXPECT_TRUE(page->InsertTextPage(empty.get(), kImage, kToPage, nullptr));
    EXPECT_TRUE(empty->IsParsed());
    EXPECT_EQ(page_->LayerCount(), 0);
    EXPECT_FALSE(page->InsertTextPage(nullptr, kImage, kToPage, nullptr));
}

TEST_F(Placing, TurnedLinesTurnTheirObjectsAndMoveWithTheImage) {
    JsonOCRResult ocr(
        R"({"Lines": [{"Text": "ab", "Angle": 90, "Chars": [[100, 100, 200, 200], [100, 200, 200, 300]]},
                      {"Text": "", "Angle": 90, "Chars": []},
                      {"Text": "c", "Angle": 270, "Chars": [[300, 400, 350, 480]]},
                      {"Text": "d", "Angle": 45, "Chars": [[0, 0, 10, 10]]}]})");
    ASSERT_TRUE(Place(ocr));
    IG_Layer* layer = LastLayer();
    EXPECT_EQ(layer->Name(), "OCR");
    ASSERT_EQ(layer->PageObjectCount(), 2);  // the empty line and the 45-degree one are left out
    IG_TextObject* down = Text(0);
    EXPECT_FALSE(down->IsVisible());
    EXPECT_EQ(down->CharDirection(), 90);
    EXPECT_EQ(down->ReadDirection(), 90);
    EXPECT_EQ(down->Boundary(), CCA_GRect(20, 30, 30, 50));
    EXPECT_FLOAT_EQ(down->FontSize(), 10);
    IG_TextObject* up = Text(1);
    EXPECT_EQ(up->Boundary(), CCA_GRect(40, 60, 45, 68));  // the one character's box
    EXPECT_EQ(up->CharDirection(), 90);
    EXPECT_EQ(up->ReadDirection(), 270);
    EXPECT_TRUE(context_.Logged("at 45 degrees is left out"));
}

TEST_F(Placing, PlacedTextIsFoundAtItsCharacters) {
    JsonOCRResult ocr(
        R"({"Lines": [{"Text": "quire", "Chars": [[100, 100, 160, 200], [160, 100, 220, 200],
            [220, 100, 280, 200], [280, 100, 340, 200], [340, 100, 400, 200]]}]})");
    ASSERT_TRUE(Place(ocr));
    IG_TextPage* text = page_->TextPage(nullptr);
    ASSERT_NE(text, nullptr);
    std::vector<CCA_GRect> lines;
    text->GetLineRects(lines);
    ASSERT_EQ(lines.size(), 1u);
    // The line's glyphs lie over the characters' box (20, 30, 50, 40), give or take a glyph's
    // side bearings.
    EXPECT_LT(std::fabs(lines[0].left - 20), 2.0f);
    EXPECT_LT(std::fabs(lines[0].right - 50), 3.0f);
    EXPECT_LT(lines[0].top, 40);
    EXPECT_GT(lines[0].bottom, 30);
    EXPECT_EQ(CCA_WString(text->GetPageText(false, false)).ToUTF8().str().find("quire") !=
                  std::string::npos,
              true);
}

}  // namespace
}  // namespace quire_test
