// A node of the trees the interfaces hand out (outlines, bookmarks, custom tags). A node owns
// its children and its data.
#pragma once
#pragma GCC visibility push(default)

#include <memory>
#include <vector>

// What a node shows: an outline entry, a bookmark, a custom tag.
class G_NodeData {
public:
    virtual ~G_NodeData() = default;
    virtual std::unique_ptr<G_NodeData> Clone() const = 0;
};

class G_TreeNode {
public:
    G_TreeNode() = default;
    explicit G_TreeNode(std::unique_ptr<G_NodeData> data) : data_(std::move(data)) {}
    virtual ~G_TreeNode();
    G_TreeNode(const G_TreeNode&) = delete;
    G_TreeNode& operator=(const G_TreeNode&) = delete;

    G_NodeData* NodeData() const { return data_.get(); }
    void SetNodeData(std::unique_ptr<G_NodeData> data) { data_ = std::move(data); }

    // Takes ownership and appends (or inserts at index; past the end appends); returns the
    // node, or null (nothing taken) for a null node or a node that already has a parent.
    G_TreeNode* AddSubNode(std::unique_ptr<G_TreeNode> node);
    G_TreeNode* InsertSubNode(int index, std::unique_ptr<G_TreeNode> node);
    // Destroys the child and its subtree; false for an index out of range.
    bool RemoveSubNode(int index);
    G_TreeNode* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Null for an index out of range.
    G_TreeNode* Child(int index) const;
    // 0 for a root.
    int Level() const;
    // The position among the parent's children; 0 for a root.
    int Index() const;

    // Edits that reach the model behind the tree. The base changes nothing: null / false.
    // data is the caller's; the node keeps a copy.
    virtual G_TreeNode* InsertChild(int index, const G_NodeData* data);
    virtual bool RemoveChild(int index);
    virtual void ApplyNodeData(const G_NodeData* data);

private:
    std::unique_ptr<G_NodeData> data_;
    G_TreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<G_TreeNode>> children_;
};

#pragma GCC visibility pop
