/*
 * Keeps a document's attachment list in memory between reading its part and writing it back.
 * COFD_Attachments loads the part once, owns the COFD_Attachment entries it hands out, and raises
 * a modified flag that decides whether FlushToPackage writes anything. A new file needs a path
 * checked by ResolveNewFile, an entry from AddAttachment, and SetFile to store the bytes and link
 * the two. Load must come before the calls that take an index, since those see only what is in
 * memory.
 */
#include "platform/ofd/ofd_attachments.h"

#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_problem.h"

namespace {

// The match is exact: "False" or an empty value does not count as false, so Load leaves such an
// attachment visible.
bool IsFalse(std::string_view value) {
    return value == "false" || value == "0";
}

// A file name is one path step: no folder, and neither "." nor "..".
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// COFD_Attachment

void COFD_Attachment::Load(const pugi::xml_node& node) {
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view name = a.name();
        if (name == "ID") {
            OFD_ParseUInt(a.value(), id_);
        } else if (name == "Name") {
            name_ = CA_UTF8ToWide(a.value());
        } else if (name == "Format") {
            format_ = CA_UTF8ToWide(a.value());
        } else if (name == "CreationDate") {
            creation_date_ = a.value();
        } else if (name == "ModDate") {
            mod_date_ = a.value();
        } else if (name == "Size") {
            // A size that does not read is kept as written rather than lost.
            if (OFD_ParseDouble(a.value(), size_) && size_ >= 0)
                has_size_ = true;
            else
                kept_.KeepAttribute(a, node), size_ = 0;
        } else if (name == "Visible") {
            visible_ = !IsFalse(a.value());
            has_visible_ = true;
        } else if (name == "Usage") {
            usage_ = CA_UTF8ToWide(a.value());
        } else {
            kept_.KeepAttribute(a, node);
        }
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        // Only the first FileLoc with text is used. A further one goes to the kept nodes, so Write
        // still puts it back.
        if (OFD_NameIs(c, "FileLoc") && file_loc_.empty())
            file_loc_ = OFD_Text(c);
        else
            kept_.KeepChild(c);
    }
}

void COFD_Attachment::Write(pugi::xml_node parent) const {
    pugi::xml_node e = OFD_AppendElement(parent, "Attachment");
    e.append_attribute("ID") = id_;
    e.append_attribute("Name") = CA_WideToUTF8(name_).c_str();
    if (!format_.IsEmpty()) e.append_attribute("Format") = CA_WideToUTF8(format_).c_str();
    if (!creation_date_.empty()) e.append_attribute("CreationDate") = creation_date_.c_str();
    if (!mod_date_.empty()) e.append_attribute("ModDate") = mod_date_.c_str();
    // has_size_ lets a recorded size of 0 survive a round trip. SetSize does not raise it, so a
    // size set in memory is written only when it is not 0.
    if (has_size_ || size_ != 0) e.append_attribute("Size") = OFD_FormatNumber(size_).c_str();
    // True is the default and is written only if the part had the attribute. Normalised on the way
    // out: a "0" that was read comes back as "false".
    if (has_visible_ || !visible_) e.append_attribute("Visible") = visible_ ? "true" : "false";
    if (!usage_.IsEmpty()) e.append_attribute("Usage") = CA_WideToUTF8(usage_).c_str();
    kept_.WriteAttributes(e);
    OFD_AppendTextElement(e, "FileLoc", file_loc_);
    kept_.WriteAllChildren(e);
}

// ---------------------------------------------------------------------------------------------
// COFD_Attachments

COFD_Attachments::COFD_Attachments(COFD_Document* document, std::string full_path)
    : document_(document), path_(std::move(full_path)) {}

// Marking the list loaded makes Load return early, and marking it modified makes the next flush
// write the part even if no attachment was added.
void COFD_Attachments::MarkNew() {
    loaded_ = true;
    modified_ = true;
}

bool COFD_Attachments::Load() {
    if (loaded_) return true;
    // Set before reading, so a failed read is not tried again: the first call returns the result
    // of the read, later ones return true.
    loaded_ = true;
    return OFD_ReadListPart(document_ ? document_->GetPackage() : nullptr, path_, "Attachments",
                            "attachments", "Attachment", kept_, [this](const pugi::xml_node& c) {
                                auto item = std::make_unique<COFD_Attachment>();
                                item->Load(c);
                                // 0 means the entry has no usable ID. Others are reported to the
                                // document, which is also where AddAttachment gets its new IDs.
                                if (item->GetID() != 0)
                                    document_->NoteIDInUse(item->GetID(), path_);
                                items_.push_back(std::move(item));
                            });
}

COFD_Attachment* COFD_Attachments::GetAttachment(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

COFD_Attachment* COFD_Attachments::AddAttachment() {
    // Reading first keeps the new entry behind those of the part, and reports their IDs before a
    // new one is asked for.
    Load();
    const uint32_t id = document_ ? document_->MakeIDForNextIndirectObject() : 0;
    if (id == 0) return nullptr;
    items_.push_back(std::make_unique<COFD_Attachment>());
    items_.back()->SetID(id);
    modified_ = true;
    return items_.back().get();
}

// Destroys the entry, so pointers to it from GetAttachment or AddAttachment must be dropped.
// Pointers to the other entries stay valid, as each is allocated on its own, but later indexes
// move down by one.
bool COFD_Attachments::RemoveAttachment(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // The file stays: another attachment or a resource of the document may use it too.
    items_.erase(items_.begin() + index);
    modified_ = true;
    return true;
}

std::string COFD_Attachments::GetFilePath(const COFD_Attachment* attachment) const {
    if (!attachment || attachment->GetFileLoc().empty()) return {};
    return OFD_ResolvePart(OFD_PartDir(path_), attachment->GetFileLoc());
}

// Only looks and reserves nothing: two calls with no SetFile between them can return the same
// path.
bool COFD_Attachments::ResolveNewFile(COFD_Package* package, const std::string& doc_dir,
                                      const std::string& part_path, const std::string& file_name,
                                      const std::string& location, std::string& full_path,
                                      std::string& reason) {
    if (!package) {
        reason = "no package";
        return false;
    }
    const std::string dir = OFD_PartDir(part_path);
    // Files named by the caller's location sit where FileLoc points, relative to the part;
    // the others go to the document's Attachs folder.
    if (location.empty() && file_name.empty()) {
        // Takes the first free number in the package, whatever the list holds: with Attachment_0
        // and Attachment_1 present, the result ends in Attachment_2.
        for (int n = 0;; ++n) {
            full_path = doc_dir + "Attachs/Attachment_" + std::to_string(n);
            if (!package->HasStream(nullptr, "/" + full_path)) return true;
        }
    }
    // Without this check a name such as "../a.pdf" could climb out of the Attachs folder. When a
    // location is given, file_name is ignored.
    if (location.empty() && !IsPlainFileName(file_name)) {
        reason = "the file name \"" + file_name + "\" is not a plain name";
        return false;
    }
    const std::string loc = location.empty() ? file_name : location;
    // The two cases start from different folders. With the part in "Doc_0/Lists/", the location
    // "a.pdf" gives "Doc_0/Lists/a.pdf", while the file name "a.pdf" gives "Doc_0/Attachs/a.pdf".
    full_path = OFD_ResolvePart(location.empty() ? doc_dir + "Attachs/" : dir, loc);
    if (full_path.empty() || full_path.back() == '/') {
        reason = "the location \"" + loc + "\" leaves the package";
        return false;
    }
    // A prefix test that ignores case. doc_dir must end in a slash, or "Doc_1" would also match
    // "Doc_10/a.pdf".
    if (OFD_FoldCase(full_path).rfind(OFD_FoldCase(doc_dir), 0) != 0) {
        reason = "the location \"" + loc + "\" leaves the document's folder";
        return false;
    }
    if (package->HasStream(nullptr, "/" + full_path)) {
        reason = "the location \"" + loc + "\" names a part the package already has";
        return false;
    }
    return true;
}

// Does not check full_path again, and does nothing without an attachment or a package. The bytes
// go to the package at once, the changed list only at the next flush.
void COFD_Attachments::SetFile(COFD_Attachment* attachment, const std::string& full_path,
                               std::string bytes, bool stored) {
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    if (!attachment || !package) return;
    package->SetPartData(full_path, std::move(bytes), stored ? 0 : 8);
    attachment->SetFileLoc(OFD_RelativeLoc(OFD_PartDir(path_), full_path));
    modified_ = true;
}

std::string COFD_Attachments::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "Attachments");
    kept_.WriteAttributes(root);
    for (const auto& item : items_)
        item->Write(root);
    // Kept elements follow all attachments, so one that stood between two of them moves to the
    // end.
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

// Without a package the flag stays up, so a later call can still write. The setters of
// COFD_Attachment do not raise the flag; whoever uses them on a loaded entry must call
// SetModified.
bool COFD_Attachments::FlushToPackage() {
    if (!modified_) return true;
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    if (!package) return false;
    package->SetPartData(path_, Serialise(), 8);
    modified_ = false;
    return true;
}
