/*
 * Holds one document of an OFD package in memory, from reading its root part to writing it back.
 * Load resets the state, settles the root path, hands the root element to ReadRoot, which fills
 * the members, and then repairs the page IDs. Attachments, custom tags, signatures and extensions
 * are read when first asked for, from the locations the root or entry part names. Object IDs come
 * from one counter, MaxUnitID in common_, which parsing, editing and repair raise. Code that
 * changes pages_ or a page's ID must set index_dirty_, since ID lookups use a cached index.
 * FlushToPackage writes the root part only while modified_ is set.
 */
#include "platform/ofd/ofd_document.h"

#include <algorithm>
#include <unordered_set>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_font_data.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_page_lists.h"

COFD_Document::COFD_Document() : common_(this) {}
COFD_Document::~COFD_Document() = default;

// Built on the first request and owned by the document, so callers must not delete the pointer.
COFD_FontData* COFD_Document::GetFontData() {
    if (!font_data_) font_data_ = std::make_unique<COFD_FontData>(this);
    return font_data_.get();
}

// Also 0 when no entry is attached. Load relies on that count to tell an entry without versions
// from a version index that is out of range.
int COFD_Document::GetVersionCount() const {
    return entry_ ? static_cast<int>(entry_->GetVersions().size()) : 0;
}

// Problems go to the package when there is one. Without a package they are logged as warnings, so
// callers need not check package_ first.
void COFD_Document::AddProblem(int code, const std::string& part, const std::string& message) {
    if (package_)
        package_->AddProblem(code, part, message);
    else
        CA_LogWarning("%s: %s", part.c_str(), message.c_str());
}

int COFD_Document::LoadDocument(COFD_Package* package, COFD_DocBody* entry, int version_index) {
    return Load(package, entry, version_index, true);
}

// ReadRoot skips the Pages elements here, so pages_ stays empty. FlushToPackage refuses such a
// document, because SerialiseRoot would otherwise write an empty page list over the real one.
int COFD_Document::LoadDocumentWithoutPages(COFD_Package* package, COFD_DocBody* entry,
                                            int version_index) {
    return Load(package, entry, version_index, false);
}

// A version_index of -1 takes the DocRoot of the entry itself, and 0 or more takes the root named
// by that version. All state is reset before the arguments are checked, so a failed load leaves an
// empty document and not the previous one. The result is an OFD_DocLoad code that tells which
// stage failed.
int COFD_Document::Load(COFD_Package* package, COFD_DocBody* entry, int version_index,
                        bool with_pages) {
    // A document loaded again starts over; only the host's settings stay.
    without_pages_ = !with_pages;
    package_ = package;
    entry_ = entry;
    root_path_.clear();
    root_dir_.clear();
    pages_.clear();
    page_index_.clear();
    index_dirty_ = true;
    path_uses_.clear();
    path_uses_counted_ = false;
    next_page_number_ = 0;
    common_ = COFD_CommonData(this);
    annotations_ = COFD_LocElement();
    custom_tags_ = COFD_LocElement();
    attachments_ = COFD_LocElement();
    attachment_list_.reset();
    custom_tag_list_.reset();
    signatures_.reset();
    // Cleared together with the list it guards. Were it left true, GetSignatures would return the
    // null pointer just stored and never read the new document's signatures.
    signatures_read_ = false;
    annotation_list_.reset();
    runtime_annotations_.reset();
    annotation_list_read_ = false;
    extensions_ = COFD_LocElement();
    forms_ = COFD_LocElement();
    kept_ = COFD_KeptNodes();
    outlines_.reset();
    bookmarks_.reset();
    permissions_.reset();
    vpreferences_.reset();
    actions_.reset();
    extensions_part_.reset();
    extensions_read_ = extensions_modified_ = false;
    // Made before any of the early returns below, so resources_ is not null even after a failed
    // load. IsObjectIDFree and GetOrCreateResDoc use it without a check.
    resources_ = std::make_unique<COFD_ResourceContainer>(this);
    modified_ = false;
    stored_max_unit_id_ = 0;
    repaired_parts_.clear();
    id_parts_.clear();
    id_part_index_.clear();
    id_owner_.clear();
    if (!package || !entry) {
        CA_LogError("LoadDocument: no package or no document entry");
        return OFD_DocLoad::kNoEntry;
    }
    const int versions = GetVersionCount();
    std::string loc = entry->GetDocRoot();
    std::string from_dir;
    // With three versions, -1 to 2 are accepted and 3 is refused. An entry without versions
    // accepts -1 and also 0, and both then mean its own DocRoot.
    if (version_index < -1 || (versions == 0 && version_index > 0) ||
        (versions > 0 && version_index >= versions)) {
        CA_LogError("LoadDocument: no version %d (the document has %d)", version_index, versions);
        return OFD_DocLoad::kBadVersion;
    }
    if (versions > 0 && version_index >= 0) {
        const COFD_VersionEntry& v = entry->GetVersions()[static_cast<size_t>(version_index)];
        // A version's location is resolved from the top of the package, but the DocRoot inside the
        // version part is resolved from that part's own directory. That is why from_dir is set
        // below and stays empty for the entry's DocRoot.
        const std::string vpath = OFD_ResolvePart("", v.base_loc);
        std::unique_ptr<CCA_XMLDoc> vdoc =
            vpath.empty() ? nullptr : package->LoadXMLDoc(nullptr, "/" + vpath, 0);
        const pugi::xml_node vroot = vdoc ? vdoc->Pugi().document_element() : pugi::xml_node();
        if (!OFD_NameIs(vroot, "DocVersion") || !OFD_Child(vroot, "DocRoot")) {
            AddProblem(OFD_Problem::kMalformedPart, vpath.empty() ? v.base_loc : vpath,
                       "not a document version");
            return OFD_DocLoad::kBadVersion;
        }
        loc = OFD_Text(OFD_Child(vroot, "DocRoot"));
        from_dir = OFD_PartDir(vpath);
    }
    root_path_ = OFD_ResolvePart(from_dir, loc);
    // The entry part is refused as a root because a flush would write the document root over it.
    // The comparison folds case, so "OFD.XML" is caught as well.
    if (root_path_.empty() || OFD_FoldCase(root_path_) == "ofd.xml") {
        AddProblem(OFD_Problem::kBadLocation, "OFD.xml",
                   "DocRoot \"" + loc.substr(0, 128) +
                       "\" is empty, leaves the package or names the entry part");
        return OFD_DocLoad::kBadRoot;
    }
    root_dir_ = OFD_PartDir(root_path_);

    // A new entry whose root part does not exist yet has nothing to parse. It starts with a
    // physical page box of 210 by 297 millimetres, which is A4. Setting modified_ makes the next
    // flush write the root part for the first time.
    if (entry->IsNew() && !package->HasStream(nullptr, "/" + root_path_)) {
        common_.GetPageArea().SetBox(OFD_BOX_PHYSICAL, CCA_GRect(0, 0, 210, 297));
        modified_ = true;
        return OFD_DocLoad::kOK;
    }
    std::string bytes;
    if (!package->ReadXMLPart(root_path_, bytes)) return OFD_DocLoad::kMissingPart;
    auto apart = std::make_unique<OFD_PageListsApart>();
    pugi::xml_document whole;
    // On success the page entries have been read into apart and only the remainder of the root is
    // kept as a tree. On failure the whole part is parsed instead, and that path alone decides
    // whether the XML is malformed.
    if (OFD_ReadPageListsApart(bytes, kOFD_PageListSlice, with_pages, *apart)) {
        // Swapping with an empty string releases the buffer at once, where clear() could keep its
        // capacity. The fallback branch must keep bytes alive, because the tree parsed in place
        // points into it.
        std::string().swap(bytes);
    } else {
        apart.reset();
        std::string reason;
        // Parsed over its own bytes: a long document's root part is not copied once more.
        if (!OFD_ParsePartInPlace(whole, bytes, reason)) {
            AddProblem(OFD_Problem::kMalformedPart, root_path_, reason);
            return OFD_DocLoad::kBadPart;
        }
    }
    const pugi::xml_node root = apart ? apart->rest.document_element() : whole.document_element();
    if (!OFD_NameIs(root, "Document")) {
        AddProblem(OFD_Problem::kMalformedPart, root_path_,
                   std::string("the root element is \"") + root.name() + "\", not \"Document\"");
        return OFD_DocLoad::kBadPart;
    }
    if (!ReadRoot(root, apart.get())) return OFD_DocLoad::kBadPart;
    // The root node above belongs to apart->rest when the lists were read apart, so it must not be
    // used after this line.
    apart.reset();
    // Taken before RepairPageIDs can raise the counter, so it stays the value found in the file.
    // IDs between it and the current MaxUnitID count as handed out in this session.
    stored_max_unit_id_ = common_.GetMaxUnitID();
    for (const std::string& r : common_.PublicRes()) {
        const std::string path = OFD_ResolvePart(root_dir_, r);
        if (!path.empty()) resources_->AddResDoc(path);
    }
    for (const std::string& r : common_.DocumentRes()) {
        const std::string path = OFD_ResolvePart(root_dir_, r);
        if (!path.empty()) resources_->AddResDoc(path);
    }
    RepairPageIDs();
    return OFD_DocLoad::kOK;
}

// Sorts the children of the root into members, and puts whatever it does not recognise into kept_
// so that SerialiseRoot can write it back. Outlines, Bookmarks, Actions, Permissions, VPreferences
// and Forms take the first element of their name, and a second one falls through to kept_. Several
// Pages elements are joined into one list in file order.
bool COFD_Document::ReadRoot(const pugi::xml_node& root, OFD_PageListsApart* apart) {
    size_t lists_read = 0, pages_taken = 0;
    for (const pugi::xml_attribute& a : root.attributes())
        kept_.KeepAttribute(a, root);
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "CommonData")) {
            std::string problems;
            common_.Read(c, problems);
            if (!problems.empty()) AddProblem(OFD_Problem::kBadValue, root_path_, problems);
        } else if (OFD_NameIs(c, "Pages")) {
            if (without_pages_) continue;
            // The n-th Pages element takes the n-th entry of list_sizes, while pages_taken runs on
            // across the lists. With sizes 2 and 3, the first element takes pages 0 and 1 and the
            // second takes 2, 3 and 4. Both counters must advance together with the elements.
            if (apart) {
                // Read already, slice by slice; the element here is left empty.
                const size_t count = apart->list_sizes[lists_read++];
                pages_.reserve(pages_.size() + count);
                for (size_t i = 0; i < count; ++i)
                    pages_.push_back(std::move(apart->pages[pages_taken++]));
                continue;
            }
            for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) {
                if (!OFD_NameIs(p, "Page")) {
                    if (p.type() == pugi::node_element) kept_.KeepChild(p);
                    continue;
                }
                auto node = std::make_unique<COFD_PageNode>();
                node->Read(p);
                pages_.push_back(std::move(node));
            }
        } else if (OFD_NameIs(c, "Outlines") && !outlines_) {
            COFD_ContentContext ctx = StructureContext();
            outlines_ = std::make_unique<COFD_Outlines>();
            outlines_->Read(c, ctx);
        } else if (OFD_NameIs(c, "Bookmarks") && !bookmarks_) {
            COFD_ContentContext ctx = StructureContext();
            bookmarks_ = std::make_unique<COFD_Bookmarks>();
            bookmarks_->Read(c, ctx);
        } else if (OFD_NameIs(c, "Actions") && !actions_) {
            COFD_ContentContext ctx = StructureContext();
            actions_ = std::make_unique<COFD_Actions>();
            actions_->Load(c, ctx);
        } else if (OFD_NameIs(c, "Permissions") && !permissions_) {
            std::string problems;
            permissions_ = std::make_unique<COFD_Permissions>();
            permissions_->Read(c, problems);
            if (!problems.empty()) AddProblem(OFD_Problem::kBadValue, root_path_, problems);
        } else if (OFD_NameIs(c, "VPreferences") && !vpreferences_) {
            std::string problems;
            vpreferences_ = std::make_unique<COFD_VPreferences>();
            vpreferences_->Read(c, problems);
            if (!problems.empty()) AddProblem(OFD_Problem::kBadValue, root_path_, problems);
        } else if (OFD_NameIs(c, "Annotations")) {
            annotations_.Read(c);
        } else if (OFD_NameIs(c, "CustomTags")) {
            custom_tags_.Read(c);
        } else if (OFD_NameIs(c, "Attachments")) {
            attachments_.Read(c);
        } else if (OFD_NameIs(c, "Extensions")) {
            extensions_.Read(c);
        } else if (OFD_NameIs(c, "Forms") && !forms_.present) {
            forms_.Read(c);
        } else {
            kept_.KeepChild(c);
        }
    }
    // Numbering for new page locations starts at the page count. With five pages the first
    // candidate is Page_5, which is free when the existing ones are named Page_0 to Page_4;
    // NewPageLoc steps on if it is not.
    next_page_number_ = GetPageCount();
    index_dirty_ = true;
    return true;
}

// First raises MaxUnitID to the highest ID of any page or template, then gives new IDs to pages
// whose ID is 0 or already taken. With MaxUnitID 10 and pages 5, 5 and 0, the first page keeps 5
// and the others become 11 and 12. The raise has to come first, or a new ID could equal one
// further down the list.
void COFD_Document::RepairPageIDs() {
    uint32_t max_id = common_.GetMaxUnitID();
    for (const auto& p : pages_)
        max_id = std::max(max_id, p->GetID());
    for (int i = 0; i < common_.GetTemplatePageCount(); ++i)
        max_id = std::max(max_id, common_.GetTemplatePage(i)->GetID());
    if (max_id > common_.GetMaxUnitID()) {
        AddProblem(OFD_Problem::kIDRepaired, root_path_,
                   "MaxUnitID " + std::to_string(common_.GetMaxUnitID()) +
                       " is below an ID in use; raised to " + std::to_string(max_id));
        common_.SetMaxUnitID(max_id);
    }
    // Set ahead of the early return. The loop below changes IDs without looking any up, so the
    // index is not rebuilt in between and one mark covers both cases.
    index_dirty_ = true;
    if (PageIDsAreUnique()) return;
    std::unordered_set<uint32_t> seen;
    // Template IDs go in before the pages, so where a page and a template share an ID the template
    // keeps it and the page is renumbered.
    for (int i = 0; i < common_.GetTemplatePageCount(); ++i)
        seen.insert(common_.GetTemplatePage(i)->GetID());
    for (size_t i = 0; i < pages_.size(); ++i) {
        COFD_PageNode* p = pages_[i].get();
        if (p->GetID() != 0 && seen.insert(p->GetID()).second) continue;
        const uint32_t old_id = p->GetID();
        // At the top of the 32-bit range adding one would wrap to 0. The page keeps its unusable
        // ID, so later code must still cope with pages that share one.
        if (common_.GetMaxUnitID() == UINT32_MAX) {
            AddProblem(OFD_Problem::kIDRepaired, root_path_,
                       "page " + std::to_string(i) + " needs a new ID and none is left");
            continue;
        }
        common_.SetMaxUnitID(common_.GetMaxUnitID() + 1);
        p->SetID(common_.GetMaxUnitID());
        seen.insert(p->GetID());
        AddProblem(OFD_Problem::kIDRepaired, root_path_,
                   "page " + std::to_string(i) + " has " +
                       (old_id ? "the ID " + std::to_string(old_id) + " of another entry"
                               : std::string("no usable ID")) +
                       "; given " + std::to_string(p->GetID()));
    }
}

// True proves that the page IDs are unique, but false proves nothing: pages 3, 7, 5 are distinct
// and still give false because they do not rise. RepairPageIDs then falls back to its set of IDs.
bool COFD_Document::PageIDsAreUnique() const {
    // The common case, told without a set of thousands of IDs: IDs rising page by page, none
    // of them a template's.
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->GetID() == 0 || (i > 0 && pages_[i]->GetID() <= pages_[i - 1]->GetID()))
            return false;
    for (int t = 0; t < common_.GetTemplatePageCount(); ++t) {
        const uint32_t id = common_.GetTemplatePage(t)->GetID();
        // The binary search is valid only because the loop above has just shown that the page IDs
        // rise strictly.
        const auto at = std::lower_bound(
            pages_.begin(), pages_.end(), id,
            [](const std::unique_ptr<COFD_PageNode>& p, uint32_t v) { return p->GetID() < v; });
        if (at != pages_.end() && (*at)->GetID() == id) return false;
    }
    return true;
}

// Keeps MaxUnitID at or above every ID reported here. With MaxUnitID 100, an ID of 120 raises it
// to 120. The raise happens each time it is needed, but the problem is reported once per part, so
// a part with many high IDs does not flood the list.
void COFD_Document::NoteIDInUse(uint32_t id, const std::string& part) {
    if (id <= common_.GetMaxUnitID()) return;
    if (repaired_parts_.insert(part).second) {
        AddProblem(OFD_Problem::kIDRepaired, part,
                   "ID " + std::to_string(id) + " is above MaxUnitID " +
                       std::to_string(common_.GetMaxUnitID()) + "; MaxUnitID raised");
    }
    common_.SetMaxUnitID(id);
}

// Tells whether a caller may give an object this ID. 0 means "no ID" and is never free. The rest
// is checked against the IDs noted from parsed parts, the pages, the templates and the resources.
bool COFD_Document::IsObjectIDFree(uint32_t id) {
    if (id == 0 || id_owner_.count(id) || GetPageIndexByID(id) >= 0 || GetTemplateByID(id))
        return false;
    // IDs handed out in this session belong to objects that no parsed part lists.
    if (id > stored_max_unit_id_ && id <= common_.GetMaxUnitID()) return false;
    return resources_->FindResource(id) == nullptr;
}

// For an ID the caller chose itself. Raising MaxUnitID to it keeps the counter from handing it out
// again: after taking 200, the next generated ID is 201. An ID at or below the counter needs no
// change.
void COFD_Document::TakeObjectID(uint32_t id) {
    if (id <= common_.GetMaxUnitID()) return;
    common_.SetMaxUnitID(id);
    SetModified(1);
}

// Compares with the value the root part was last read or written with, not with the current
// counter, since run-time IDs raise the counter without marking the document modified. Once a part
// holding such an ID is written, the root part must be written too, so that its MaxUnitID covers
// it.
void COFD_Document::NoteIDsWritten(uint32_t max_id) {
    if (max_id > stored_max_unit_id_) SetModified(1);
}

// Records which part owns each object ID and reports IDs that another part already owns. id_owner_
// stores a small slot number into id_parts_ instead of a path for each ID. The first part to name
// an ID keeps it, and all clashes of one call are reported in a single problem. The set has no
// order, so the "first" ID reported need not be the lowest.
void COFD_Document::NoteObjectIDs(const std::unordered_set<uint32_t>& ids,
                                  const std::string& part) {
    const uint32_t free_slot =
        free_id_parts_.empty() ? static_cast<uint32_t>(id_parts_.size()) : free_id_parts_.back();
    // For a part already known, emplace changes nothing and at->second is its existing slot. The
    // proposed free_slot is then unused, which is why the free list is popped only further down.
    const auto [at, first_time] = id_part_index_.emplace(part, free_slot);
    const uint32_t self = at->second;
    if (first_time) {
        // A slot below the size came from the free list and is filled again. With three parts and
        // no free slot, free_slot is 3, equal to the size, so the path is appended and lands at
        // index 3.
        if (self < id_parts_.size()) {
            id_parts_[self] = part;
            free_id_parts_.pop_back();
        } else {
            id_parts_.push_back(part);
        }
        if (id_marks_) id_parts_since_mark_.push_back(self);
    }
    size_t clashes = 0;
    uint32_t first = 0;
    std::string other;
    for (uint32_t id : ids) {
        auto [it, added] = id_owner_.emplace(id, self);
        // Only IDs added by this call are remembered for the mark. IDs owned from before it must
        // survive ForgetIDsSinceMark.
        if (added && id_marks_) ids_since_mark_.push_back(id);
        // A part that is parsed again meets its own IDs, which is no clash.
        if (added || it->second == self) continue;
        if (clashes++ == 0) {
            first = id;
            other = id_parts_[it->second];
        }
    }
    if (clashes)
        AddProblem(OFD_Problem::kSharedID, part,
                   std::to_string(clashes) +
                       " object ID(s) also used elsewhere in the document, "
                       "first " +
                       std::to_string(first) + " in " + other + "; left as they are");
}

// The maps and lists are cleared together because the values in id_owner_, id_part_index_ and the
// free list are slot numbers into id_parts_; any of them left behind would point at the wrong
// part.
void COFD_Document::ForgetParsedIDs() {
    repaired_parts_.clear();
    id_parts_.clear();
    id_part_index_.clear();
    id_owner_.clear();
    free_id_parts_.clear();
    ids_since_mark_.clear();
    id_parts_since_mark_.clear();
}

// Starts recording the IDs and parts that NoteObjectIDs adds. Marks nest: only the outermost one
// empties the lists, so an inner mark does not lose what was recorded before it. Each call needs
// one matching ForgetIDsSinceMark.
void COFD_Document::MarkParsedIDs() {
    if (id_marks_++) return;
    ids_since_mark_.clear();
    id_parts_since_mark_.clear();
}

// Undoes what the given part added since the outermost mark. After two marks, the first call only
// lowers the count and the second does the work. A call without a mark does nothing. IDs that
// other parts added in the meantime stay.
void COFD_Document::ForgetIDsSinceMark(const std::string& part) {
    if (id_marks_ == 0 || --id_marks_) return;
    const auto at = id_part_index_.find(part);
    if (at != id_part_index_.end()) {
        const uint32_t self = at->second;
        // The list mixes IDs of all parts noted since the mark, so the owner is checked before an
        // entry is erased.
        for (uint32_t id : ids_since_mark_)
            if (auto owner = id_owner_.find(id); owner != id_owner_.end() && owner->second == self)
                id_owner_.erase(owner);
        // A part first seen since the mark owns nothing now: its place is free for the next.
        if (std::find(id_parts_since_mark_.begin(), id_parts_since_mark_.end(), self) !=
            id_parts_since_mark_.end()) {
            // The slot is emptied but stays in the vector, since erasing it would shift the
            // numbers other parts hold in id_owner_. self was copied earlier because erasing the
            // map entry invalidates at.
            std::string().swap(id_parts_[self]);
            id_part_index_.erase(at);
            free_id_parts_.push_back(self);
        }
    }
    ids_since_mark_.clear();
    id_parts_since_mark_.clear();
}

// For objects that will be stored in the file: the root part has to be written again with the
// higher MaxUnitID, hence SetModified. Returns 0 when no ID is left, which callers must check.
uint32_t COFD_Document::MakeIDForNextIndirectObject() {
    const uint32_t id = MakeIDForRunTimeObject();
    if (id != 0) SetModified(1);
    return id;
}

// Raises the counter without marking the document modified, so objects that exist only while the
// program runs do not by themselves cause a save. From 105 it returns 106.
uint32_t COFD_Document::MakeIDForRunTimeObject() {
    if (common_.GetMaxUnitID() == UINT32_MAX) {
        // Wrapping round would hand out IDs in use; a document this full gets no more.
        CA_LogError("%s: every object ID is taken", root_path_.c_str());
        return 0;
    }
    common_.SetMaxUnitID(common_.GetMaxUnitID() + 1);
    return common_.GetMaxUnitID();
}

// Uses the first listed location that resolves and ignores the rest. If none does, a new one is
// appended at the end of the list; RestorePartsState depends on that, as it undoes additions by
// cutting the list back to its old length.
COFD_Res* COFD_Document::GetOrCreateResDoc(bool is_public) {
    std::vector<std::string>& locs = is_public ? common_.PublicRes() : common_.DocumentRes();
    for (const std::string& loc : locs) {
        const std::string path = OFD_ResolvePart(root_dir_, loc);
        if (!path.empty()) return resources_->AddResDoc(path);
    }
    const std::string loc = is_public ? "PublicRes.xml" : "DocumentRes.xml";
    locs.push_back(loc);
    return resources_->CreateResDoc(OFD_ResolvePart(root_dir_, loc));
}

namespace {
constexpr char kNewAttachmentsLoc[] = "Attachs/Attachments.xml";
}

// Gives the path without opening or creating anything: that of the open list, else the named
// location, else the one GetAttachments would use for a new list. The part at that path may
// therefore not exist.
std::string COFD_Document::GetAttachmentsPath() const {
    if (attachment_list_) return attachment_list_->GetPath();
    const std::string path = OFD_ResolvePart(root_dir_, attachments_.loc);
    return path.empty() ? OFD_ResolvePart(root_dir_, kNewAttachmentsLoc) : path;
}

COFD_Signatures* COFD_Document::GetSignatures() {
    if (signatures_read_) return signatures_.get();
    // Set before any of the returns below, so a missing or unusable location is remembered and its
    // problem is reported only once.
    signatures_read_ = true;
    const std::string loc = entry_ ? entry_->GetSignatures() : std::string();
    if (loc.empty()) return nullptr;
    // The DocBody's locations are the entry part's, at the top of the package.
    const std::string path = OFD_ResolvePart("", loc);
    if (path.empty()) {
        AddProblem(OFD_Problem::kBadLocation, "OFD.xml",
                   "the Signatures location \"" + loc + "\" leaves the package");
        return nullptr;
    }
    signatures_ = std::make_unique<COFD_Signatures>(package_, path);
    signatures_->Load();
    return signatures_.get();
}

// Without create, a document that names no usable location gets null. With create, an empty or
// unusable location is replaced by the default one and the new list starts out marked as new.
COFD_Attachments* COFD_Document::GetAttachments(bool create) {
    if (attachment_list_) return attachment_list_.get();
    const std::string path = OFD_ResolvePart(root_dir_, attachments_.loc);
    if (!attachments_.loc.empty() && path.empty())
        AddProblem(OFD_Problem::kBadLocation, root_path_,
                   "the Attachments location \"" + attachments_.loc + "\" leaves the package");
    if (!path.empty()) {
        attachment_list_ = std::make_unique<COFD_Attachments>(this, path);
        attachment_list_->Load();
        return attachment_list_.get();
    }
    if (!create) return nullptr;
    // The location must be set first, because the path of the new list is resolved from
    // attachments_.loc.
    SetAttachmentsLoc(kNewAttachmentsLoc);
    attachment_list_ =
        std::make_unique<COFD_Attachments>(this, OFD_ResolvePart(root_dir_, attachments_.loc));
    attachment_list_->MarkNew();
    return attachment_list_.get();
}

// Tries loc itself, then nth(1), nth(2) and so on until the package has no such stream. If
// "Extensions.xml" is taken, the next try is "Extensions_1.xml". Without a package the first
// location is returned as it is. nth is a plain function pointer, so only lambdas without captures
// fit.
std::string COFD_Document::FreeLoc(std::string loc, std::string (*nth)(int)) const {
    for (int n = 1; package_ && package_->HasStream(const_cast<COFD_Document*>(this), loc); ++n)
        loc = nth(n);
    return loc;
}

COFD_CustomTags* COFD_Document::GetCustomTags() {
    if (custom_tag_list_) return custom_tag_list_.get();
    if (custom_tags_.loc.empty()) return nullptr;
    const std::string path = OFD_ResolvePart(root_dir_, custom_tags_.loc);
    if (path.empty()) {
        AddProblem(OFD_Problem::kBadLocation, root_path_,
                   "the CustomTags location \"" + custom_tags_.loc.substr(0, 128) +
                       "\" leaves the package");
        return nullptr;
    }
    custom_tag_list_ = std::make_unique<COFD_CustomTags>(this, path);
    custom_tag_list_->Load();
    return custom_tag_list_.get();
}

COFD_CustomTags* COFD_Document::CreateCustomTags() {
    if (COFD_CustomTags* tags = GetCustomTags()) return tags;
    // A location that names nothing usable is replaced by one of our own.
    SetCustomTagsLoc(FreeLoc("Tags/CustomTags.xml", [](int n) {
        return "Tags_" + std::to_string(n) + "/CustomTags.xml";
    }));
    custom_tag_list_ =
        std::make_unique<COFD_CustomTags>(this, OFD_ResolvePart(root_dir_, custom_tags_.loc));
    custom_tag_list_->MarkNew();
    return custom_tag_list_.get();
}

// Each call gives a fresh context that names the root part, so IDs gathered while reading one
// element do not mix with those of the next.
COFD_ContentContext COFD_Document::StructureContext() {
    COFD_ContentContext ctx;
    ctx.partPath = root_path_;
    ctx.document = this;
    return ctx;
}

// Like the three Create methods that follow, this only makes an empty object when there is none
// and does not mark the document modified. A caller that fills it must see that SetModified is
// called, or a flush will not write the root part.
COFD_Outlines* COFD_Document::CreateOutlines() {
    if (!outlines_) outlines_ = std::make_unique<COFD_Outlines>();
    return outlines_.get();
}

COFD_Bookmarks* COFD_Document::CreateBookmarks() {
    if (!bookmarks_) bookmarks_ = std::make_unique<COFD_Bookmarks>();
    return bookmarks_.get();
}

COFD_Permissions* COFD_Document::CreatePermissions() {
    if (!permissions_) permissions_ = std::make_unique<COFD_Permissions>();
    return permissions_.get();
}

COFD_VPreferences* COFD_Document::CreateVPreferences() {
    if (!vpreferences_) vpreferences_ = std::make_unique<COFD_VPreferences>();
    return vpreferences_.get();
}

// Takes ownership. An empty set is stored as null, the same as having no actions, so no empty
// Actions element is written.
void COFD_Document::SetActions(std::unique_ptr<COFD_Actions> actions) {
    if (actions && actions->IsEmpty()) actions.reset();
    actions_ = std::move(actions);
}

// Read at most once: the flag is set before anything can fail, so a bad location or an unreadable
// part gives null on later calls without a second attempt. Load and RestorePartsState clear the
// flag when the location may have changed.
COFD_Extensions* COFD_Document::LoadExtensions() {
    if (extensions_read_ || extensions_part_) return extensions_part_.get();
    extensions_read_ = true;
    if (extensions_.loc.empty() || !package_) return nullptr;
    const std::string path = OFD_ResolvePart(root_dir_, extensions_.loc);
    if (path.empty()) {
        AddProblem(OFD_Problem::kBadLocation, root_path_,
                   "Extensions \"" + extensions_.loc.substr(0, 128) + "\" leaves the package");
        return nullptr;
    }
    std::unique_ptr<CCA_XMLDoc> doc = package_->LoadPartWithRoot(path, "Extensions", "extensions");
    if (!doc) return nullptr;
    extensions_part_ = std::make_unique<COFD_Extensions>();
    extensions_part_->Read(doc->Pugi().document_element());
    return extensions_part_.get();
}

// The entry part holds this location and GetSignatures resolves it from the top of the package, so
// the path includes root_dir_. For a document in "Doc_0/", a taken "Doc_0/Signs/Signatures.xml"
// leads to "Doc_0/Signs_1/Signatures.xml".
COFD_Signatures* COFD_Document::CreateSignatures() {
    if (COFD_Signatures* list = GetSignatures()) return list;
    if (!entry_ || !package_) return nullptr;
    std::string path = root_dir_ + "Signs/Signatures.xml";
    for (int n = 1; package_->HasStream(nullptr, "/" + path); ++n)
        path = root_dir_ + "Signs_" + std::to_string(n) + "/Signatures.xml";
    entry_->SetSignatures(path);
    signatures_ = std::make_unique<COFD_Signatures>(package_, path);
    signatures_->MarkNew();
    return signatures_.get();
}

// A snapshot of which parts the document names, not of what they contain. For the resource lists
// the length is enough, because GetOrCreateResDoc adds new locations only at the end.
COFD_Document::PartsState COFD_Document::GetPartsState() const {
    PartsState state;
    state.annotations = annotations_.loc;
    state.attachments = attachments_.loc;
    state.custom_tags = custom_tags_.loc;
    state.extensions = extensions_.loc;
    state.forms = forms_.loc;
    state.signatures = entry_ ? entry_->GetSignatures() : std::string();
    auto& common = const_cast<COFD_CommonData&>(common_);  // its lists have no const reader
    state.public_res = common.PublicRes().size();
    state.document_res = common.DocumentRes().size();
    return state;
}

// Goes back to a snapshot from GetPartsState. Where a location differs, the stream at the current
// one is removed, the object in memory is dropped and the old location is put back. The stream
// must go first, because its path comes from the location about to be overwritten. Parts whose
// location is unchanged are left alone, even if their contents changed.
void COFD_Document::RestorePartsState(const PartsState& state) {
    // A part named since was made in this session, at a location that was free: whatever
    // lies there now goes with it.
    auto drop = [this](const std::string& loc, const std::string& dir) {
        const std::string path = OFD_ResolvePart(dir, loc);
        if (!path.empty() && package_ && package_->HasStream(nullptr, "/" + path))
            package_->RemoveStream(nullptr, "/" + path, 0);
    };
    if (annotations_.loc != state.annotations) {
        drop(annotations_.loc, root_dir_);
        annotation_list_.reset();
        annotation_list_read_ = false;
        SetAnnotationsLoc(state.annotations);
    }
    if (attachments_.loc != state.attachments) {
        drop(attachments_.loc, root_dir_);
        attachment_list_.reset();
        SetAttachmentsLoc(state.attachments);
    }
    if (custom_tags_.loc != state.custom_tags) {
        drop(custom_tags_.loc, root_dir_);
        custom_tag_list_.reset();
        SetCustomTagsLoc(state.custom_tags);
    }
    if (extensions_.loc != state.extensions) {
        drop(extensions_.loc, root_dir_);
        extensions_part_.reset();
        // Without clearing extensions_read_, LoadExtensions would go on returning null and not
        // read the part at the restored location.
        extensions_read_ = extensions_modified_ = false;
        SetExtensionsLoc(state.extensions);
    }
    if (forms_.loc != state.forms) {
        drop(forms_.loc, root_dir_);
        forms_.Set(state.forms);
        SetModified(1);
    }
    if (entry_ && entry_->GetSignatures() != state.signatures) {
        drop(entry_->GetSignatures(), "");
        signatures_.reset();
        signatures_read_ = false;
        entry_->SetSignatures(state.signatures);
    }
    // Cuts a resource list back from its end. With one location in the snapshot and three now, the
    // last two go, along with their open resource parts.
    auto forget = [this](std::vector<std::string>& locs, size_t keep) {
        while (locs.size() > keep) {
            const std::string path = OFD_ResolvePart(root_dir_, locs.back());
            if (COFD_Res* part = resources_->FindResDoc(path)) resources_->DiscardResDoc(part);
            locs.pop_back();
            SetModified(1);
        }
    };
    forget(common_.PublicRes(), state.public_res);
    forget(common_.DocumentRes(), state.document_res);
}

// Only chooses and records a free location; the part itself is not created here.
void COFD_Document::MakeFormsLoc() {
    forms_.Set(FreeLoc("Forms/Forms.xml",
                       [](int n) { return "Forms_" + std::to_string(n) + "/Forms.xml"; }));
    SetModified(1);
}

// Two flags are involved: SetExtensionsLoc marks the root part, which names the location, and
// extensions_modified_ makes FlushToPackage write the extensions part itself.
COFD_Extensions* COFD_Document::CreateExtensions() {
    if (COFD_Extensions* e = LoadExtensions()) return e;
    // A part that names nothing readable is replaced by a new one of our own, beside it.
    SetExtensionsLoc(FreeLoc("Extensions.xml",
                             [](int n) { return "Extensions_" + std::to_string(n) + ".xml"; }));
    extensions_part_ = std::make_unique<COFD_Extensions>();
    extensions_modified_ = true;
    return extensions_part_.get();
}

void COFD_Document::SetExtensionsModified() {
    extensions_modified_ = true;
    SetModified(1);
}

COFD_Metadata* COFD_Document::CreateMetadata() {
    if (!entry_) return nullptr;
    return entry_->CreateDocInfo();
}

// Called with the context of a part that has just been parsed. MaxUnitID is raised to the part's
// highest ID before it is read into next, so numbering starts above the IDs the part already uses:
// with MaxUnitID 50 and maxID 60 it starts from 60. It is raised again after the reassignment, or
// the counter would hand out the same IDs later.
void COFD_Document::NoteParsedContent(COFD_ContentContext& ctx, const std::string& part) {
    if (ctx.maxID) NoteIDInUse(ctx.maxID, part);
    NoteObjectIDs(ctx.seenIDs, part);
    if (ctx.needNewID.empty()) return;
    uint32_t next = GetCommonData()->GetMaxUnitID();
    const size_t n = ctx.ReassignIDs(next);
    NoteIDInUse(next, part);
    AddProblem(OFD_Problem::kIDRepaired, part,
               std::to_string(n) + " object(s) without a usable or unique ID given new IDs");
}

// Setting the flag also marks the package. Clearing it affects this document alone, since other
// changes may still leave the package modified.
void COFD_Document::SetModified(int modified) {
    modified_ = modified != 0;
    if (modified_ && package_) package_->SetModified(1);
}

void COFD_Document::SetAnnotationsLoc(std::string loc) {
    annotations_.Set(std::move(loc));
    SetModified(1);
}
void COFD_Document::SetCustomTagsLoc(std::string loc) {
    custom_tags_.Set(std::move(loc));
    SetModified(1);
}
void COFD_Document::SetAttachmentsLoc(std::string loc) {
    attachments_.Set(std::move(loc));
    SetModified(1);
}
void COFD_Document::SetExtensionsLoc(std::string loc) {
    extensions_.Set(std::move(loc));
    SetModified(1);
}

uint32_t COFD_Document::GetPageID(int index) const {
    const COFD_PageNode* node = GetPage(index);
    return node ? node->GetID() : 0;
}

// Returns the index of the first page with this ID, or -1. Although const, it rebuilds the cached
// index when pages_ has changed. For IDs 9, 3, 7 the index is (3,1), (7,2), (9,0), so looking up 7
// gives page 2. If the IDs rise, page_index_ stays empty and pages_ itself is searched.
int COFD_Document::GetPageIndexByID(uint32_t id) const {
    if (index_dirty_) {
        // Pages usually come with rising IDs: then the list is its own index.
        page_index_.clear();
        bool rising = true;
        for (size_t i = 1; i < pages_.size() && rising; ++i)
            rising = pages_[i]->GetID() > pages_[i - 1]->GetID();
        if (!rising) {
            page_index_.reserve(pages_.size());
            for (size_t i = 0; i < pages_.size(); ++i)
                page_index_.push_back({pages_[i]->GetID(), static_cast<uint32_t>(i)});
            // Of entries sharing an ID, the first is the one found.
            std::stable_sort(page_index_.begin(), page_index_.end(),
                             [](const PageByID& a, const PageByID& b) { return a.id < b.id; });
        }
        page_index_.shrink_to_fit();
        index_dirty_ = false;
    }
    // An empty index means that the pages rise by ID or that there are none, and the search over
    // pages_ handles both.
    if (page_index_.empty()) {
        const auto at = std::lower_bound(
            pages_.begin(), pages_.end(), id,
            [](const std::unique_ptr<COFD_PageNode>& p, uint32_t v) { return p->GetID() < v; });
        return at != pages_.end() && (*at)->GetID() == id ? static_cast<int>(at - pages_.begin())
                                                          : -1;
    }
    const auto at = std::lower_bound(page_index_.begin(), page_index_.end(), id,
                                     [](const PageByID& p, uint32_t v) { return p.id < v; });
    return at != page_index_.end() && at->id == id ? static_cast<int>(at->index) : -1;
}

COFD_PageNode* COFD_Document::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return pages_[static_cast<size_t>(index)].get();
}

// Pages can share an ID when repair ran out of new ones, so the page found by ID is compared with
// the node itself. The linear search settles the remaining cases, and a node that is not in the
// list gives -1.
int COFD_Document::GetPageIndex(const COFD_PageNode* node) const {
    if (!node) return -1;
    const int by_id = GetPageIndexByID(node->GetID());
    if (by_id >= 0 && pages_[static_cast<size_t>(by_id)].get() == node) return by_id;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].get() == node) return static_cast<int>(i);
    return -1;
}

std::string COFD_Document::GetPagePartPath(const COFD_PageNode* node) const {
    if (!node) return std::string();
    return OFD_ResolvePart(root_dir_, node->GetBaseLoc());
}

// Counts how many page entries point at each part, once, on first need; CountUse keeps the numbers
// current afterwards. Paths are case-folded, so entries that differ only in case count as the same
// part.
void COFD_Document::CountPathUses() {
    if (path_uses_counted_) return;
    path_uses_counted_ = true;
    for (const auto& node : pages_)
        if (const std::string path = OFD_FoldCase(GetPagePartPath(node.get())); !path.empty())
            ++path_uses_[path];
}

void COFD_Document::CountUse(COFD_PageNode* node, int delta) {
    CountPathUses();
    const std::string path = OFD_FoldCase(GetPagePartPath(node));
    if (path.empty()) return;
    int& uses = path_uses_[path];
    uses += delta;
    if (uses <= 0) path_uses_.erase(path);
}

// A candidate must be free both among the page entries and in the package, because a page added in
// this session has no stream until it is written. The number moves past the one returned: if
// Page_3 is taken, Page_4 is returned and the next search starts at 5.
std::string COFD_Document::NewPageLoc() {
    for (;; ++next_page_number_) {
        const std::string loc = "Pages/Page_" + std::to_string(next_page_number_) + "/Content.xml";
        const std::string path = OFD_ResolvePart(root_dir_, loc);
        CountPathUses();
        if (path_uses_.count(OFD_FoldCase(path)) || (package_ && package_->HasStream(this, loc)))
            continue;
        ++next_page_number_;
        return loc;
    }
}

// The set holds the paths of templates that may not have a stream yet, which a check of the
// package alone would miss.
std::string COFD_Document::NewTemplateLoc() {
    std::unordered_set<std::string> used;
    for (int i = 0; i < common_.GetTemplatePageCount(); ++i)
        used.insert(OFD_FoldCase(GetPagePartPath(common_.GetTemplatePage(i))));
    for (int n = common_.GetTemplatePageCount();; ++n) {
        const std::string loc = "Tpls/Tpl_" + std::to_string(n) + "/Content.xml";
        if (used.count(OFD_FoldCase(OFD_ResolvePart(root_dir_, loc))) ||
            (package_ && package_->HasStream(this, loc)))
            continue;
        return loc;
    }
}

// The ID is taken first, so when none is left nothing has been added and null is returned. common_
// takes ownership of the template. SetNew lets FlushToPackage supply an empty part if no content
// is written.
COFD_TemplatePage* COFD_Document::AddTemplate(const CCA_WString& name, const std::string& z_order) {
    const uint32_t id = MakeIDForNextIndirectObject();
    if (id == 0) return nullptr;
    auto t = std::make_unique<COFD_TemplatePage>(this);
    t->SetID(id);
    t->SetBaseLoc(NewTemplateLoc());
    t->SetNew(true);
    COFD_TemplatePage* raw = common_.AddTemplate(std::move(t));
    if (!name.IsEmpty()) raw->SetName(name);
    if (!z_order.empty()) raw->SetZOrder(z_order);
    return raw;
}

bool COFD_Document::RemoveTemplate(uint32_t id) {
    const COFD_TemplatePage* node = GetTemplateByID(id);
    if (!node) return false;
    // The path is copied before the template is removed, because node must not be used after
    // common_.RemoveTemplate.
    const std::string path = GetPagePartPath(node);
    if (!path.empty() && package_ && package_->HasStream(nullptr, "/" + path))
        package_->RemoveStream(nullptr, "/" + path, 1);
    return common_.RemoveTemplate(id);
}

// An index outside 0 to the page count appends: with four pages, -1 and 9 both insert at 4. Null
// means that no ID was left, and the list is then unchanged.
COFD_PageNode* COFD_Document::InsertPage(int index) {
    const uint32_t id = MakeIDForNextIndirectObject();
    if (id == 0) return nullptr;
    auto node = std::make_unique<COFD_PageNode>();
    node->SetID(id);
    node->SetBaseLoc(NewPageLoc());
    node->SetNew(true);
    // Counted before the node joins pages_. If the first full count ran with the node already in
    // the list, this would count it twice.
    CountUse(node.get(), 1);
    if (index < 0 || index > GetPageCount()) index = GetPageCount();
    COFD_PageNode* raw = node.get();
    pages_.insert(pages_.begin() + index, std::move(node));
    index_dirty_ = true;
    SetModified(1);
    return raw;
}

bool COFD_Document::RemovePage(int index) {
    COFD_PageNode* node = GetPage(index);
    if (!node) return false;
    // Must run while the node is still in pages_, so that a first full count includes it before
    // one is taken off. If two entries share a part, the count falls from 2 to 1 and the part is
    // kept; at 0 the key disappears and the part is removed below.
    CountUse(node, -1);
    const std::string path = GetPagePartPath(node);
    if (!path.empty() && !path_uses_.count(OFD_FoldCase(path)) && package_)
        package_->RemoveStream(nullptr, "/" + path, 1);
    // Copied because the erase on the next line destroys the node.
    const uint32_t id = node->GetID();
    pages_.erase(pages_.begin() + index);
    // A repaired file may still give another entry this ID: its annotations are that page's.
    if (std::none_of(pages_.begin(), pages_.end(),
                     [id](const auto& p) { return p->GetID() == id; }))
        RemovePageAnnotations(id);
    index_dirty_ = true;
    SetModified(1);
    return true;
}

bool COFD_Document::SwapPage(int a, int b) {
    if (!GetPage(a) || !GetPage(b)) return false;
    std::swap(pages_[static_cast<size_t>(a)], pages_[static_cast<size_t>(b)]);
    index_dirty_ = true;
    SetModified(1);
    return true;
}

// The target is the page's index after the move. Moving 0 to 2 in A B C D first leaves B C D and
// then inserts at 2, giving B C A D. Erasing first is what makes this work without adjusting the
// index.
bool COFD_Document::MovePage(int from, int to) {
    if (!GetPage(from) || to < 0 || to >= GetPageCount()) return false;
    auto node = std::move(pages_[static_cast<size_t>(from)]);
    pages_.erase(pages_.begin() + from);
    pages_.insert(pages_.begin() + to, std::move(node));
    index_dirty_ = true;
    SetModified(1);
    return true;
}

// Builds the root part anew from the members and does not patch the original XML. Anything
// ReadRoot takes in must therefore be written here or through kept_, or it is lost at the next
// save.
std::string COFD_Document::SerialiseRoot() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "Document");
    kept_.WriteAttributes(root);
    common_.Write(root);
    pugi::xml_node pages = OFD_AppendElement(root, "Pages");
    for (const auto& p : pages_) {
        pugi::xml_node e = OFD_AppendElement(pages, "Page");
        e.append_attribute("ID") = p->GetID();
        // The temporary string lives until the end of the statement, and pugixml copies the value,
        // so no pointer is left dangling.
        e.append_attribute("BaseLoc") = std::string(p->GetBaseLoc()).c_str();
        p->Kept().WriteAttributes(e);
        p->Kept().WriteAllChildren(e);
    }
    if (outlines_) outlines_->Write(root);
    if (permissions_) permissions_->Write(root);
    // Checked again here because the actions may have been emptied after SetActions or the load
    // stored them.
    if (actions_ && !actions_->IsEmpty()) actions_->Write(OFD_AppendElement(root, "Actions"));
    if (vpreferences_) vpreferences_->Write(root);
    if (bookmarks_) bookmarks_->Write(root);
    annotations_.Write(root, "Annotations");
    custom_tags_.Write(root, "CustomTags");
    attachments_.Write(root, "Attachments");
    extensions_.Write(root, "Extensions");
    forms_.Write(root, "Forms");
    kept_.WriteOtherChildren(root,
                             {"Outlines", "Permissions", "Actions", "VPreferences", "Bookmarks"});
    return OFD_SavePart(doc);
}

// Writes the dependent lists first, then parts for new pages and templates, then the extensions
// and last the root. A failure in one list does not stop the others; it only makes the result
// false.
bool COFD_Document::FlushToPackage() {
    if (without_pages_) {
        CA_LogError("%s: a document loaded without its pages is not written", root_path_.c_str());
        return false;
    }
    if (!package_ || root_path_.empty()) return false;
    bool ok = resources_ ? resources_->FlushToPackage() : true;
    if (attachment_list_ && !attachment_list_->FlushToPackage()) ok = false;
    if (custom_tag_list_ && !custom_tag_list_->FlushToPackage()) ok = false;
    if (signatures_ && !signatures_->FlushToPackage()) ok = false;
    if (annotation_list_ && !annotation_list_->FlushAll()) ok = false;
    // A page entry made in this session whose page was never written still needs its part,
    // or the saved package would name a part it lacks.
    auto give_part = [this](COFD_PageNode* node) {
        // An entry that already has a stream keeps it; otherwise it gets a part holding just an
        // empty Page element. Clearing the flag limits this check to the first flush after the
        // entry was made.
        if (!node->IsNew()) return;
        const std::string path = GetPagePartPath(node);
        if (!path.empty() && !package_->HasStream(nullptr, "/" + path)) {
            pugi::xml_document page;
            OFD_StartPart(page, "Page");
            package_->SetPartData(path, OFD_SavePart(page), 8);
        }
        node->SetNew(false);
    };
    for (const auto& node : pages_)
        give_part(node.get());
    for (int i = 0; i < common_.GetTemplatePageCount(); ++i)
        give_part(common_.GetTemplatePage(i));
    if (extensions_modified_ && extensions_part_) {
        const std::string path = OFD_ResolvePart(root_dir_, extensions_.loc);
        if (!path.empty()) package_->SetPartData(path, extensions_part_->Serialise(), 8);
        extensions_modified_ = false;
    }
    // Coming last, the root picks up a modified_ flag or a higher MaxUnitID that the steps above
    // may have set.
    if (modified_) {
        package_->SetPartData(root_path_, SerialiseRoot(), 8);
        // From here on the file holds this value, so NoteIDsWritten asks for another write of the
        // root only when an ID goes beyond it.
        stored_max_unit_id_ = common_.GetMaxUnitID();
        if (entry_) entry_->SetNew(false);
        modified_ = false;
    }
    return ok;
}
