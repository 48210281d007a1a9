/*
 * Serves reads straight from the model page object and keeps no copy of its values, so a getter
 * shows what the model holds at that moment. A setter writes to the model first and then calls
 * Changed(), which reports the owning wrapper to the change tracking. Colours, clips and actions
 * are converted on the way: getters build new interface objects, and setters turn interface
 * objects back into model ones. The model object pointer is used without a null check, so it must
 * be valid for as long as this object is used.
 */
#include "src/model/page_object_base.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "src/model/action_conversion.h"
#include "src/model/appearance.h"
#include "src/model/change_tracking.h"
#include "src/model/color.h"
#include "src/model/document.h"
#include "src/model/page_object_geometry.h"
#include "src/model/page_objects.h"

namespace quire {

// The model object, the appearance and the owner are held by plain pointers, so none of them is
// freed here.
OFDPageObjectBase::~OFDPageObjectBase() = default;

// Reports owner_ rather than this object, so after SetOwner later changes are marked on the new
// wrapper.
void OFDPageObjectBase::Changed() {
    MarkPageObjectModified(owner_);
}

const IG_Appearance* OFDPageObjectBase::Appearance() const {
    return appearance_;
}
IG_Appearance* OFDPageObjectBase::Appearance() {
    return appearance_;
}

uint32_t OFDPageObjectBase::PageObjectID() const {
    return object_->GetID();
}

// The interface values are bits but do not follow the order of the model kinds: the fourth kind
// gives 32, not 8. A shift by the kind would therefore be wrong, and each case is written out.
G_PageObjType OFDPageObjectBase::PageObjectType() const {
    switch (object_->GetType()) {
        case OFD_PAGEOBJ_IMAGE:
            return G_PageObjType_Image;
        case OFD_PAGEOBJ_PATH:
            return G_PageObjType_Path;
        case OFD_PAGEOBJ_TEXT:
            return G_PageObjType_Text;
        case OFD_PAGEOBJ_VIDEO:
            return G_PageObjType_Video;
        case OFD_PAGEOBJ_COMPOSITE:
            return G_PageObjType_Composite;
        case OFD_PAGEOBJ_SVG:
            return G_PageObjType_Svg;
        case OFD_PAGEOBJ_BLOCK:
            return G_PageObjType_Block;
    }
    return G_PageObjType_Unknown;
}

bool OFDPageObjectBase::IsRuntime() const {
    return object_->IsRuntime();
}
CCA_String OFDPageObjectBase::Name() const {
    return CA_WideToUTF8(object_->GetName());
}
bool OFDPageObjectBase::IsVisible() const {
    return object_->IsVisible();
}
float OFDPageObjectBase::LineWidth() const {
    return object_->GetLineWidth();
}
CA_LineCap OFDPageObjectBase::LineCap() const {
    return object_->GetLineCap();
}
CA_LineJoin OFDPageObjectBase::LineJoin() const {
    return object_->GetLineJoin();
}
float OFDPageObjectBase::MiterLimit() const {
    return object_->GetMiterLimit();
}
float OFDPageObjectBase::DashOffset() const {
    return object_->GetDashOffset();
}
CCA_ArrayTemplate<float> OFDPageObjectBase::DashPattern() const {
    return CCA_ArrayTemplate<float>(object_->GetDashPattern());
}
uint8_t OFDPageObjectBase::Alpha() const {
    return object_->GetAlpha();
}

// Allocates a new wrapper on each call and keeps no pointer to it. The wrapper is made even when
// color is null, so callers get an object and not null for a missing colour. Setting the owner
// object ties the colour to the wrapper that has to be marked when it changes.
IG_Color* OFDPageObjectBase::WrapColor(COFD_Color* color) const {
    auto* wrapper = new OFDColor(appearance_ ? appearance_->GetOFDDocument() : nullptr, color);
    wrapper->SetOwnerObject(owner_);
    return wrapper;
}

IG_Color* OFDPageObjectBase::FillColor() const {
    return WrapColor(object_->GetFillColor());
}
IG_Color* OFDPageObjectBase::StrokeColor() const {
    return WrapColor(object_->GetStrokeColor());
}
CCA_GRect OFDPageObjectBase::Boundary() const {
    return object_->GetBoundary();
}
CCA_Matrix OFDPageObjectBase::CTM() const {
    return object_->GetCTM();
}

// An object without a clip set gives a default G_Clips. Null regions and areas are left out, so
// positions in the result can differ from those in the model, while a region without usable areas
// still appears as an empty clip.
G_Clips OFDPageObjectBase::Clips() const {
    G_Clips out;
    const COFD_Clips* clips = object_->GetClips();
    if (!clips) return out;
    out.relative = clips->IsRelativeToCTM();
    for (size_t i = 0; i < clips->GetClipCount(); ++i) {
        const COFD_ClipRegion* region = clips->GetClip(i);
        if (!region) continue;
        G_Clip clip;
        for (size_t j = 0; j < region->GetAreaCount(); ++j) {
            const COFD_ClipArea* area = region->GetArea(j);
            if (!area) continue;
            G_ClipArea value;
            value.ctm = area->GetCTM();
            // Each call allocates these wrappers anew; they refer to the area's own object, not to
            // a copy.
            if (area->GetPath()) value.path = new OFDPathObject(appearance_, area->GetPath());
            if (area->GetText()) value.text = new OFDTextObject(appearance_, area->GetText());
            clip.areas.Add(value);
        }
        out.clips.Add(clip);
    }
    return out;
}

CCA_ArrayTemplate<G_Action*> OFDPageObjectBase::Actions() const {
    CCA_ArrayTemplate<G_Action*> out;
    ModelToActionArray(object_->GetActions(), out, object_->GetDocument());
    return out;
}

CA_BlendMode OFDPageObjectBase::BlendMode() const {
    return object_->GetBlendMode();
}
bool OFDPageObjectBase::HasBlendMode() const {
    return object_->HasBlendMode();
}
uint32_t OFDPageObjectBase::DrawParam() const {
    return object_->GetDrawParam();
}

void OFDPageObjectBase::SetName(const char* utf8) {
    // A null name is stored as an empty one.
    object_->SetName(CA_UTF8ToWide(utf8 ? utf8 : ""));
    Changed();
}
void OFDPageObjectBase::SetVisible(bool visible) {
    object_->SetVisible(visible);
    Changed();
}
void OFDPageObjectBase::SetLineWidth(float width) {
    object_->SetLineWidth(width);
    Changed();
}
void OFDPageObjectBase::SetLineCap(CA_LineCap cap) {
    object_->SetLineCap(cap);
    Changed();
}
void OFDPageObjectBase::SetLineJoin(CA_LineJoin join) {
    object_->SetLineJoin(join);
    Changed();
}
void OFDPageObjectBase::SetMiterLimit(float limit) {
    object_->SetMiterLimit(limit);
    Changed();
}
void OFDPageObjectBase::SetDashOffset(float offset) {
    object_->SetDashOffset(offset);
    Changed();
}
void OFDPageObjectBase::SetDashPattern(const CCA_ArrayTemplate<float>& pattern) {
    object_->SetDashPattern(pattern.Snapshot());
    Changed();
}
void OFDPageObjectBase::SetAlpha(uint8_t alpha) {
    object_->SetAlpha(alpha);
    Changed();
}

namespace {
// A saved part must never carry NaN or infinity.
bool IsFinite(std::initializer_list<float> values) {
    // A single NaN or infinity among the values is enough to fail the whole set.
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Gives null both for a null colour and for an IG_Color that is not an OFDColor, so the setters
// below treat the two alike.
const COFD_Color* ModelColor(const IG_Color* color) {
    const auto* wrapper = dynamic_cast<const OFDColor*>(color);
    return wrapper ? wrapper->GetOFDColor() : nullptr;
}
}  // namespace

void OFDPageObjectBase::SetFillColor(const IG_Color* color) {
    object_->SetFillColor(ModelColor(color));
    Changed();
}
void OFDPageObjectBase::SetStrokeColor(const IG_Color* color) {
    object_->SetStrokeColor(ModelColor(color));
    Changed();
}
void OFDPageObjectBase::SetBoundary(const CCA_GRect& boundary) {
    // Checked before the model is touched, so a refused rectangle leaves the old one in place and
    // does not mark the object modified.
    if (!IsFinite({boundary.left, boundary.top, boundary.right, boundary.bottom})) {
        CA_LogWarning("quire::OFDPageObjectBase::SetBoundary: not a number; nothing changes");
        return;
    }
    object_->SetBoundary(boundary);
    Changed();
}
void OFDPageObjectBase::SetCTM(const CCA_Matrix& ctm) {
    if (!IsFinite({ctm.a, ctm.b, ctm.c, ctm.d, ctm.e, ctm.f})) {
        CA_LogWarning("quire::OFDPageObjectBase::SetCTM: not a number; nothing changes");
        return;
    }
    object_->SetCTM(ctm);
    Changed();
}

void OFDPageObjectBase::SetClips(const G_Clips& clips) {
    if (!object_->GetClips()) object_->SetClips(std::make_unique<COFD_Clips>());
    COFD_Clips* set = object_->GetClips();
    set->RemoveAllClips();
    set->SetRelativeToCTM(clips.relative);
    for (const G_Clip& clip : clips.clips) {
        auto region = std::make_unique<COFD_ClipRegion>();
        for (const G_ClipArea& value : clip.areas) {
            // The quire:: prefix is needed: inside the class the plain name finds the member
            // GetOFDPageObject(), which takes no argument and hides the free function. The cast
            // gives null for an object of another kind, so a text object passed as path counts as
            // no path.
            const auto* path =
                dynamic_cast<const COFD_PathObject*>(quire::GetOFDPageObject(value.path));
            const auto* text =
                dynamic_cast<const COFD_TextObject*>(quire::GetOFDPageObject(value.text));
            if (!path && !text) continue;
            auto area = std::make_unique<COFD_ClipArea>();
            area->SetCTM(value.ctm);
            // An area holds one object: the path when both are given.
            if (path)
                area->SetPath(path);
            else
                area->SetText(text);
            region->AddArea(std::move(area));
        }
        // Added even when all its areas were skipped, so the model gets one region for each clip
        // given.
        set->AddClip(std::move(region));
    }
    Changed();
}

void OFDPageObjectBase::SetActions(const CCA_ArrayTemplate<G_Action*>& actions) {
    // Built apart from the object and handed over whole, so the object's actions are replaced in
    // one step.
    auto model = std::make_unique<COFD_Actions>();
    ActionArrayToModel(actions, model.get(), object_->GetDocument());
    // No actions at all: an empty Actions element is not allowed in a part.
    object_->SetActions(model->IsEmpty() ? nullptr : std::move(model));
    Changed();
}

void OFDPageObjectBase::SetBlendMode(CA_BlendMode mode) {
    object_->SetBlendMode(mode);
    Changed();
}
void OFDPageObjectBase::SetDrawParam(uint32_t id) {
    // The ID is stored as given; whether a draw parameter with that ID exists is not checked here.
    object_->SetDrawParam(id);
    Changed();
}

}  // namespace quire
