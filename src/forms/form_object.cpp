/*
 * Presents one field of the forms model to the host. Getters read the model object directly, while
 * setters go through Change, which takes the lock, edits the object and marks its form file, the
 * forms part and the package. After Detach the model pointer is null: getters then answer with
 * zero, empty or default values and setters do nothing, so a wrapper kept after its field's
 * removal can still be called.
 */
#include "src/forms/form_object.h"

#include <cmath>
#include <numbers>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_document.h"
#include "src/forms/doc_forms.h"
#include "src/forms/form_change_tracking.h"
#include "src/forms/forms_model.h"
#include "src/model/action_conversion.h"
#include "src/model/appearance.h"
#include "src/model/block_geometry.h"
#include "src/model/document.h"
#include "src/process/process_state.h"

namespace quire {

namespace {

// Used to drop a boundary with a NaN or infinite edge before it reaches the model; the old
// boundary then stays and nothing is marked.
bool IsFinite(const CCA_GRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
           std::isfinite(r.bottom);
}

}  // namespace

OFDFormObject::OFDFormObject(COFD_FormObject* object, OFDForm* form)
    : form_(form), object_(object) {
    if (object_ && object_->GetAppearance())
        appearance_ = std::make_unique<OFDAppearance>(GetOFDDocument(), object_, nullptr, nullptr,
                                                      object_->GetAppearance());
}

OFDFormObject::~OFDFormObject() = default;

OFDDocument* OFDFormObject::GetOFDDocument() const {
    return form_ ? form_->GetOFDDocument() : nullptr;
}

// The appearance wrapper was built over this model object and its block, so it is released here,
// before the removal in OFDForm frees the object.
void OFDFormObject::Detach() {
    std::scoped_lock hold(lock_);
    laid_out_.RemoveAll();
    appearance_.reset();
    object_ = nullptr;
}

// Runs set under the lock, and only while there is a model object. The marks are made without
// comparing values, so setting the same value again still counts as a change. CreateAppearance and
// ScaleAbout call this with the lock already held, which works because the lock is re-entrant.
template <typename F>
void OFDFormObject::Change(F&& set) {
    std::scoped_lock hold(lock_);
    if (!object_) return;
    set(*object_);
    object_->MarkOwnerModified();
    MarkFormObjectModified(this);
}

uint32_t OFDFormObject::ID() const {
    return object_ ? object_->id : 0;
}

uint32_t OFDFormObject::PageID() const {
    return object_ ? object_->pageID : 0;
}

G_FormObjType OFDFormObject::FormObjectType() const {
    // The reverse of InsertFormObject's conversion: type number 3 gives 1 << 3, or 0x8. Numbers at
    // or past the type count answer Unknown before any shift is made.
    if (!object_ || object_->type >= OFD_kFormObjectTypeCount) return G_FormObjType_Unknown;
    return static_cast<G_FormObjType>(1u << object_->type);
}

IG_Form* OFDFormObject::Form() {
    return form_;
}
const IG_Form* OFDFormObject::Form() const {
    return form_;
}

CCA_GRect OFDFormObject::Boundary() const {
    return object_ ? object_->boundary : CCA_GRect();
}

void OFDFormObject::SetBoundary(const CCA_GRect& boundary) {
    if (!IsFinite(boundary)) return;
    Change([&](COFD_FormObject& o) { o.boundary = boundary; });
}

CCA_ArrayTemplate<G_Action*> OFDFormObject::Actions() const {
    CCA_ArrayTemplate<G_Action*> out;
    if (object_) ModelToActionArray(object_->GetActions(), out, form_->GetOFDForm()->GetDocument());
    return out;
}

void OFDFormObject::SetActions(const CCA_ArrayTemplate<G_Action*>& actions) {
    Change([&](COFD_FormObject& o) {
        auto model = std::make_unique<COFD_Actions>();
        ActionArrayToModel(actions, model.get(), form_->GetOFDForm()->GetDocument());
        // An empty list is stored as null, which clears the field's actions instead of leaving an
        // empty actions object in the model.
        o.SetActions(model->IsEmpty() ? nullptr : std::move(model));
    });
}

IG_Appearance* OFDFormObject::Appearance() {
    std::scoped_lock hold(lock_);
    return appearance_.get();
}

IG_Appearance* OFDFormObject::CreateAppearance() {
    std::scoped_lock hold(lock_);
    // Repeated calls return the same appearance, and a detached field returns null.
    if (appearance_ || !object_) return appearance_.get();
    Change([&](COFD_FormObject& o) {
        o.SetAppearance(COFD_PageBlock::Create(form_->GetOFDForm()->GetDocument(), false));
    });
    // The block has to be in the model first, since the wrapper is built on what GetAppearance
    // returns.
    appearance_ = std::make_unique<OFDAppearance>(GetOFDDocument(), object_, nullptr, nullptr,
                                                  object_->GetAppearance());
    return appearance_.get();
}

uint32_t OFDFormObject::StyleID() const {
    return object_ ? object_->styleID : 0;
}

void OFDFormObject::SetStyle(uint32_t styleID) {
    Change([&](COFD_FormObject& o) { o.styleID = styleID; });
}

CCA_String OFDFormObject::Value() const {
    return object_ ? CA_WideToUTF8(object_->value) : CCA_String();
}
void OFDFormObject::SetValue(const CCA_String& value) {
    // Text is UTF-8 on the host's side and wide in the model, so it is converted on each set and
    // each get.
    Change([&](COFD_FormObject& o) { o.value = CA_UTF8ToWide(value.view()); });
}

CCA_String OFDFormObject::PlaceHolder() const {
    return object_ ? CA_WideToUTF8(object_->placeHolder) : CCA_String();
}
void OFDFormObject::SetPlaceHolder(const CCA_String& text) {
    Change([&](COFD_FormObject& o) { o.placeHolder = CA_UTF8ToWide(text.view()); });
}

bool OFDFormObject::ReadOnly() const {
    return object_ && object_->readOnly;
}
void OFDFormObject::SetReadOnly(bool readOnly) {
    Change([&](COFD_FormObject& o) { o.readOnly = readOnly; });
}

CCA_String OFDFormObject::Creator() const {
    return object_ ? CA_WideToUTF8(object_->creator) : CCA_String();
}
void OFDFormObject::SetCreator(const CCA_String& creator) {
    Change([&](COFD_FormObject& o) { o.creator = CA_UTF8ToWide(creator.view()); });
}

CCA_String OFDFormObject::LastModDate() const {
    return object_ ? CA_WideToUTF8(object_->lastModDate) : CCA_String();
}
void OFDFormObject::SetLastModDate(const CCA_String& date) {
    Change([&](COFD_FormObject& o) { o.lastModDate = CA_UTF8ToWide(date.view()); });
}

bool OFDFormObject::IsPointOn(const CCA_GPoint& point, QVSharedPtr<const QVJson>) {
    // Tests the boundary rectangle alone, not what the appearance draws; the second argument is
    // ignored.
    return object_ && object_->boundary.Contains(point);
}

void OFDFormObject::Translate(float dx, float dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    // Moves the boundary only and leaves the appearance block as it is, unlike Scale and Rotate,
    // which transform the block's content too.
    Change([&](COFD_FormObject& o) { o.boundary.Offset(dx, dy); });
}

void OFDFormObject::ScaleAbout(const CCA_Matrix& m, bool useWhere, G_OperateLocationType where) {
    // Held from the lookup of the block through the change, so that Detach cannot drop the model
    // object in between.
    std::scoped_lock hold(lock_);
    COFD_PageBlock* block = object_ ? object_->GetAppearance() : nullptr;
    // Without an appearance the boundary stays unchanged as well.
    if (!block) return;
    Change([&](COFD_FormObject& o) {
        // TransformBlockContent changes the block and returns the boundary that goes with it, so
        // both are updated in one change.
        o.boundary = TransformBlockContent(block, o.boundary, m,
                                           useWhere ? where : G_OperateLocation_Center);
    });
}

void OFDFormObject::Scale(float sx, float sy, G_OperateLocationType where) {
    if (!std::isfinite(sx) || !std::isfinite(sy)) return;
    ScaleAbout(CCA_Matrix::Scaling(sx, sy), true, where);
}

void OFDFormObject::Rotate(int angle) {
    // Degrees to radians, worked out in double and then narrowed: 90 gives about 1.5708. An
    // integer angle cannot be NaN or infinite, so it needs no check like the one in Scale.
    const float radians = static_cast<float>(angle * std::numbers::pi / 180.0);
    ScaleAbout(CCA_Matrix::Rotation(radians), false, G_OperateLocation_Center);
}

}  // namespace quire
