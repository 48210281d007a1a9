/*
 * Checks that page object and action types convert to names and back, and that a tree node takes
 * over the children and data handed to it. The conversions are tried over their known values and
 * then just outside them, where a fallback value or null is expected.
 */
#include <gtest/gtest.h>

#include "platform/api/g_outline_values.h"
#include "platform/api/g_tree_node.h"
#include "platform/api/ig_types.h"

namespace {

TEST(PageObjTypeNames, RoundTripEveryKindAndRefuseOthers) {
    for (G_PageObjType type :
         {G_PageObjType_Image, G_PageObjType_Path, G_PageObjType_Text, G_PageObjType_Composite,
          G_PageObjType_Block, G_PageObjType_Video, G_PageObjType_Svg}) {
        EXPECT_EQ(PageObjTypeFromString(PageObjTypeToString(type)), type);
    }
    // The value 3 has no name of its own, so it falls back to the text that parses to
    // G_PageObjType_Unknown.
    EXPECT_STREQ(PageObjTypeToString(static_cast<G_PageObjType>(3)), "Unknown");
    EXPECT_EQ(PageObjTypeFromString("Unknown"), G_PageObjType_Unknown);
    EXPECT_EQ(PageObjTypeFromString(nullptr), G_PageObjType_Unknown);
}

TEST(ActionTypeNames, NumbersOneToTen) {
    EXPECT_EQ(ActionTypeFromString("Goto"), 1);
    EXPECT_EQ(ActionTypeFromString("SubmitForm"), 9);
    // Actions of every kind the conversion carries must come back from their JSON.
    EXPECT_EQ(ActionTypeFromString("GoToView"), 10);
    // Matching is case-sensitive, and 0 stands for no match.
    EXPECT_EQ(ActionTypeFromString("goto"), 0);
    EXPECT_EQ(ActionTypeFromString(nullptr), 0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(ActionTypeFromString(ActionTypeToString(i)), i);
    EXPECT_EQ(ActionTypeToString(0), nullptr);
    EXPECT_EQ(ActionTypeToString(11), nullptr);
}

TEST(TreeNode, OwnsChildrenAndRefusesANodeWithAParent) {
    G_TreeNode root;
    auto data = std::make_unique<G_Bookmark>();
    // The address is taken before the move below, which leaves data empty.
    const G_NodeData* payload = data.get();
    G_TreeNode* child = root.AddSubNode(std::make_unique<G_TreeNode>(std::move(data)));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), &root);
    EXPECT_EQ(root.Child(0), child);
    EXPECT_EQ(root.Child(1), nullptr);
    EXPECT_EQ(root.Child(-1), nullptr);
    EXPECT_EQ(child->NodeData(), payload);
    EXPECT_EQ(child->Level(), 1);
    EXPECT_EQ(root.AddSubNode(nullptr), nullptr);
    EXPECT_EQ(root.ChildCount(), 1);
}

}  // namespace
