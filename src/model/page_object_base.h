// quire::OFDPageObjectBase: the common operations of every page-object wrapper, read from
// and written to the model object directly. Every setter and transform ends by marking the
// owning wrapper modified, which marks nothing for a run-time object.
#pragma once

#include "platform/api/ig_page_object.h"

class COFD_Color;

namespace quire {

class OFDAppearance;

class OFDPageObjectBase : public IG_PageObjectBase {
public:
    // owner is the wrapper that forwards to this base.
    OFDPageObjectBase(OFDAppearance* appearance, COFD_PageObject* object, IG_PageObject* owner)
        : object_(object), appearance_(appearance), owner_(owner) {}
    ~OFDPageObjectBase() override;
    OFDPageObjectBase(const OFDPageObjectBase&) = delete;
    OFDPageObjectBase& operator=(const OFDPageObjectBase&) = delete;

    const IG_Appearance* Appearance() const override;
    IG_Appearance* Appearance() override;
    uint32_t PageObjectID() const override;
    // Model kinds 1..7 as 1, 2, 4, 32, 8, 64, 16; Unknown for anything else.
    G_PageObjType PageObjectType() const override;
    bool IsRuntime() const override;
    CCA_String Name() const override;
    bool IsVisible() const override;
    float LineWidth() const override;
    CA_LineCap LineCap() const override;
    CA_LineJoin LineJoin() const override;
    float MiterLimit() const override;
    float DashOffset() const override;
    CCA_ArrayTemplate<float> DashPattern() const override;
    uint8_t Alpha() const override;
    // A new colour (over no colour when the object has none); its changes mark this object.
    IG_Color* FillColor() const override;
    IG_Color* StrokeColor() const override;
    CCA_GRect Boundary() const override;
    CCA_Matrix CTM() const override;
    // New path and text wrappers over the areas' objects, with this object's appearance.
    G_Clips Clips() const override;
    // New interface actions, owned by the caller; kinds the conversion does not carry are
    // left out.
    CCA_ArrayTemplate<G_Action*> Actions() const override;
    CA_BlendMode BlendMode() const override;
    bool HasBlendMode() const override;
    uint32_t DrawParam() const override;
    void SetName(const char* utf8) override;
    void SetVisible(bool visible) override;
    void SetLineWidth(float width) override;
    void SetLineCap(CA_LineCap cap) override;
    void SetLineJoin(CA_LineJoin join) override;
    void SetMiterLimit(float limit) override;
    void SetDashOffset(float offset) override;
    void SetDashPattern(const CCA_ArrayTemplate<float>& pattern) override;
    void SetAlpha(uint8_t alpha) override;
    // A copy of the colour's model colour; null clears.
    void SetFillColor(const IG_Color* color) override;
    void SetStrokeColor(const IG_Color* color) override;
    void SetBoundary(const CCA_GRect& boundary) override;
    void SetCTM(const CCA_Matrix& ctm) override;
    // Replaces the clip set (made when the object has none) by copies of the areas' path or
    // text objects; an area with neither is skipped.
    void SetClips(const G_Clips& clips) override;
    // Replaces the actions by model copies; an empty list removes them.
    void SetActions(const CCA_ArrayTemplate<G_Action*>& actions) override;
    void SetBlendMode(CA_BlendMode mode) override;
    void SetDrawParam(uint32_t id) override;
    // Moves the Boundary; the CTM stays.
    void Translate(float dx, float dy) override;
    // About the point of the page box that where names (the centre for any other value).
    void Scale(float sx, float sy, G_OperateLocationType where) override;
    // Mirrors the content inside the unchanged Boundary.
    void Overturn(bool horizontal) override;
    // Degrees about the centre of the page box.
    void Rotate(int angle) override;
    // A path is hit on its stroke or fill as the host's path hit tester finds it; any other
    // object anywhere near its Boundary. Clips must be hit too, and in a seal's appearance the
    // part of the boundary the seal shows in. The options are not read.
    bool IsPointOn(const CCA_GPoint& point, float tolerance, float scale,
                   QVSharedPtr<const QVJson> options) override;
    // The common members, then those of image, path and text objects. Colours are the
    // colours' own JSON ({} for none), actions the actions' own.
    QVSharedPtr<QVJson> ToJson() override;
    // Reads and checks everything first: JSON of the wrong form, or a "Type" of another
    // kind, changes nothing and is logged. Missing members take their defaults; missing
    // objects (colours, Boundary, CTM, DashPattern, Actions, Font, TextCodeArray) leave the
    // field as it is. An "ID" that another object of the document uses is refused (logged)
    // and the rest applied. Only fields that change are written, so the JSON of an object
    // read back into it changes nothing.
    void FromJson(QVSharedPtr<const QVJson> json) override;

    COFD_PageObject* GetOFDPageObject() const { return object_; }
    OFDAppearance* GetOFDAppearance() const { return appearance_; }
    void SetOwner(IG_PageObject* owner) { owner_ = owner; }

private:
    void Changed();
    IG_Color* WrapColor(COFD_Color* color) const;

    COFD_PageObject* object_;
    OFDAppearance* appearance_;
    IG_PageObject* owner_;
};

}  // namespace quire
