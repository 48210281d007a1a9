// A document's outline and bookmarks as the host walks and edits them: trees built from the
// model, edits written through, and everything kept across a save and a reopen.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/api/g_outline_values.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire_test::ReopeningTest;

// Every test starts from a three-page file that has been written, closed and opened again, so
// document_ begins unmodified and with neither an outline nor bookmarks. The tests then work on
// the inherited document_, context_ and path_.
class OutlineBookmarkTest : public ReopeningTest {
protected:
    void SetUp() override {
        ReopeningTest::SetUp();
        // Reopen() takes no path of its own, so path_ has to name the file before it is called.
        path_ = quire_test::TempDir() + "/structure.ofd";
        // This package is separate from the one Reopen() opens. It is flushed to put the pages in
        // the file, then reset so that the two are not open on the same path at once.
        auto package = Create(path_);
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->AddDocument(-1);
        ASSERT_NE(document, nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(document->InsertPage(-1, 210, 297), nullptr);
        ASSERT_TRUE(package->FlushToPackage());
        package.reset();
        Reopen();
    }
};

// The cast is unchecked, so pass only nodes of an outline tree: a bookmark node's data is a
// G_Bookmark. The root is allowed, because it too carries an item, with an empty title and a
// childCount.
const G_OutlineItem* Item(const G_TreeNode* node) {
    return static_cast<const G_OutlineItem*>(node->NodeData());
}

// Builds an item by value. A page of 0 or more, counted from zero, adds a GoTo to that page index
// with top 20; the default of -1 leaves the action list empty.
G_OutlineItem Entry(const char* title, bool expanded = true, int page = -1) {
    G_OutlineItem item;
    item.title = title;
    item.expanded = expanded;
    if (page >= 0) {
        auto go = std::make_unique<G_ActionGoto>();
        go->dest.pageIndex = page;
        go->dest.top = 20;
        // The list takes the raw pointer, so release() must give up ownership here, or the
        // unique_ptr would delete the action at the end of the block.
        item.actions.Add(go.release());
    }
    return item;
}

// Asking for a missing outline gives null and neither creates one nor marks the document modified.
// A second CreateOutlines() fails, logs, and leaves the first root in place under the same
// pointer.
TEST_F(OutlineBookmarkTest, OutlinesAreCreatedOnceAndStartEmpty) {
    EXPECT_EQ(document_->Outlines(), nullptr);
    EXPECT_FALSE(document_->IsModified());
    ASSERT_TRUE(document_->CreateOutlines());
    EXPECT_TRUE(document_->IsModified());
    G_TreeNode* root = document_->Outlines();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ChildCount(), 0);
    EXPECT_EQ(root->Level(), 0);
    EXPECT_FALSE(document_->CreateOutlines());
    EXPECT_TRUE(context_.Logged("Already has outlines"));
    EXPECT_EQ(document_->Outlines(), root);
}

TEST_F(OutlineBookmarkTest, NestedOutlineWithActionsSurvivesSaveAndReopen) {
    ASSERT_TRUE(document_->CreateOutlines());
    G_TreeNode* root = document_->Outlines();
    G_OutlineItem e2 = Entry("第二章", true, 2), e1 = Entry("第一章", true, 0),
                  s1 = Entry("1.1", false, 1), s2 = Entry("1.2"), d = Entry("1.1.1");
    // The second chapter goes in first; inserting the other at 0 then pushes it to index 1. The
    // pointer taken here stays good across that insertion, as the Index() check below shows.
    G_TreeNode* second = root->InsertChild(0, &e2);
    G_TreeNode* first = root->InsertChild(0, &e1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    G_TreeNode* section = first->InsertChild(5, &s1);  // past the end: appended
    ASSERT_NE(first->InsertChild(1, &s2), nullptr);
    ASSERT_NE(section->InsertChild(0, &d), nullptr);
    // Null data is refused and adds no node, so the root's count below is still 2.
    EXPECT_EQ(root->InsertChild(0, nullptr), nullptr);
    EXPECT_EQ(Item(root)->childCount, 2);
    EXPECT_EQ(Item(first)->childCount, 2);
    // Levels count from the root at 0: the chapter is 1, this section 2, and its own child 3.
    EXPECT_EQ(section->Level(), 2);
    EXPECT_EQ(second->Index(), 1);

    // Saves and loads a new document, so node pointers taken before this line must not be used
    // after it; root, first and section are all fetched again.
    Reopen(true);
    root = document_->Outlines();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildCount(), 2);
    EXPECT_EQ(Item(root)->childCount, 2);
    first = root->Child(0);
    EXPECT_EQ(Item(first)->title, "第一章");
    EXPECT_EQ(Item(first)->storedTitle, "第一章");
    EXPECT_EQ(Item(root->Child(1))->title, "第二章");
    ASSERT_EQ(first->ChildCount(), 2);
    section = first->Child(0);
    EXPECT_EQ(Item(section)->title, "1.1");
    // Entry() expands by default and s1 was built with false, so this value can only have come
    // through the file.
    EXPECT_FALSE(Item(section)->expanded);
    EXPECT_EQ(Item(first->Child(1))->title, "1.2");
    ASSERT_EQ(section->ChildCount(), 1);
    EXPECT_EQ(Item(section->Child(0))->title, "1.1.1");
    EXPECT_EQ(section->Child(0)->Level(), 3);
    ASSERT_EQ(Item(section)->actions.GetSize(), 1);
    // static_cast checks nothing, so the fatal Kind() assertion has to come before any read of
    // dest.
    const auto* go = static_cast<const G_ActionGoto*>(Item(section)->actions[0]);
    ASSERT_EQ(go->Kind(), 1u);
    EXPECT_EQ(go->dest.pageIndex, 1);
    // Only pageIndex was set when the item was built. After the reopen the destination carries the
    // page's ID as well, and the two agree.
    EXPECT_EQ(go->dest.pageID, document_->PageID(1));
    EXPECT_FLOAT_EQ(go->dest.top, 20);
    EXPECT_TRUE(Item(section->Child(0))->actions.IsEmpty());
}

TEST_F(OutlineBookmarkTest, EditsAndRemovalsWriteThroughAndDropTheirNodes) {
    ASSERT_TRUE(document_->CreateOutlines());
    G_TreeNode* root = document_->Outlines();
    G_OutlineItem a = Entry("a"), b = Entry("b"), c = Entry("c");
    G_TreeNode* na = root->InsertChild(-1, &a);
    ASSERT_NE(na->InsertChild(0, &c), nullptr);
    ASSERT_NE(root->InsertChild(-1, &b), nullptr);

    // Differs from "a" in three ways: the title, expanded turned false, and one GoTo where there
    // was none. Each is looked for again after the reopen.
    G_OutlineItem renamed = Entry("A", false, 2);
    na->ApplyNodeData(&renamed);
    EXPECT_EQ(Item(na)->title, "A");
    EXPECT_EQ(Item(na)->storedTitle, "A");
    root->ApplyNodeData(&renamed);  // the root has no entry of its own
    EXPECT_EQ(Item(root)->title, "");

    // The root holds two children, at 0 and 1, so 2 is one past the end and is refused.
    EXPECT_FALSE(root->RemoveChild(2));
    ASSERT_TRUE(root->RemoveChild(1));
    EXPECT_EQ(root->ChildCount(), 1);
    // The count kept in the item has to follow the real number of children on both insertion and
    // removal.
    EXPECT_EQ(Item(root)->childCount, 1);
    ASSERT_TRUE(na->RemoveChild(0));
    EXPECT_EQ(Item(na)->childCount, 0);
    EXPECT_FALSE(na->RemoveChild(0)) << "nothing left to remove";
    // A refused removal must leave the count at 0 and not take it to -1.
    EXPECT_EQ(Item(na)->childCount, 0);

    Reopen(true);
    root = document_->Outlines();
    ASSERT_EQ(root->ChildCount(), 1);
    EXPECT_EQ(Item(root->Child(0))->title, "A");
    EXPECT_FALSE(Item(root->Child(0))->expanded);
    EXPECT_EQ(root->Child(0)->ChildCount(), 0);
    EXPECT_EQ(Item(root->Child(0))->actions.GetSize(), 1);
}

TEST_F(OutlineBookmarkTest, BookmarksFormOneLevelOfUniqueNames) {
    EXPECT_EQ(document_->Bookmarks(), nullptr);
    ASSERT_TRUE(document_->CreateBookmarks());
    EXPECT_FALSE(document_->CreateBookmarks());
    EXPECT_TRUE(context_.Logged("Already has bookmarks"));
    G_TreeNode* root = document_->Bookmarks();
    ASSERT_NE(root, nullptr);

    // The two bookmarks name their pages differently: "one" gives only an index, "two" only an ID.
    // After the reopen each has both, the missing half worked out from the other.
    G_Bookmark one;
    one.name = "一";
    one.dest.pageIndex = 2;
    one.dest.left = 5;
    G_Bookmark two;
    two.name = "two";
    two.dest.type = 1;
    two.dest.pageID = document_->PageID(0);
    G_TreeNode* n1 = root->InsertChild(0, &one);
    ASSERT_NE(n1, nullptr);
    ASSERT_NE(root->InsertChild(0, &two), nullptr);
    EXPECT_EQ(root->InsertChild(0, &two), nullptr) << "the name is taken";
    EXPECT_EQ(n1->InsertChild(0, &one), nullptr) << "bookmarks have no children";
    EXPECT_EQ(n1->Index(), 1);

    G_Bookmark renamed = one;
    renamed.name = "三";
    renamed.dest.pageIndex = 1;
    n1->ApplyNodeData(&renamed);
    EXPECT_EQ(static_cast<const G_Bookmark*>(n1->NodeData())->storedName, "三");
    // Child(1) is n1, since "two" was inserted before it. Taking the other's name is refused
    // without a return value to show it, so the test looks at the name, which stays as it was.
    G_Bookmark clash = two;
    root->Child(1)->ApplyNodeData(&clash);  // "two" is the other bookmark's name
    EXPECT_EQ(static_cast<const G_Bookmark*>(n1->NodeData())->name, "三");

    Reopen(true);
    root = document_->Bookmarks();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildCount(), 2);
    const auto* b0 = static_cast<const G_Bookmark*>(root->Child(0)->NodeData());
    const auto* b1 = static_cast<const G_Bookmark*>(root->Child(1)->NodeData());
    EXPECT_EQ(b0->name, "two");
    EXPECT_EQ(b0->dest.type, 1u);
    EXPECT_EQ(b0->dest.pageIndex, 0);
    EXPECT_EQ(b1->name, "三");
    EXPECT_EQ(b1->dest.pageIndex, 1);
    EXPECT_EQ(b1->dest.pageID, document_->PageID(1));
    EXPECT_FLOAT_EQ(b1->dest.left, 5);

    EXPECT_FALSE(root->Child(0)->RemoveChild(0));
    ASSERT_TRUE(root->RemoveChild(0));
    // One bookmark is left, at index 0, so index 1 is now out of range.
    EXPECT_FALSE(root->RemoveChild(1));
    Reopen(true);
    ASSERT_EQ(document_->Bookmarks()->ChildCount(), 1);
}

TEST_F(OutlineBookmarkTest, AnOutlineAsDeepAsAPartMayNestBuildsItsWholeTree) {
    // Nesting just inside the XML depth limit: every level is read, built and saved.
    constexpr int kDepth = 1000;
    std::string outlines = "<ofd:Outlines>";
    for (int i = 0; i < kDepth; ++i)
        outlines += "<ofd:OutlineElem Title=\"" + std::to_string(i) + "\">";
    // All the closing tags follow all the opening ones, so each element is the only child of the
    // one before, titled "0" outermost to "999" innermost.
    for (int i = 0; i < kDepth; ++i)
        outlines += "</ofd:OutlineElem>";
    outlines += "</ofd:Outlines>";
    const std::string document =
        R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData><ofd:MaxUnitID>5</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages><ofd:Page ID="1" BaseLoc="P.xml"/></ofd:Pages>)" +
        outlines + "</ofd:Document>";
    path_ = quire_test::TempDir() + "/deep.ofd";
    ASSERT_TRUE(quire_test::WriteZip(
        path_, {{"OFD.xml", quire_test::kEntryPart}, {"Doc_0/Document.xml", document}}));
    Reopen();
    const G_TreeNode* node = document_->Outlines();
    ASSERT_NE(node, nullptr);
    int depth = 0;
    // The root is not counted, so 1000 nested elements give a depth of 1000. A level that was lost
    // or had a sibling would stop the walk early and fail the count.
    while (node->ChildCount() == 1) {
        node = node->Child(0);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(Item(node)->title, std::to_string(kDepth - 1).c_str());
    document_->SetCopies(1);  // Document.xml is written again, outline and all
    Reopen(true);
    EXPECT_EQ(document_->Copies(), 1);
    node = document_->Outlines();
    ASSERT_NE(node, nullptr);
    for (depth = 0; node->ChildCount() == 1; ++depth)
        node = node->Child(0);
    EXPECT_EQ(depth, kDepth);
}

TEST_F(OutlineBookmarkTest, CorpusBookmarksReadWithTheirPages) {
    QUIRE_REQUIRE_CORPUS();
    const std::string file = quire_test::CorpusDir() + "/layout-Page5.ofd";
    // A corpus without this file skips the test and does not fail it.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is missing";
    auto package = Open(file);
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    G_TreeNode* root = document->Bookmarks();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->ChildCount(), 1);
    const auto* b = static_cast<const G_Bookmark*>(root->Child(0)->NodeData());
    EXPECT_EQ(b->name, "新建书签");
    EXPECT_EQ(b->dest.pageIndex, 0);
    EXPECT_FLOAT_EQ(b->dest.right, 167.873f);
    // The two trees are independent: a document with bookmarks still gives null for its outline.
    EXPECT_EQ(document->Outlines(), nullptr);
}

}  // namespace
