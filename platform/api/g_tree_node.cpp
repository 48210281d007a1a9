/*
 * Keeps parent and child links in step: InsertSubNode is the one place that sets a parent, and
 * Level and Index are worked out from the links on each call, so an edit needs no renumbering.
 */
#include "platform/api/g_tree_node.h"

G_TreeNode::~G_TreeNode() = default;

G_TreeNode* G_TreeNode::AddSubNode(std::unique_ptr<G_TreeNode> node) {
    return InsertSubNode(ChildCount(), std::move(node));
}

G_TreeNode* G_TreeNode::InsertSubNode(int index, std::unique_ptr<G_TreeNode> node) {
    // Refusing a node that has a parent keeps each node under a single owner.
    if (!node || node->parent_) return nullptr;
    node->parent_ = this;
    // With 3 children, index -1 or 7 becomes 3, which appends.
    if (index < 0 || index > ChildCount()) index = ChildCount();
    return children_.insert(children_.begin() + index, std::move(node))->get();
}

bool G_TreeNode::RemoveSubNode(int index) {
    if (index < 0 || index >= ChildCount()) return false;
    children_.erase(children_.begin() + index);
    return true;
}

G_TreeNode* G_TreeNode::Child(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= children_.size()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

int G_TreeNode::Level() const {
    int level = 0;
    for (const G_TreeNode* p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

int G_TreeNode::Index() const {
    // A root has no sibling list to search.
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

G_TreeNode* G_TreeNode::InsertChild(int, const G_NodeData*) {
    return nullptr;
}

bool G_TreeNode::RemoveChild(int) {
    return false;
}

void G_TreeNode::ApplyNodeData(const G_NodeData*) {}
