// Recognised lines that are all turned a quarter, half or three quarters: one text object per
// line, its glyphs set along the line and the object turned to match.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/api/ig_ocr_result.h"
#include "platform/base/ca_log.h"
#include "src/processing/ocr_placement.h"
#include "src/processing/ocr_text_objects.h"

namespace quire {
namespace {

// Returns 0 for an angle that is none of the three, which includes a horizontal line;
// WriteTurnedLines leaves out lines that give 0.
int QuarterOf(float angle) {
    for (int d : {90, 180, 270})
        if (AngleIs(angle, static_cast<float>(d))) return d;
    return 0;
}

// The line's characters in millimetres (relative to the image's corner), its box and the
// tallest of them.
struct Measured {
    std::vector<CCA_GRect> chars;
    CCA_GRect box;
    float height = 0;
};

// Applies only the scale of the matrix; WriteLine adds the offsets e and f when it sets the
// boundary. With a = 0.1, pixels 200 to 230 become 20 to 23.
Measured Measure(const IG_OCRLine& line, size_t count, const CCA_Matrix& m) {
    Measured out;
    for (size_t j = 0; j < count; ++j) {
        const CCA_Rect r = line.CharRect(static_cast<int>(j));
        const CCA_GRect c(r.left * m.a, r.top * m.d, r.right * m.a, r.bottom * m.d);
        out.chars.push_back(c);
        // The first character replaces the default box, so that box's own corner never enters the
        // union.
        if (j == 0)
            out.box = c;
        else
            out.box.Union(c);
        out.height = std::max(out.height, std::fabs(c.bottom - c.top));
    }
    return out;
}

bool WriteLine(IG_Layer* layer, const IG_OCRLine& line, int quarter, const CCA_Matrix& toPage,
               bool visible) {
    CCA_WString name, text;
    line.FontName(name);
    line.Text(text);
    G_Font font;
    font.fontName = name.ToUTF8();
    font.bold = line.IsBold();
    font.italic = line.IsItalic();
    IG_TextObject* object = InsertOCRTextObject(layer, -1, line.Color(), font);
    if (!object) return false;
    const CCA_Font glyphs = GlyphFont(name, font.bold, font.italic);
    object->SetReadDirection(quarter);

    std::u32string codes = CodePoints(text);
    // Cuts the text to the characters that have a rectangle. Measure gets the same count, so
    // m.chars[j] exists for each code in the loop below.
    codes.resize(std::min(codes.size(), static_cast<size_t>(line.CharCount())));
    const Measured m = Measure(line, codes.size(), toPage);
    // The tallest character gives the font size of the whole line, and font units (1000 an em) are
    // scaled by it.
    const float h = m.height;
    const float ascent = static_cast<float>(glyphs.GetAscent()) * h / 1000.0f;
    const float descent = std::fabs(static_cast<float>(glyphs.GetDescent())) * h / 1000.0f;

    G_TextCode code;
    code.text = WideText(codes);
    for (size_t j = 0; j < codes.size(); ++j) {
        const CCA_GRect& c = m.chars[j];
        const uint32_t glyph = glyphs.GlyphIndexFromCharCode(codes[j]);
        const CCA_Rect g = glyphs.GetGlyphBBox(glyph);
        float x = 0, y = 0;
        // Glyphs are centred on their recognised boxes along the line. For 90 degrees, with the
        // box's top at 10, a character from 20 to 24, glyph edges 0 and 500 and h = 4, the offset
        // is 1 and y = 22 - 1 - 10 = 11.
        if (quarter == 90) {
            x = c.left - m.box.left;
            y = (c.top + c.bottom) / 2 - GlyphCentreOffset(g.left, g.right, h) - m.box.top;
        } else if (quarter == 180) {
            // Measured from the right edge, because the half turn below swaps the sides: right
            // edge 50, a character from 40 to 44 and an offset of 1 give x = 50 - 43 = 7.
            x = m.box.right - ((c.left + c.right) / 2 + GlyphCentreOffset(g.left, g.right, h));
            y = ascent;
        } else {
            x = c.left - m.box.left;
            // Measured from the bottom edge for the same reason, and centred by the glyph's
            // vertical extent instead of its horizontal one.
            y = m.box.bottom - ((c.top + c.bottom) / 2 - GlyphCentreOffset(g.top, g.bottom, h));
        }
        code.xs.Add(x);
        code.ys.Add(y);
    }

    const float w = m.box.Width(), hb = m.box.Height();
    if (quarter == 90) {
        object->SetCTM(CCA_Matrix(1, 0, 0, 1, descent, 0));
        object->SetCharDirection(90);
    } else {
        // A half turn about the box's centre; three quarters also move the glyphs from their
        // baseline onto the box.
        CCA_Matrix half = CCA_Matrix::Translation(-w / 2, -hb / 2);
        half.Rotate(static_cast<float>(std::numbers::pi));
        half.e += w / 2;
        half.f += hb / 2;
        if (quarter == 270) {
            half.e -= descent;
            half.f += ascent;
            object->SetCharDirection(90);
        }
        object->SetCTM(half);
    }
    object->SetVisible(visible);
    // The glyph positions are relative to the box, so the page offset enters only here.
    object->SetBoundary(CCA_GRect(m.box.left + toPage.e, m.box.top + toPage.f,
                                  m.box.right + toPage.e, m.box.bottom + toPage.f));
    object->SetFontSize(h);
    SetOnlyTextCode(object, std::move(code));
    return true;
}

}  // namespace

bool WriteTurnedLines(IG_Page* page, IG_OCRResult* result, const CCA_GRect& imageRect,
                      const CCA_Matrix& toPage, bool visible) {
    IG_Layer* layer = InsertOCRLayer(page, imageRect);
    // A null page ends here too, so the flush at the end has a page to work on. The result itself
    // must not be null.
    if (!layer) return false;
    for (int i = 0; i < result->LineCount(); ++i) {
        const IG_OCRLine* line = result->Line(i);
        if (!line || line->CharCount() == 0) continue;
        const int quarter = QuarterOf(line->Angle());
        // Text at another angle has no direction the format can set its glyphs along.
        if (quarter == 0) {
            CA_LogWarning("OCR line %d at %g degrees is left out: only quarter turns are placed", i,
                          static_cast<double>(line->Angle()));
            continue;
        }
        // A line whose object the layer refuses is passed over, and the next lines are still
        // written.
        WriteLine(layer, *line, quarter, toPage, visible);
    }
    page->FlushToPackage();
    return true;
}

}  // namespace quire
