// Rewriting the text of whole text objects: masking every character with an asterisk, or
// spreading a new text over the objects in order. Every new character takes the place of
// the one it replaces; the positions, the rest of the object and every other copy of the
// text (custom tags, annotations, metadata) stay as they were, so masking is not redaction.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/g_values.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_font.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_font_data.h"
#include "src/model/page.h"
#include "src/model/page_objects.h"
#include "src/process/process_state.h"
#include "src/textedit/code_points.h"

namespace quire {
namespace {

constexpr uint32_t kAsterisk = 0x2A;

IG_TextObject* TextObjectByID(IG_Page& page, uint32_t id) {
    for (int l = 0; l < page.LayerCount(); ++l)
        if (IG_Layer* layer = page.Layer(l))
            if (IG_PageObject* object = layer->PageObjectByID(id))
                return dynamic_cast<IG_TextObject*>(object);
    return nullptr;
}

// The glyph data the document gives for the object's font: its embedded file when that
// reads, else the installed face; null when there is none.
const CCA_Font* GlyphDataOf(IG_TextObject* object) {
    auto* text = dynamic_cast<COFD_TextObject*>(GetOFDPageObject(object));
    const COFD_TextFaces* faces = text ? OFD_TextFacesOf(*text) : nullptr;
    if (!faces) return nullptr;
    return faces->Embedded() ? faces->Embedded() : faces->Installed();
}

// Whether the font can draw every code by its character map, as a text code without glyph
// lists is drawn. Such a font is kept, an embedded one included: its file is what draws the
// new text. Any other gives way to AddNewFont's.
bool Draws(const CCA_Font* font, const std::vector<uint32_t>& codes) {
    if (!font || !font->HasCharMap()) return false;
    for (uint32_t code : codes)
        if (font->GlyphIndexFromCharCode(code) == 0) return false;
    return true;
}

// The characters a code holds: one per position.
size_t CharCount(const G_TextCode& code) {
    return code.xs.Items().size();
}

}  // namespace

void OFDPage::AddNewFont(IG_TextObject*& object) {
    if (!object) return;
    const G_Font font = object->Font();
    G_Font next;
    if (!font.fontFile.IsEmpty()) {
        next.fontName = font.fontName;
        next.familyName = font.fontName;
        next.charset = font.charset;
        next.serif = font.serif;
        next.bold = font.bold;
        next.italic = font.italic;
    } else {
        next.fontName = "SimSun";
        next.familyName = "SimSun";
        next.charset = "OFD_CHARSET_UNICODE";
    }
    object->SetFont(next);
}

void OFDPage::ReplaceString(const CCA_ArrayTemplate<uint32_t>& ids) {
    TraceEntry("quire::OFDPage::ReplaceString");
    if (!ParseContent()) return;
    const std::vector<uint32_t> asterisk{kAsterisk};
    for (uint32_t id : ids.Items()) {
        IG_TextObject* object = TextObjectByID(*this, id);
        if (!object) continue;
        CCA_ObjArrayTemplate<G_TextCode> codes = object->TextInfo();
        if (codes.IsEmpty()) continue;
        if (!Draws(GlyphDataOf(object), asterisk)) AddNewFont(object);
        for (G_TextCode& code : codes.Items()) {
            code.text = CCA_WString(std::u16string(CharCount(code), u'*'));
            code.transforms = CCA_ObjArrayTemplate<G_Transform>();
        }
        object->SetTextInfo(codes);
    }
}

void OFDPage::ReplaceString(const CCA_ArrayTemplate<uint32_t>& ids, const CCA_WString& text) {
    TraceEntry("quire::OFDPage::ReplaceString");
    const std::vector<uint32_t>& list = ids.Items();
    if (list.empty() || !ParseContent()) return;
    // Each object's share: what the objects before it leave of the text. An ID no layer
    // holds leaves its successors nothing.
    std::vector<std::vector<uint32_t>> shares(list.size());
    shares[0] = CodePointsOf(text);
    for (size_t j = 0; j + 1 < list.size(); ++j) {
        IG_TextObject* object = TextObjectByID(*this, list[j]);
        if (!object) continue;
        size_t k = 0;
        const CCA_ObjArrayTemplate<G_TextCode> codes = object->TextInfo();
        for (const G_TextCode& code : codes.Items())
            k += CharCount(code);
        if (shares[j].size() > k) shares[j + 1].assign(shares[j].begin() + k, shares[j].end());
    }
    for (size_t j = 0; j < list.size(); ++j) {
        IG_TextObject* object = TextObjectByID(*this, list[j]);
        if (!object) continue;
        CCA_ObjArrayTemplate<G_TextCode> codes = object->TextInfo();
        if (codes.IsEmpty()) continue;
        if (!Draws(GlyphDataOf(object), shares[j])) AddNewFont(object);
        size_t next = 0;
        for (G_TextCode& code : codes.Items()) {
            const size_t n = std::min(CharCount(code), shares[j].size() - next);
            CCA_WString part;
            for (size_t i = 0; i < n; ++i)
                AppendCodePoint(part, shares[j][next + i]);
            next += n;
            code.text = part;
            // A code that gets fewer characters keeps the places of its first ones.
            code.xs.Items().resize(n);
            code.ys.Items().resize(n);
            code.transforms = CCA_ObjArrayTemplate<G_Transform>();
        }
        object->SetTextInfo(codes);
    }
}

}  // namespace quire
