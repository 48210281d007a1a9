// Page objects and annotations as the interfaces see them.
//
// Every page-object kind forwards its common operations to one IG_PageObjectBase, which it
// owns; the kinds add their own operations after those.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/api/g_values.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_map.h"
#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

// Lets a page, its layers and its appearances work with two sorts of item, drawn objects and
// annotations, without knowing how either is stored. A drawn object is split in two: an abstract
// implementation that holds the common state, and a wrapper that passes calls to it and hands the
// results back unchanged. The wrapper's lookup of its own position is the exception, since the
// implementation interface has no counterpart for it. Concrete kinds derive from the wrapper and
// reach the implementation through a protected accessor. Annotations have no such split: their
// operations are left to the derived class, and the shared class stores just the position in the
// page's list.
class IG_PageObjectBase {
public:
    // Virtual because IG_PageObject destroys the implementation through a pointer to this type;
    // without it the derived part would not be destroyed properly.
    virtual ~IG_PageObjectBase() = default;
    virtual const IG_Appearance* Appearance() const = 0;
    virtual IG_Appearance* Appearance() = 0;
    virtual uint32_t PageObjectID() const = 0;
    virtual G_PageObjType PageObjectType() const = 0;
    // The counterpart of the "RunTime" option of IG_Page::AddText, where runtime text is shown and
    // found but not saved.
    virtual bool IsRuntime() const = 0;
    virtual CCA_String Name() const = 0;
    virtual bool IsVisible() const = 0;
    virtual float LineWidth() const = 0;
    virtual CA_LineCap LineCap() const = 0;
    virtual CA_LineJoin LineJoin() const = 0;
    virtual float MiterLimit() const = 0;
    virtual float DashOffset() const = 0;
    virtual CCA_ArrayTemplate<float> DashPattern() const = 0;
    virtual uint8_t Alpha() const = 0;
    // A new colour the caller owns.
    virtual IG_Color* FillColor() const = 0;
    virtual IG_Color* StrokeColor() const = 0;
    // Page millimetres.
    virtual CCA_GRect Boundary() const = 0;
    virtual CCA_Matrix CTM() const = 0;
    // The areas' path and text objects belong to the caller.
    virtual G_Clips Clips() const = 0;
    // The caller owns the items.
    virtual CCA_ArrayTemplate<G_Action*> Actions() const = 0;
    virtual CA_BlendMode BlendMode() const = 0;
    // BlendMode returns a plain enum value and cannot itself say that none was set, so ask here
    // when that difference matters, for instance when copying attributes from one object to
    // another.
    virtual bool HasBlendMode() const = 0;
    virtual uint32_t DrawParam() const = 0;
    // The name goes in as UTF-8 but Name gives back a CCA_String with no encoding stated, so do
    // not assume that the bytes can be passed round unchanged.
    virtual void SetName(const char* utf8) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetLineWidth(float width) = 0;
    virtual void SetLineCap(CA_LineCap cap) = 0;
    virtual void SetLineJoin(CA_LineJoin join) = 0;
    virtual void SetMiterLimit(float limit) = 0;
    virtual void SetDashOffset(float offset) = 0;
    virtual void SetDashPattern(const CCA_ArrayTemplate<float>& pattern) = 0;
    virtual void SetAlpha(uint8_t alpha) = 0;
    virtual void SetFillColor(const IG_Color* color) = 0;
    virtual void SetStrokeColor(const IG_Color* color) = 0;
    virtual void SetBoundary(const CCA_GRect& boundary) = 0;
    virtual void SetCTM(const CCA_Matrix& ctm) = 0;
    virtual void SetClips(const G_Clips& clips) = 0;
    virtual void SetActions(const CCA_ArrayTemplate<G_Action*>& actions) = 0;
    virtual void SetBlendMode(CA_BlendMode mode) = 0;
    virtual void SetDrawParam(uint32_t id) = 0;
    virtual void Translate(float dx, float dy) = 0;
    virtual void Scale(float sx, float sy, G_OperateLocationType where) = 0;
    virtual void Overturn(bool horizontal) = 0;
    virtual void Rotate(int angle) = 0;
    // Whether page point lies on the object, within tolerance / scale millimetres
    // (tolerance in screen units, scale in screen units per millimetre).
    virtual bool IsPointOn(const CCA_GPoint& point, float tolerance, float scale,
                           QVSharedPtr<const QVJson> options) = 0;
    virtual QVSharedPtr<QVJson> ToJson() = 0;
    // A null json changes nothing.
    virtual void FromJson(QVSharedPtr<const QVJson> json) = 0;
};

class IG_PageObject {
public:
    // Takes ownership of the base.
    explicit IG_PageObject(std::unique_ptr<IG_PageObjectBase> base) : base_(std::move(base)) {}
    // Virtual so that deleting any kind through an IG_PageObject pointer runs that kind's
    // destructor first; the implementation held in base_ goes after it.
    virtual ~IG_PageObject();
    // The wrapper is the single owner of its implementation, so a copy would need a second
    // implementation and there is no operation here to make one.
    IG_PageObject(const IG_PageObject&) = delete;
    IG_PageObject& operator=(const IG_PageObject&) = delete;

    // No forwarder tests base_, so a wrapper built with a null implementation would fail on the
    // first call, not in the constructor.
    virtual const IG_Appearance* Appearance() const { return base_->Appearance(); }
    virtual IG_Appearance* Appearance() { return base_->Appearance(); }
    virtual uint32_t PageObjectID() const { return base_->PageObjectID(); }
    // The object's position in its appearance; -1 when the appearance does not hold it.
    virtual int PageObjectIndex();
    virtual G_PageObjType PageObjectType() const { return base_->PageObjectType(); }
    virtual bool IsRuntime() const { return base_->IsRuntime(); }
    virtual CCA_String Name() const { return base_->Name(); }
    virtual bool IsVisible() const { return base_->IsVisible(); }
    virtual float LineWidth() const { return base_->LineWidth(); }
    virtual CA_LineCap LineCap() const { return base_->LineCap(); }
    virtual CA_LineJoin LineJoin() const { return base_->LineJoin(); }
    virtual float MiterLimit() const { return base_->MiterLimit(); }
    virtual float DashOffset() const { return base_->DashOffset(); }
    virtual CCA_ArrayTemplate<float> DashPattern() const { return base_->DashPattern(); }
    virtual uint8_t Alpha() const { return base_->Alpha(); }
    // The colour passes straight through and the wrapper keeps no pointer to it, so every call
    // leaves the caller with another object to destroy. Clips and Actions hand over their contents
    // in the same way.
    virtual IG_Color* FillColor() const { return base_->FillColor(); }
    virtual IG_Color* StrokeColor() const { return base_->StrokeColor(); }
    virtual CCA_GRect Boundary() const { return base_->Boundary(); }
    virtual CCA_Matrix CTM() const { return base_->CTM(); }
    virtual G_Clips Clips() const { return base_->Clips(); }
    virtual CCA_ArrayTemplate<G_Action*> Actions() const { return base_->Actions(); }
    virtual bool HasBlendMode() const { return base_->HasBlendMode(); }
    virtual CA_BlendMode BlendMode() const { return base_->BlendMode(); }
    virtual uint32_t DrawParam() const { return base_->DrawParam(); }
    // The setters are virtual so that a kind can add work of its own. An override that still wants
    // the common change must call this version or go through Base().
    virtual void SetName(const char* utf8) { base_->SetName(utf8); }
    virtual void SetVisible(bool visible) { base_->SetVisible(visible); }
    virtual void SetLineWidth(float width) { base_->SetLineWidth(width); }
    virtual void SetLineCap(CA_LineCap cap) { base_->SetLineCap(cap); }
    virtual void SetLineJoin(CA_LineJoin join) { base_->SetLineJoin(join); }
    virtual void SetMiterLimit(float limit) { base_->SetMiterLimit(limit); }
    virtual void SetDashOffset(float offset) { base_->SetDashOffset(offset); }
    virtual void SetDashPattern(const CCA_ArrayTemplate<float>& pattern) {
        base_->SetDashPattern(pattern);
    }
    virtual void SetAlpha(uint8_t alpha) { base_->SetAlpha(alpha); }
    virtual void SetFillColor(const IG_Color* color) { base_->SetFillColor(color); }
    virtual void SetStrokeColor(const IG_Color* color) { base_->SetStrokeColor(color); }
    virtual void SetBoundary(const CCA_GRect& boundary) { base_->SetBoundary(boundary); }
    virtual void SetCTM(const CCA_Matrix& ctm) { base_->SetCTM(ctm); }
    virtual void SetClips(const G_Clips& clips) { base_->SetClips(clips); }
    virtual void SetActions(const CCA_ArrayTemplate<G_Action*>& actions) {
        base_->SetActions(actions);
    }
    virtual void SetBlendMode(CA_BlendMode mode) { base_->SetBlendMode(mode); }
    virtual void SetDrawParam(uint32_t id) { base_->SetDrawParam(id); }
    virtual void Translate(float dx, float dy) { base_->Translate(dx, dy); }
    virtual void Scale(float sx, float sy, G_OperateLocationType where) {
        base_->Scale(sx, sy, where);
    }
    virtual void Overturn(bool horizontal) { base_->Overturn(horizontal); }
    virtual void Rotate(int angle) { base_->Rotate(angle); }
    // The reach is tolerance divided by scale: a tolerance of 6 at a scale of 3 reaches 2
    // millimetres, and the same 6 at a scale of 12 reaches half a millimetre. The scale must
    // therefore not be zero.
    virtual bool IsPointOn(const CCA_GPoint& point, float tolerance, float scale,
                           QVSharedPtr<const QVJson> options) {
        // The parameter is this call's own copy, so moving it on leaves the pointer held by the
        // caller as it was.
        return base_->IsPointOn(point, tolerance, scale, std::move(options));
    }
    virtual QVSharedPtr<QVJson> ToJson() { return base_->ToJson(); }
    // A null json is passed on untested; it is the implementation's rule that null changes
    // nothing.
    virtual void FromJson(QVSharedPtr<const QVJson> json) { base_->FromJson(std::move(json)); }

protected:
    // Borrowed, not to be deleted by the kind. It gives a mutable implementation even from a const
    // method, because constness does not pass through the owning pointer, so const methods of a
    // kind must take care themselves not to change state.
    IG_PageObjectBase* Base() const { return base_.get(); }

private:
    // Filled by the constructor and not replaced by any method here. Members are destroyed after
    // the derived destructor has run, so a kind may still use Base() in its own destructor.
    std::unique_ptr<IG_PageObjectBase> base_;
};

// An annotation seen from outside its document model. A page owns the annotations it has filed,
// while a kept copy from IG_Page::RemoveAnnot belongs to the caller and is in no list.
class IG_Annot {
public:
    // The default of -1 marks an annotation that is not yet in a page's list, matching what
    // AnnotIndex reports for one. Explicit, so that a bare number does not turn into an
    // annotation.
    explicit IG_Annot(int annotIndex = -1) : annot_index_(annotIndex) {}
    // Virtual because callers own kept copies as plain IG_Annot pointers and destroy them through
    // this type.
    virtual ~IG_Annot();
    IG_Annot(const IG_Annot&) = delete;
    IG_Annot& operator=(const IG_Annot&) = delete;

    virtual const IG_Page* Page() const = 0;
    virtual IG_Page* Page() = 0;
    virtual uint32_t AnnotID() const = 0;
    // The annotation's position in its page's list, -1 while it is in none.
    virtual int AnnotIndex() const { return annot_index_; }
    // This and SignatureID are not const, unlike most queries here, so neither can be asked of a
    // const annotation.
    virtual bool IsSignature() = 0;
    // 0 when the annotation names no signature.
    virtual uint32_t SignatureID() = 0;
    virtual G_AnnotType AnnotType() const = 0;
    // The subtype can be changed afterwards, but AnnotType has no setter: another type means
    // inserting another annotation.
    virtual void SetAnnotSubType(const CCA_String& subtype) = 0;
    virtual CCA_String AnnotSubType() const = 0;
    virtual bool IsRuntime() const = 0;
    virtual void SetCreator(const CCA_String& creator) = 0;
    virtual CCA_String Creator() const = 0;
    // "YYYY-MM-DD hh:mm:ss".
    virtual void SetLastModDate(const CCA_String& date) = 0;
    virtual CCA_String LastModDate() const = 0;
    // temporary: only the display changes, nothing is saved.
    virtual void SetVisible(const bool& visible, bool temporary) = 0;
    // useOverride: a temporary SetVisible wins over the saved flag.
    virtual bool IsVisible(bool useOverride) const = 0;
    // The print, zoom, rotate and read-only flags have no temporary form like that of SetVisible,
    // so their getters need no override argument.
    virtual void SetPrint(const bool& print) = 0;
    virtual bool IsPrint() const = 0;
    virtual void SetNoZoom(const bool& noZoom) = 0;
    virtual bool IsNoZoom() const = 0;
    virtual void SetNoRotate(const bool& noRotate) = 0;
    virtual bool IsNoRotate() const = 0;
    virtual void SetReadOnly(const bool& readOnly) = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void SetRemark(const CCA_String& remark) = 0;
    virtual CCA_String Remark() const = 0;
    // Page millimetres.
    virtual void SetBoundary(const CCA_GRect& boundary) = 0;
    virtual CCA_GRect Boundary() const = 0;
    virtual void SetAnnotVertices(const CCA_String& vertices) = 0;
    virtual CCA_String GetAnnotVertices() const = 0;
    // The annotation's appearance, made when it has none; the annotation owns it.
    virtual IG_Appearance* CreateAppearance() = 0;
    // Null while the annotation has no appearance.
    virtual IG_Appearance* Appearance() = 0;
    // Empty when absent.
    virtual CCA_String AnnotParameter(const CCA_String& name) const = 0;
    // AnnotParameter gives an empty string for a missing name, so a parameter stored with an empty
    // value looks absent there; look in the AnnotParameters map to tell the two apart.
    virtual void SetAnnotParameter(const CCA_String& name, const CCA_String& value) = 0;
    virtual bool RemoveParameter(const CCA_String& name) = 0;
    // The annotation's own map, in the local code page.
    virtual const CCA_ObjMapObj<CCA_String, CCA_String>* AnnotParameters() const = 0;
    // Copies the appearance into the layer as ordinary page objects.
    virtual void Flatten(IG_Layer* layer, bool keepIDs) = 0;
    virtual void Translate(float dx, float dy) = 0;
    virtual void Scale(float sx, float sy, G_OperateLocationType where) = 0;
    virtual void Overturn(bool horizontal) = 0;
    virtual void Rotate(int angle) = 0;
    // Whether page point (x, y) hits the annotation within tolerance / scale millimetres.
    virtual bool HitTest(float x, float y, float tolerance, float scale) = 0;

    // Stores the number unchecked and moves nothing in the list. Whoever changes the list must
    // call it for every annotation whose place shifts: when index 1 of four is taken out, the
    // former 2 and 3 become 1 and 2, and the removed one, if kept, becomes -1.
    void SetAnnotIndex(int index) { annot_index_ = index; }

private:
    // A stored copy of the list position, not looked up on demand, so it is right only as long as
    // SetAnnotIndex follows each change of the list.
    int annot_index_;
};

#pragma GCC visibility pop
