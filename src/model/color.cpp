/*
 * Puts a colour and its tiling pattern behind the interface, with reads and writes passed on to
 * the model objects. The colour wraps its pattern, and the pattern its cell, at construction when
 * the model has them and otherwise on the first Create call. A value setter changes the model
 * first and then marks the owning page object, which does nothing while no owner is set. The owner
 * is handed down to the cell, so edits inside it reach the same page object. FromJson checks the
 * whole value and then goes through these setters.
 */
#include "src/model/color.h"

#include <cmath>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_color_space.h"
#include "platform/ofd/ofd_document.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_helper.h"
#include "platform/utility/qv_json_writer.h"
#include "src/model/appearance.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page_object_json.h"

namespace quire {

OFDColor::OFDColor(OFDDocument* document, COFD_Color* color) : document_(document), color_(color) {
    // No owner is known yet, so a cell wrapped here gets its owner later through SetOwnerObject.
    if (color_ && color_->GetPattern())
        pattern_ = std::make_unique<OFDPattern>(this, color_->GetPattern());
}

// The other constructor works on the raw pointer while the parameter still owns the colour. Moving
// ownership into owned_ afterwards does not change the address, so color_ and the pattern wrapper
// stay valid.
OFDColor::OFDColor(OFDDocument* document, std::unique_ptr<COFD_Color> owned)
    : OFDColor(document, owned.get()) {
    owned_ = std::move(owned);
}

OFDColor::~OFDColor() = default;

const IG_Document* OFDColor::Document() const {
    return document_;
}
IG_Document* OFDColor::Document() {
    return document_;
}

void OFDColor::SetOwnerObject(IG_PageObject* object) {
    owner_ = object;
    // An existing cell keeps its own copy of the owner and must be told of the change. A pattern
    // created later receives the owner in CreatePattern.
    if (pattern_) pattern_->SetOwnerObject(object);
}

void OFDColor::MarkModified() const {
    if (owner_) MarkPageObjectModified(owner_);
}

uint8_t OFDColor::Alpha() const {
    return color_ ? color_->GetAlpha() : 255;
}

void OFDColor::SetAlpha(uint8_t alpha) {
    if (!color_) return;
    color_->SetAlpha(alpha);
    MarkModified();
}

IG_Color::G_ColorSpace OFDColor::ColorSpace() const {
    if (!color_) return None;
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    // The cast needs both enumerations to give a kind the same number; SetColorSpace depends on
    // this in the other direction.
    return static_cast<G_ColorSpace>(OFD_GetColorSpaceKind(model, color_->GetColorSpaceID()));
}

void OFDColor::SetColorSpace(G_ColorSpace space) {
    if (!color_ || !document_ || !document_->GetOFDDocument()) return;
    // None and other kinds are refused without a mark. JSON written for a colour whose space reads
    // as None therefore leaves the target's space as it was.
    if (space != Gray && space != RGB && space != CMYK) return;
    const OFD_ColorSpaceKind kind = static_cast<OFD_ColorSpaceKind>(space);
    color_->SetColorSpaceID(OFD_GetStockCS(document_->GetOFDDocument(), kind));
    MarkModified();
}

uint32_t OFDColor::ColorValue() const {
    return color_ ? color_->GetColor() : 0;
}

void OFDColor::SetColorValue(uint32_t value) {
    if (!color_) return;
    color_->SetColor(value);
    MarkModified();
}

IG_Pattern* OFDColor::Pattern() {
    return pattern_.get();
}

IG_Pattern* OFDColor::CreatePattern() {
    // An existing pattern is returned as it is, since a new model pattern would take the place of
    // the one its wrapper points to. Without a colour the result is null.
    if (pattern_ || !color_) return pattern_.get();
    color_->SetPattern(std::make_unique<COFD_Pattern>());
    pattern_ = std::make_unique<OFDPattern>(this, color_->GetPattern());
    pattern_->SetOwnerObject(owner_);
    MarkModified();
    return pattern_.get();
}

QVSharedPtr<QVJson> OFDColor::ToJson() {
    QVJsonWriter out;
    WriteJson(out);
    return out.TakeJson();
}

void OFDColor::WriteJson(QVJsonWriter& out) {
    out.BeginObject();
    if (color_) {
        out.Key("Alpha").Int(Alpha());
        out.Key("ColorSpace").Int(ColorSpace());
        out.Key("ColorValue").Int(ColorValue());
    }
    if (pattern_) pattern_->WriteJson(out.Key("Pattern"));
    out.EndObject();
}

void OFDColor::FromJson(QVSharedPtr<const QVJson> json) {
    if (!json) return;
    std::string why;
    if (!CheckColorJson(json->Value(), 0, why)) {
        CA_LogError("quire::OFDColor::FromJson: %s; nothing changes", why.c_str());
        return;
    }
    // A key that is absent leaves its value unchanged. Only the low eight bits of Alpha count, so
    // 300 would become 44.
    if (json->HasKey("Alpha")) SetAlpha(static_cast<uint8_t>(json->GetUInt("Alpha", 0) & 0xFF));
    if (json->HasKey("ColorSpace"))
        SetColorSpace(static_cast<G_ColorSpace>(json->GetUInt("ColorSpace", 0)));
    if (json->HasKey("ColorValue")) SetColorValue(json->GetUInt("ColorValue", 0));
    if (auto pattern = json->GetObject("Pattern")) {
        // CreatePattern hands back the pattern the colour already has, so that one is updated in
        // place. JSON without a Pattern does not remove it.
        if (IG_Pattern* target = CreatePattern()) target->FromJson(pattern);
    }
}

OFDPattern::OFDPattern(OFDColor* color, COFD_Pattern* pattern) : color_(color), pattern_(pattern) {
    if (pattern_ && pattern_->GetCellContent()) cell_ = MakeCellAppearance();
}

// Defined here because color.h only declares OFDAppearance, and deleting the cell needs the
// complete class.
OFDPattern::~OFDPattern() = default;

std::unique_ptr<OFDAppearance> OFDPattern::MakeCellAppearance() {
    // The cell gets no form object, page or annotation, so MarkAppearanceModified falls through to
    // the owner object set below. The pattern must have its cell content by now, as an appearance
    // does not accept a null block.
    auto cell =
        std::make_unique<OFDAppearance>(color_ ? color_->GetOFDDocument() : nullptr, nullptr,
                                        nullptr, nullptr, pattern_->GetCellContent());
    if (color_) cell->SetOwnerObject(color_->GetOwnerObject());
    return cell;
}

void OFDPattern::SetOwnerObject(IG_PageObject* object) {
    if (cell_) cell_->SetOwnerObject(object);
}

namespace {
void Mark(const OFDColor* color) {
    // A pattern without a colour still changes its model, but has no owner to mark.
    if (color) color->MarkModified();
}
}  // namespace

float OFDPattern::Width() const {
    return pattern_->GetWidth();
}
void OFDPattern::SetWidth(float width) {
    pattern_->SetWidth(width);
    Mark(color_);
}
float OFDPattern::Height() const {
    return pattern_->GetHeight();
}
void OFDPattern::SetHeight(float height) {
    pattern_->SetHeight(height);
    Mark(color_);
}
float OFDPattern::XStep() const {
    return pattern_->GetXStep();
}
void OFDPattern::SetXStep(float step) {
    pattern_->SetXStep(step);
    Mark(color_);
}
float OFDPattern::YStep() const {
    return pattern_->GetYStep();
}
void OFDPattern::SetYStep(float step) {
    pattern_->SetYStep(step);
    Mark(color_);
}
IG_Pattern::G_ReflectMethod OFDPattern::ReflectMethod() const {
    return static_cast<G_ReflectMethod>(pattern_->GetReflectMethod());
}
void OFDPattern::SetReflectMethod(G_ReflectMethod method) {
    // A value outside the range is ignored without a mark, so in FromJson an unknown method leaves
    // the earlier one in force.
    if (method < Normal || method > RowAndColumn) return;
    pattern_->SetReflectMethod(static_cast<OFD_ReflectMethod>(method));
    Mark(color_);
}
IG_Pattern::G_RelativeType OFDPattern::RelativeType() const {
    return static_cast<G_RelativeType>(pattern_->GetRelativeType());
}
void OFDPattern::SetRelativeType(G_RelativeType type) {
    if (type != Object && type != Page) return;
    pattern_->SetRelativeType(static_cast<OFD_PatternRelative>(type));
    Mark(color_);
}
CCA_Matrix OFDPattern::CTM() const {
    return pattern_->GetCTM();
}
void OFDPattern::SetCTM(const CCA_Matrix& ctm) {
    pattern_->SetCTM(ctm);
    Mark(color_);
}

IG_Appearance* OFDPattern::Appearance() {
    return cell_.get();
}

IG_Appearance* OFDPattern::CreateAppearance() {
    if (cell_) return cell_.get();
    COFD_Document* model =
        color_ && color_->GetOFDDocument() ? color_->GetOFDDocument()->GetOFDDocument() : nullptr;
    // The content goes into the pattern first, because MakeCellAppearance reads the block back
    // from there.
    pattern_->SetCellContent(COFD_PageBlock::Create(model, false));
    cell_ = MakeCellAppearance();
    Mark(color_);
    return cell_.get();
}

QVSharedPtr<QVJson> OFDPattern::ToJson() {
    QVJsonWriter out;
    WriteJson(out);
    return out.TakeJson();
}

namespace {

// A number JSON cannot carry is written as null.
void FiniteOrNull(QVJsonWriter& out, double d) {
    // JSON has no form for NaN or infinity.
    if (std::isfinite(d))
        out.Double(d);
    else
        out.Null();
}

}  // namespace

void OFDPattern::WriteJson(QVJsonWriter& out) {
    out.BeginObject();
    QVJsonHelper::WriteMatrix(out.Key("CTM"), CTM());
    // The cell's objects may have patterns with cells of their own. OFDAppearance::WriteJson
    // counts that nesting and stops listing objects past the limit.
    if (cell_) cell_->WriteJson(out.Key("CellContent"));
    FiniteOrNull(out.Key("Height"), Height());
    out.Key("ReflectMethod").UInt(static_cast<uint32_t>(ReflectMethod()));
    out.Key("RelativeType").UInt(static_cast<uint32_t>(RelativeType()));
    FiniteOrNull(out.Key("Width"), Width());
    FiniteOrNull(out.Key("XStep"), XStep());
    FiniteOrNull(out.Key("YStep"), YStep());
    out.EndObject();
}

void OFDPattern::FromJson(QVSharedPtr<const QVJson> json) {
    if (!json) return;
    std::string why;
    // Comes before the first setter, so a rejected JSON leaves no half-changed pattern.
    if (!CheckPatternJson(json->Value(), 0, why)) {
        CA_LogError("quire::OFDPattern::FromJson: %s; nothing changes", why.c_str());
        return;
    }
    SetWidth(json->GetFloat("Width", 0));
    SetHeight(json->GetFloat("Height", 0));
    SetXStep(json->GetFloat("XStep", 0));
    SetYStep(json->GetFloat("YStep", 0));
    SetReflectMethod(static_cast<G_ReflectMethod>(json->GetUInt("ReflectMethod", 0)));
    SetRelativeType(static_cast<G_RelativeType>(json->GetUInt("RelativeType", 0)));
    CCA_Matrix ctm;
    // The matrix is replaced only when the conversion succeeds; otherwise the current one stays.
    if (QVJsonHelper::ToMatrix(json->GetObject("CTM"), ctm)) SetCTM(ctm);
    if (auto cell = json->GetObject("CellContent")) {
        // An existing cell is reused, and its FromJson removes the old objects before it inserts
        // the new ones, so the content is replaced and not merged.
        if (IG_Appearance* appearance = CreateAppearance()) appearance->FromJson(cell);
    }
}

}  // namespace quire
