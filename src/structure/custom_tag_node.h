// quire::OFDCustomTagNode: a node of a custom tag's tree. The root (level 0) stands for the
// tag and has one child, the node of the tag file's root item; every other node stands for
// an item, with its name, object data and object references as G_CustomTagItem. Edits
// write through to the tag file at once.
#pragma once

#include "platform/api/g_custom_tag_values.h"
#include "platform/api/g_tree_node.h"

class COFD_CustomTag;
class COFD_CustomTagItem;

namespace quire {

class OFDDocument;

class OFDCustomTagNode : public G_TreeNode {
public:
    // The root of a tag; null when the tag's file cannot be read.
    static std::unique_ptr<OFDCustomTagNode> MakeRoot(OFDDocument* document, COFD_CustomTag* tag);
    ~OFDCustomTagNode() override;

    // data must be a G_CustomTagItem: a new item of its name (with this item's prefix when it
    // names none) holding its object data and references. Null on the root, without such
    // data, or for a name that is no XML name.
    G_TreeNode* InsertChild(int index, const G_NodeData* data) override;
    // Removes the item and its node (with its subtree); false on the root or out of range.
    bool RemoveChild(int index) override;
    // Writes a G_CustomTagItem into this node's item: its name, and its object data and
    // references in place of the item's. Nothing on the root, without such data, or for a
    // name that is no XML name (logged).
    void ApplyNodeData(const G_NodeData* data) override;

    // Null for the root.
    COFD_CustomTagItem* GetModelItem() const { return item_; }

private:
    OFDCustomTagNode(OFDDocument* document, COFD_CustomTagItem* item);
    G_CustomTagItem* Item() const { return static_cast<G_CustomTagItem*>(NodeData()); }
    // The node's data read from its item.
    void ReadItem();
    void Changed();

    OFDDocument* document_;
    COFD_CustomTagItem* item_;  // null for the root
};

}  // namespace quire
