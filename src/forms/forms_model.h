// The forms of a document, in the library's own model (the document model has no classes for
// them): the forms part lists the forms, the data lists that feed choice fields and the
// styles fields are drawn in; each form lives in a form file of its own that holds its form
// objects (fields). forms_read.cpp reads the parts, forms_write.cpp writes them back;
// docs/forms.md gives their XML.
//
// Every record keeps the attributes and children it does not know, so that a save writes them
// back. Callers serialise access to one document's forms (the wrappers of doc_forms.h hold
// their locks for that); the model takes none.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "platform/ofd/content/ofd_actions.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Document;
class COFD_DocumentForms;
class COFD_Form;

// Form-object types: the code of each name, 0 "Text" to 21 "3DView".
inline constexpr uint32_t OFD_kFormObjectTypeCount = 22;
// "Text" for a code outside 0..21.
const char* OFD_FormObjectTypeName(uint32_t code);
// Matched without regard to case; 0 ("Text") for a name not in the list.
uint32_t OFD_FormObjectTypeCode(std::string_view name);
// Border line sides: 0 "All", 1 "Left", 2 "Top", 3 "Right", 4 "Bottom", 5 "LeftRight",
// 6 "TopBottom"; "All" for any other code. Names are matched with case; 0 for any other.
const char* OFD_FormLineSideName(uint32_t code);
uint32_t OFD_FormLineSideCode(std::string_view name);
// Border line kinds: 0 "SolidLine", 1 "DashLine", 2 "DotLine", 3 "DashDotLine",
// 4 "DashDotDotLine"; "SolidLine" for any other code. Names are matched with case.
const char* OFD_FormLineTypeName(uint32_t code);
uint32_t OFD_FormLineTypeCode(std::string_view name);

// One field. A new one is read-only until told otherwise.
class COFD_FormObject {
public:
    explicit COFD_FormObject(uint32_t id = 0) : id(id) {}
    // A deep copy (actions, appearance, parameters) that belongs to no form.
    COFD_FormObject(const COFD_FormObject& other);
    COFD_FormObject& operator=(const COFD_FormObject&) = delete;
    ~COFD_FormObject();
    std::unique_ptr<COFD_FormObject> Clone() const {
        return std::make_unique<COFD_FormObject>(*this);
    }

    uint32_t id = 0;
    CCA_WString name;
    CCA_GRect boundary;  // page millimetres
    uint32_t type = 0;   // OFD_FormObjectTypeName
    CCA_WString value;
    uint32_t dataListID = 0;
    uint32_t styleID = 0;
    uint32_t pageID = 0;
    bool checked = false;
    bool autoFocus = false;
    bool readOnly = true;
    bool autoComplete = false;
    bool disabled = false;
    bool required = false;
    int32_t maxLength = 0;
    int32_t min = 0;
    int32_t max = 0;
    int32_t step = 0;
    CCA_WString placeHolder;
    CCA_WString creator;
    CCA_WString lastModDate;
    // Names and values in the local code page; a later entry of a name replaces its value.
    std::map<CCA_String, CCA_String> parameters;

    COFD_Actions* GetActions() const { return actions_.get(); }
    // Replaces the actions (null removes them); marks the owner form modified.
    void SetActions(std::unique_ptr<COFD_Actions> actions);
    // The appearance block, which keeps object ID 0; null while the object has none.
    COFD_PageBlock* GetAppearance() const { return appearance_.get(); }
    // Replaces the appearance (its ID becomes 0); marks the owner form modified.
    void SetAppearance(std::unique_ptr<COFD_PageBlock> block);
    // The form whose file holds the object; null until a form takes it.
    COFD_Form* GetOwnerForm() const { return owner_; }
    // Sets the owner form's modified flag; nothing without an owner.
    void MarkOwnerModified() const;

    COFD_XmlExtras& Extras() { return extras_; }
    const COFD_XmlExtras& Extras() const { return extras_; }
    COFD_XmlExtras& ParameterExtras() { return parameter_extras_; }
    const COFD_XmlExtras& ParameterExtras() const { return parameter_extras_; }

private:
    friend class COFD_Form;
    friend class COFD_FormsReader;
    std::unique_ptr<COFD_Actions> actions_;
    std::unique_ptr<COFD_PageBlock> appearance_;
    COFD_Form* owner_ = nullptr;
    COFD_XmlExtras extras_;
    COFD_XmlExtras parameter_extras_;  // what "Parameters" held besides parameters
};

// One form and its form file.
class COFD_Form {
public:
    // location: the full path of the form file; baseLoc: the location as the forms part
    // wrote it, written back when the form has no readable file of its own.
    COFD_Form(COFD_DocumentForms* owner, uint32_t id, std::string location, std::string baseLoc);
    ~COFD_Form();
    COFD_Form(const COFD_Form&) = delete;
    COFD_Form& operator=(const COFD_Form&) = delete;

    COFD_DocumentForms* GetDocumentForms() const { return owner_; }
    COFD_Document* GetDocument() const;
    uint32_t GetID() const { return id_; }
    // Empty when the forms part named no usable location.
    const std::string& GetLocation() const { return location_; }
    const std::string& GetBaseLoc() const { return base_loc_; }
    // The form file was read: only such a form is written back and takes new objects.
    bool HasContent() const { return has_content_; }

    CCA_WString name;
    CCA_String action;
    CCA_String enctype;
    CCA_String method;
    bool autoComplete = false;

    int GetFormObjectCount() const { return static_cast<int>(objects_.size()); }
    // Null outside 0..count-1.
    COFD_FormObject* GetFormObject(int index) const;
    // The first object with that ID; null when none has it.
    COFD_FormObject* FindFormObject(uint32_t id) const;
    // -1 when the object is not in this form.
    int IndexOf(const COFD_FormObject* object) const;
    // A new object with a new ID of the document and the values of a new field, in no form
    // yet; null when the document has no ID left.
    static std::unique_ptr<COFD_FormObject> CreateFormObject(COFD_Document* document);
    // Puts the object before index (-1 or outside 0..count: at the end) and makes this form
    // its owner; marks the form modified. Null (the object destroyed) for a null object or a
    // form without a file of its own, which a save would not write.
    COFD_FormObject* InsertFormObject(int index, std::unique_ptr<COFD_FormObject> object);
    // Takes the object out of the form and hands it to the caller; null (nothing changed,
    // nothing marked) when it is not in this form.
    std::unique_ptr<COFD_FormObject> TakeFormObject(const COFD_FormObject* object);
    // Takes the object out and destroys it; false when it is not in this form.
    bool RemoveFormObject(const COFD_FormObject* object) {
        return TakeFormObject(object) != nullptr;
    }

    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

private:
    friend class COFD_DocumentForms;
    friend class COFD_FormsReader;
    friend class COFD_FormsWriter;
    COFD_DocumentForms* owner_;
    uint32_t id_;
    std::string location_;
    std::string base_loc_;
    bool has_content_ = false;
    bool modified_ = false;
    std::vector<std::unique_ptr<COFD_FormObject>> objects_;
    std::string root_name_;  // the form file's root element, as read
    COFD_KeptNodes root_kept_;
    COFD_KeptNodes entry_kept_;  // of the forms part's "Form" element
};

class COFD_FormFont {
public:
    COFD_FormFont() = default;
    COFD_FormFont(const COFD_FormFont& other);
    COFD_FormFont& operator=(const COFD_FormFont&) = delete;

    CCA_WString fontName;
    bool italic = false;
    int32_t weight = 400;
    float fontSize = 14.0f;

    COFD_Color* GetColor() const { return color_.get(); }
    // Replaces the colour (null removes it) and marks the forms part modified.
    void SetColor(std::unique_ptr<COFD_Color> color);
    void SetOwner(COFD_DocumentForms* owner) { owner_ = owner; }
    COFD_XmlExtras& Extras() { return extras_; }
    const COFD_XmlExtras& Extras() const { return extras_; }

private:
    friend class COFD_FormsReader;
    std::unique_ptr<COFD_Color> color_;
    COFD_DocumentForms* owner_ = nullptr;
    COFD_XmlExtras extras_;
};

struct COFD_FormBorderLine {
    COFD_FormBorderLine() = default;
    COFD_FormBorderLine(const COFD_FormBorderLine& other);
    COFD_FormBorderLine& operator=(const COFD_FormBorderLine&) = delete;

    uint32_t type = 0;                  // OFD_FormLineSideName
    uint32_t lineType = 0;              // OFD_FormLineTypeName
    float lineWidth = 0.353f;           // millimetres (1 pt)
    std::unique_ptr<COFD_Color> color;  // may be null
    COFD_XmlExtras extras;
};

struct COFD_FormBorder {
    COFD_FormBorder() = default;
    COFD_FormBorder(const COFD_FormBorder& other);
    COFD_FormBorder& operator=(const COFD_FormBorder&) = delete;

    std::vector<std::unique_ptr<COFD_FormBorderLine>> lines;
    COFD_XmlExtras extras;
};

class COFD_FormStyle {
public:
    COFD_FormStyle(COFD_DocumentForms* owner, uint32_t id) : owner_(owner), id_(id) {}
    // A deep copy for another forms part (or none), keeping the ID.
    std::unique_ptr<COFD_FormStyle> Clone(COFD_DocumentForms* owner) const;
    COFD_FormStyle(const COFD_FormStyle&) = delete;
    COFD_FormStyle& operator=(const COFD_FormStyle&) = delete;

    uint32_t GetID() const { return id_; }
    void SetID(uint32_t id) { id_ = id; }
    COFD_DocumentForms* GetOwner() const { return owner_; }

    // Each setter marks the forms part modified; null removes the item.
    COFD_Color* GetBackground() const { return background_.get(); }
    void SetBackground(std::unique_ptr<COFD_Color> color);
    COFD_FormFont* GetFont() const { return font_.get(); }
    void SetFont(std::unique_ptr<COFD_FormFont> font);
    COFD_FormBorder* GetBorder() const { return border_.get(); }
    void SetBorder(std::unique_ptr<COFD_FormBorder> border);
    COFD_XmlExtras& Extras() { return extras_; }
    const COFD_XmlExtras& Extras() const { return extras_; }

private:
    friend class COFD_FormsReader;
    void Changed();
    COFD_DocumentForms* owner_;
    uint32_t id_;
    std::unique_ptr<COFD_Color> background_;
    std::unique_ptr<COFD_FormFont> font_;
    std::unique_ptr<COFD_FormBorder> border_;
    COFD_XmlExtras extras_;
};

struct COFD_FormOption {
    CCA_WString value;
    CCA_WString text;
    COFD_XmlExtras extras;
};

struct COFD_FormDataList {
    uint32_t id = 0;
    std::vector<COFD_FormOption> options;
    // Attributes and children besides the options read, including options past the
    // FormEntries limit, which are kept unread.
    COFD_KeptNodes kept;
};

class COFD_DocumentForms {
public:
    // location: the full path of the forms part; empty when the document names none usable.
    COFD_DocumentForms(COFD_Document* document, std::string location);
    ~COFD_DocumentForms();
    COFD_DocumentForms(const COFD_DocumentForms&) = delete;
    COFD_DocumentForms& operator=(const COFD_DocumentForms&) = delete;

    // 1 when the model is loaded (now or before), 0 when the forms part cannot be read; each
    // problem is recorded on the package with the part it came from (forms_read.cpp).
    int Load();
    // Writes the form files and the forms part that changed (forms_write.cpp). False when a
    // part could not be stored (logged and recorded); what was not stored stays marked.
    bool Save();
    bool IsLoaded() const { return loaded_; }

    COFD_Document* GetDocument() const { return document_; }
    const std::string& GetLocation() const { return location_; }

    // Makes this the model of a forms part the document did not have: loaded, empty, and
    // written (with the form files added to it) on the next save.
    void MarkNew();

    // The forms part or any form changed.
    bool IsModified() const;
    void SetModified(bool modified) { modified_ = modified; }
    // The forms part itself changed (its lists, not a form's fields).
    bool IsPartModified() const { return modified_; }

    int GetFormCount() const { return static_cast<int>(forms_.size()); }
    // Null outside 0..count-1.
    COFD_Form* GetForm(int index) const;
    // The form whose file holds the object; null when none does.
    COFD_Form* FindFormOf(const COFD_FormObject* object) const;
    // Appends a new form without fields, with a new object ID of the document and a form
    // file of its own beside the forms part, at a name no form and no part of the package
    // uses; marks the forms part modified. Null while the model is not loaded, without a
    // location, or when the document has no ID left.
    COFD_Form* AddForm();
    // Takes out the forms, data lists and styles past those counts, the last added first
    // (what a merge added, when it is taken back); what holds them is not marked.
    void TrimTo(int forms, int dataLists, int styles);

    int GetDataListCount() const { return static_cast<int>(data_lists_.size()); }
    COFD_FormDataList* GetDataListAt(int index) const;
    // The first data list with that ID; null when none has it.
    COFD_FormDataList* GetDataList(uint32_t id) const;
    // Appends the list and marks the forms part modified.
    COFD_FormDataList* AddDataList(std::unique_ptr<COFD_FormDataList> list);

    int GetStyleCount() const { return static_cast<int>(styles_.size()); }
    COFD_FormStyle* GetStyleAt(int index) const;
    // The first style in list order with that ID; null when none has it.
    COFD_FormStyle* GetStyle(uint32_t id) const;
    // A new style with a new object ID and nothing else, not in the list yet: the caller
    // owns it until AddStyle. Null when the document has no ID left.
    std::unique_ptr<COFD_FormStyle> CreateStyle();
    // Appends the style (made its owner's) and marks the forms part modified.
    COFD_FormStyle* AddStyle(std::unique_ptr<COFD_FormStyle> style);

private:
    friend class COFD_FormsReader;
    friend class COFD_FormsWriter;
    COFD_Document* document_;
    std::string location_;
    bool loaded_ = false;
    bool modified_ = false;
    std::vector<std::unique_ptr<COFD_Form>> forms_;
    std::vector<std::unique_ptr<COFD_FormDataList>> data_lists_;
    std::vector<std::unique_ptr<COFD_FormStyle>> styles_;
    std::string root_name_;  // the forms part's root element, as read
    COFD_KeptNodes root_kept_;
};
