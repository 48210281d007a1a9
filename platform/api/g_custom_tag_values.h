// The values of custom tags: the data of a tag's item nodes, and what a tagged page object
// looks like on its page (for hit tests and highlighting). Names and texts are UTF-8.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/api/g_tree_node.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_path.h"
#include "platform/base/ca_string.h"

// Objects of one page an item refers to: the page's ID and the objects' IDs, in order.
struct G_PageObjRef {
    uint32_t pageID = 0;
    CCA_ArrayTemplate<uint32_t> objectIDs;
};

// The data of a custom tag's item node. The name is held twice: as the host edits it and
// as the model last stored it.
struct G_CustomTagItem : public G_NodeData {
    std::unique_ptr<G_NodeData> Clone() const override {
        return std::make_unique<G_CustomTagItem>(*this);
    }

    CCA_String name;
    CCA_String storedName;
    CCA_ObjArrayTemplate<CCA_String> objectData;  // the texts the item carries, in order
    CCA_ObjArrayTemplate<G_PageObjRef> objectRefs;
};

// A page object as a tag's hit test and highlighting see it.
struct G_PageObjInfo {
    uint32_t pageIndex = 0;
    // 1 << (kind - 1) of the object's kind: 1 image, 2 path, 3 text, 4 video, 5 composite,
    // 6 SVG, 7 block.
    uint32_t type = 0;
    // Where the object lies, in page coordinates (millimetres).
    CCA_Path outline;
};

#pragma GCC visibility pop
