// quire::OFDOutlineNode: a node of a document's outline tree over the model's outline (the
// root) or one of its entries. Edits write through to the model at once.
#pragma once

#include "platform/api/g_outline_values.h"
#include "platform/api/g_tree_node.h"

class COFD_Document;
class COFD_OutlineItem;
class COFD_OutlineList;
class COFD_Outlines;

namespace quire {

class OFDDocument;

class OFDOutlineNode : public G_TreeNode {
public:
    // The root over the whole outline, with one child per entry, recursively, in model order.
    OFDOutlineNode(OFDDocument* document, COFD_Outlines* outlines);
    ~OFDOutlineNode() override;

    // data must be a G_OutlineItem; the new entry takes its title, expansion and actions.
    // Null without such data.
    G_TreeNode* InsertChild(int index, const G_NodeData* data) override;
    // Removes the entry and its node (with its subtree); false for an index out of range.
    bool RemoveChild(int index) override;
    // Writes a G_OutlineItem into this node's entry; nothing on the root.
    void ApplyNodeData(const G_NodeData* data) override;

    COFD_OutlineItem* GetModelItem() const { return item_; }

private:
    OFDOutlineNode(OFDDocument* document, COFD_OutlineItem* item);
    void AddChildren();
    G_OutlineItem* Item() const { return static_cast<G_OutlineItem*>(NodeData()); }
    COFD_Document* Model() const;

    OFDDocument* document_;
    COFD_OutlineList* list_;
    COFD_OutlineItem* item_;  // null for the root
};

}  // namespace quire
