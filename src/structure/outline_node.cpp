/*
 * Builds a tree of nodes over a document's outline and keeps the two in step through edits.
 * Construction walks the model recursively. Every node holds the list its children live in, and
 * nodes other than the root also hold their own entry, which is the same object as that list.
 * Edits change the model first, then the node tree, and finish by marking the document modified.
 */
#include "src/structure/outline_node.h"

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_outlines.h"
#include "src/model/action_conversion.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"

namespace quire {
namespace {

void WriteItem(const G_OutlineItem& data, COFD_OutlineItem& item, const COFD_Document* model) {
    item.SetTitle(CA_UTF8ToWide(data.title.c_str()));
    item.SetCount(data.childCount);
    item.SetExpanded(data.expanded);
    // The actions are converted into a new set each time rather than added to the entry's present
    // one.
    auto actions = std::make_unique<COFD_Actions>();
    ActionArrayToModel(data.actions, actions.get(), model);
    item.SetActions(std::move(actions));
}

}  // namespace

OFDOutlineNode::OFDOutlineNode(OFDDocument* document, COFD_Outlines* outlines)
    : G_TreeNode(std::make_unique<G_OutlineItem>()),
      document_(document),
      list_(outlines),
      item_(nullptr) {
    AddChildren();
}

OFDOutlineNode::OFDOutlineNode(OFDDocument* document, COFD_OutlineItem* item)
    : G_TreeNode(std::make_unique<G_OutlineItem>()), document_(document), list_(item), item_(item) {
    G_OutlineItem* data = Item();
    data->title = CA_WideToUTF8(item->GetTitle());
    data->storedTitle = data->title;
    data->expanded = item->IsExpanded() == 1;
    ModelToActionArray(item->LoadActions(), data->actions, Model());
    AddChildren();
}

OFDOutlineNode::~OFDOutlineNode() = default;

COFD_Document* OFDOutlineNode::Model() const {
    return document_ ? document_->GetOFDDocument() : nullptr;
}

void OFDOutlineNode::AddChildren() {
    // Depth first: an entry is complete before its first child is built.
    for (int i = 0; i < list_->GetSubItemCount(); ++i)
        AddSubNode(
            std::unique_ptr<OFDOutlineNode>(new OFDOutlineNode(document_, list_->GetSubItem(i))));
    Item()->childCount = list_->GetSubItemCount();
}

G_TreeNode* OFDOutlineNode::InsertChild(int index, const G_NodeData* data) {
    const auto* item = dynamic_cast<const G_OutlineItem*>(data);
    if (!item) return nullptr;
    // An index outside the list appends: with three children, -1 and 7 both become 3, while 3
    // itself is already the append position.
    if (index < 0 || index > ChildCount()) index = ChildCount();
    COFD_OutlineItem* model_item = list_->InsertSubItem(index);
    // Written at once, so that an entry inserted and saved keeps its title and actions.
    WriteItem(*item, *model_item, Model());
    std::unique_ptr<OFDOutlineNode> child(new OFDOutlineNode(document_, model_item));
    auto copy = std::make_unique<G_OutlineItem>(*item);
    copy->storedTitle = copy->title;
    child->SetNodeData(std::move(copy));
    G_TreeNode* added = InsertSubNode(index, std::move(child));
    ++Item()->childCount;
    MarkDocumentModified(document_);
    return added;
}

bool OFDOutlineNode::RemoveChild(int index) {
    // The model judges the index, so a refusal leaves the node tree and the count as they were.
    if (!list_->RemoveSubItem(index)) return false;
    // The node goes with its entry: it must not outlive the model object it stands for.
    RemoveSubNode(index);
    if (Item()->childCount >= 1) --Item()->childCount;
    MarkDocumentModified(document_);
    return true;
}

void OFDOutlineNode::ApplyNodeData(const G_NodeData* data) {
    const auto* item = dynamic_cast<const G_OutlineItem*>(data);
    if (!item_ || !item) return;
    WriteItem(*item, *item_, Model());
    // A caller may edit this node's data in place and pass it back; it is then already stored and
    // needs no copy.
    if (item != Item()) {
        auto copy = std::make_unique<G_OutlineItem>(*item);
        SetNodeData(std::move(copy));
    }
    // Goes through Item(), since the data may just have been replaced, and records the title the
    // model now holds.
    Item()->storedTitle = Item()->title;
    MarkDocumentModified(document_);
}

}  // namespace quire
