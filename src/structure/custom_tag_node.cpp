#include "src/structure/custom_tag_node.h"

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"

namespace quire {
namespace {

// The item's object data and references become the data's.
void WriteContent(const G_CustomTagItem& data, COFD_CustomTagItem& item) {
    item.ClearObjectData();
    for (const CCA_String& text : data.objectData)
        item.AddObjectData(CA_UTF8ToWide(text.c_str()));
    item.ClearPageObjectRefs();
    for (const G_PageObjRef& ref : data.objectRefs)
        for (uint32_t id : ref.objectIDs)
            item.AddPageObjectRef(ref.pageID, id);
}

}  // namespace

std::unique_ptr<OFDCustomTagNode> OFDCustomTagNode::MakeRoot(OFDDocument* document,
                                                             COFD_CustomTag* tag) {
    COFD_CustomTagItem* root_item = tag ? tag->GetRootItem() : nullptr;
    if (!root_item) return nullptr;
    std::unique_ptr<OFDCustomTagNode> root(new OFDCustomTagNode(document, nullptr));
    root->AddSubNode(std::unique_ptr<OFDCustomTagNode>(new OFDCustomTagNode(document, root_item)));
    return root;
}

OFDCustomTagNode::OFDCustomTagNode(OFDDocument* document, COFD_CustomTagItem* item)
    : document_(document), item_(item) {
    if (!item_) return;
    ReadItem();
    // Depth first, bounded by the depth the tag file was allowed to nest.
    for (int i = 0; i < item_->GetSubCustomTagItemCount(); ++i)
        AddSubNode(std::unique_ptr<OFDCustomTagNode>(
            new OFDCustomTagNode(document_, item_->GetSubCustomTagItem(i))));
}

OFDCustomTagNode::~OFDCustomTagNode() = default;

void OFDCustomTagNode::ReadItem() {
    auto data = std::make_unique<G_CustomTagItem>();
    data->name = CA_WideToUTF8(item_->GetTagName());
    data->storedName = data->name;
    for (const CCA_WString& text : item_->GetObjectData())
        data->objectData.Add(CA_WideToUTF8(text));
    for (const COFD_ObjectRef& ref : item_->GetPageObjectRefs()) {
        G_PageObjRef out;
        out.pageID = ref.page_id;
        for (uint32_t id : ref.object_ids)
            out.objectIDs.Add(id);
        data->objectRefs.Add(std::move(out));
    }
    SetNodeData(std::move(data));
}

void OFDCustomTagNode::Changed() {
    MarkCustomTagModified(item_);
    // The page records name nodes, and may name ones that are gone now.
    if (document_) document_->CustomTagHitsChanged(0);
}

G_TreeNode* OFDCustomTagNode::InsertChild(int index, const G_NodeData* data) {
    const auto* item = dynamic_cast<const G_CustomTagItem*>(data);
    if (!item_ || !item) return nullptr;
    if (index < 0 || index > ChildCount()) index = ChildCount();
    COFD_CustomTagItem* added =
        item_->InsertSubCustomTagItem(CA_UTF8ToWide(item->name.c_str()), index);
    if (!added) {
        CA_LogWarning("Custom tag item name \"%.64s\" refused: not an element name here",
                      item->name.c_str());
        return nullptr;
    }
    // Written at once, so that an item inserted and saved keeps what its data holds.
    WriteContent(*item, *added);
    G_TreeNode* child = InsertSubNode(
        index, std::unique_ptr<OFDCustomTagNode>(new OFDCustomTagNode(document_, added)));
    Changed();
    return child;
}

bool OFDCustomTagNode::RemoveChild(int index) {
    if (!item_ || !item_->RemoveSubCustomTagItem(index)) return false;
    // The node goes with its item: it must not outlive the model object it stands for.
    RemoveSubNode(index);
    Changed();
    return true;
}

void OFDCustomTagNode::ApplyNodeData(const G_NodeData* data) {
    const auto* item = dynamic_cast<const G_CustomTagItem*>(data);
    if (!item_ || !item) return;
    if (!item_->SetTagName(CA_UTF8ToWide(item->name.c_str()))) {
        CA_LogWarning("Custom tag item name \"%.64s\" refused: not an element name here",
                      item->name.c_str());
        return;
    }
    WriteContent(*item, *item_);
    Changed();
    // The node shows what the item now holds, as a reopened document would.
    ReadItem();
}

}  // namespace quire
