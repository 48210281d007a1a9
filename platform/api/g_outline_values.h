// The data of outline and bookmark nodes. Titles and names are UTF-8, held twice: as the
// host edits them and as the model last stored them.
#pragma once
#pragma GCC visibility push(default)

#include "platform/api/g_actions.h"
#include "platform/api/g_tree_node.h"

class G_OutlineItem : public G_NodeData {
public:
    G_OutlineItem() = default;
    G_OutlineItem(const G_OutlineItem& other);
    G_OutlineItem& operator=(const G_OutlineItem& other);
    ~G_OutlineItem() override { G_ReleaseActions(actions); }
    std::unique_ptr<G_NodeData> Clone() const override {
        return std::make_unique<G_OutlineItem>(*this);
    }

    CCA_String title;
    CCA_String storedTitle;
    int childCount = 0;
    bool expanded = true;
    CCA_ArrayTemplate<G_Action*> actions;  // owned by the item
};

class G_Bookmark : public G_NodeData {
public:
    std::unique_ptr<G_NodeData> Clone() const override {
        return std::make_unique<G_Bookmark>(*this);
    }

    CCA_String name;
    CCA_String storedName;
    G_Dest dest;
};

#pragma GCC visibility pop
