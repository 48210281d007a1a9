// Outlines generated from a document's headings: which paragraphs are headings, how they
// nest, where their GoTo lands, and the documents that get no outline.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/g_outline_values.h"
#include "platform/api/ig_page.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/heading_document.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

using quire_test::HeadingLine;
using quire_test::kKaiTi;
using quire_test::kSimHei;
using quire_test::kSimSun;
using quire_test::ReopeningTest;

const G_OutlineItem* Entry(const G_TreeNode* node) {
    return static_cast<const G_OutlineItem*>(node->NodeData());
}

// The outline as indented titles, one a line: "第一章\n  第一节\n".
std::string Shape(const G_TreeNode* root) {
    std::string out;
    std::function<void(const G_TreeNode*, int)> walk = [&](const G_TreeNode* n, int depth) {
        for (int i = 0; i < n->ChildCount(); ++i) {
            out += std::string(2 * depth, ' ') + Entry(n->Child(i))->title.str() + "\n";
            walk(n->Child(i), depth + 1);
        }
    };
    if (root) walk(root, 0);
    return out;
}

class OutlineGenerationTest : public ReopeningTest {
protected:
    void Make(const std::vector<std::vector<HeadingLine>>& pages, bool footers = true) {
        path_ = quire_test::TempDir() + "/headings.ofd";
        ASSERT_TRUE(quire_test::WriteZip(path_, quire_test::HeadingPackage(pages, footers)));
        Reopen();
    }
    // Generated, saved and read again: the outline a reader of the file sees.
    std::string Generated() {
        EXPECT_TRUE(document_->GenerateOutlines());
        Reopen(true);
        return Shape(document_->Outlines());
    }
};

TEST_F(OutlineGenerationTest, HeadingsNestBySizeAndFaceAndGoToTheirBoxes) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    std::vector<HeadingLine> p0 = {{"第一章 总则", kSimHei, 8, 20},
                                   {"第一节 目的", kKaiTi, 6.5f, 35}};
    quire_test::AddBody(p0, 48, 5);
    std::vector<HeadingLine> p1 = {{"第二节 范围", kKaiTi, 6.5f, 20}};
    quire_test::AddBody(p1, 33, 4);
    // Headings in the body's size stand out by their face alone, as an official document's do.
    p1.push_back({"一、适用对象", kSimHei, 5, 70});
    p1.push_back({"二、适用情形", kSimHei, 5, 77});
    quire_test::AddBody(p1, 84, 2);
    p1.push_back({"第二章 附则", kSimHei, 8, 130});
    quire_test::AddBody(p1, 145, 3);
    Make({p0, p1});
    EXPECT_EQ(Generated(),
              "第一章 总则\n"
              "  第一节 目的\n"
              "  第二节 范围\n"
              "    一、适用对象\n"
              "    二、适用情形\n"
              "第二章 附则\n");

    const G_TreeNode* root = document_->Outlines();
    const G_TreeNode* scope = root->Child(0)->Child(1);
    ASSERT_EQ(Entry(scope)->actions.GetSize(), 1);
    const auto* go = dynamic_cast<const G_ActionGoto*>(Entry(scope)->actions[0]);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->dest.type, 0u);
    EXPECT_EQ(go->dest.pageID, document_->PageID(1));
    EXPECT_EQ(go->dest.pageIndex, 1);
    // The box is the heading paragraph's: it holds the heading's text and nothing below.
    EXPECT_LT(go->dest.left, 21.f);
    EXPECT_GT(go->dest.right, 50.f);
    EXPECT_NEAR(go->dest.top, 21, 1.5);
    EXPECT_LT(go->dest.bottom, 33.f);
    EXPECT_EQ(quire_test::ValidatePart("Document.xml",
                                       quire_test::ReadPackageParts(path_)["Doc_0/Document.xml"],
                                       "Document.xsd"),
              "");
}

TEST_F(OutlineGenerationTest, OnlyTheLeadingParagraphsOfAnAreaAndNotTheLastAreaAreRead) {
    std::vector<HeadingLine> page = {{"一、总体要求", kSimHei, 5, 20}};
    quire_test::AddBody(page, 27, 2);
    // An area that starts with body text is not read on: its heading is not taken.
    page.push_back({"正文在前的区域。", kSimSun, 5, 100});
    page.push_back({"二、不被读到", kSimHei, 5, 107});
    quire_test::AddBody(page, 114, 2);
    // Nor is a page's last area, which holds no footer here.
    page.push_back({"三、最后区域", kSimHei, 5, 200});
    Make({page}, false);
    EXPECT_EQ(Generated(), "一、总体要求\n");
}

TEST_F(OutlineGenerationTest, TitlesOfSixtyBytesOrMoreAreNotHeadings) {
    std::vector<HeadingLine> page = {
        {"一二三四五六七八九十一二三四五六七八九十", kSimHei, 8, 20},  // 20 characters: 60 bytes
        {"一二三四五六七八九十一二三四五六七八九", kSimHei, 8, 40},    // 19
    };
    quire_test::AddBody(page, 60, 4);
    Make({page});
    EXPECT_EQ(Generated(), "一二三四五六七八九十一二三四五六七八九\n");
}

TEST_F(OutlineGenerationTest, AfterARedMastheadOnlyTheHeadingsBelowItCount) {
    std::vector<HeadingLine> before = {{"前言", kSimHei, 8, 20}};
    quire_test::AddBody(before, 35, 3);
    std::vector<HeadingLine> page = before;
    page.push_back({"某某市人民政府文件", kSimSun, 8, 70, true});
    page.push_back({"一、工作目标", kSimHei, 5, 100});
    quire_test::AddBody(page, 107, 3);
    Make({page});
    EXPECT_EQ(Generated(), "某某市人民政府文件\n  一、工作目标\n");
    // Without a red line the document is read from its start.
    Make({before});
    EXPECT_EQ(Generated(), "前言\n");
}

TEST_F(OutlineGenerationTest, NoOutlineIsMadeWithoutHeadingsOrOverAnExistingOne) {
    // One face and one size: nothing stands out, and no empty outline is written.
    std::vector<HeadingLine> plain;
    quire_test::AddBody(plain, 20, 6);
    Make({plain});
    EXPECT_FALSE(document_->GenerateOutlines());
    EXPECT_EQ(document_->Outlines(), nullptr);
    EXPECT_FALSE(document_->IsModified());

    std::vector<HeadingLine> page = {{"第一章", kSimHei, 8, 20}};
    quire_test::AddBody(page, 35, 3);
    Make({page});
    ASSERT_TRUE(document_->CreateOutlines());
    G_OutlineItem own;
    own.title = "已有目录";
    ASSERT_NE(document_->Outlines()->InsertChild(-1, &own), nullptr);
    context_.Clear();
    EXPECT_FALSE(document_->GenerateOutlines());
    EXPECT_TRUE(context_.Logged("Already has outlines"));
    EXPECT_EQ(Shape(document_->Outlines()), "已有目录\n");
}

TEST_F(OutlineGenerationTest, ACorpusDocumentsTitleAndHeadings) {
    QUIRE_REQUIRE_CORPUS();
    // The essay's title is larger than its body; its author's name is smaller, and ends the
    // look at the area.
    path_ = quire_test::TempDir() + "/crypto-hello.ofd";
    std::filesystem::copy_file(quire_test::CorpusDir() + "/crypto-hello.ofd", path_);
    Reopen();
    EXPECT_EQ(Generated(), "拿来主义\n");
    ASSERT_NE(document_->Outlines(), nullptr);
    const auto* go =
        dynamic_cast<const G_ActionGoto*>(Entry(document_->Outlines()->Child(0))->actions[0]);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->dest.pageID, document_->PageID(0));
    auto* page = static_cast<quire::OFDPage*>(document_->LoadPage(0));
    ASSERT_TRUE(page->GetOFDPage()->ParseContents());
    const CCA_GRect title = page->GetOFDPage()->GetPageObjectByID(4)->GetBoundary();
    EXPECT_TRUE(
        CCA_GRect(go->dest.left, go->dest.top, go->dest.right, go->dest.bottom)
            .Contains(CCA_GPoint((title.left + title.right) / 2, (title.top + title.bottom) / 2)));

    // Headings in another face than the body's, across two pages: the second page's
    // smaller one nests under the first page's, and the equal ones are siblings.
    path_ = quire_test::TempDir() + "/reader-path_unstd.ofd";
    std::filesystem::copy_file(quire_test::CorpusDir() + "/reader-path_unstd.ofd", path_);
    Reopen();
    EXPECT_EQ(Generated(),
              "测试数据var-gaj立案决定书\n"
              "  测试数据var-gaj\n"
              "立案决定书\n"
              "  （存根）\n");
    const G_TreeNode* root = document_->Outlines();
    const auto* second = dynamic_cast<const G_ActionGoto*>(Entry(root->Child(1))->actions[0]);
    EXPECT_EQ(second->dest.pageID, document_->PageID(1));
}

}  // namespace
