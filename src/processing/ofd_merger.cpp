#include "src/processing/ofd_merger.h"

#include <functional>
#include <string_view>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/ofd/ofd_xml.h"
#include "src/model/document.h"

namespace quire {

namespace {

std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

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

uint32_t OFDMerger::CopyResourceEntry(COFD_Document* source, const COFD_Resource& entry) {
    COFD_Res* part = target_->GetOrCreateResDoc(false);
    if (!part) return 0;
    const pugi::xml_node from = entry.GetElement();
    COFD_Resource* made = part->AddResource(entry.GetKind(), std::string(LocalName(from.name())));
    if (!made) return 0;
    resources_[entry.GetID()] = made->GetID();  // before the entries it names: they may cycle

    pugi::xml_node to = made->GetElement();
    for (const pugi::xml_attribute& attr : from.attributes()) {
        if (LocalName(attr.name()) == "ID") continue;
        to.append_copy(attr);
    }
    for (const pugi::xml_node& child : from.children())
        to.append_copy(child);

    // Entries named inside (colour spaces of draw parameters, media and content of composite
    // units) are copied too, and the objects of a unit's content take IDs of the target.
    auto remap = [&](pugi::xml_node node, bool root) {
        for (pugi::xml_attribute attr : node.attributes()) {
            const std::string_view name = LocalName(attr.name());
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

    for (const char* child : {"FontFile", "MediaFile"}) {
        pugi::xml_node file = OFD_Child(to, child);
        if (!file) continue;
        const std::string loc = CopyResourceFile(source, entry, child, made->GetID());
        if (loc.empty())
            to.remove_child(file);
        else
            file.text().set(loc.c_str());
    }
    return made->GetID();
}

std::string OFDMerger::CopyResourceFile(COFD_Document* source, const COFD_Resource& entry,
                                        const std::string& child, uint32_t newID) {
    const std::string path = entry.GetFilePath(child);
    std::string bytes;
    if (path.empty() || !source->GetPackage() || !target_->GetPackage() ||
        !source->GetPackage()->ReadPart(path, bytes, false)) {
        CA_LogWarning("the file of resource %u (%s) cannot be read; its copy has none",
                      entry.GetID(), path.c_str());
        return {};
    }
    COFD_Res* part = target_->GetOrCreateResDoc(false);
    const std::string name = std::to_string(newID) + "_" + FileName(path);
    target_->GetPackage()->SetPartData(part->GetBaseDir() + name, std::move(bytes));
    return name;
}

}  // namespace quire
