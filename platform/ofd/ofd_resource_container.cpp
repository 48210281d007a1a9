/*
 * Keeps a document's resource entries in memory, one COFD_Res for each part, and writes changed
 * parts back to the package. The container registers parts by path without reading them; a part is
 * parsed when GetResDoc, FindResource or an addition first needs it. Each COFD_Resource owns a
 * copy of its XML element, and its setters edit that copy and report the change to the owning
 * part. A part holds its entries twice, in order in items_, which owns them, and by ID in by_id_,
 * so a change of ID or a removal must update both. Flushing rebuilds a modified part from its
 * entries and the kept nodes.
 */
#include "platform/ofd/ofd_resource_container.h"

#include <algorithm>
#include <atomic>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"

namespace {

// Atomic, so that installing the function on one thread while another computes a digest is not a
// data race.
std::atomic<QVMD5DigestFunc> g_md5_digest{nullptr};

// Ties a kind to its list element and the entry element inside it. Load matches against this table
// and Serialise walks it, so a kind added here is both read and written.
struct KindInfo {
    OFD_ResourceKind kind;
    const char* list;
    const char* item;
};
// The order the lists are written in.
constexpr KindInfo kKinds[] = {
    {OFD_RES_COLORSPACE, "ColorSpaces", "ColorSpace"},
    {OFD_RES_DRAWPARAM, "DrawParams", "DrawParam"},
    {OFD_RES_FONT, "Fonts", "Font"},
    {OFD_RES_MULTIMEDIA, "MultiMedias", "MultiMedia"},
    {OFD_RES_COMPOSITE_UNIT, "CompositeGraphicUnits", "CompositeGraphicUnit"},
};

}  // namespace

void COFD_ResourceContainer::SetMD5DigestFunc(QVMD5DigestFunc func) {
    g_md5_digest.store(func);
}
QVMD5DigestFunc COFD_ResourceContainer::GetMD5DigestFunc() {
    return g_md5_digest.load();
}

CCA_String COFD_ResourceContainer::MD5Digest(const uint8_t* data, int length) {
    // The pointer is loaded once, so the one tested for null is the one called even if another is
    // installed meanwhile.
    QVMD5DigestFunc f = GetMD5DigestFunc();
    return f ? f(data, length) : CCA_String();
}

// ---------------------------------------------------------------------------------------------
// COFD_Resource

COFD_Resource::COFD_Resource(OFD_ResourceKind kind, COFD_Res* owner) : kind_(kind), owner_(owner) {}

void COFD_Resource::Touch() {
    // A run-time entry is never written: changing it changes nothing a save must write.
    if (owner_ && !runtime_) owner_->MarkChanged();
}

// The new ID is stored before Rekey runs, because Rekey reads it from the resource; the old one is
// passed along to find the entry to drop. The element's ID attribute follows, since Write copies
// the element and not id_.
void COFD_Resource::SetID(uint32_t id) {
    const uint32_t old_id = id_;
    id_ = id;
    if (owner_) owner_->Rekey(this, old_id);
    pugi::xml_node e = GetElement();
    if (e) {
        if (!e.attribute("ID")) e.append_attribute("ID");
        e.attribute("ID") = id;
    }
    Touch();
}

CCA_WString COFD_Resource::GetAttribute(std::string_view name) const {
    return CA_UTF8ToWide(OFD_Attr(GetElement(), name).value());
}

void COFD_Resource::SetAttribute(std::string_view name, const CCA_WString& value) {
    pugi::xml_node e = GetElement();
    pugi::xml_attribute a = OFD_Attr(e, name);
    // The name is copied into a std::string because a string_view need not end in a null
    // character, which pugixml expects.
    if (!a) a = e.append_attribute(std::string(name).c_str());
    a.set_value(CA_WideToUTF8(value).c_str());
    Touch();
}

CCA_WString COFD_Resource::GetChildText(std::string_view name) const {
    return CA_UTF8ToWide(OFD_Text(OFD_Child(GetElement(), name)));
}

void COFD_Resource::SetChildText(std::string_view name, const CCA_WString& value) {
    pugi::xml_node e = GetElement();
    pugi::xml_node c = OFD_Child(e, name);
    if (!c) c = OFD_AppendElement(e, name);
    c.text().set(CA_WideToUTF8(value).c_str());
    Touch();
}

std::string COFD_Resource::GetFilePath(std::string_view child) const {
    const std::string loc = OFD_Text(OFD_Child(GetElement(), child));
    if (loc.empty() || !owner_) return {};
    return OFD_ResolvePart(owner_->GetBaseDir(), loc);
}

// Replaces the element with a copy of node. When the ID attribute is missing or unparsable id_
// keeps its value, which is 0 for a new object; COFD_Res::Load drops such entries.
void COFD_Resource::Load(const pugi::xml_node& node) {
    COFD_KeptNodes rename;  // gives the copy our prefix throughout
    rename.KeepChild(node);
    doc_.reset();
    rename.WriteAllChildren(doc_);
    uint32_t id = 0;
    if (OFD_ParseUInt(OFD_Attr(node, "ID").value(), id)) id_ = id;
}

void COFD_Resource::Write(pugi::xml_node parent) const {
    if (GetElement()) parent.append_copy(GetElement());
}

// ---------------------------------------------------------------------------------------------
// COFD_Res

COFD_Res::COFD_Res(COFD_Document* document, std::string full_path)
    : document_(document), path_(std::move(full_path)) {}

// The result is used as a prefix to which AddMediaFile appends a file name directly, hence the
// added slash. A BaseLoc that does not resolve falls back to the part's own folder.
std::string COFD_Res::GetBaseDir() const {
    const std::string dir = OFD_PartDir(path_);
    if (base_loc_.empty()) return dir;
    std::string base = OFD_ResolvePart(dir, base_loc_);
    if (base.empty()) return dir;
    return base + "/";
}

void COFD_Res::SetBaseLoc(std::string loc) {
    base_loc_ = std::move(loc);
    MarkChanged();
}

void COFD_Res::MarkChanged() {
    // The part changed, not the root part that names it.
    modified_ = true;
    if (document_ && document_->GetPackage()) document_->GetPackage()->SetModified(1);
}

void COFD_Res::MarkNew() {
    // Counting as loaded keeps a later Load from looking for a part that is not in the package
    // yet.
    loaded_ = true;
    modified_ = true;
    if (base_loc_.empty()) base_loc_ = "Res";
}

bool COFD_Res::Load() {
    if (loaded_) return true;
    // Set before the attempt, so a part that fails to load is reported once and not tried again.
    // The first call then returns false, later ones true with an empty list.
    loaded_ = true;
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    // A part made in this session, or named by a document that lacks it, is an empty list.
    std::unique_ptr<CCA_XMLDoc> doc =
        package ? package->LoadPartWithRoot(path_, "Res", "resource") : nullptr;
    if (!doc) return false;
    const pugi::xml_node root = doc->Pugi().document_element();
    for (const pugi::xml_attribute& a : root.attributes()) {
        // BaseLoc is kept out of kept_ because Serialise writes it itself; in both places it would
        // appear twice.
        if (std::string_view(a.name()) == "BaseLoc")
            base_loc_ = a.value();
        else
            kept_.KeepAttribute(a, root);
    }
    for (pugi::xml_node list = root.first_child(); list; list = list.next_sibling()) {
        if (list.type() != pugi::node_element) continue;
        const KindInfo* info = nullptr;
        for (const KindInfo& k : kKinds)
            if (OFD_NameIs(list, k.list)) info = &k;
        // A list of an unknown kind is kept whole and written back after the known ones.
        if (!info) {
            kept_.KeepChild(list);
            continue;
        }
        for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling()) {
            if (!OFD_NameIs(item, info->item)) continue;
            auto r = std::make_unique<COFD_Resource>(info->kind, this);
            r->Load(item);
            // An ID of 0 means none could be read. The package cannot be null here, since doc came
            // from it.
            if (r->GetID() == 0) {
                package->AddProblem(OFD_Problem::kBadValue, path_,
                                    std::string(info->item) + " without a usable ID dropped");
                continue;
            }
            // With two entries of ID 7, FindByID(7) gives the first, but both stay in items_ and
            // both are written back.
            if (by_id_.count(r->GetID())) {
                package->AddProblem(
                    OFD_Problem::kIDRepaired, path_,
                    "ID " + std::to_string(r->GetID()) + " used twice; the first entry wins");
            } else {
                by_id_.emplace(r->GetID(), r.get());
            }
            if (document_) document_->NoteIDInUse(r->GetID(), path_);
            items_.push_back(std::move(r));
        }
    }
    return true;
}

// The old key is erased only if it leads to this resource. A duplicate that lost its ID to an
// earlier entry must not remove that entry from the map when it is renumbered.
void COFD_Res::Rekey(COFD_Resource* resource, uint32_t old_id) {
    auto it = by_id_.find(old_id);
    if (it != by_id_.end() && it->second == resource) by_id_.erase(it);
    // An ID another entry already holds stays with that entry, as when the part is read.
    if (resource->GetID() != 0) by_id_.emplace(resource->GetID(), resource);
}

COFD_Resource* COFD_Res::GetResource(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

COFD_Resource* COFD_Res::FindByID(uint32_t id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

COFD_Resource* COFD_Res::AddResource(OFD_ResourceKind kind, const std::string& element_name,
                                     bool runtime) {
    // Existing entries are read first, so that the document has noted their IDs before it is asked
    // for a new one.
    Load();
    auto r = std::make_unique<COFD_Resource>(kind, this);
    pugi::xml_document tmp;
    OFD_AppendElement(tmp, element_name);
    r->Load(tmp.document_element());
    // Must come before SetID, which calls Touch: without the run-time mark the part and the
    // package would be marked as changed.
    r->SetRuntime(runtime);
    // Without a document the ID comes from the count before the entry is added, so the first entry
    // gets 1.
    if (!document_)
        r->SetID(GetCount() + 1);
    else
        r->SetID(runtime ? document_->MakeIDForRunTimeObject()
                         : document_->MakeIDForNextIndirectObject());
    COFD_Resource* raw = r.get();
    by_id_[raw->GetID()] = raw;
    items_.push_back(std::move(r));
    if (!runtime) modified_ = true;
    return raw;
}

std::string COFD_Res::AddMediaFile(const std::string& bytes, bool image, std::string_view extension,
                                   bool runtime) {
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    if (!package) return {};
    // Load must precede GetBaseDir, because the part's BaseLoc is known only once it is read.
    Load();
    const std::string dir = GetBaseDir();
    // Tries numbers until a name is free. The counter serves images and other media alike: an
    // image and then a sound give Image_0 and Media_1, and if Image_0.png already exists the next
    // try is Image_1.png.
    for (;;) {
        std::string name = (image ? "Image_" : "Media_") + std::to_string(next_media_++);
        if (!extension.empty()) name += "." + std::string(extension);
        if (package->HasStream(nullptr, "/" + dir + name)) continue;
        if (runtime)
            package->SetRuntimePart(dir + name, bytes);
        else
            package->SetPartData(dir + name, bytes, 8);
        return name;
    }
}

// Destroys the first entry with this ID, so pointers to it become invalid. Only entries already in
// memory are searched; the part is not loaded here.
bool COFD_Res::RemoveResource(uint32_t id) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->GetID() != id) continue;
        if (by_id_[id] == items_[i].get()) by_id_.erase(id);
        items_.erase(items_.begin() + static_cast<long>(i));
        MarkChanged();
        return true;
    }
    return false;
}

std::string COFD_Res::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "Res");
    // A part read without a BaseLoc keeps its files beside it; writing "Res" would move them.
    root.append_attribute("BaseLoc") = base_loc_.c_str();
    kept_.WriteAttributes(root);
    for (const KindInfo& k : kKinds) {
        pugi::xml_node list;
        for (const auto& r : items_) {
            if (r->GetKind() != k.kind || r->IsRuntime()) continue;
            // The list element is created with its first written entry, so a kind without entries,
            // or with run-time ones alone, leaves no empty list.
            if (!list) list = OFD_AppendElement(root, k.list);
            r->Write(list);
        }
    }
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

bool COFD_Res::FlushToPackage(int) {
    if (!modified_) return true;
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    // The part stays marked as modified, so a later flush tries again.
    if (!package) return false;
    package->SetPartData(path_, Serialise(), 8);
    uint32_t max_id = 0;
    for (const auto& r : items_)
        max_id = std::max(max_id, r->GetID());
    document_->NoteIDsWritten(max_id);
    modified_ = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// COFD_ResourceContainer

COFD_Res* COFD_ResourceContainer::GetResDoc(int index) const {
    if (index < 0 || index >= GetResDocCount()) return nullptr;
    COFD_Res* res = parts_[static_cast<size_t>(index)].get();
    res->Load();
    return res;
}

// Paths are compared through OFD_FoldCase, so insertion, lookup and removal must all use the
// folded key.
COFD_Res* COFD_ResourceContainer::FindResDoc(const std::string& full_path) const {
    auto it = by_path_.find(OFD_FoldCase(full_path));
    return it == by_path_.end() ? nullptr : it->second;
}

COFD_Res* COFD_ResourceContainer::AddResDoc(const std::string& full_path) {
    if (COFD_Res* existing = FindResDoc(full_path)) return existing;
    parts_.push_back(std::make_unique<COFD_Res>(document_, full_path));
    COFD_Res* raw = parts_.back().get();
    by_path_.emplace(OFD_FoldCase(full_path), raw);
    return raw;
}

// A part already registered is returned as it is, with its entries and without being marked as
// new.
COFD_Res* COFD_ResourceContainer::CreateResDoc(const std::string& full_path) {
    if (COFD_Res* existing = FindResDoc(full_path)) return existing;
    COFD_Res* res = AddResDoc(full_path);
    res->MarkNew();
    if (document_) document_->SetModified(1);
    return res;
}

bool COFD_ResourceContainer::DiscardResDoc(const COFD_Res* part) {
    for (auto it = parts_.begin(); it != parts_.end(); ++it) {
        if (it->get() != part) continue;
        // The map entry goes first: GetPath reads from the part, which the next line destroys.
        by_path_.erase(OFD_FoldCase(part->GetPath()));
        parts_.erase(it);
        return true;
    }
    return false;
}

// Parts are read in the order they were registered and the search ends at the first hit, so an
// earlier part wins over a later one with the same ID, and parts after the hit may stay unread.
COFD_Resource* COFD_ResourceContainer::FindResource(uint32_t id) {
    for (const auto& part : parts_) {
        part->Load();
        if (COFD_Resource* r = part->FindByID(id)) return r;
    }
    return nullptr;
}

bool COFD_ResourceContainer::IsModified() const {
    for (const auto& part : parts_)
        if (part->IsModified()) return true;
    return false;
}

// The part is flushed before ok is tested, so one failure does not keep the remaining parts from
// being written.
bool COFD_ResourceContainer::FlushToPackage() {
    bool ok = true;
    for (const auto& part : parts_)
        ok = part->FlushToPackage(0) && ok;
    return ok;
}
