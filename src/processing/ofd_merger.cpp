/*
 * Copies selected pages of a source document into a target, with the resources and document-level
 * parts that belong to them, and keeps maps from source IDs to target IDs. MergeDocument checks
 * its input and wraps Merge, which turns the options into a page list and a position;
 * InsertDocument then makes the pages, fills them and merges the document parts. Resource copying
 * works on demand through CopyResource, which recurses into entries that name others. Changes to
 * the target record their undo in journal_, and MergeDocument either rolls that back after a
 * cancel or commits it. Methods below MergeDocument report a cancel through error_.
 */
#include "src/processing/ofd_merger.h"

#include <functional>
#include <string_view>

#include "platform/api/ig_page.h"
#include "platform/api/ig_page_manager.h"
#include "platform/base/ca_log.h"
#include "platform/host/task_monitor.h"
#include "platform/ofd/content/ofd_xml_extras.h"
#include "platform/ofd/ofd_attachments.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/ofd/ofd_xml.h"
#include "platform/utility/qv_page_range.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/processing/document_parts_merge.h"
#include "src/processing/page_merge.h"

namespace quire {

namespace {

// Attributes inside a resource entry that name another resource.
bool NamesResource(std::string_view name) {
    return name == "Font" || name == "ResourceID" || name == "DrawParam" || name == "ColorSpace" ||
           name == "Relative" || name == "Thumbnail" || name == "Substitution" ||
           name == "ImageMask";
}

// The last name of a path, reduced to characters that are safe in any zip reader.
std::string SafeFileName(const std::string& path) {
    // Works on the part after the last slash: "a/b:c.ttf" gives "b_c.ttf", and "a/" leaves an
    // empty name, which becomes "file".
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name.empty() || name == "." || name == "..") name = "file";
    return name;
}

// The child naming the file of a resource of that kind; null for kinds without a file.
const char* FileChild(OFD_ResourceKind kind) {
    if (kind == OFD_RES_FONT) return "FontFile";
    if (kind == OFD_RES_MULTIMEDIA) return "MediaFile";
    return nullptr;
}

}  // namespace

COFD_Page* OFDMerger::PageModelOf(IG_Page* page) {
    auto* ofd = dynamic_cast<OFDPage*>(page);
    // Null for no page, for a page of another implementation and for one that failed to load.
    return ofd && ofd->LoadSuccessed() ? ofd->GetOFDPage() : nullptr;
}

COFD_Document* OFDMerger::ModelOf(IG_Document* document) {
    auto* ofd = dynamic_cast<OFDDocument*>(document);
    return ofd ? ofd->GetOFDDocument() : nullptr;
}

OFDMerger::OFDMerger(IG_Document* target, QVSharedPtr<const QVJson> options,
                     IG_TaskMonitor* monitor)
    : monitor_(monitor), target_document_(target), target_(ModelOf(target)) {
    // Bad options do not stop construction. The error is kept apart from error_, which
    // MergeDocument resets on entry, so each later merge on this object fails with it.
    std::string problem;
    if (!MergeOptions::Read(options, options_, problem)) {
        CA_LogError("OFDMerger: %s", problem.c_str());
        options_error_ = QVError::kInvalidArgument;
    }
}

OFDMerger::~OFDMerger() = default;

uint32_t OFDMerger::MappedID(uint32_t source) const {
    auto found = ids_.find(source);
    return found == ids_.end() ? 0 : found->second;
}

uint32_t OFDMerger::MappedPageID(uint32_t sourcePage) const {
    auto found = page_map_.find(sourcePage);
    // A source page listed more than once has several copies; references to it go to the first one
    // made. 0 means that the page was not copied.
    return found == page_map_.end() || found->second.empty() ? 0 : found->second.front();
}

uint32_t OFDMerger::MappedTemplateID(uint32_t sourceTemplate) const {
    auto found = templates_.find(sourceTemplate);
    return found == templates_.end() ? 0 : found->second;
}

// Reserves a target ID at the first request, before the attachment itself is copied, so that
// references made earlier and the later copy can agree on it. Returns 0 when attachments are not
// merged or the source has none with that ID; a source that is the target keeps its own ID.
uint32_t OFDMerger::AttachmentID(COFD_Document* source, uint32_t sourceAttachment) {
    if (!source || !target_ || !options_.mergeAttachments) return 0;
    if (source == target_) return sourceAttachment;
    if (auto found = attachments_.find(sourceAttachment); found != attachments_.end())
        return found->second;
    COFD_Attachments* list = source->GetAttachments(false);
    if (!list) return 0;
    list->Load();
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetAttachment(i)->GetID() == sourceAttachment)
            return attachments_[sourceAttachment] = target_->MakeIDForNextIndirectObject();
    return 0;
}

// Only looks up what AttachmentID has reserved and never reserves an ID itself.
uint32_t OFDMerger::ReservedAttachmentID(uint32_t sourceAttachment) const {
    auto found = attachments_.find(sourceAttachment);
    return found == attachments_.end() ? 0 : found->second;
}

void OFDMerger::Step(int step, const char* text, int total) {
    if (monitor_) monitor_->Step(step, text, total);
}

bool OFDMerger::Canceled() {
    // Without a monitor nothing can cancel. A cancel is also written to error_, because methods
    // without a return value can report it in no other way.
    if (!monitor_ || !monitor_->IsCanceled()) return false;
    error_ = QVError::kCancelled;
    return true;
}

// Reports the current step before counting on, so step_ already names the next one when this
// returns. False means cancelled, and the caller must return 0.
bool OFDMerger::NextMergeStep() {
    Step(step_, "MergeDocument", step_total_);
    ++step_;
    return !Canceled();
}

int OFDMerger::MergeDocument(IG_Document* source) {
    error_ = QVError::kSuccess;
    if (options_error_ != QVError::kSuccess) {
        error_ = options_error_;
        return 0;
    }
    if (!source || !ModelOf(source) || !target_) {
        error_ = QVError::kNullHandleOrStreamLoad;
        return 0;
    }
    // Taken before Merge touches the target, since these values cannot be worked out afterwards
    // from the changed document.
    const uint32_t maxUnitID = target_->GetCommonData()->GetMaxUnitID();
    const COFD_Document::PartsState parts = target_->GetPartsState();
    const int wasModified = target_->IsModified();
    const int result = Merge(source);
    // Only a cancel takes the changes back. Any other outcome, a failure included, commits what
    // has been written so far.
    if (result == 0 && error_ == QVError::kCancelled) {
        // The rollback removes pages, resources and streams, which can itself change the
        // document's state; the saved state, the highest ID and the modified flag are therefore
        // put back after it.
        journal_.Rollback();
        target_->RestorePartsState(parts);
        target_->GetCommonData()->SetMaxUnitID(maxUnitID);
        // Taken back whole, the root part is as it was: a save need not write it again.
        target_->SetModified(wasModified);
        CA_LogInfo("the merge was cancelled; the target is as it was");
    } else {
        journal_.Commit();
    }
    return result;
}

int OFDMerger::Merge(IG_Document* source) {
    step_total_ = 10;
    step_ = 0;
    if (monitor_) monitor_->Start("MergeDocument", "MergeDocument", 0, step_total_);
    step_ = 1;
    if (Canceled()) return 0;

    const int n = ModelOf(source)->GetPageCount();
    const int m = target_->GetPageCount();
    CCA_ArrayTemplate<int> list;
    if (!options_.indexRange.IsEmpty() || !options_.pageRange.IsEmpty()) {
        // The index range wins when both ranges are set; with neither, all pages are taken.
        const bool byIndex = !options_.indexRange.IsEmpty();
        const bool read = byIndex ? ParsePageIndexRange(options_.indexRange, n, list, 0)
                                  : ParsePageNumberRange(options_.pageRange, n, list, 0);
        if (!read || list.GetSize() == 0) {
            CA_LogError("OFDMerger: the range \"%s\" selects no page of %d",
                        (byIndex ? options_.indexRange : options_.pageRange).c_str(), n);
            error_ = QVError::kInvalidArgument;
            return 0;
        }
    } else {
        ParsePageIndexRange("all", n, list, 0);
    }
    Step(1, "ParseParam", 1);
    if (!NextMergeStep()) return 0;

    // A negative index appends, and one past the end is cut to the end: with m = 5, -1 and 9 both
    // give 5, while 2 stays 2.
    int position = options_.insertIndex >= 0 ? options_.insertIndex : m;
    if (position > m) position = m;
    std::vector<int> pages;
    pages.reserve(static_cast<size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i)
        pages.push_back(list.GetAt(i));
    const int result = InsertDocument(source, position, pages);
    if (result && monitor_) monitor_->End();
    return result;
}

int OFDMerger::InsertDocument(IG_Document* source, int position, const std::vector<int>& list) {
    // These maps describe a single merge; entries left from an earlier one would send links to the
    // wrong pages or attachments.
    ids_.clear();
    page_map_.clear();
    templates_.clear();
    attachments_.clear();
    if (list.empty() || target_document_->PageCount() < 0) {
        error_ = QVError::kInvalidArgument;
        return 0;
    }
    // Returns nothing, so a cancel during indexing is read from error_.
    LoadResources();
    if (error_ == QVError::kCancelled) return 0;
    if (!NextMergeStep()) return 0;

    const int k = static_cast<int>(list.size());
    // Every page is made before any content is copied, so that links, bookmarks and outline
    // entries that point to a later page of the list find its new ID.
    int made = 0;
    // Stops at the first page that cannot be loaded or inserted, and made then limits the filling
    // loop to the pages that exist. For position 2 and the list 4, 0, 4 the new pages stand at 2,
    // 3 and 4, and source page 4 maps to two IDs.
    for (int i = 0; i < k; ++i) {
        IG_PageManager held(source, list[static_cast<size_t>(i)]);
        IG_Page* from = held.Page();
        if (!from || !from->LoadSuccessed()) break;
        IG_Page* page = target_document_->InsertPage(position + i, from->Width(), from->Height());
        if (!page) break;
        const uint32_t id = page->PageID();
        // The undo finds the page by its ID, because its index shifts as other pages are inserted
        // or removed.
        journal_.Record([this, id] {
            const int at = target_document_->PageIndex(id);
            if (at >= 0) target_document_->RemovePage(at);
        });
        // Written out and closed while still empty; the second loop opens the page again by its
        // index.
        page->FlushToPackage();
        page_map_[from->PageID()].push_back(id);
        target_document_->ClosePage(position + i);
        ++made;
    }

    for (int i = 0; i < made; ++i) {
        Step(i, "MergePages", k);
        if (Canceled()) return 0;
        IG_PageManager heldTarget(target_document_, position + i);
        COFD_Page* to = PageModelOf(heldTarget.Page());
        if (!to) break;
        IG_PageManager heldSource(source, list[static_cast<size_t>(i)]);
        COFD_Page* from = PageModelOf(heldSource.Page());
        if (!from) break;
        // A source page that cannot be parsed leaves its copy empty in the target, and the merge
        // goes on with the next page.
        if (!from->IsParsed() && !from->ParseContents()) {
            CA_LogError("OFDMerger::InsertDocument parsecontent error, pageIndex %d",
                        list[static_cast<size_t>(i)]);
            continue;
        }
        to->ParseContents();
        MergePageContent(*this, to, from);
        if (to->IsModified()) heldTarget.Page()->FlushToPackage();
    }
    Step(k, "MergePages", k);
    if (!NextMergeStep()) return 0;

    MergeDocumentParts(*this, source, true);
    // The merge of the document parts may have been cancelled too, and that shows only in error_.
    return error_ == QVError::kCancelled ? 0 : 1;
}

// Indexes the files of the target's resources by content, once per merger, so that a copy can
// reuse a file the target already holds. Without a digest function files_ is not filled and files
// are copied without comparison.
void OFDMerger::LoadResources() {
    if (indexed_) return;
    // Set before the work, so later calls, such as those from CopyResourceEntry, return at once.
    indexed_ = true;
    COFD_ResourceContainer* container = target_->GetResourceContainer();
    if (!container || !target_->GetPackage() || !COFD_ResourceContainer::GetMD5DigestFunc()) return;
    // Asking for a resource loads the document-level parts; page parts come with their pages.
    container->FindResource(0);
    const int count = container->GetResDocCount();
    for (int i = 0; i < count; ++i) {
        Step(i, "LoadResources", count);
        if (Canceled()) return;
        IndexResourcePart(i);
    }
    Step(count, "LoadResources", count);
    // The result is dropped on purpose: a cancel stays in error_, where InsertDocument looks for
    // it.
    Canceled();
}

void OFDMerger::IndexResourcePart(int index) {
    COFD_Res* part = target_->GetResourceContainer()->GetResDoc(index);
    if (!part || !part->Load()) return;
    for (int j = 0; j < part->GetCount(); ++j) {
        const COFD_Resource* resource = part->GetResource(j);
        const char* child = FileChild(resource->GetKind());
        const std::string path = child ? resource->GetFilePath(child) : std::string();
        std::string bytes;
        // Entries without a file, or whose file cannot be read, are not indexed.
        if (path.empty() || !target_->GetPackage()->ReadPart(path, bytes, false)) continue;
        const std::string key = FileKey(resource->GetKind(), bytes);
        // Keeps the first entry for a key, so of several resources with identical files the
        // earliest one is reused.
        if (!key.empty()) files_.emplace(key, TargetFile{resource->GetID(), path});
    }
}

// Returns the target's ID for a source resource and copies it at the first request; later requests
// for the same ID get the same copy. 0 means that there is nothing to refer to: no ID, no document
// or no such entry. Within one document the ID stays as it is.
uint32_t OFDMerger::CopyResource(COFD_Document* source, uint32_t id) {
    if (id == 0 || !source || !target_) return 0;
    if (source == target_) return id;
    if (auto found = resources_.find(id); found != resources_.end()) return found->second;
    COFD_ResourceContainer* container = source->GetResourceContainer();
    const COFD_Resource* entry = container ? container->FindResource(id) : nullptr;
    if (!entry) return 0;
    return CopyResourceEntry(source, *entry);
}

COFD_Res* OFDMerger::TargetResourcePart() {
    // A part the target has already takes the copies: a DocumentRes, else a PublicRes.
    const bool hasOwn = !target_->GetCommonData()->DocumentRes().empty();
    const bool hasPublic = !target_->GetCommonData()->PublicRes().empty();
    // The flag asks for the public part, and only when that is the sole part present; with both or
    // neither it is false.
    return target_->GetOrCreateResDoc(!hasOwn && hasPublic);
}

// Makes a font entry without a file and files it under the source ID, so that CopyResource also
// answers with it from then on. An ID that already has a copy returns that copy.
uint32_t OFDMerger::StandInFont(uint32_t sourceID) {
    if (auto found = resources_.find(sourceID); found != resources_.end()) return found->second;
    COFD_Res* part = TargetResourcePart();
    COFD_Resource* made = part ? part->AddResource(OFD_RES_FONT, "Font") : nullptr;
    if (!made) return 0;
    made->SetAttribute("FontName", CCA_WString());
    const uint32_t madeID = made->GetID();
    journal_.Record([part, madeID] { part->RemoveResource(madeID); });
    resources_[sourceID] = madeID;
    return madeID;
}

// The kind is part of the key so that a font and a media file with the same bytes are not taken
// for each other. An empty key means that no digest could be made, and callers must then skip the
// lookup.
std::string OFDMerger::FileKey(int kind, const std::string& bytes) {
    const CCA_String digest = COFD_ResourceContainer::MD5Digest(
        reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    if (digest.IsEmpty()) return {};
    return std::to_string(kind) + ":" + std::string(digest.view());
}

void OFDMerger::StorePart(const std::string& path, std::string bytes) {
    COFD_Package* package = target_->GetPackage();
    package->SetPartData(path, std::move(bytes));
    // Part data is stored under a path without a leading slash, while the stream calls expect one.
    journal_.Record([package, path] { package->RemoveStream(nullptr, "/" + path, 0); });
}

// Returns the path under which the file was stored, or an empty string when it cannot be read or
// there is no package to take it.
std::string OFDMerger::CopyFile(COFD_Document* source, const std::string& sourcePath,
                                const std::string& folder) {
    std::string bytes;
    if (sourcePath.empty() || !source || !source->GetPackage() ||
        !source->GetPackage()->ReadPart(sourcePath, bytes, false) || !target_->GetPackage())
        return {};
    const std::string name = SafeFileName(sourcePath);
    std::string stored = folder + name;
    // Tries numbered names until one is free: if "a.png" is taken, "1_a.png" comes next, then
    // "2_a.png".
    for (int n = 1; target_->GetPackage()->HasStream(nullptr, "/" + stored); ++n)
        stored = folder + std::to_string(n) + "_" + name;
    StorePart(stored, std::move(bytes));
    return stored;
}

// Copies one entry: reads its file, reuses a matching font if there is one, otherwise adds an
// entry, copies attributes and children, translates the IDs inside and finally stores or links the
// file. Calls itself through CopyResource for the entries named inside.
uint32_t OFDMerger::CopyResourceEntry(COFD_Document* source, const COFD_Resource& entry) {
    COFD_Res* part = TargetResourcePart();
    if (!part) return 0;
    const OFD_ResourceKind kind = entry.GetKind();
    const char* fileChild = FileChild(kind);

    // The entry's file, read before anything is made: a font the target holds is reused.
    std::string bytes, key, path = fileChild ? entry.GetFilePath(fileChild) : std::string();
    bool readable = false;
    if (!path.empty() && source->GetPackage() &&
        source->GetPackage()->ReadPart(path, bytes, false)) {
        readable = true;
        // The target must be indexed before the lookup below, or a file it already holds would be
        // stored again.
        LoadResources();
        key = FileKey(kind, bytes);
    } else if (!path.empty()) {
        CA_LogWarning("the file of resource %u (%s) cannot be read; its copy has none",
                      entry.GetID(), path.c_str());
    }
    const auto known = key.empty() ? files_.end() : files_.find(key);
    // A font with the same file is reused whole, without a new entry. Other kinds still get their
    // own entry, since its attributes may differ, and share only the stored file further down.
    if (kind == OFD_RES_FONT && known != files_.end()) {
        resources_[entry.GetID()] = known->second.id;
        return known->second.id;
    }

    const pugi::xml_node from = entry.GetElement();
    COFD_Resource* made = part->AddResource(kind, std::string(OFD_LocalName(from)));
    if (!made) return 0;
    const uint32_t madeID = made->GetID();
    journal_.Record([part, madeID] { part->RemoveResource(madeID); });
    resources_[entry.GetID()] = madeID;  // before the entries it names: they may cycle

    pugi::xml_node to = made->GetElement();
    for (const pugi::xml_attribute& attr : from.attributes()) {
        // The new entry already has an ID from the target, which the source's must not overwrite.
        if (OFD_LocalName(attr) == "ID") continue;
        to.append_copy(attr);
    }
    for (const pugi::xml_node& child : from.children())
        to.append_copy(child);

    // Entries named inside (colour spaces of draw parameters, media and content of composite
    // units) are copied too, and the objects of a unit's content take IDs of the target.
    auto remap = [&](pugi::xml_node node, bool root) {
        for (pugi::xml_attribute attr : node.attributes()) {
            const std::string_view name = OFD_LocalName(attr);
            uint32_t value = 0;
            if (name == "ID") {
                // The root keeps the ID it was given; elements nested below it get new ones, as
                // the source's numbers may already be used in the target.
                if (!root) attr.set_value(target_->MakeIDForNextIndirectObject());
            } else if (NamesResource(name) && OFD_ParseUInt(attr.value(), value)) {
                // A reference is replaced by the ID of its copy, made now if need be. One that
                // leads to no entry becomes 0.
                attr.set_value(CopyResource(source, value));
            }
        }
    };
    // The root is handled on its own because traverse visits only the nodes below it.
    remap(to, true);
    struct Walker : pugi::xml_tree_walker {
        std::function<void(pugi::xml_node)> visit;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element) visit(node);
            return true;
        }
    } walker;
    walker.visit = [&](pugi::xml_node node) { remap(node, false); };
    to.traverse(walker);

    if (pugi::xml_node file = fileChild ? OFD_Child(to, fileChild) : pugi::xml_node()) {
        if (!readable || !target_->GetPackage()) {
            // The copied child still holds the source's path, which would point to nothing or to
            // another file in the target.
            to.remove_child(file);
        } else if (known != files_.end()) {
            // The known file may lie in another folder, so its path is written relative to this
            // part's base folder.
            file.text().set(OFD_RelativeLoc(part->GetBaseDir(), known->second.path).c_str());
        } else {
            // The stored name is the target's own: the source's may hold folders or names
            // that leave the package.
            const std::string name = std::to_string(madeID) + "_" + SafeFileName(path);
            // The ID in front keeps equal source names apart: ID 57 and "logo.png" give
            // "57_logo.png". The file lies in the part's base folder, so the bare name is enough
            // as its location.
            const std::string stored = part->GetBaseDir() + name;
            StorePart(stored, std::move(bytes));
            file.text().set(name.c_str());
            // Registers the new file, so that a later resource of the same kind with the same
            // bytes finds it instead of storing it twice.
            if (!key.empty()) files_.emplace(key, TargetFile{madeID, stored});
        }
    }
    return madeID;
}

}  // namespace quire
