/*
 * Reads, edits and writes the list of a document's custom tags and the XML file behind each tag.
 * The list is loaded once, and a tag's file is loaded only when its root item or an element name
 * is needed. Two kinds of change are tracked apart: the list has its own flag, and each tag has
 * one for its file, so a flush writes just the parts that changed. Attributes and elements the
 * code does not know are set aside on reading and written back. Load has to run before tags are
 * counted or fetched, while adding and removing call it themselves.
 */
#include "platform/ofd/ofd_custom_tags.h"

#include "platform/base/ca_convert.h"
#include "platform/base/ca_xml_node.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_problem.h"

// ---------------------------------------------------------------------------------------------
// COFD_CustomTag

COFD_CustomTag::COFD_CustomTag(COFD_CustomTags* owner) : owner_(owner) {}
COFD_CustomTag::~COFD_CustomTag() = default;

COFD_Document* COFD_CustomTag::GetDocument() const {
    return owner_ ? owner_->GetDocument() : nullptr;
}

// Attributes are noted as present apart from their values, so that Write can tell an empty one
// from a missing one. The first location with text is used; a further element of that name goes to
// the kept nodes and is written back from there.
void COFD_CustomTag::Read(const pugi::xml_node& node) {
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view name = a.name();
        if (name == "TypeID") {
            type_id_ = a.value();
            has_type_id_ = true;
        } else if (name == "NameSpace") {
            name_space_ = a.value();
            has_name_space_ = true;
        } else {
            kept_.KeepAttribute(a, node);
        }
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "SchemaLoc") && schema_loc_.empty())
            schema_loc_ = OFD_Text(c);
        else if (OFD_NameIs(c, "FileLoc") && file_loc_.empty())
            file_loc_ = OFD_Text(c);
        else
            kept_.KeepChild(c);
    }
}

void COFD_CustomTag::Write(pugi::xml_node parent) {
    pugi::xml_node e = OFD_AppendElement(parent, "CustomTag");
    // A missing NameSpace is filled in on a copy, so GetNameSpace still returns what the part
    // said. Getting it may load the tag file. An attribute that was present but empty is written
    // back empty.
    std::string name_space = name_space_;
    if (!has_name_space_)
        if (COFD_CustomTagItem* root = GetRootItem()) name_space = root->GetNamespaceURI();
    e.append_attribute("NameSpace") = name_space.c_str();
    if (has_type_id_) e.append_attribute("TypeID") = type_id_.c_str();
    kept_.WriteAttributes(e);
    if (!schema_loc_.empty()) OFD_AppendTextElement(e, "SchemaLoc", schema_loc_);
    OFD_AppendTextElement(e, "FileLoc", file_loc_);
    kept_.WriteAllChildren(e);
}

// Tests for empty text, not for presence: a tag with NameSpace="" goes on to the namespace of its
// root element.
std::string COFD_CustomTag::GetType() {
    if (!type_id_.empty()) return type_id_;
    if (!name_space_.empty()) return name_space_;
    COFD_CustomTagItem* root = GetRootItem();
    return root ? root->GetNamespaceURI() : std::string();
}

std::string COFD_CustomTag::GetFilePath() const {
    if (!owner_ || file_loc_.empty()) return {};
    // The location is resolved against the folder of the list part, not against the package root:
    // "Tag_0.xml" listed in "Doc_0/Tags/CustomTags.xml" is "Doc_0/Tags/Tag_0.xml".
    return OFD_ResolvePart(OFD_PartDir(owner_->GetPath()), file_loc_);
}

bool COFD_CustomTag::ReadFile() {
    if (file_read_) return root_ != nullptr;
    // Set before the attempt, so a failed load is not repeated and its problem is not recorded
    // again. Later calls answer from root_ alone.
    file_read_ = true;
    COFD_Document* document = GetDocument();
    COFD_Package* package = document ? document->GetPackage() : nullptr;
    // Past this line owner_ is known to be set, as a package can only be reached through it; the
    // problem report below depends on that.
    if (!package) return false;
    const std::string path = GetFilePath();
    if (path.empty()) {
        package->AddProblem(
            OFD_Problem::kBadLocation, owner_->GetPath(),
            "the tag file \"" + file_loc_.substr(0, 128) + "\" is not named or leaves the package");
        return false;
    }
    // Missing and malformed files are recorded by the package.
    file_ = package->LoadXMLDoc(nullptr, "/" + path, 0);
    if (!file_) return false;
    root_ = std::make_unique<COFD_CustomTagItem>(this, nullptr, file_->Pugi().document_element());
    return true;
}

COFD_CustomTagItem* COFD_CustomTag::GetRootItem() {
    ReadFile();
    return root_.get();
}

// The choice is made once for each local name and then remembered, so later elements get the same
// name even if the one it was copied from is removed. The call may change the tag file's tree by
// declaring a namespace on the root.
std::string COFD_CustomTag::FormatElementName(const char* local) {
    if (!ReadFile()) return local;
    if (auto known = element_names_.find(local); known != element_names_.end())
        return known->second;
    pugi::xml_node root = file_->Pugi().document_element();
    // This creates the entry at once and fills it below. The reference stays valid because
    // std::map does not move its entries.
    std::string& name = element_names_[local];
    // The file's own spelling, where its prefix is bound for the whole file.
    const pugi::xml_node used =
        root.find_node([local](const pugi::xml_node& n) { return OFD_NameIs(n, local); });
    const std::string_view prefix = CA_XMLPrefix(used.name());
    // A prefix declared only on some inner element would be unbound elsewhere in the file, so a
    // found name is reused only when the root element declares its prefix.
    if (used && !prefix.empty() && root.attribute(("xmlns:" + std::string(prefix)).c_str())) {
        name = used.name();
        return name;
    }
    std::string ofd;
    // The default namespace is passed over, because the name is built as a prefix, a colon and the
    // local name.
    for (const auto& [p, uri] : root_->GetNamespaces())
        if (!p.empty() && CA_IsOFDNamespace(uri)) {
            ofd = p;
            break;
        }
    if (ofd.empty()) {
        ofd = OFD_kPrefix;
        // DeclareNamespace refuses a prefix the root binds to another URI. The loop then tries
        // OFD_kPrefix followed by 1, then by 2, and stops at the first one accepted, which is by
        // then declared on the root.
        for (int n = 1; !root_->DeclareNamespace(ofd, std::string(kCA_OFDNamespace)); ++n)
            ofd = OFD_kPrefix + std::to_string(n);
    }
    name = ofd + ":" + local;
    return name;
}

// Marks the tag's file and the package, but not the list part, whose entry does not change when
// items are edited.
void COFD_CustomTag::SetFileModified() {
    file_modified_ = true;
    if (COFD_Document* document = GetDocument())
        if (COFD_Package* package = document->GetPackage()) package->SetModified(1);
}

std::string COFD_CustomTag::SerialiseFile() const {
    std::string out;
    if (file_) CA_SerializeXML(file_->Pugi(), out);
    return out;
}

// ---------------------------------------------------------------------------------------------
// COFD_CustomTags

COFD_CustomTags::COFD_CustomTags(COFD_Document* document, std::string full_path)
    : document_(document), path_(std::move(full_path)) {}

COFD_CustomTags::~COFD_CustomTags() = default;

// Counting as loaded keeps Load from looking for a part the package does not hold yet, and the
// modified flag makes the next flush write it.
void COFD_CustomTags::MarkNew() {
    loaded_ = true;
    modified_ = true;
}

bool COFD_CustomTags::Load() {
    if (loaded_) return true;
    // Set before reading, so the part is read at most once and its tags cannot be appended twice.
    // A failure is reported by the first call only; later calls return true with the tags read so
    // far.
    loaded_ = true;
    return OFD_ReadListPart(document_ ? document_->GetPackage() : nullptr, path_, "CustomTags",
                            "custom tags", "CustomTag", kept_, [this](const pugi::xml_node& c) {
                                tags_.push_back(std::make_unique<COFD_CustomTag>(this));
                                tags_.back()->Read(c);
                            });
}

// Does not load the list. Before Load has run, the count is 0 and each index gives null.
COFD_CustomTag* COFD_CustomTags::GetCustomTag(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return tags_[static_cast<size_t>(index)].get();
}

namespace {

bool UsedByTag(const std::vector<std::unique_ptr<COFD_CustomTag>>& tags, const std::string& path,
               const COFD_CustomTag* except = nullptr) {
    // Paths are compared with case folded, so "Tag_1.xml" and "tag_1.XML" count as one file.
    // except leaves out the tag about to be removed, which would otherwise match itself.
    const std::string folded = OFD_FoldCase(path);
    for (const auto& tag : tags)
        if (tag.get() != except && OFD_FoldCase(tag->GetFilePath()) == folded) return true;
    return false;
}

}  // namespace

COFD_CustomTag* COFD_CustomTags::AddCustomTag(const CCA_WString& name,
                                              const std::string& name_space,
                                              const std::string& schema_loc,
                                              const std::string& file_loc, std::string& reason) {
    // The existing tags must be in memory first: their files are checked for clashes below, and
    // the next flush writes the list from memory. Each check that can fail comes before the tag is
    // created, so a refusal adds nothing to the list.
    Load();
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    if (!package) {
        reason = "no package";
        return nullptr;
    }
    const std::string qualified = CA_WideToUTF8(name).str();
    const std::string prefix(CA_XMLPrefix(qualified));
    if (!CA_IsXMLQName(qualified) || prefix == "xmlns" || prefix == "xml") {
        reason = "the name \"" + qualified.substr(0, 64) + "\" is not an element name";
        return nullptr;
    }
    // Without a namespace nothing would bind the prefix on the root element.
    if (!prefix.empty() && name_space.empty()) {
        reason = "the prefix \"" + prefix + "\" of \"" + qualified + "\" needs a namespace";
        return nullptr;
    }
    const std::string dir = OFD_PartDir(path_);
    std::string full;
    if (file_loc.empty()) {
        // Numbering starts at the tag count: with three tags, "Tag_3.xml" is tried first, then
        // "Tag_4.xml" if that is taken.
        for (int n = GetCount();; ++n) {
            full = dir + "Tag_" + std::to_string(n) + ".xml";
            if (!package->HasStream(nullptr, "/" + full) && !UsedByTag(tags_, full)) break;
        }
    } else {
        full = OFD_ResolvePart(dir, file_loc);
        // The resolved path must start with the document's folder, with case folded on both sides.
        // A path ending in a slash names a folder and is refused too.
        const std::string doc_dir = document_->GetRootDir();
        if (full.empty() || full.back() == '/' ||
            OFD_FoldCase(full).rfind(OFD_FoldCase(doc_dir), 0) != 0) {
            reason =
                "the location \"" + file_loc.substr(0, 128) + "\" leaves the document's folder";
            return nullptr;
        }
        // Both tests are needed: a tag added earlier has no stream in the package until a flush,
        // so only the list knows its path.
        if (package->HasStream(nullptr, "/" + full) || UsedByTag(tags_, full)) {
            reason = "the location \"" + file_loc.substr(0, 128) + "\" names a part in use";
            return nullptr;
        }
    }
    auto tag = std::make_unique<COFD_CustomTag>(this);
    tag->name_space_ = name_space;
    tag->has_name_space_ = true;
    tag->schema_loc_ = schema_loc;
    // Stored relative to the list part's folder, the form GetFilePath resolves back to the full
    // path.
    tag->file_loc_ = OFD_RelativeLoc(dir, full);
    tag->file_ = std::make_unique<CCA_XMLDoc>();
    tag->file_->SetPartName(full);
    pugi::xml_node root = tag->file_->Pugi().append_child(qualified.c_str());
    if (!name_space.empty())
        root.append_attribute(prefix.empty() ? "xmlns" : ("xmlns:" + prefix).c_str()) =
            name_space.c_str();
    tag->root_ = std::make_unique<COFD_CustomTagItem>(tag.get(), nullptr, root);
    // The tree was built here in memory. Without this flag ReadFile would look in the package for
    // a file that is not there yet and replace the new one.
    tag->file_read_ = true;
    tags_.push_back(std::move(tag));
    tags_.back()->SetFileModified();
    modified_ = true;
    return tags_.back().get();
}

bool COFD_CustomTags::RemoveCustomTag(int index) {
    Load();
    COFD_CustomTag* tag = GetCustomTag(index);
    if (!tag) return false;
    // The path is taken while the tag still exists, as the erase destroys it together with its
    // items. The file is left in the package when another tag points to it.
    const std::string path = tag->GetFilePath();
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    if (!path.empty() && package && !UsedByTag(tags_, path, tag))
        package->RemoveStream(nullptr, "/" + path, 1);
    tags_.erase(tags_.begin() + index);
    modified_ = true;
    if (package) package->SetModified(1);
    return true;
}

// Writes the tags held in memory, so the list must be loaded first. Writing a tag without
// NameSpace may load its file, which is why this is not const.
std::string COFD_CustomTags::Serialise() {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "CustomTags");
    kept_.WriteAttributes(root);
    for (const auto& tag : tags_)
        tag->Write(root);
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

bool COFD_CustomTags::FlushToPackage() {
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    // Without a package nothing is written and the flags stay set, so the changes still count as
    // pending.
    if (!package) return false;
    for (const auto& tag : tags_) {
        // Files that were not changed are skipped and keep the bytes they have in the package.
        if (!tag->file_modified_) continue;
        const std::string path = tag->GetFilePath();
        if (!path.empty() && tag->file_) package->SetPartData(path, tag->SerialiseFile(), 8);
        tag->file_modified_ = false;
    }
    if (modified_) {
        package->SetPartData(path_, Serialise(), 8);
        // Cleared only after the list was handed to the package, so the next flush skips it unless
        // something changes again.
        modified_ = false;
    }
    return true;
}
