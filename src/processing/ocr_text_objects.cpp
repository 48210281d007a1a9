/*
 * Makes the layer and the text objects that hold recognised text, and supplies the conversions
 * their writers share. A writer takes a layer from InsertOCRLayer, asks InsertOCRTextObject for an
 * object on it, works out positions with the glyph and angle helpers, and hands over the finished
 * code through SetOnlyTextCode. Both makers return null on refusal, which callers must check
 * before going on. Nothing here keeps state between calls.
 */
#include "src/processing/ocr_text_objects.h"

#include <cfloat>
#include <cmath>
#include <memory>

#include "platform/api/ig_color.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/utility/qv_json_reader.h"
#include "src/model/appearance.h"

namespace quire {

IG_Layer* InsertOCRLayer(IG_Page* page, const CCA_GRect& boundary) {
    IG_Layer* layer = page ? page->InsertLayer(-1) : nullptr;
    if (!layer) {
        CA_LogError("the page takes no \"OCR\" layer");
        return nullptr;
    }
    layer->SetName("OCR");
    // An appearance of another type leaves the layer without a boundary; the layer is still named
    // and returned.
    if (auto* appearance = dynamic_cast<OFDAppearance*>(layer->Appearance()))
        appearance->SetBoundary(boundary);
    return layer;
}

IG_TextObject* InsertOCRTextObject(IG_Layer* layer, int position, uint32_t color,
                                   const G_Font& font) {
    auto* text =
        static_cast<IG_TextObject*>(layer->InsertPageObject(G_PageObjType_Text, position, false));
    if (!text) return nullptr;
    text->SetFill(true);
    text->SetStroke(false);
    IG_Document* document = layer->Page() ? layer->Page()->Document() : nullptr;
    // Without a document or a colour the object keeps its default fill. PageColorOf swaps the
    // outer bytes: 0x0000FF becomes 0xFF0000.
    if (std::unique_ptr<IG_Color> fill{document ? document->CreateColor() : nullptr}) {
        fill->SetColorSpace(IG_Color::RGB);
        fill->SetColorValue(PageColorOf(color));
        text->SetFillColor(fill.get());
    }
    text->SetFont(font);
    return text;
}

void SetOnlyTextCode(IG_TextObject* text, G_TextCode code) {
    CCA_ObjArrayTemplate<G_TextCode> codes;
    codes.Add(std::move(code));
    text->SetTextInfo(codes);
}

CCA_Font GlyphFont(const CCA_WString& name, bool bold, bool italic) {
    CCA_Font font;
    font.LoadFont(name, name, kCA_FontModeDefault, bold ? kCA_FontWeightBold : kCA_FontWeightNormal,
                  italic);
    return font;
}

float GlyphCentreOffset(int32_t low, int32_t high, float size) {
    // Edges 100 and 500 at size 10 give 600 * 10 * 0.5 / 1000 = 3.
    return static_cast<float>(low + high) * size * 0.5f / 1000.0f;
}

float AdvanceEms(int32_t width) {
    return width > 0 ? static_cast<float>(width) / 1000.0f : 1.0f;
}

bool VisibleOption(const QVSharedPtr<const QVJson>& options) {
    QVJsonReader in(QVJsonRef(options), "options");
    const bool visible = in.Bool("Visible", false);
    return in.Ok() && visible;
}

std::u32string CodePoints(const CCA_WString& text) {
    std::u32string codes;
    CA_UTF16ToUTF32(text.view(), codes);
    return codes;
}

CCA_WString WideText(const std::u32string& codes) {
    std::u16string wide;
    CA_UTF32ToUTF16(codes, wide);
    return CCA_WString(std::move(wide));
}

bool AngleIs(float angle, float target) {
    // Around 90, 180 and 270 neighbouring floats lie farther apart than this epsilon, so there
    // only the exact value matches.
    return std::fabs(angle - target) <= FLT_EPSILON;
}

}  // namespace quire
