// The glyph measurer on installed fonts, checked against FreeType reading the same files.
#include "src/layout/ofd_char_size.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/base/ca_font.h"
#include "platform/base/ca_font_mapper.h"
#include "tests/src/layout/fixed_measurer.h"

namespace {

// FreeType's own numbers for one code of one face, in units of 1000 per em.
struct FreeTypeGlyph {
    // FreeType gives index 0 for a code that the face does not map.
    uint32_t index = 0;
    double advance = 0;
    // Only the horizontal edges are kept, since the comparison does not use the vertical ones.
    double left = 0, right = 0;
};

// Returns false if the library, the face or the glyph cannot be loaded; the index may already be
// filled in by then. The face is released only if it was opened, and before the library that owns
// it.
bool ReadWithFreeType(const std::string& path, int face_index, uint32_t code, FreeTypeGlyph& out) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, path.c_str(), face_index, &face) == 0;
    if (ok) {
        out.index = FT_Get_Char_Index(face, code);
        // Without scaling, the metrics and the outline come in font units and no size has to be
        // set on the face. Hinting is off as well, so the numbers are those stored in the file.
        ok = FT_Load_Glyph(face, out.index, FT_LOAD_NO_SCALE) == 0;
        if (ok) {
            // For example, an advance of 1024 in a face of 2048 units per em becomes 500.
            const double scale = 1000.0 / face->units_per_EM;
            out.advance = face->glyph->metrics.horiAdvance * scale;
            FT_BBox box;
            // This computes the exact extent of the curves. The box of the control points could be
            // larger and would not suit the tolerance of one unit.
            FT_Outline_Get_BBox(&face->glyph->outline, &box);
            out.left = box.xMin * scale;
            out.right = box.xMax * scale;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

struct AgreementCase {
    const char16_t* family;
    uint32_t code;
    const char* name;
};

// Cases print as their names, so test names stay the same from build to build.
void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.name;
}

class Agreement : public testing::TestWithParam<AgreementCase> {};

TEST_P(Agreement, MeasuresWhatFreeTypeReads) {
    const AgreementCase& c = GetParam();
    CCA_Font font;
    // The result depends on the fonts of the machine. A family without the glyph is skipped and
    // not failed, because the measurer would then measure another font than the one FreeType
    // opens.
    if (!font.LoadFont(c.family, CCA_WString(), kCA_FontModeDefault, 400, false) ||
        font.GlyphIndexFromCharCode(c.code) == 0)
        GTEST_SKIP() << "no installed face has the glyph for this family";
    FreeTypeGlyph ft;
    // The path and face index come from the loaded font, so both sides read the same face even
    // when the family name was mapped to a substitute or the file is a collection.
    ASSERT_TRUE(ReadWithFreeType(font.GetFilePath(), font.GetFaceIndex(), c.code, ft));

    quire::OFDCharSize measurer;
    // Name, size and code are inputs that must be set before MeasureChar; the fields checked below
    // are its results.
    measurer.fontName = c.family;
    measurer.fontSize = 10;
    measurer.code = c.code;
    EXPECT_EQ(measurer.MeasureChar(), 0);
    EXPECT_EQ(measurer.glyphIndex, ft.index);
    EXPECT_FLOAT_EQ(measurer.emSize, 10);
    // Font units are whole numbers: one unit at 10 mm is 0.01 mm.
    EXPECT_NEAR(measurer.advance, ft.advance / 100, 0.011);
    // Boxes are whole units rounded outwards.
    EXPECT_NEAR(measurer.glyphBox[0], ft.left, 1.0);
    // The box is stored as left, upper, right, lower, so index 0 is compared with the left edge
    // and index 2 with the right one.
    EXPECT_NEAR(measurer.glyphBox[2], ft.right, 1.0);
    EXPECT_LE(measurer.glyphBox[0], ft.left);
    EXPECT_GE(measurer.glyphBox[2], ft.right);
    EXPECT_NEAR(measurer.ascent, font.GetAscent() / 100.0, 1e-4);
    // The font gives its descent as a negative number, the measurer as a positive distance below
    // the baseline, hence the sign. Dividing by 100 turns thousandths of an em into millimetres at
    // size 10.
    EXPECT_NEAR(measurer.descent, -font.GetDescent() / 100.0, 1e-4);
    EXPECT_GT(measurer.ascent, 0);
    EXPECT_GT(measurer.descent, 0);
    EXPECT_GT(measurer.fontBox[1], measurer.fontBox[3]);  // upper edge first
}

INSTANTIATE_TEST_SUITE_P(Fonts, Agreement,
                         testing::Values(AgreementCase{u"宋体", u'中', "SongIdeograph"},
                                         AgreementCase{u"SimSun", u'，', "SongComma"},
                                         AgreementCase{u"楷体", u'文', "KaiIdeograph"},
                                         AgreementCase{u"Times New Roman", u'W', "TimesW"},
                                         AgreementCase{u"Arial", u'i', "ArialI"},
                                         AgreementCase{u"Courier New", u'm', "CourierM"}));

TEST(OFDCharSize, CodeMissingFromTheFontUsesTheFallbackGlyph) {
    // The fallback may be null, so it is tested first in the condition below, before anything is
    // called on it.
    const CCA_Font* fallback = CCA_FontMapper::Get().GetFallbackFont();
    CCA_Font latin;
    if (!fallback ||
        !latin.LoadFont(u"Times New Roman", CCA_WString(), kCA_FontModeDefault, 400, false))
        GTEST_SKIP() << "needs a Latin face and a fallback face";
    // Both conditions are needed: if the Latin face had the ideograph the fallback would not be
    // used, and without it in the fallback there would be nothing to compare.
    if (latin.GlyphIndexFromCharCode(u'中') != 0 || fallback->GlyphIndexFromCharCode(u'中') == 0)
        GTEST_SKIP() << "the Latin face has the ideograph, or the fallback lacks it";
    quire::OFDCharSize measurer;
    measurer.fontName = u"Times New Roman";
    measurer.fontSize = 10;
    measurer.code = u'中';
    measurer.MeasureChar();
    // The index counts within the fallback face, not within the font named in the measurer, so the
    // width below is read from the fallback too.
    EXPECT_EQ(measurer.glyphIndex, fallback->GlyphIndexFromCharCode(u'中'));
    EXPECT_NEAR(measurer.advance, fallback->GetGlyphWidth(measurer.glyphIndex) / 100.0, 1e-4);
}

TEST(OFDCharSize, NoCodeIsMeasuredWithoutWidth) {
    quire::OFDCharSize measurer;
    measurer.fontSize = 10;
    // An unknown family and a real one are combined with a Latin letter, an ideograph and a
    // private-use code, so both a missing font and a missing glyph occur.
    for (const char16_t* family : {u"NoSuchFamilyAnywhere", u"宋体"}) {
        measurer.fontName = family;
        for (uint32_t code : {uint32_t{'A'}, uint32_t{0x4E2D}, uint32_t{0x10FFFD}}) {
            measurer.code = code;
            measurer.MeasureChar();
            EXPECT_GT(measurer.advance, 0) << std::hex << code;
            EXPECT_GT(measurer.ascent + measurer.descent, 0) << std::hex << code;
        }
    }
}

TEST(OFDCharSize, MeasuresInTheCharacterSize) {
    quire::OFDCharSize measurer;
    measurer.fontName = u"宋体";
    measurer.code = u'中';
    measurer.fontSize = 10;
    measurer.MeasureChar();
    // Copied now because the next MeasureChar overwrites the advance in the same object.
    const float at10 = measurer.advance;
    // Only the size changes between the two calls, so a result kept from the first one without
    // regard to the size would fail here.
    measurer.fontSize = 5;
    measurer.MeasureChar();
    EXPECT_NEAR(measurer.advance * 2, at10, 1e-4);
    EXPECT_FLOAT_EQ(measurer.emSize, 5);
}

// Mixed text in installed fonts stays inside its box and keeps every character.
TEST(OFDCharSize, WrappedMixedTextStaysInsideTheBox) {
    quire::OFDCharSize measurer;
    quire::TextLayoutBox box;
    box.measurer = &measurer;
    const std::string text =
        "版式文档的文本排版：把样式化的文字放进矩形框中，Latin words stay whole when they "
        "reach the end of a line, 标点不能出现在行首。";
    layout_test::SetText(box, text, 4);
    // Has to follow SetText, which replaces the runs and gives the new one the font name "Test".
    box.runs[0].fontName = u"宋体";
    layout_test::SetRect(box, 60, 200);
    box.DoLayout();
    std::u32string codes;
    CA_UTF8ToUTF32(text, codes);
    // The text has no line feeds, so each code must appear in the output, including spaces at line
    // ends. A mismatch ends the test here.
    ASSERT_EQ(box.OutputChars().size(), codes.size());
    for (const auto& ch : box.OutputChars())
        EXPECT_LE(ch.x + ch.advance, 60 + 0.001) << ch.code;
    // The exact number of lines depends on the installed fonts, so only a lower bound is checked.
    EXPECT_GT(box.LineCount(), 2);
}

}  // namespace
