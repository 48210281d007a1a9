// Reading the forms part and the form files it names into the forms model. Nothing here stops
// on a bad part: each problem is recorded on the package with the part it came from, and what
// could not be read is kept as it was, so that a save writes it back.
#include <algorithm>
#include <set>
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_xml.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/content/ofd_content_util.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_problem.h"
#include "src/forms/forms_locations.h"
#include "src/forms/forms_model.h"
#include "src/model/annot.h"

using namespace ofd_content;

// Load first reads the forms part, filling the model with form entries, data lists and styles, and
// then opens the file of each form that has a location. Every part that gets past the root checks
// has a context of its own, which gathers the part's problems and IDs while the Read methods run
// and is handed on by Finish. What the parts share is the forms model, the entry limit and the set
// of taken paths. Attributes and elements that a Read method has no field for go into the kept
// nodes or extras of the item they belong to.
class COFD_FormsReader {
public:
    explicit COFD_FormsReader(COFD_DocumentForms& forms)
        : forms_(forms), document_(forms.document_), package_(document_->GetPackage()) {}

    // Returns 1 once the forms part itself has been read, even if some form files could not be;
    // their problems are on the package. Returns 0 if the part does not load, has no root or turns
    // out to be another standard part.
    int Load();

private:
    void ReadPartRoot(const pugi::xml_node& root, COFD_ContentContext& ctx);
    void ReadFormEntry(const pugi::xml_node& node, COFD_ContentContext& ctx);
    void ReadFormFile(COFD_Form& form);
    void ReadFormObject(const pugi::xml_node& node, COFD_FormObject& object,
                        COFD_ContentContext& ctx);
    std::unique_ptr<COFD_FormDataList> ReadDataList(const pugi::xml_node& node,
                                                    COFD_ContentContext& ctx);
    std::unique_ptr<COFD_FormStyle> ReadStyle(const pugi::xml_node& node, COFD_ContentContext& ctx);
    std::unique_ptr<COFD_FormFont> ReadFont(const pugi::xml_node& node, COFD_ContentContext& ctx);
    std::unique_ptr<COFD_FormBorder> ReadBorder(const pugi::xml_node& node,
                                                COFD_ContentContext& ctx);
    // A root outside the standard's namespace, or bound to another prefix, is recorded and
    // read all the same.
    void CheckNamespace(const pugi::xml_node& root, const std::string& part);
    // Hands the problems of a part's parse to the package, and its IDs to the document.
    void Finish(COFD_ContentContext& ctx);
    void NoteID(uint32_t id, const char* what, COFD_ContentContext& ctx);

    COFD_DocumentForms& forms_;
    COFD_Document* document_;
    COFD_Package* package_;
    // Applied to each collection separately: the entries of the forms part taken together, the
    // objects of one form file, the options of one data list and the lines of one border.
    size_t limit_ = static_cast<size_t>(CA_GetLimit(CA_Limit::FormEntries));
    std::set<std::string> form_files_;  // folded full paths taken by a form
};

int COFD_DocumentForms::Load() {
    if (loaded_) return 1;
    if (!document_ || !document_->GetPackage()) return 0;
    // Set before the reading starts, so a later call does not read again and record the same
    // problems twice. A call made without a document or package returns earlier and leaves it
    // clear, so loading can still happen later.
    loaded_ = true;
    if (location_.empty()) return 0;
    return COFD_FormsReader(*this).Load();
}

int COFD_FormsReader::Load() {
    const std::string& path = forms_.location_;
    // The slash is added just for this lookup; problems and contexts carry the path without it.
    std::unique_ptr<CCA_XMLDoc> doc = package_->LoadXMLDoc(nullptr, "/" + path, 0);
    if (!doc) return 0;
    const pugi::xml_node root = doc->Pugi().document_element();
    if (!root) {
        package_->AddProblem(OFD_Problem::kMalformedPart, path, "the forms part has no root");
        return 0;
    }
    // Checked before anything is stored, so a location that points at another of the document's
    // parts leaves the forms model empty.
    if (const char* kind = OFD_StandardPartKind(OFD_LocalName(root))) {
        package_->AddProblem(OFD_Problem::kBadLocation, path,
                             std::string("the forms part is the document's ") + kind +
                                 " part; the forms are not read");
        return 0;
    }
    CheckNamespace(root, path);
    COFD_ContentContext ctx;
    ctx.partPath = path;
    ctx.document = document_;
    // The forms part takes its own path before any entry is read, so the set handed over with the
    // first BaseLoc already holds it.
    form_files_.insert(OFD_FoldCase(path));
    ReadPartRoot(root, ctx);
    Finish(ctx);
    // Done after the whole forms part is read and finished, when every entry has its location. A
    // form without one keeps its entry but gets no objects.
    for (const auto& form : forms_.forms_)
        if (!form->location_.empty()) ReadFormFile(*form);
    return 1;
}

// Sorts the root's children in document order. Forms, data lists and styles count against one
// shared limit: with a limit of 3 and the children Form, Style, Form, DataList, the data list is
// kept unread and skipped becomes 1.
void COFD_FormsReader::ReadPartRoot(const pugi::xml_node& root, COFD_ContentContext& ctx) {
    forms_.root_name_ = std::string(OFD_LocalName(root));
    for (const pugi::xml_attribute& a : root.attributes())
        forms_.root_kept_.KeepAttribute(a, root);
    size_t entries = 0, skipped = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        const bool known =
            OFD_NameIs(c, "Form") || OFD_NameIs(c, "DataList") || OFD_NameIs(c, "Style");
        // Unknown nodes are kept without using up the limit; known ones past it are kept as well,
        // but are also counted for the report below.
        if (!known || entries >= limit_) {
            if (known) ++skipped;
            forms_.root_kept_.KeepChild(c);
            continue;
        }
        ++entries;
        if (OFD_NameIs(c, "Form")) {
            ReadFormEntry(c, ctx);
        } else if (OFD_NameIs(c, "DataList")) {
            forms_.data_lists_.push_back(ReadDataList(c, ctx));
        } else {
            forms_.styles_.push_back(ReadStyle(c, ctx));
        }
    }
    if (skipped)
        ctx.Report(std::to_string(skipped) +
                   " form, data list or style entries past the limit of " + std::to_string(limit_) +
                   " kept unread");
}

// Reads just the entry in the forms part; the file it names is opened later by ReadFormFile. No
// child of the entry is interpreted, so all of them are kept.
void COFD_FormsReader::ReadFormEntry(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    uint32_t id = 0;
    std::string baseLoc;
    // Gathered in a local because the form can be built only once its ID and location are known,
    // which is after all attributes have been seen.
    COFD_KeptNodes kept;
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view n = OFD_LocalName(a);
        if (n == "ID")
            ReadUInt(a, id, ctx);
        else if (n == "BaseLoc")
            baseLoc = a.value();
        else
            kept.KeepAttribute(a, node);
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        kept.KeepChild(c);
    std::string refused;
    // The location is worked out from the forms part's path, the BaseLoc text and the paths
    // already taken. A refusal is recorded but does not drop the form: it is still added, so its
    // entry and its BaseLoc text survive.
    std::string location = OFD_FormFileLocation(forms_.location_, baseLoc, form_files_, refused);
    if (!refused.empty())
        package_->AddProblem(OFD_Problem::kBadLocation, forms_.location_,
                             "form " + std::to_string(id) + ": " + refused);
    // Stored with its case folded, so that a later path differing only in case meets the same
    // entry. This has to come before the form is built, because the location is moved into it.
    if (!location.empty()) form_files_.insert(OFD_FoldCase(location));
    auto form = std::make_unique<COFD_Form>(&forms_, id, std::move(location), std::move(baseLoc));
    form->entry_kept_ = std::move(kept);
    forms_.forms_.push_back(std::move(form));
}

// Fills a form from its own file. Each early return leaves the form with what its entry gave it
// and does not set has_content_.
void COFD_FormsReader::ReadFormFile(COFD_Form& form) {
    const std::string& path = form.location_;
    std::unique_ptr<CCA_XMLDoc> doc = package_->LoadXMLDoc(nullptr, "/" + path, 0);
    if (!doc) return;  // recorded by the package
    const pugi::xml_node root = doc->Pugi().document_element();
    if (!root) return;
    if (const char* kind = OFD_StandardPartKind(OFD_LocalName(root))) {
        // Writing form objects there would overwrite that part.
        package_->AddProblem(OFD_Problem::kBadLocation, path,
                             std::string("a form names the document's ") + kind +
                                 " part as its file; the form is not read");
        return;
    }
    CheckNamespace(root, path);
    COFD_ContentContext ctx;
    ctx.partPath = path;
    ctx.document = document_;
    form.root_name_ = std::string(OFD_LocalName(root));
    for (const pugi::xml_attribute& a : root.attributes()) {
        const std::string_view n = OFD_LocalName(a);
        if (n == "Name")
            form.name = CA_UTF8ToWide(a.value());
        else if (n == "Action")
            form.action = a.value();
        else if (n == "Enctype")
            form.enctype = a.value();
        else if (n == "Method")
            form.method = a.value();
        else if (n == "AutoComplete")
            ReadBool(a, form.autoComplete, ctx);
        else
            form.root_kept_.KeepAttribute(a, root);
    }
    size_t skipped = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        // The limit is compared with the objects already stored, so other nodes between them do
        // not count towards it.
        if (!OFD_NameIs(c, "FormObject") || form.objects_.size() >= limit_) {
            if (OFD_NameIs(c, "FormObject")) ++skipped;
            form.root_kept_.KeepChild(c);
            continue;
        }
        auto object = std::make_unique<COFD_FormObject>();
        ReadFormObject(c, *object, ctx);
        // The forms are held by unique_ptr, so this address stays good when the list of forms
        // grows.
        object->owner_ = &form;
        form.objects_.push_back(std::move(object));
    }
    if (skipped)
        ctx.Report(std::to_string(skipped) + " form object(s) past the limit of " +
                   std::to_string(limit_) + " kept unread");
    // Reached only when the file was loaded and its root accepted. A file without a single form
    // object still counts as having content.
    form.has_content_ = true;
    Finish(ctx);
}

// Attributes come first, in any order, then the ID is noted, then the children are read. The order
// matters for the ID, which may be the last attribute.
void COFD_FormsReader::ReadFormObject(const pugi::xml_node& node, COFD_FormObject& o,
                                      COFD_ContentContext& ctx) {
    // This must come before the loop, so that a ReadOnly attribute can replace it; set afterwards,
    // it would override what the file says.
    o.readOnly = true;  // what an absent "ReadOnly" means
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view n = OFD_LocalName(a);
        const auto wide = [&] { return CA_UTF8ToWide(a.value()); };
        if (n == "ID") {
            ReadUInt(a, o.id, ctx);
        } else if (n == "Name") {
            o.name = wide();
        } else if (n == "Boundary") {
            if (!OFD_ParseBox(a.value(), o.boundary)) ReportBadValue(ctx, a, "a box");
        } else if (n == "Type") {
            o.type = OFD_FormObjectTypeCode(a.value());
            // Code 0 stands both for Text and for a name that was not recognised, so the name
            // itself is compared, ignoring case. "text" is accepted silently, while an unknown
            // name is read as Text and reported.
            if (o.type == 0 && CCA_String(a.value()).CompareNoCase("Text") != 0)
                ReportBadValue(ctx, a, "a form object type; read as Text");
        } else if (n == "Value") {
            o.value = wide();
        } else if (n == "DataListID") {
            ReadUInt(a, o.dataListID, ctx);
        } else if (n == "StyleID") {
            ReadUInt(a, o.styleID, ctx);
        } else if (n == "PageID") {
            ReadUInt(a, o.pageID, ctx);
        } else if (n == "Checked") {
            ReadBool(a, o.checked, ctx);
        } else if (n == "AutoFocus") {
            ReadBool(a, o.autoFocus, ctx);
        } else if (n == "ReadOnly") {
            ReadBool(a, o.readOnly, ctx);
        } else if (n == "AutoComplete") {
            ReadBool(a, o.autoComplete, ctx);
        } else if (n == "Disabled") {
            ReadBool(a, o.disabled, ctx);
        } else if (n == "Required") {
            ReadBool(a, o.required, ctx);
        } else if (n == "MaxLength") {
            ReadInt(a, o.maxLength, ctx);
        } else if (n == "Min") {
            ReadInt(a, o.min, ctx);
        } else if (n == "Max") {
            ReadInt(a, o.max, ctx);
        } else if (n == "Step") {
            ReadInt(a, o.step, ctx);
        } else if (n == "PlaceHolder") {
            o.placeHolder = wide();
        } else if (n == "Creator") {
            o.creator = wide();
        } else if (n == "LastModDate") {
            o.lastModDate = wide();
        } else {
            o.extras_.KeepAttribute(a, node);
        }
    }
    NoteID(o.id, "form object", ctx);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        // The first Actions element is read. A second one fails the test for an empty actions_ and
        // falls through to the last branch, where it is kept unread; Appearance works the same
        // way.
        if (OFD_NameIs(c, "Actions") && !o.actions_) {
            o.actions_ = std::make_unique<COFD_Actions>();
            o.actions_->Load(c, ctx);
        } else if (OFD_NameIs(c, "Appearance") && !o.appearance_) {
            auto block = std::make_unique<COFD_PageBlock>(document_, false);
            block->Load(c, ctx, false);
            // The block ends up with ID 0 whatever its element carries. The call follows Load so
            // that loading cannot put another value in its place.
            block->SetID(0);
            o.appearance_ = std::move(block);
        } else if (OFD_NameIs(c, "Parameters")) {
            // Several Parameters elements feed the same collection, so the names are merged across
            // them. If a name comes twice, first with "1" and then with "2", the value is "2".
            for (const pugi::xml_attribute& a : c.attributes())
                o.parameter_extras_.KeepAttribute(a, c);
            for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) {
                const pugi::xml_attribute name = OFD_Attr(p, "Name");
                // The test is for the presence of Name, so an empty Name still counts. A Parameter
                // without one is kept with the other unread elements.
                if (OFD_NameIs(p, "Parameter") && name)
                    o.parameters[quire::LocalFromUTF8Text(name.value())] =
                        quire::LocalFromUTF8Text(OFD_Text(p));
                else if (p.type() == pugi::node_element)
                    o.parameter_extras_.KeepChild(p);
            }
        } else {
            o.extras_.KeepChild(c);
        }
    }
}

// Reads the list's ID and its options in document order. Nodes other than Option, and options past
// the limit, are kept on the list; only the latter are counted and reported.
std::unique_ptr<COFD_FormDataList> COFD_FormsReader::ReadDataList(const pugi::xml_node& node,
                                                                  COFD_ContentContext& ctx) {
    auto list = std::make_unique<COFD_FormDataList>();
    for (const pugi::xml_attribute& a : node.attributes()) {
        if (OFD_LocalName(a) == "ID")
            ReadUInt(a, list->id, ctx);
        else
            list->kept.KeepAttribute(a, node);
    }
    size_t skipped = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (!OFD_NameIs(c, "Option") || list->options.size() >= limit_) {
            if (OFD_NameIs(c, "Option")) ++skipped;
            list->kept.KeepChild(c);
            continue;
        }
        COFD_FormOption option;
        for (const pugi::xml_attribute& a : c.attributes()) {
            if (OFD_LocalName(a) == "Value")
                option.value = CA_UTF8ToWide(a.value());
            else
                option.extras.KeepAttribute(a, c);
        }
        std::string scratch;
        option.text = CA_UTF8ToWide(OFD_CharacterData(c, scratch));
        // The character data is already in option.text, so only child elements are kept here;
        // keeping the text nodes too would hold the same words twice.
        for (pugi::xml_node e = c.first_child(); e; e = e.next_sibling())
            if (e.type() == pugi::node_element) option.extras.KeepChild(e);
        list->options.push_back(std::move(option));
    }
    if (skipped)
        ctx.Report("data list " + std::to_string(list->id) + ": " + std::to_string(skipped) +
                   " option(s) past the limit of " + std::to_string(limit_) + " kept unread");
    return list;
}

// The style starts with ID 0 and gets another only if its ID attribute can be read. Background,
// Font and Border are each read once; a repeated one is kept unread with the unknown children.
std::unique_ptr<COFD_FormStyle> COFD_FormsReader::ReadStyle(const pugi::xml_node& node,
                                                            COFD_ContentContext& ctx) {
    auto style = std::make_unique<COFD_FormStyle>(&forms_, 0);
    for (const pugi::xml_attribute& a : node.attributes()) {
        if (OFD_LocalName(a) == "ID") {
            // Read into a local first, so that a value that does not parse leaves the style's ID
            // at 0, which NoteID ignores.
            uint32_t id = 0;
            if (ReadUInt(a, id, ctx)) style->id_ = id;
        } else {
            style->extras_.KeepAttribute(a, node);
        }
    }
    NoteID(style->id_, "style", ctx);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (OFD_NameIs(c, "Background") && !style->background_) {
            style->background_ = std::make_unique<COFD_Color>();
            style->background_->Load(c, ctx);
        } else if (OFD_NameIs(c, "Font") && !style->font_) {
            style->font_ = ReadFont(c, ctx);
        } else if (OFD_NameIs(c, "Border") && !style->border_) {
            style->border_ = ReadBorder(c, ctx);
        } else {
            style->extras_.KeepChild(c);
        }
    }
    return style;
}

namespace {

// The colour of a font or a border line: its "Color" child, black without one.
std::unique_ptr<COFD_Color> ReadItemColor(const pugi::xml_node& node, COFD_XmlExtras& extras,
                                          COFD_ContentContext& ctx) {
    // The first Color child is used, and every other child goes into the caller's extras. ReadFont
    // and ReadBorder rely on this and do not walk those children themselves.
    std::unique_ptr<COFD_Color> color;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (OFD_NameIs(c, "Color") && !color) {
            color = std::make_unique<COFD_Color>();
            color->Load(c, ctx);
        } else {
            extras.KeepChild(c);
        }
    }
    return color ? std::move(color) : COFD_Color::Black();
}

}  // namespace

std::unique_ptr<COFD_FormFont> COFD_FormsReader::ReadFont(const pugi::xml_node& node,
                                                          COFD_ContentContext& ctx) {
    auto font = std::make_unique<COFD_FormFont>();
    // Put in before the attributes are read, so a FontSize in the file replaces it.
    font->fontSize = 1.0f;  // what an absent "FontSize" means
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view n = OFD_LocalName(a);
        if (n == "FontName")
            font->fontName = CA_UTF8ToWide(a.value());
        else if (n == "FontSize")
            ReadFloat(a, font->fontSize, ctx);
        else if (n == "Weight")
            ReadInt(a, font->weight, ctx);
        else if (n == "Italic")
            ReadBool(a, font->italic, ctx);
        else
            font->Extras().KeepAttribute(a, node);
    }
    // This call also deals with the font's remaining children, which it keeps in the font's
    // extras.
    font->color_ = ReadItemColor(node, font->Extras(), ctx);
    font->SetOwner(&forms_);
    return font;
}

// A border has no attributes that are interpreted, so all of them are kept. Its content is the
// Line children; other nodes and lines past the limit go into the extras unread.
std::unique_ptr<COFD_FormBorder> COFD_FormsReader::ReadBorder(const pugi::xml_node& node,
                                                              COFD_ContentContext& ctx) {
    auto border = std::make_unique<COFD_FormBorder>();
    for (const pugi::xml_attribute& a : node.attributes())
        border->extras.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (!OFD_NameIs(c, "Line") || border->lines.size() >= limit_) {
            border->extras.KeepChild(c);
            continue;
        }
        auto line = std::make_unique<COFD_FormBorderLine>();
        for (const pugi::xml_attribute& a : c.attributes()) {
            const std::string_view n = OFD_LocalName(a);
            if (n == "Type")
                line->type = OFD_FormLineSideCode(a.value());
            else if (n == "LineType")
                line->lineType = OFD_FormLineTypeCode(a.value());
            else if (n == "LineWidth")
                ReadFloat(a, line->lineWidth, ctx);
            else
                line->extras.KeepAttribute(a, c);
        }
        // Each line gets a colour object of its own, and its children other than the colour are
        // kept with that line, not with the border.
        line->color = ReadItemColor(c, line->extras, ctx);
        border->lines.push_back(std::move(line));
    }
    return border;
}

// Splits the root's name at the colon to find which declaration to look up: "ofd:X" gives the
// prefix "ofd" and the attribute "xmlns:ofd", while a plain "X" gives an empty prefix and "xmlns".
// Both prefix and namespace must match, so a root using the right namespace as its default is
// still recorded.
void COFD_FormsReader::CheckNamespace(const pugi::xml_node& root, const std::string& part) {
    const std::string_view qname = root.name();
    const size_t colon = qname.find(':');
    const std::string prefix(colon == std::string_view::npos ? "" : qname.substr(0, colon));
    const std::string declaration = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    // Looking at the root's own attributes is enough, since the document element has no ancestor
    // that could declare the prefix. A missing declaration gives an empty string here, which is
    // recorded as a mismatch.
    const std::string_view uri = root.attribute(declaration.c_str()).value();
    if (prefix == OFD_kPrefix && uri == OFD_kNamespace) return;
    package_->AddProblem(OFD_Problem::kNamespace, part,
                         "the root is not \"ofd:\" in the standard's namespace; read all the same");
}

// Used for form objects and styles. Since each part has its own context, an ID is compared only
// with those of the same part: 5 on two objects in one form file is reported here, 5 in two
// different form files is not.
void COFD_FormsReader::NoteID(uint32_t id, const char* what, COFD_ContentContext& ctx) {
    // Zero means that there is no ID, so several items without one are not taken for duplicates.
    if (id == 0) return;
    ctx.maxID = std::max(ctx.maxID, id);
    if (!ctx.seenIDs.insert(id).second)
        ctx.Report(std::string(what) + " ID " + std::to_string(id) + " is used twice");
}

// Called last for each part. Problems are held in the context until now, so one reported after
// this call would be lost with the context.
void COFD_FormsReader::Finish(COFD_ContentContext& ctx) {
    for (const COFD_ContentProblem& p : ctx.problems)
        package_->AddProblem(OFD_Problem::kBadValue, p.part, p.what, false);
    document_->NoteParsedContent(ctx, ctx.partPath);
}
