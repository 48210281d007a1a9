/*
 * Reads an annotation element into a model object and writes it back as an "Annot" element, so
 * that a load followed by a save keeps what the model does not understand. Load sorts attributes
 * and children into fields and hands the rest to two stores, one for the annotation and one for
 * its Parameters element; Write emits the fields first and the stores after them. Bad input does
 * not stop a load: it is reported to the context, and a type name or flag that cannot be read is
 * written back as it stood. Remark, creator and date are wide strings in memory, parameters are in
 * the local code page, and the part is UTF-8.
 */
#include "platform/ofd/ofd_annotation.h"

#include <algorithm>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/content/ofd_content_util.h"
#include "platform/ofd/ofd_number.h"

namespace {

// A type code is the index here plus one: "Link" is 1 and "Pencil" is 12. The order therefore
// fixes the codes, and the two lookups below carry the count 12 themselves, so a new name means
// changing them too.
constexpr const char* kTypeNames[] = {"Link",      "Path",      "Highlight",    "Stamp",
                                      "Watermark", "Underline", "Strikeout",    "Squiggly",
                                      "PreSeal",   "Seal",      "SignaturePen", "Pencil"};

// Parameters cross into the part as UTF-8; a text the local code page cannot hold comes back
// as it was rather than empty.
CCA_String ToLocal(std::string_view utf8) {
    std::string out;
    return CA_UTF8ToLocal(utf8, out) ? CCA_String(std::move(out)) : CCA_String(utf8);
}
// The way back for ToLocal, with the same fallback: text that cannot be converted goes out byte
// for byte.
std::string FromLocal(const CCA_String& local) {
    std::string out;
    return CA_LocalToUTF8(local.view(), out) ? out : local.str();
}

}  // namespace

// Null for a code outside 1 to 12, including the 0 that stands for an unknown name; Create relies
// on this to refuse a type.
const char* OFD_AnnotTypeName(int code) {
    return code >= 1 && code <= 12 ? kTypeNames[code - 1] : nullptr;
}

// Case is ignored, so "highlight" gives 3 just as "Highlight" does; a name not in the table gives
// 0.
int OFD_AnnotTypeCode(std::string_view name) {
    for (int i = 0; i < 12; ++i)
        if (CCA_String(name).CompareNoCase(kTypeNames[i]) == 0) return i + 1;
    return 0;
}

COFD_Annotation::COFD_Annotation(COFD_Document* document, int type, bool runtime)
    : document_(document), type_(type), runtime_(runtime) {
    // A code without a name leaves the type name empty.
    if (const char* name = OFD_AnnotTypeName(type)) type_name_ = name;
}

// Written by hand because the appearance is held by a unique_ptr. A field added to the class must
// be added here as well, or Clone loses it. The copy keeps the same ID and points to the same
// document.
COFD_Annotation::COFD_Annotation(const COFD_Annotation& o)
    : document_(o.document_),
      id_(o.id_),
      type_(o.type_),
      type_name_(o.type_name_),
      runtime_(o.runtime_),
      creator_(o.creator_),
      last_mod_date_(o.last_mod_date_),
      remark_(o.remark_),
      vertices_(o.vertices_),
      has_creator_(o.has_creator_),
      has_date_(o.has_date_),
      has_remark_(o.has_remark_),
      subtype_(o.subtype_),
      visible_(o.visible_),
      print_(o.print_),
      no_zoom_(o.no_zoom_),
      no_rotate_(o.no_rotate_),
      read_only_(o.read_only_),
      boundary_(o.boundary_),
      seal_clip_(o.seal_clip_),
      parameters_(o.parameters_),
      parameters_kept_(o.parameters_kept_),
      has_parameters_(o.has_parameters_),
      anno_reference_(o.anno_reference_),
      kept_(o.kept_) {
    if (o.appearance_) appearance_ = std::make_unique<COFD_PageBlock>(*o.appearance_);
}

COFD_Annotation::~COFD_Annotation() = default;

std::unique_ptr<COFD_Annotation> COFD_Annotation::Create(COFD_Document* document, int type,
                                                         bool runtime) {
    if (!OFD_AnnotTypeName(type)) return nullptr;
    return std::make_unique<COFD_Annotation>(document, type, runtime);
}

std::unique_ptr<COFD_Annotation> COFD_Annotation::Clone() const {
    return std::make_unique<COFD_Annotation>(*this);
}

// The flag is never lowered here: emptying a remark that was present still writes an empty Remark
// element, while setting an empty one on an annotation that had none writes nothing.
void COFD_Annotation::SetRemark(const CCA_WString& remark) {
    remark_ = remark;
    has_remark_ = has_remark_ || !remark.IsEmpty();
}

// Takes ownership and replaces the old block; null leaves the annotation without one. The boundary
// is not taken from the block as Load does, and Write puts the annotation's own boundary on the
// element.
void COFD_Annotation::SetAppearance(std::unique_ptr<COFD_PageBlock> block) {
    appearance_ = std::move(block);
}

CCA_String COFD_Annotation::GetParameter(const CCA_String& name) const {
    return parameters_.GetValue(name);
}

void COFD_Annotation::SetParameter(const CCA_String& name, const CCA_String& value) {
    parameters_.SetAt(name, value);
}

bool COFD_Annotation::RemoveParameter(const CCA_String& name) {
    return parameters_.RemoveKey(name);
}

// A readable value is marked as written, so that it is saved even when it equals the default. An
// unreadable one leaves the value alone and keeps the raw text, which WriteFlag then prefers.
void COFD_Annotation::ReadFlag(const pugi::xml_attribute& a, Flag& flag, COFD_ContentContext& ctx) {
    bool value = false;
    if (OFD_ParseBool(a.value(), value)) {
        flag.value = value ? 1 : 0;
        flag.written = true;
        return;
    }
    ofd_content::ReportBadValue(ctx, a, "boolean");
    flag.unread = a.value();
}

void COFD_Annotation::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    bool haveID = false;
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view n = OFD_LocalName(a);
        // The first ID counts; a second one falls through to the kept attributes.
        if (n == "ID" && !haveID) {
            haveID = true;
            if (!OFD_ParseUInt(a.value(), id_) || id_ == 0) {
                // Zero means no usable ID: both "0" and text that is not a number end up here.
                id_ = 0;
                ofd_content::ReportBadValue(ctx, a, "annotation ID");
            }
        } else if (n == "Type") {
            // The spelling is stored as read and is what Write emits, so an unknown type survives
            // a save although its code is 0.
            type_name_ = a.value();
            type_ = OFD_AnnotTypeCode(type_name_);
            if (type_ == 0) ofd_content::ReportBadValue(ctx, a, "annotation type");
        } else if (n == "Creator") {
            creator_ = CA_UTF8ToWide(a.value());
            has_creator_ = true;
        } else if (n == "LastModDate") {
            last_mod_date_ = CA_UTF8ToWide(a.value());
            has_date_ = true;
        } else if (n == "Subtype") {
            subtype_ = a.value();
        } else if (n == "Visible") {
            ReadFlag(a, visible_, ctx);
        } else if (n == "Print") {
            ReadFlag(a, print_, ctx);
        } else if (n == "NoZoom") {
            ReadFlag(a, no_zoom_, ctx);
        } else if (n == "NoRotate") {
            ReadFlag(a, no_rotate_, ctx);
        } else if (n == "ReadOnly") {
            ReadFlag(a, read_only_, ctx);
        } else {
            kept_.KeepAttribute(a, node);
        }
    }
    if (!haveID) ctx.Report("an annotation without an ID is kept with ID 0");
    if (type_name_.empty()) ctx.Report("an annotation without a Type is kept without one");
    // ID 0 is left out of the bookkeeping, so several annotations without an ID are not reported
    // as duplicates of each other. A real duplicate is reported but keeps its number.
    if (id_ != 0) {
        ctx.maxID = std::max(ctx.maxID, id_);
        if (!ctx.seenIDs.insert(id_).second)
            ctx.Report("annotation ID " + std::to_string(id_) + " is used twice");
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        // Comments, stray text and the like directly under the annotation are kept too.
        if (c.type() != pugi::node_element) {
            kept_.KeepChild(c);
            continue;
        }
        // The first Remark, Parameters and Appearance are read into the model; a further one fails
        // its test and is kept whole by the last branch.
        if (OFD_NameIs(c, "Remark") && !has_remark_) {
            remark_ = CA_UTF8ToWide(c.text().get());
            has_remark_ = true;
        } else if (OFD_NameIs(c, "Parameters") && !has_parameters_) {
            has_parameters_ = true;
            for (const pugi::xml_attribute& a : c.attributes())
                parameters_kept_.KeepAttribute(a, c);
            for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) {
                const pugi::xml_attribute name = OFD_Attr(p, "Name");
                // A Parameter without a Name has no key to be stored under, so it is kept as an
                // unknown element.
                if (OFD_NameIs(p, "Parameter") && name) {
                    // A repeated name: the last value holds, as in a map.
                    parameters_.SetAt(ToLocal(name.value()), ToLocal(p.text().get()));
                } else if (p.type() == pugi::node_element) {
                    parameters_kept_.KeepChild(p);
                }
            }
        } else if (OFD_NameIs(c, "Appearance") && !appearance_) {
            auto block = std::make_unique<COFD_PageBlock>(document_, runtime_);
            block->Load(c, ctx, false);
            // From here on the annotation's copy of the boundary is the one that Write uses.
            boundary_ = block->GetBoundary();
            appearance_ = std::move(block);
        } else {
            kept_.KeepChild(c);
        }
    }
}

// Raw unreadable text goes first, then a value that was read or differs from its fallback. With a
// fallback of 1, an untouched flag writes nothing, one set to 0 writes "false", and one read as
// "true" writes "true" again.
void COFD_Annotation::WriteFlag(pugi::xml_node node, const char* name, const Flag& flag) {
    if (!flag.unread.empty())
        node.append_attribute(name) = flag.unread.c_str();
    else if (flag.written || flag.value != flag.fallback)
        node.append_attribute(name) = flag.value ? "true" : "false";
}

void COFD_Annotation::Write(pugi::xml_node parent) const {
    pugi::xml_node e = OFD_AppendElement(parent, "Annot");
    e.append_attribute("ID") = id_;
    e.append_attribute("Type") = type_name_.c_str();
    // Creator and LastModDate are required; a date the file lacked stays absent rather than
    // be made up.
    e.append_attribute("Creator") = CA_WideToUTF8(creator_).c_str();
    if (has_date_ || !last_mod_date_.IsEmpty())
        e.append_attribute("LastModDate") = CA_WideToUTF8(last_mod_date_).c_str();
    WriteFlag(e, "Visible", visible_);
    if (!subtype_.IsEmpty()) e.append_attribute("Subtype") = subtype_.c_str();
    WriteFlag(e, "Print", print_);
    WriteFlag(e, "NoZoom", no_zoom_);
    WriteFlag(e, "NoRotate", no_rotate_);
    WriteFlag(e, "ReadOnly", read_only_);
    // Must follow the model's attributes: names already on the element are skipped, so a kept
    // attribute cannot replace a value written above.
    kept_.WriteAttributes(e);
    if (has_remark_ || !remark_.IsEmpty())
        OFD_AppendTextElement(e, "Remark", CA_WideToUTF8(remark_).view());
    // Kept attributes or children alone are enough to bring the element back, even with no named
    // parameter left.
    if (!parameters_.IsEmpty() || !parameters_kept_.IsEmpty()) {
        pugi::xml_node params = OFD_AppendElement(e, "Parameters");
        parameters_kept_.WriteAttributes(params);
        parameters_.ForEach([&](const CCA_String& name, const CCA_String& value) {
            pugi::xml_node p = OFD_AppendTextElement(params, "Parameter", FromLocal(value));
            p.prepend_attribute("Name") = FromLocal(name).c_str();
        });
        parameters_kept_.WriteChildren(params);
    }
    // The schema requires an appearance; its Boundary is the annotation's.
    pugi::xml_node appearance = OFD_AppendElement(e, "Appearance");
    // Without a block the element is still written, holding just the boundary.
    if (appearance_) appearance_->Write(appearance, false);
    // The block may have written a Boundary already; it is overwritten rather than added twice, so
    // a boundary changed on the annotation wins over the block's.
    pugi::xml_attribute boundary = appearance.attribute("Boundary");
    if (!boundary) boundary = appearance.prepend_attribute("Boundary");
    boundary = OFD_FormatBox(boundary_).c_str();
    // Kept children come last, so a comment that stood before Remark in the source follows
    // Appearance after a save.
    kept_.WriteChildren(e);
}
