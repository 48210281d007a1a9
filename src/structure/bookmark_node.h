// quire::OFDBookmarkNode: a document's bookmarks as a tree of one level, the root over the
// model's bookmark list and one child per bookmark. Edits write through to the model.
#pragma once

#include "platform/api/g_outline_values.h"
#include "platform/api/g_tree_node.h"

class COFD_Bookmarks;
class COFD_Document;

namespace quire {

class OFDDocument;

class OFDBookmarkNode : public G_TreeNode {
public:
    OFDBookmarkNode(OFDDocument* document, COFD_Bookmarks* bookmarks);
    ~OFDBookmarkNode() override;

    // On the root only, with G_Bookmark data: a new bookmark at index. Null when the name is
    // empty or taken, or on a child.
    G_TreeNode* InsertChild(int index, const G_NodeData* data) override;
    // On the root only; false for an index out of range.
    bool RemoveChild(int index) override;
    // On a child only: renames it and sets its destination.
    void ApplyNodeData(const G_NodeData* data) override;

private:
    OFDBookmarkNode(OFDDocument* document, COFD_Bookmarks* bookmarks, int index);
    G_Bookmark* Bookmark() const { return static_cast<G_Bookmark*>(NodeData()); }
    COFD_Document* Model() const;

    OFDDocument* document_;
    COFD_Bookmarks* bookmarks_;
};

}  // namespace quire
