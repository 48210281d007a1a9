// quire::OFDFormObject: one field of a form, over its model object. It owns the wrapper of
// its appearance and remembers the text objects its last text layout wrote there.
//
// Getters read the model fields (wide text as UTF-8); every setter stores the value, marks
// the form file and the forms part modified. A field whose form removed it is detached: it
// answers empty and changes nothing.
#pragma once

#include <memory>
#include <mutex>

#include "platform/api/ig_form.h"
#include "platform/api/ig_page_object.h"

class COFD_FormObject;

namespace quire {

class OFDAppearance;
class OFDDocument;
class OFDForm;

class OFDFormObject : public IG_FormObject {
public:
    OFDFormObject(COFD_FormObject* object, OFDForm* form);
    ~OFDFormObject() override;
    OFDFormObject(const OFDFormObject&) = delete;
    OFDFormObject& operator=(const OFDFormObject&) = delete;

    uint32_t ID() const override;
    uint32_t PageID() const override;
    // The bit of the model's type code; 0 for a code outside the 22 kinds.
    G_FormObjType FormObjectType() const override;
    IG_Form* Form() override;
    const IG_Form* Form() const override;
    CCA_GRect Boundary() const override;
    // A box with an edge that is not finite is refused.
    void SetBoundary(const CCA_GRect& boundary) override;
    CCA_ArrayTemplate<G_Action*> Actions() const override;
    void SetActions(const CCA_ArrayTemplate<G_Action*>& actions) override;
    IG_Appearance* Appearance() override;
    IG_Appearance* CreateAppearance() override;
    uint32_t StyleID() const override;
    // Empty for ID 0, without a forms part, or for an ID no style has. The colours are new
    // wrappers the caller owns, over the style's own colours.
    G_FormStyle Style(uint32_t styleID) override;
    // Adds a style made of the given one to the forms part and gives it to the field: its
    // ID, 0 when there is no forms part or no ID is left. A colour that is null (or not one
    // of this library's) leaves that colour out.
    uint32_t SetStyle(const G_FormStyle& style) override;
    void SetStyle(uint32_t styleID) override;
    CCA_String Value() const override;
    void SetValue(const CCA_String& value) override;
    CCA_String PlaceHolder() const override;
    void SetPlaceHolder(const CCA_String& text) override;
    bool ReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    CCA_String Creator() const override;
    void SetCreator(const CCA_String& creator) override;
    CCA_String LastModDate() const override;
    void SetLastModDate(const CCA_String& date) override;
    bool IsPointOn(const CCA_GPoint& point, QVSharedPtr<const QVJson> options) override;
    void Translate(float dx, float dy) override;
    // As an annotation scales and turns: the appearance's content about a point of it, the
    // Boundary made the content's new box. Nothing without an appearance.
    void Scale(float sx, float sy, G_OperateLocationType where) override;
    void Rotate(int angle) override;
    // The appearance's text objects read into paragraph, in page space, with rect made the
    // Boundary; both are left alone without an appearance.
    void GetFormObjectText(CC_TextParagraphData& paragraph, CCA_GRect& rect) override;
    // Lays the text out in rect (page space) through the layout bridge, replacing every text
    // object of the appearance (the field's text, however it got there); paragraph comes back
    // as placed. The new objects are saved with the field when the options' "RunTime" is
    // false, shown only otherwise. False, with the old text kept, when the layout fails.
    bool EditFormObjectText(const CCA_GRect& rect, CC_TextParagraphData& paragraph,
                            QVSharedPtr<const QVJson> options) override;

    COFD_FormObject* GetOFDFormObject() const { return object_; }
    OFDForm* GetOFDForm() const { return form_; }
    OFDDocument* GetOFDDocument() const;
    // The model object is gone: drops the appearance wrapper and the model pointer.
    void Detach();

private:
    // Stores nothing when detached; otherwise runs set, then marks the field modified.
    template <typename F>
    void Change(F&& set);
    void ScaleAbout(const CCA_Matrix& m, bool useWhere, G_OperateLocationType where);

    OFDForm* form_;
    std::unique_ptr<OFDAppearance> appearance_;
    COFD_FormObject* object_;
    // The text objects the last layout wrote into the appearance.
    CCA_ArrayTemplate<IG_PageObject*> laid_out_;
    mutable std::recursive_mutex lock_;
};

}  // namespace quire
