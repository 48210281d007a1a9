#include "platform/api/g_tree_node.h"

G_TreeNode::~G_TreeNode() = default;

G_TreeNode* G_TreeNode::AddSubNode(std::unique_ptr<G_TreeNode> node) {
    if (!node || node->parent_) return nullptr;
    node->parent_ = this;
    children_.push_back(std::move(node));
    return children_.back().get();
}

G_TreeNode* G_TreeNode::Child(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= children_.size()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}
