// A text page written onto a page as horizontal text: every line of it one text object of a
// new "OCR" layer, over the characters of the picture it was read from.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "src/model/page.h"
#include "src/process/process_state.h"
#include "src/processing/ocr_text_objects.h"
#include "src/textpage/ig_text_page.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_line.h"

namespace quire {
namespace {

// Scales below 0.8 or above 1.25 are kept: within them a line's glyphs are drawn as the font
// has them.
constexpr double kLeastScale = 0.8;
constexpr double kMostScale = 1.25;

struct CharBox {
    float left, top, right, bottom;
};

// False when the layer refuses the line's object.
bool WriteLine(IG_Layer* layer, int position, const CPB_TextLine& line, const CCA_Matrix& m,
               bool visible) {
    const TPCharacterData* first = line.GetChar(0);
    G_Font font;
    font.fontName = CCA_String(CA_WideToUTF8(first->fontName));
    font.bold = first->isBold != 0;
    font.italic = first->isItalic != 0;
    IG_TextObject* text = InsertOCRTextObject(layer, position, first->fillColor, font);
    if (!text) return false;
    const CCA_Font glyphs = GlyphFont(first->fontName, font.bold, font.italic);
    float ascent = static_cast<float>(glyphs.GetAscent());
    if (ascent == 0) ascent = 1000;

    // Characters beyond the records have no box: the text stops at the shorter of the two.
    std::u32string codes = CodePoints(CCA_WString(line.GetText()));
    const size_t count = std::min(codes.size(), static_cast<size_t>(line.GetCharCount()));
    codes.resize(count);
    std::vector<CharBox> boxes(count);
    std::vector<uint32_t> glyphIndexes(count);
    float top = 0, bottom = 0, height = 0;
    for (size_t j = 0; j < count; ++j) {
        const CCA_GRect& r = line.GetChar(static_cast<int>(j))->rect;
        CharBox& b = boxes[j];
        b = {r.left * m.a, r.top * m.d, r.right * m.a, r.bottom * m.d};
        top = j == 0 ? b.top : std::min(top, b.top);
        bottom = j == 0 ? b.bottom : std::max(bottom, b.bottom);
        height = std::max(height, std::fabs(b.bottom - b.top));
        glyphIndexes[j] = glyphs.GlyphIndexFromCharCode(codes[j]);
    }
    // The line is drawn at its tallest character's height; its glyphs are widened or narrowed
    // to their boxes by the mean shape of the characters, measured against each glyph's own
    // advance. A character without height has no shape and is left out of the mean.
    double ratios = 0;
    int measured = 0;
    for (size_t j = 0; j < count; ++j) {
        const CharBox& b = boxes[j];
        const float w = b.right - b.left, h = b.bottom - b.top;
        const float ratio = h != 0 ? w / h : 0.0f;
        CA_LogTrace("currWidth=%f,currHeight=%f,value=%f", w, h, ratio);
        if (h == 0 || !std::isfinite(ratio)) continue;
        ratios += ratio / AdvanceEms(glyphs.GetGlyphWidth(glyphIndexes[j]));
        ++measured;
    }
    float scale = 1.0f;
    if (measured > 0) {
        const float mean = static_cast<float>(ratios / measured);
        if (static_cast<double>(mean) < kLeastScale || static_cast<double>(mean) > kMostScale)
            scale = mean;
    }
    const float left = count ? boxes.front().left : 0;
    const float right = count ? boxes.back().right : 0;

    G_TextCode code;
    code.text = WideText(codes);
    for (size_t j = 0; j < count; ++j) {
        const CCA_Rect box = glyphs.GetGlyphBBox(glyphIndexes[j]);
        const CharBox& b = boxes[j];
        // The glyph's box centred on the character's.
        code.xs.Add((b.left + b.right) * 0.5f -
                    GlyphCentreOffset(box.left, box.right, height) * scale - left);
        code.ys.Add(height * ascent / 1000.0f);
    }

    text->SetVisible(visible);
    if (scale != 1.0f) text->SetHScale(scale);
    text->SetBoundary(CCA_GRect(left + m.e, top + m.f, right + m.e, bottom + m.f));
    text->SetCTM(CCA_Matrix());
    text->SetFontSize(height);
    SetOnlyTextCode(text, std::move(code));
    return true;
}

}  // namespace

bool OFDPage::InsertTextPage(IG_TextPage* textPage, const CCA_GRect& rect, const CCA_Matrix& matrix,
                             QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDPage::InsertTextPage");
    if (!textPage) return false;
    if (!textPage->IsParsed()) textPage->Parse(nullptr);
    const int areas = textPage->GetAreaCount();
    if (areas < 1) return true;
    const bool visible = VisibleOption(options);
    IG_Layer* layer = InsertOCRLayer(this, rect);
    if (!layer) return false;
    int position = 0;
    for (int i = 0; i < areas; ++i) {
        const CPB_TextArea* area = textPage->GetArea(i);
        for (int k = 0; area && k < area->GetLineCount(); ++k) {
            const CPB_TextLine* line = area->GetLine(k);
            if (!line || line->GetCharCount() == 0) continue;
            // A refused line takes no place, so that the lines after it still find theirs.
            if (WriteLine(layer, position, *line, matrix, visible)) ++position;
        }
    }
    FlushToPackage();
    return true;
}

}  // namespace quire
