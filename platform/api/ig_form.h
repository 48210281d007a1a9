// The forms of a document as the interfaces present them: a form (one form file) and its
// form objects (fields), with the style a field is drawn in. Geometry is page millimetres;
// text crosses the interface as UTF-8.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/api/g_values.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

// Kinds of form objects, one bit each: the bit of the forms part's type code.
enum G_FormObjType : uint32_t {
    G_FormObjType_Unknown = 0,
    G_FormObjType_Text = 1u << 0,
    G_FormObjType_Password = 1u << 1,
    G_FormObjType_Number = 1u << 2,
    G_FormObjType_Button = 1u << 3,
    G_FormObjType_CheckBox = 1u << 4,
    G_FormObjType_Radio = 1u << 5,
    G_FormObjType_Submit = 1u << 6,
    G_FormObjType_Color = 1u << 7,
    G_FormObjType_Date = 1u << 8,
    G_FormObjType_DateTime = 1u << 9,
    G_FormObjType_Time = 1u << 10,
    G_FormObjType_Email = 1u << 11,
    G_FormObjType_Range = 1u << 12,
    G_FormObjType_Search = 1u << 13,
    G_FormObjType_Url = 1u << 14,
    G_FormObjType_Reset = 1u << 15,
    G_FormObjType_Hidden = 1u << 16,
    G_FormObjType_File = 1u << 17,
    G_FormObjType_Image = 1u << 18,
    G_FormObjType_Video = 1u << 19,
    G_FormObjType_Handwrite = 1u << 20,
    G_FormObjType_3DView = 1u << 21,
};

// One line of a form object's border. type: 0 all sides, 1 left, 2 top, 3 right, 4 bottom,
// 5 left and right, 6 top and bottom; lineType: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot.
struct G_FormLine {
    IG_Color* color = nullptr;
    uint32_t type = 1;
    uint32_t lineType = 0;
    float lineWidth = 0.353f;  // millimetres (1 pt)
};

// The style a form object is drawn in. The colours a style read from a document hands out
// are new objects the caller owns; an empty style has none.
struct G_FormStyle {
    IG_Color* backgroundColor = nullptr;
    IG_Color* fontColor = nullptr;
    CCA_String fontName;
    float fontSize = 0.0f;  // millimetres
    int32_t weight = 0;
    bool italic = false;
    CCA_ObjArrayTemplate<G_FormLine> lines;
};

class IG_Form {
public:
    virtual ~IG_Form() = default;

    virtual IG_Document* Document() = 0;
    virtual const IG_Document* Document() const = 0;
    virtual int FormObjectCount() = 0;
    // Null for an index out of range, or an ID no object has.
    virtual IG_FormObject* FormObject(int index) = 0;
    virtual IG_FormObject* FormObjectByID(uint32_t id) = 0;
    // A new object of that kind before index (-1, or an index out of range: at the end), with
    // an appearance; null when none can be made.
    virtual IG_FormObject* InsertFormObject(G_FormObjType type, int index) = 0;
    virtual bool RemoveFormObject(int index) = 0;
    virtual bool RemoveFormObjectByID(uint32_t id) = 0;
};

class IG_FormObject {
public:
    virtual ~IG_FormObject() = default;

    virtual uint32_t ID() const = 0;
    virtual uint32_t PageID() const = 0;
    virtual G_FormObjType FormObjectType() const = 0;
    virtual IG_Form* Form() = 0;
    virtual const IG_Form* Form() const = 0;
    virtual CCA_GRect Boundary() const = 0;
    virtual void SetBoundary(const CCA_GRect& boundary) = 0;
    // New actions, owned by the caller (G_ReleaseActions).
    virtual CCA_ArrayTemplate<G_Action*> Actions() const = 0;
    virtual void SetActions(const CCA_ArrayTemplate<G_Action*>& actions) = 0;
    // Null while the object has none.
    virtual IG_Appearance* Appearance() = 0;
    virtual IG_Appearance* CreateAppearance() = 0;
    virtual uint32_t StyleID() const = 0;
    // The style of that ID in the document's forms; an empty style when there is none.
    virtual G_FormStyle Style(uint32_t styleID) = 0;
    // Adds the style to the document's forms and gives it to the object: its ID, 0 on failure.
    virtual uint32_t SetStyle(const G_FormStyle& style) = 0;
    virtual void SetStyle(uint32_t styleID) = 0;
    virtual CCA_String Value() const = 0;
    virtual void SetValue(const CCA_String& value) = 0;
    virtual CCA_String PlaceHolder() const = 0;
    virtual void SetPlaceHolder(const CCA_String& text) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual CCA_String Creator() const = 0;
    virtual void SetCreator(const CCA_String& creator) = 0;
    virtual CCA_String LastModDate() const = 0;
    virtual void SetLastModDate(const CCA_String& date) = 0;
    // Inside the Boundary; the options are not read.
    virtual bool IsPointOn(const CCA_GPoint& point, QVSharedPtr<const QVJson> options) = 0;
    virtual void Translate(float dx, float dy) = 0;
    virtual void Scale(float sx, float sy, G_OperateLocationType where) = 0;
    virtual void Rotate(int angle) = 0;
    // The text of the appearance as paragraph data, relative to the Boundary's corner, and
    // the Boundary in rect.
    virtual void GetFormObjectText(CC_TextParagraphData& paragraph, CCA_GRect& rect) = 0;
    // Lays the paragraph's text out in rect in place of the text the last layout wrote.
    virtual bool EditFormObjectText(const CCA_GRect& rect, CC_TextParagraphData& paragraph,
                                    QVSharedPtr<const QVJson> options) = 0;
};

#pragma GCC visibility pop
