// Writing the forms model back: the form files and the forms part that changed, children in
// the order docs/forms.md gives, what was kept unread after what was understood.
#include <algorithm>
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/content/ofd_content_serialize.h"
#include "platform/ofd/content/ofd_content_util.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_problem.h"
#include "src/forms/forms_model.h"
#include "src/model/annot.h"

using namespace ofd_content;

class COFD_FormsWriter {
public:
    explicit COFD_FormsWriter(COFD_DocumentForms& forms)
        : forms_(forms), document_(forms.document_), package_(document_->GetPackage()) {}

    bool Save();
    static std::string SerialiseForm(const COFD_Form& form);
    static std::string SerialisePart(const COFD_DocumentForms& forms);

private:
    // Hands the part to the package for the next flush; false (recorded) when refused.
    bool Store(const std::string& path, const std::string& bytes);

    COFD_DocumentForms& forms_;
    COFD_Document* document_;
    COFD_Package* package_;
};

namespace {

void SetWide(pugi::xml_node e, const char* name, const CCA_WString& text) {
    if (!text.IsEmpty()) SetAttr(e, name, CA_WideToUTF8(text).view());
}

void SetPositive(pugi::xml_node e, const char* name, int32_t value) {
    if (value > 0) SetIntAttr(e, name, value);
}

void WriteFormObject(pugi::xml_node parent, const COFD_FormObject& o) {
    pugi::xml_node e = OFD_AppendElement(parent, "FormObject");
    SetIntAttr(e, "ID", o.id);
    SetWide(e, "Name", o.name);
    SetAttr(e, "Boundary", OFD_FormatBox(o.boundary));
    SetAttr(e, "Type", OFD_FormObjectTypeName(o.type));
    SetWide(e, "Value", o.value);
    if (o.dataListID) SetIntAttr(e, "DataListID", o.dataListID);
    if (o.styleID) SetIntAttr(e, "StyleID", o.styleID);
    if (o.pageID) SetIntAttr(e, "PageID", o.pageID);
    if (o.checked) SetBoolAttr(e, "Checked", true);
    if (o.autoFocus) SetBoolAttr(e, "AutoFocus", true);
    if (!o.readOnly) SetBoolAttr(e, "ReadOnly", false);
    if (o.autoComplete) SetBoolAttr(e, "AutoComplete", true);
    if (o.disabled) SetBoolAttr(e, "Disabled", true);
    if (o.required) SetBoolAttr(e, "Required", true);
    SetPositive(e, "MaxLength", o.maxLength);
    SetPositive(e, "Min", o.min);
    SetPositive(e, "Max", o.max);
    SetPositive(e, "Step", o.step);
    SetWide(e, "PlaceHolder", o.placeHolder);
    SetWide(e, "Creator", o.creator);
    SetWide(e, "LastModDate", o.lastModDate);
    o.Extras().WriteAttributes(e);
    if (const COFD_Actions* actions = o.GetActions(); actions && !actions->IsEmpty())
        COFD_ContentSerialize::WriteActionsInfoToNode(actions, OFD_AppendElement(e, "Actions"));
    COFD_ContentSerialize::CreateXmlNodeFromPageBlock(e, o.GetAppearance(), "Appearance");
    if (!o.parameters.empty() || !o.ParameterExtras().IsEmpty()) {
        pugi::xml_node params = OFD_AppendElement(e, "Parameters");
        o.ParameterExtras().WriteAttributes(params);
        for (const auto& [name, value] : o.parameters) {
            pugi::xml_node p =
                OFD_AppendTextElement(params, "Parameter", quire::UTF8FromLocalText(value).view());
            p.prepend_attribute("Name") = quire::UTF8FromLocalText(name).c_str();
        }
        o.ParameterExtras().WriteChildren(params);
    }
    o.Extras().WriteChildren(e);
}

// A colour item of a font or a border line: "Color" when there is one, then the kept children.
void WriteItemColor(pugi::xml_node e, const COFD_Color* color, const COFD_XmlExtras& extras) {
    if (color) COFD_ContentSerialize::WriteColorInfoToNode(color, OFD_AppendElement(e, "Color"));
    extras.WriteChildren(e);
}

void WriteStyle(pugi::xml_node parent, const COFD_FormStyle& style) {
    pugi::xml_node e = OFD_AppendElement(parent, "Style");
    SetIntAttr(e, "ID", style.GetID());
    style.Extras().WriteAttributes(e);
    if (const COFD_Color* background = style.GetBackground())
        COFD_ContentSerialize::WriteColorInfoToNode(background, OFD_AppendElement(e, "Background"));
    if (const COFD_FormFont* font = style.GetFont()) {
        pugi::xml_node f = OFD_AppendElement(e, "Font");
        SetWide(f, "FontName", font->fontName);
        SetAttr(f, "FontSize", font->fontSize);
        if (font->weight != 400) SetIntAttr(f, "Weight", font->weight);
        if (font->italic) SetBoolAttr(f, "Italic", true);
        font->Extras().WriteAttributes(f);
        WriteItemColor(f, font->GetColor(), font->Extras());
    }
    if (const COFD_FormBorder* border = style.GetBorder()) {
        pugi::xml_node b = OFD_AppendElement(e, "Border");
        border->extras.WriteAttributes(b);
        for (const auto& line : border->lines) {
            pugi::xml_node l = OFD_AppendElement(b, "Line");
            SetAttr(l, "Type", OFD_FormLineSideName(line->type));
            SetAttr(l, "LineType", OFD_FormLineTypeName(line->lineType));
            SetAttr(l, "LineWidth", line->lineWidth);
            line->extras.WriteAttributes(l);
            WriteItemColor(l, line->color.get(), line->extras);
        }
        border->extras.WriteChildren(b);
    }
    style.Extras().WriteChildren(e);
}

void WriteDataList(pugi::xml_node parent, const COFD_FormDataList& list) {
    pugi::xml_node e = OFD_AppendElement(parent, "DataList");
    SetIntAttr(e, "ID", list.id);
    list.kept.WriteAttributes(e);
    for (const COFD_FormOption& option : list.options) {
        if (option.value.IsEmpty() && option.text.IsEmpty() && option.extras.IsEmpty()) continue;
        pugi::xml_node o = OFD_AppendElement(e, "Option");
        SetWide(o, "Value", option.value);
        option.extras.WriteAttributes(o);
        if (!option.text.IsEmpty()) o.text().set(CA_WideToUTF8(option.text).c_str());
        option.extras.WriteChildren(o);
    }
    list.kept.WriteAllChildren(e);
}

uint32_t LargestID(const COFD_DocumentForms& forms) {
    uint32_t id = 0;
    for (int i = 0; i < forms.GetStyleCount(); ++i)
        id = std::max(id, forms.GetStyleAt(i)->GetID());
    for (int f = 0; f < forms.GetFormCount(); ++f) {
        const COFD_Form* form = forms.GetForm(f);
        for (int i = 0; i < form->GetFormObjectCount(); ++i)
            id = std::max(id, form->GetFormObject(i)->id);
    }
    return id;
}

}  // namespace

std::string COFD_FormsWriter::SerialiseForm(const COFD_Form& form) {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, form.root_name_.empty() ? "Form" : form.root_name_);
    SetWide(root, "Name", form.name);
    if (!form.action.IsEmpty()) SetAttr(root, "Action", form.action.view());
    if (!form.enctype.IsEmpty()) SetAttr(root, "Enctype", form.enctype.view());
    if (!form.method.IsEmpty()) SetAttr(root, "Method", form.method.view());
    if (form.autoComplete) SetBoolAttr(root, "AutoComplete", true);
    form.root_kept_.WriteAttributes(root);
    for (const auto& object : form.objects_)
        WriteFormObject(root, *object);
    form.root_kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

std::string COFD_FormsWriter::SerialisePart(const COFD_DocumentForms& forms) {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, forms.root_name_.empty() ? "Forms" : forms.root_name_);
    forms.root_kept_.WriteAttributes(root);
    const std::string dir = OFD_PartDir(forms.location_);
    for (const auto& form : forms.forms_) {
        pugi::xml_node e = OFD_AppendElement(root, "Form");
        SetIntAttr(e, "ID", form->id_);
        // A location in use is written normalised; one that was refused stays as it was.
        SetAttr(e, "BaseLoc",
                form->location_.empty() ? form->base_loc_ : OFD_RelativeLoc(dir, form->location_));
        form->entry_kept_.WriteAttributes(e);
        form->entry_kept_.WriteAllChildren(e);
    }
    for (const auto& list : forms.data_lists_)
        WriteDataList(root, *list);
    for (const auto& style : forms.styles_)
        WriteStyle(root, *style);
    forms.root_kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

bool COFD_DocumentForms::Save() {
    if (!loaded_ || !document_ || !document_->GetPackage()) return !IsModified();
    return COFD_FormsWriter(*this).Save();
}

bool COFD_FormsWriter::Save() {
    bool ok = true;
    for (const auto& form : forms_.forms_) {
        if (!form->IsModified() || !form->HasContent()) continue;
        if (Store(form->location_, SerialiseForm(*form)))
            form->SetModified(false);
        else
            ok = false;
    }
    if (forms_.modified_) {
        // Data lists, styles and what was kept unread keep the part even without a form.
        const bool empty = forms_.forms_.empty() && forms_.data_lists_.empty() &&
                           forms_.styles_.empty() && forms_.root_kept_.IsEmpty();
        if (empty) {
            package_->RemoveStream(nullptr, "/" + forms_.location_, 0);
            forms_.modified_ = false;
        } else if (Store(forms_.location_, SerialisePart(forms_))) {
            forms_.modified_ = false;
        } else {
            ok = false;
        }
    }
    document_->NoteIDsWritten(LargestID(forms_));
    return ok;
}

bool COFD_FormsWriter::Store(const std::string& path, const std::string& bytes) {
    // A part the package could not read back would lose the forms on the next open.
    const uint64_t limit = CA_GetLimit(CA_Limit::ZipEntrySize);
    if (bytes.size() > limit) {
        package_->AddProblem(OFD_Problem::kUnreadablePart, path,
                             "not saved: " + std::to_string(bytes.size()) +
                                 " bytes is more than the zip entry size limit of " +
                                 std::to_string(limit));
        return false;
    }
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReader(
        reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()), 0));
    if (!reader || !package_->SetRawStream(nullptr, "/" + path, reader.get(), 0, 0, 0, 8)) {
        package_->AddProblem(OFD_Problem::kUnreadablePart, path,
                             "not saved: the package refused it");
        return false;
    }
    return true;
}
