// A node of the trees the interfaces hand out (outlines, bookmarks, custom tags). A node owns
// its children; the data pointer is the caller's and is never freed here.
#pragma once

#include <memory>
#include <vector>

class G_TreeNode {
public:
    G_TreeNode() = default;
    explicit G_TreeNode(void* data) : data_(data) {}
    virtual ~G_TreeNode();
    G_TreeNode(const G_TreeNode&) = delete;
    G_TreeNode& operator=(const G_TreeNode&) = delete;

    void* NodeData() const { return data_; }
    void SetNodeData(void* data) { data_ = data; }

    // Takes ownership and appends; returns the node, or null (nothing taken) for a null node
    // or a node that already has a parent.
    G_TreeNode* AddSubNode(std::unique_ptr<G_TreeNode> node);
    G_TreeNode* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Null for an index out of range.
    G_TreeNode* Child(int index) const;

private:
    void* data_ = nullptr;
    G_TreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<G_TreeNode>> children_;
};
