// The style a field is drawn in: read from the forms part's styles, or made of a host's
// G_FormStyle and added to them.
#include "platform/base/ca_convert.h"
#include "src/forms/doc_forms.h"
#include "src/forms/form_object.h"
#include "src/forms/forms_model.h"
#include "src/model/color.h"
#include "src/model/document.h"

namespace quire {

namespace {

// A copy of the model colour behind a host's colour object; null for none, or for a colour
// object that is not one of ours.
std::unique_ptr<COFD_Color> ModelColorOf(IG_Color* color) {
    auto* ours = dynamic_cast<OFDColor*>(color);
    const COFD_Color* model = ours ? ours->GetOFDColor() : nullptr;
    return model ? model->Clone() : nullptr;
}

IG_Color* WrapColor(OFDDocument* document, COFD_Color* color) {
    return color ? new OFDColor(document, color) : nullptr;
}

}  // namespace

G_FormStyle OFDFormObject::Style(uint32_t styleID) {
    G_FormStyle out;
    COFD_DocumentForms* part = form_ ? form_->DocForms()->GetOFDDocForms() : nullptr;
    const COFD_FormStyle* style = styleID && part ? part->GetStyle(styleID) : nullptr;
    if (!style) return out;
    OFDDocument* document = GetOFDDocument();
    out.backgroundColor = WrapColor(document, style->GetBackground());
    if (const COFD_FormFont* font = style->GetFont()) {
        out.fontName = CA_WideToUTF8(font->fontName);
        out.fontSize = font->fontSize;
        out.weight = font->weight;
        out.italic = font->italic;
        out.fontColor = WrapColor(document, font->GetColor());
    }
    if (const COFD_FormBorder* border = style->GetBorder()) {
        for (const auto& line : border->lines) {
            G_FormLine item;
            item.color = WrapColor(document, line->color.get());
            item.type = line->type;
            item.lineType = line->lineType;
            item.lineWidth = line->lineWidth;
            out.lines.Add(item);
        }
    }
    return out;
}

uint32_t OFDFormObject::SetStyle(const G_FormStyle& style) {
    COFD_DocumentForms* part = form_ ? form_->DocForms()->GetOFDDocForms() : nullptr;
    if (!part || !object_) return 0;
    // Owned here until the forms part takes it, so that a failure frees it.
    std::unique_ptr<COFD_FormStyle> made = part->CreateStyle();
    if (!made) return 0;
    made->SetBackground(ModelColorOf(style.backgroundColor));
    auto font = std::make_unique<COFD_FormFont>();
    font->fontName = CA_UTF8ToWide(style.fontName.view());
    font->fontSize = style.fontSize;
    font->weight = style.weight;
    font->italic = style.italic;
    font->SetOwner(part);
    font->SetColor(ModelColorOf(style.fontColor));
    made->SetFont(std::move(font));
    auto border = std::make_unique<COFD_FormBorder>();
    for (const G_FormLine& item : style.lines.Snapshot()) {
        auto line = std::make_unique<COFD_FormBorderLine>();
        line->type = item.type;
        line->lineType = item.lineType;
        line->lineWidth = item.lineWidth;
        line->color = ModelColorOf(item.color);
        border->lines.push_back(std::move(line));
    }
    made->SetBorder(std::move(border));
    const uint32_t id = part->AddStyle(std::move(made))->GetID();
    SetStyle(id);
    return id;
}

}  // namespace quire
