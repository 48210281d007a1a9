/*
 * Holds the in-memory forms of a document: the forms part owns forms, data lists and styles, and
 * each form owns its fields. The pointers that lookups and insertions return are borrowed from
 * those lists and end with the entry. New forms, fields and styles draw their IDs from the
 * document, where 0 means none is left and the creation gives null. Changes travel upwards as
 * flags: a field marks its form, a style or its font marks the forms part, and the part's
 * IsModified looks at both levels. Code that writes a public field directly has to set the flag
 * itself.
 */
#include "src/forms/forms_model.h"

#include <algorithm>
#include <set>

#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"

namespace {

// The position of a name is its code, so the order must stay as it is. The array has a fixed size:
// a name left out would leave a null entry at the end, which the lookups below would then use.
constexpr const char* kTypeNames[OFD_kFormObjectTypeCount] = {
    "Text",   "Password", "Number", "Button", "CheckBox",  "Radio",  "Submit", "Color",
    "Date",   "DateTime", "Time",   "Email",  "Range",     "Search", "Url",    "Reset",
    "Hidden", "File",     "Image",  "Video",  "Handwrite", "3DView"};
constexpr const char* kSideNames[] = {"All",    "Left",      "Top",      "Right",
                                      "Bottom", "LeftRight", "TopBottom"};
constexpr const char* kLineTypeNames[] = {"SolidLine", "DashLine", "DotLine", "DashDotLine",
                                          "DashDotDotLine"};

// N comes from the array itself, so a name added to a table is searched without further change.
// The result 0 stands both for the first name and for no match: "Left" gives 1 among the sides,
// while "left" gives 0, the same as "All".
template <size_t N>
uint32_t CodeOf(const char* const (&names)[N], std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<uint32_t>(i);
    return 0;
}

std::unique_ptr<COFD_Color> CopyOf(const COFD_Color* color) {
    return color ? color->Clone() : nullptr;
}

}  // namespace

const char* OFD_FormObjectTypeName(uint32_t code) {
    return code < OFD_kFormObjectTypeCount ? kTypeNames[code] : kTypeNames[0];
}

uint32_t OFD_FormObjectTypeCode(std::string_view name) {
    // "checkbox" gives 4, as "CheckBox" does.
    for (uint32_t i = 0; i < OFD_kFormObjectTypeCount; ++i)
        if (CCA_String(name).CompareNoCase(kTypeNames[i]) == 0) return i;
    return 0;
}

const char* OFD_FormLineSideName(uint32_t code) {
    return code < std::size(kSideNames) ? kSideNames[code] : kSideNames[0];
}
uint32_t OFD_FormLineSideCode(std::string_view name) {
    return CodeOf(kSideNames, name);
}
const char* OFD_FormLineTypeName(uint32_t code) {
    return code < std::size(kLineTypeNames) ? kLineTypeNames[code] : kLineTypeNames[0];
}
uint32_t OFD_FormLineTypeCode(std::string_view name) {
    return CodeOf(kLineTypeNames, name);
}

// ---------------------------------------------------------------------------------------------
// COFD_FormObject

COFD_FormObject::COFD_FormObject(const COFD_FormObject& o)
    : id(o.id),
      name(o.name),
      boundary(o.boundary),
      type(o.type),
      value(o.value),
      dataListID(o.dataListID),
      styleID(o.styleID),
      pageID(o.pageID),
      checked(o.checked),
      autoFocus(o.autoFocus),
      readOnly(o.readOnly),
      autoComplete(o.autoComplete),
      disabled(o.disabled),
      required(o.required),
      maxLength(o.maxLength),
      min(o.min),
      max(o.max),
      step(o.step),
      placeHolder(o.placeHolder),
      creator(o.creator),
      lastModDate(o.lastModDate),
      parameters(o.parameters),
      actions_(o.actions_ ? o.actions_->Clone() : nullptr),
      extras_(o.extras_),
      parameter_extras_(o.parameter_extras_) {
    // The copy's owner_ is left out of the list above and so stays null: changing the copy marks
    // no form until one takes it. A member added to the class must be added to this constructor by
    // hand, or clones lose it.
    if (o.appearance_) appearance_ = std::make_unique<COFD_PageBlock>(*o.appearance_);
}

COFD_FormObject::~COFD_FormObject() = default;

void COFD_FormObject::SetActions(std::unique_ptr<COFD_Actions> actions) {
    actions_ = std::move(actions);
    MarkOwnerModified();
}

void COFD_FormObject::SetAppearance(std::unique_ptr<COFD_PageBlock> block) {
    appearance_ = std::move(block);
    // Whatever ID the block came with is dropped, which keeps the rule that an appearance has
    // object ID 0. A null block just removes the old appearance.
    if (appearance_) appearance_->SetID(0);
    MarkOwnerModified();
}

// Marks the form alone, not the forms part, since the field is stored in the form's file. It can
// be const because the flag belongs to the owner.
void COFD_FormObject::MarkOwnerModified() const {
    if (owner_) owner_->SetModified(true);
}

// ---------------------------------------------------------------------------------------------
// COFD_Form

COFD_Form::COFD_Form(COFD_DocumentForms* owner, uint32_t id, std::string location,
                     std::string baseLoc)
    : owner_(owner), id_(id), location_(std::move(location)), base_loc_(std::move(baseLoc)) {}

COFD_Form::~COFD_Form() = default;

COFD_Document* COFD_Form::GetDocument() const {
    return owner_ ? owner_->GetDocument() : nullptr;
}

COFD_FormObject* COFD_Form::GetFormObject(int index) const {
    // The check comes before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= GetFormObjectCount()) return nullptr;
    return objects_[static_cast<size_t>(index)].get();
}

COFD_FormObject* COFD_Form::FindFormObject(uint32_t id) const {
    for (const auto& object : objects_)
        if (object->id == id) return object.get();
    return nullptr;
}

// Compares addresses, not IDs, and never reads through the pointer; a clone with the same ID is
// therefore not found.
int COFD_Form::IndexOf(const COFD_FormObject* object) const {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].get() == object) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<COFD_FormObject> COFD_Form::CreateFormObject(COFD_Document* document) {
    const uint32_t id = document ? document->MakeIDForNextIndirectObject() : 0;
    if (id == 0) return nullptr;
    return std::make_unique<COFD_FormObject>(id);
}

COFD_FormObject* COFD_Form::InsertFormObject(int index, std::unique_ptr<COFD_FormObject> object) {
    if (!object || !has_content_) return nullptr;
    // Kept before the move, which leaves object empty, so that the owner can be set and the
    // pointer returned.
    COFD_FormObject* raw = object.get();
    raw->owner_ = this;
    // With 3 objects, index 3 still goes through insert and lands at the end; 4 or -1 is appended.
    // The ID is not checked against those already in the form.
    if (index < 0 || index > GetFormObjectCount())
        objects_.push_back(std::move(object));
    else
        objects_.insert(objects_.begin() + index, std::move(object));
    modified_ = true;
    return raw;
}

std::unique_ptr<COFD_FormObject> COFD_Form::TakeFormObject(const COFD_FormObject* object) {
    const int at = IndexOf(object);
    if (at < 0) return nullptr;
    // Moved out before the erase, which would otherwise destroy the object along with its slot.
    std::unique_ptr<COFD_FormObject> taken = std::move(objects_[static_cast<size_t>(at)]);
    objects_.erase(objects_.begin() + at);
    // Without this, later setters on the taken object would still mark this form, or reach for it
    // after it is gone.
    taken->owner_ = nullptr;
    modified_ = true;
    return taken;
}

// ---------------------------------------------------------------------------------------------
// Styles

COFD_FormFont::COFD_FormFont(const COFD_FormFont& o)
    : fontName(o.fontName),
      italic(o.italic),
      weight(o.weight),
      fontSize(o.fontSize),
      color_(CopyOf(o.color_.get())),
      owner_(o.owner_),
      extras_(o.extras_) {}

// Marks nothing while the font has no owner. A font built on its own gets one from SetOwner or
// when SetFont hands it to a style.
void COFD_FormFont::SetColor(std::unique_ptr<COFD_Color> color) {
    color_ = std::move(color);
    if (owner_) owner_->SetModified(true);
}

COFD_FormBorderLine::COFD_FormBorderLine(const COFD_FormBorderLine& o)
    : type(o.type),
      lineType(o.lineType),
      lineWidth(o.lineWidth),
      color(CopyOf(o.color.get())),
      extras(o.extras) {}

COFD_FormBorder::COFD_FormBorder(const COFD_FormBorder& o) : extras(o.extras) {
    // The lines are held by unique_ptr and cannot be copied as a vector, so each is duplicated
    // with its colour.
    for (const auto& line : o.lines)
        lines.push_back(std::make_unique<COFD_FormBorderLine>(*line));
}

// Fills the copy's members directly instead of through the setters, so cloning marks neither forms
// part as modified.
std::unique_ptr<COFD_FormStyle> COFD_FormStyle::Clone(COFD_DocumentForms* owner) const {
    auto copy = std::make_unique<COFD_FormStyle>(owner, id_);
    copy->background_ = CopyOf(background_.get());
    if (font_) {
        copy->font_ = std::make_unique<COFD_FormFont>(*font_);
        // The font's copy constructor carried over the source's owner; left so, a colour change on
        // the copy would mark the wrong forms part.
        copy->font_->SetOwner(owner);
    }
    if (border_) copy->border_ = std::make_unique<COFD_FormBorder>(*border_);
    copy->extras_ = extras_;
    return copy;
}

void COFD_FormStyle::Changed() {
    if (owner_) owner_->SetModified(true);
}

void COFD_FormStyle::SetBackground(std::unique_ptr<COFD_Color> color) {
    background_ = std::move(color);
    Changed();
}

void COFD_FormStyle::SetFont(std::unique_ptr<COFD_FormFont> font) {
    font_ = std::move(font);
    // The font follows the style's forms part, so a later SetColor on it marks the same part as
    // the style's own setters.
    if (font_) font_->SetOwner(owner_);
    Changed();
}

void COFD_FormStyle::SetBorder(std::unique_ptr<COFD_FormBorder> border) {
    border_ = std::move(border);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// COFD_DocumentForms

COFD_DocumentForms::COFD_DocumentForms(COFD_Document* document, std::string location)
    : document_(document), location_(std::move(location)) {}

COFD_DocumentForms::~COFD_DocumentForms() = default;

bool COFD_DocumentForms::IsModified() const {
    // The part's own flag answers first; otherwise one changed form is enough, even when the lists
    // of the part are untouched.
    if (modified_) return true;
    return std::any_of(forms_.begin(), forms_.end(),
                       [](const auto& form) { return form->IsModified(); });
}

COFD_Form* COFD_DocumentForms::GetForm(int index) const {
    if (index < 0 || index >= GetFormCount()) return nullptr;
    return forms_[static_cast<size_t>(index)].get();
}

// Asks each form in turn by address, so the cost grows with the number of fields in the document.
COFD_Form* COFD_DocumentForms::FindFormOf(const COFD_FormObject* object) const {
    for (const auto& form : forms_)
        if (form->IndexOf(object) >= 0) return form.get();
    return nullptr;
}

void COFD_DocumentForms::MarkNew() {
    // AddForm refuses to work until this flag is set, so a new part must be marked before forms
    // are added.
    loaded_ = true;
    modified_ = true;
    root_name_ = "Forms";
}

COFD_Form* COFD_DocumentForms::AddForm() {
    if (!loaded_ || location_.empty() || !document_ || !document_->GetPackage()) return nullptr;
    const uint32_t id = document_->MakeIDForNextIndirectObject();
    if (id == 0) return nullptr;
    // Saving a form writes its file anew: the name must belong to nothing else.
    std::set<std::string> taken = {OFD_FoldCase(location_)};
    // These include forms added since the last save, whose files the package does not hold yet;
    // the HasStream test below covers the files it does hold.
    for (const auto& form : forms_)
        if (!form->GetLocation().empty()) taken.insert(OFD_FoldCase(form->GetLocation()));
    const std::string dir = OFD_PartDir(location_);
    std::string baseLoc, path;
    // Numbering starts at the form count: with 2 forms "Form_2.xml" is tried first, then
    // "Form_3.xml" if that name is in use.
    for (size_t n = forms_.size();; ++n) {
        baseLoc = "Form_" + std::to_string(n) + ".xml";
        path = dir + baseLoc;
        if (!taken.count(OFD_FoldCase(path)) &&
            !document_->GetPackage()->HasStream(nullptr, "/" + path))
            break;
    }
    auto form = std::make_unique<COFD_Form>(this, id, path, baseLoc);
    // No file exists yet, but InsertFormObject turns away a form without this flag.
    form->has_content_ = true;
    form->modified_ = true;
    form->root_name_ = "Form";
    forms_.push_back(std::move(form));
    modified_ = true;
    return forms_.back().get();
}

void COFD_DocumentForms::TrimTo(int forms, int dataLists, int styles) {
    auto trim = [](auto& list, int keep) {
        // A negative count leaves its list alone. A list of 5 with keep 3 loses its last two
        // entries, which are destroyed, so pointers to them must be dropped first.
        while (keep >= 0 && list.size() > static_cast<size_t>(keep))
            list.pop_back();
    };
    trim(forms_, forms);
    trim(data_lists_, dataLists);
    trim(styles_, styles);
}

COFD_FormDataList* COFD_DocumentForms::GetDataListAt(int index) const {
    if (index < 0 || index >= GetDataListCount()) return nullptr;
    return data_lists_[static_cast<size_t>(index)].get();
}

COFD_FormDataList* COFD_DocumentForms::GetDataList(uint32_t id) const {
    for (const auto& list : data_lists_)
        if (list->id == id) return list.get();
    return nullptr;
}

COFD_FormDataList* COFD_DocumentForms::AddDataList(std::unique_ptr<COFD_FormDataList> list) {
    if (!list) return nullptr;
    data_lists_.push_back(std::move(list));
    modified_ = true;
    return data_lists_.back().get();
}

COFD_FormStyle* COFD_DocumentForms::GetStyleAt(int index) const {
    if (index < 0 || index >= GetStyleCount()) return nullptr;
    return styles_[static_cast<size_t>(index)].get();
}

COFD_FormStyle* COFD_DocumentForms::GetStyle(uint32_t id) const {
    // IDs are not checked for duplicates when a style is added, so of two with the same ID the
    // earlier one is found.
    for (const auto& style : styles_)
        if (style->GetID() == id) return style.get();
    return nullptr;
}

std::unique_ptr<COFD_FormStyle> COFD_DocumentForms::CreateStyle() {
    const uint32_t id = document_ ? document_->MakeIDForNextIndirectObject() : 0;
    if (id == 0) return nullptr;
    // The style already has this part as owner, so its setters mark the part modified even before
    // AddStyle puts it in the list.
    return std::make_unique<COFD_FormStyle>(this, id);
}

COFD_FormStyle* COFD_DocumentForms::AddStyle(std::unique_ptr<COFD_FormStyle> style) {
    if (!style) return nullptr;
    // A style of another part is replaced by a clone under the same ID and the one passed in is
    // destroyed; callers must go on with the returned pointer.
    if (style->GetOwner() != this) style = style->Clone(this);
    styles_.push_back(std::move(style));
    modified_ = true;
    return styles_.back().get();
}
