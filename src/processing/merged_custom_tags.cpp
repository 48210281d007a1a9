// Custom tags of a merge's source: each tag file copied whole, its references moved to the
// merged pages and objects; references to pages or objects left behind are dropped, so that
// every reference of the result names something there.
#include <memory>
#include <string>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_custom_tag_item.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_xml.h"
#include "src/model/document.h"
#include "src/processing/merge_part_steps.h"
#include "src/processing/ofd_merger.h"

namespace quire {

namespace {

// Moves the references below root to the target's IDs; true when anything was dropped.
bool RemapReferences(const OFDMerger& merger, pugi::xml_node root) {
    std::vector<pugi::xml_node> refs;
    struct Walker : pugi::xml_tree_walker {
        std::vector<pugi::xml_node>* out;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element && OFD_NameIs(node, "ObjectRef"))
                out->push_back(node);
            return true;
        }
    } walker;
    walker.out = &refs;
    root.traverse(walker);
    bool dropped = false;
    for (pugi::xml_node ref : refs) {
        COFD_ObjectRef read;
        const uint32_t page =
            COFD_CustomTagItem::ReadObjectRef(ref, read) ? merger.MappedPageID(read.page_id) : 0;
        std::string ids;
        size_t kept = 0;
        for (uint32_t id : read.object_ids)
            if (const uint32_t mapped = page ? merger.MappedID(id) : 0) {
                ids += (ids.empty() ? "" : " ") + std::to_string(mapped);
                ++kept;
            }
        if (kept < read.object_ids.size()) dropped = true;
        if (ids.empty()) {
            ref.parent().remove_child(ref);
            dropped = true;
            continue;
        }
        pugi::xml_attribute pageRef = ref.attribute("PageRef");
        if (!pageRef) pageRef = ref.append_attribute("PageRef");
        pageRef.set_value(page);
        ref.text().set(ids.c_str());
    }
    return dropped;
}

}  // namespace

bool MergeCustomTags(OFDMerger& merger, IG_Document* source, bool) {
    constexpr const char* kText = "MergeCustomTags";
    COFD_Document* from = OFDMerger::ModelOf(source);
    COFD_CustomTags* tags = from ? from->GetCustomTags() : nullptr;
    if (!tags) return true;
    tags->Load();
    COFD_Document* model = merger.GetTargetDocument();
    COFD_CustomTags* target = model->CreateCustomTags();
    if (!target) return true;
    target->Load();
    const int before = target->GetCount();
    merger.GetJournal().Record([target, before] {
        while (target->GetCount() > before)
            target->RemoveCustomTag(target->GetCount() - 1);
    });
    const int count = tags->GetCount();
    for (int i = 0; i < count; ++i) {
        if (!merger.ItemStep(i, kText, count)) return false;
        COFD_CustomTag* tag = tags->GetCustomTag(i);
        // A schema that lies in the source package comes along; one elsewhere is named as it is.
        std::string schema = tag->GetSchemaLoc();
        if (!schema.empty() && schema.find("://") == std::string::npos) {
            const std::string path = OFD_ResolvePart(OFD_PartDir(tags->GetPath()), schema);
            const std::string stored = merger.CopyFile(from, path, OFD_PartDir(target->GetPath()));
            schema = stored.empty() ? std::string()
                                    : OFD_RelativeLoc(OFD_PartDir(target->GetPath()), stored);
        }
        bool dropped = false;
        COFD_CustomTag* made = target->AddCustomTagCopy(
            *tag, schema, [&](pugi::xml_node root) { dropped = RemapReferences(merger, root); });
        if (!made) {
            CA_LogWarning("custom tag %d of the source cannot be read; it is not merged", i);
            continue;
        }
        if (dropped)
            CA_LogInfo("custom tag %d: references to pages or objects not merged are left out", i);
    }
    return merger.ItemStep(count, kText, count);
}

}  // namespace quire
