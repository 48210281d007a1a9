#include "src/processing/ofd_merger.h"

#include <functional>
#include <string_view>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_xml_extras.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/ofd/ofd_xml.h"
#include "src/model/document.h"

namespace quire {

namespace {

// Attributes inside a resource entry that name another resource.
bool NamesResource(std::string_view name) {
    return name == "Font" || name == "ResourceID" || name == "DrawParam" || name == "ColorSpace" ||
           name == "Relative" || name == "Thumbnail" || name == "Substitution" ||
           name == "ImageMask";
}

std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

OFDMerger::OFDMerger(IG_Document* target, QVSharedPtr<const QVJson> options,
                     IG_TaskMonitor* monitor)
    : target_(nullptr), options_(std::move(options)), monitor_(monitor) {
    if (auto* document = dynamic_cast<OFDDocument*>(target)) target_ = document->GetOFDDocument();
}

OFDMerger::~OFDMerger() = default;

uint32_t OFDMerger::MappedID(uint32_t source) const {
    auto found = ids_.find(source);
    return found == ids_.end() ? 0 : found->second;
}

uint32_t OFDMerger::CopyResource(COFD_Document* source, uint32_t id) {
    if (id == 0 || !source || !target_) return 0;
    if (source == target_) return id;
    if (auto found = resources_.find(id); found != resources_.end()) return found->second;
    COFD_ResourceContainer* container = source->GetResourceContainer();
    const COFD_Resource* entry = container ? container->FindResource(id) : nullptr;
    if (!entry) return 0;
    return CopyResourceEntry(source, *entry);
}

namespace {
// The child naming the file of a resource of that kind; null for kinds without a file.
const char* FileChild(OFD_ResourceKind kind) {
    if (kind == OFD_RES_FONT) return "FontFile";
    if (kind == OFD_RES_MULTIMEDIA) return "MediaFile";
    return nullptr;
}
}  // namespace

std::string OFDMerger::FileKey(int kind, const std::string& bytes) {
    const CCA_String digest = COFD_ResourceContainer::MD5Digest(
        reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    if (digest.IsEmpty()) return {};
    return std::to_string(kind) + ":" + std::string(digest.view());
}

void OFDMerger::IndexTargetFiles() {
    if (indexed_) return;
    indexed_ = true;
    COFD_ResourceContainer* container = target_->GetResourceContainer();
    COFD_Package* package = target_->GetPackage();
    if (!container || !package || !COFD_ResourceContainer::GetMD5DigestFunc()) return;
    for (int i = 0; i < container->GetResDocCount(); ++i) {
        COFD_Res* part = container->GetResDoc(i);
        if (!part || !part->Load()) continue;
        for (int j = 0; j < part->GetCount(); ++j) {
            const COFD_Resource* resource = part->GetResource(j);
            const char* child = FileChild(resource->GetKind());
            const std::string path = child ? resource->GetFilePath(child) : std::string();
            std::string bytes;
            if (path.empty() || !package->ReadPart(path, bytes, false)) continue;
            const std::string key = FileKey(resource->GetKind(), bytes);
            if (!key.empty()) files_.emplace(key, TargetFile{resource->GetID(), path});
        }
    }
}

uint32_t OFDMerger::CopyResourceEntry(COFD_Document* source, const COFD_Resource& entry) {
    COFD_Res* part = target_->GetOrCreateResDoc(false);
    if (!part) return 0;
    const OFD_ResourceKind kind = entry.GetKind();
    const char* fileChild = FileChild(kind);

    // The entry's file, read before anything is made: a font the target holds is reused.
    std::string bytes, key, path = fileChild ? entry.GetFilePath(fileChild) : std::string();
    bool readable = false;
    if (!path.empty() && source->GetPackage() &&
        source->GetPackage()->ReadPart(path, bytes, false)) {
        readable = true;
        IndexTargetFiles();
        key = FileKey(kind, bytes);
    } else if (!path.empty()) {
        CA_LogWarning("the file of resource %u (%s) cannot be read; its copy has none",
                      entry.GetID(), path.c_str());
    }
    const auto known = key.empty() ? files_.end() : files_.find(key);
    if (kind == OFD_RES_FONT && known != files_.end()) {
        resources_[entry.GetID()] = known->second.id;
        return known->second.id;
    }

    const pugi::xml_node from = entry.GetElement();
    COFD_Resource* made = part->AddResource(kind, std::string(OFD_LocalName(from)));
    if (!made) return 0;
    resources_[entry.GetID()] = made->GetID();  // before the entries it names: they may cycle

    pugi::xml_node to = made->GetElement();
    for (const pugi::xml_attribute& attr : from.attributes()) {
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
                if (!root) attr.set_value(target_->MakeIDForNextIndirectObject());
            } else if (NamesResource(name) && OFD_ParseUInt(attr.value(), value)) {
                attr.set_value(CopyResource(source, value));
            }
        }
    };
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
            to.remove_child(file);
        } else if (known != files_.end()) {
            file.text().set(OFD_RelativeLoc(part->GetBaseDir(), known->second.path).c_str());
        } else {
            const std::string name = std::to_string(made->GetID()) + "_" + FileName(path);
            const std::string stored = part->GetBaseDir() + name;
            target_->GetPackage()->SetPartData(stored, std::move(bytes));
            file.text().set(name.c_str());
            if (!key.empty()) files_.emplace(key, TargetFile{made->GetID(), stored});
        }
    }
    return made->GetID();
}

}  // namespace quire
