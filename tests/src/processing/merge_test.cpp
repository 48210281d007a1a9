// Merging documents: the options, the page list, the copy of pages with everything they use,
// the document-level parts, progress and cancel, and merging one page into another.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/host/task_monitor.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_attachments.h"
#include "platform/ofd/ofd_custom_tag_item.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "platform/utility/qv_json.h"
#include "src/model/page.h"
#include "src/processing/merge_options.h"
#include "tests/src/model/fixtures.h"
#include "tests/src/processing/merge_checks.h"
#include "tests/src/processing/merge_fixture.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

using quire::MergeOptions;

QVSharedPtr<QVJson> Json(const std::string& text) {
    QVSharedPtr<QVJson> json = QVJsonFactory::ParseJsonString(text);
    EXPECT_NE(json, nullptr) << text;
    return json;
}

TEST(MergeOptionsTest, RangesDecideWhatComesAlongUnlessTheKeysSay) {
    struct Case {
        const char* json;
        const char* range;
        const char* index;
        bool whole, metadata, outlines, attachments, bookmarks, tags;
    };
    const Case cases[] = {
        {"{}", "", "", true, true, true, true, true, true},
        {R"({"PageRange": "ALL"})", "ALL", "", true, true, true, true, true, true},
        {R"({"PageRange": "1-2"})", "1-2", "", false, false, false, false, false, false},
        {R"({"NumberRange": "3"})", "3", "", false, false, false, false, false, false},
        {R"({"PageRange": "", "NumberRange": "2"})", "2", "", false, false, false, false, false,
         false},
        {R"({"PageRange": "1", "NumberRange": "2"})", "1", "", false, false, false, false, false,
         false},
        // A flag that is present wins over the default either way.
        {R"({"PageRange": "1", "MergeOutlines": true, "MergeCustomTags": true})", "1", "", false,
         false, true, false, false, true},
        {R"({"MergeOFDXML": false, "MergeBookmarks": false})", "", "", true, false, true, true,
         false, true},
        // The index range is read apart; only the page range decides "whole document".
        {R"({"IndexRange": "0"})", "", "0", true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        MergeOptions o;
        std::string error;
        ASSERT_TRUE(MergeOptions::Read(Json(c.json), o, error)) << c.json << ": " << error;
        EXPECT_EQ(o.pageRange.view(), c.range) << c.json;
        EXPECT_EQ(o.indexRange.view(), c.index) << c.json;
        EXPECT_EQ(o.wholeDocument, c.whole) << c.json;
        EXPECT_EQ(o.mergeMetadata, c.metadata) << c.json;
        EXPECT_EQ(o.mergeOutlines, c.outlines) << c.json;
        EXPECT_EQ(o.mergeAttachments, c.attachments) << c.json;
        EXPECT_EQ(o.mergeBookmarks, c.bookmarks) << c.json;
        EXPECT_EQ(o.mergeCustomTags, c.tags) << c.json;
        // What a page range never switches off.
        EXPECT_TRUE(o.mergeContent && o.mergeAnnotations && o.mergeTemplates && o.mergeForms &&
                    o.mergeSignatures)
            << c.json;
    }
    MergeOptions o;
    std::string error;
    EXPECT_TRUE(MergeOptions::Read(nullptr, o, error));
    EXPECT_EQ(o.insertIndex, -1);
    for (const char* bad : {R"({"MergeAnnot": "yes"})", R"({"InsertToIndex": "0"})",
                            R"({"PageRange": 2})", R"({"InsertToIndex": 1.5})"}) {
        EXPECT_FALSE(MergeOptions::Read(Json(bad), o, error)) << bad;
        EXPECT_NE(error.find("merge options"), std::string::npos) << error;
    }
}

// Calls as the merge makes them; cancels on the step it is told.
class RecordingMonitor : public IG_TaskMonitor {
public:
    explicit RecordingMonitor(std::string cancelAt = "") : cancelAt_(std::move(cancelAt)) {}
    void Start(const char* title, const char* text, int step, int total) override {
        calls.push_back(std::string("Start ") + title + " " + text + " " + std::to_string(step) +
                        "/" + std::to_string(total));
    }
    void Step(int step, const char* text, int total) override {
        last_ = std::string(text) + " " + std::to_string(step) + "/" + std::to_string(total);
        calls.push_back(last_);
    }
    void End() override { calls.push_back("End"); }
    bool IsCanceled() override { return !cancelAt_.empty() && last_ == cancelAt_; }

    std::vector<std::string> calls;

private:
    std::string cancelAt_;
    std::string last_;
};

class MergeTest : public quire_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        dir_ = quire_test::TempDir();
        ASSERT_TRUE(quire_test::WriteZip(dir_ + "/source.ofd", quire_test::MergeSourceParts()));
        ASSERT_TRUE(quire_test::WriteZip(dir_ + "/target.ofd", quire_test::MergeTargetParts()));
        source_ = Open(dir_ + "/source.ofd");
        target_ = Open(dir_ + "/target.ofd");
        ASSERT_TRUE(source_ && target_);
        from_ = static_cast<quire::OFDDocument*>(source_->LoadDocument(0, -1));
        to_ = static_cast<quire::OFDDocument*>(target_->LoadDocument(0, -1));
        ASSERT_TRUE(from_ && to_);
    }

    // Saves the target as out.ofd, opens it again and keeps it in reopened_.
    quire::OFDDocument* SaveAndReopen(const std::string& name = "out.ofd") {
        const std::string path = dir_ + "/" + name;
        std::filesystem::copy_file(dir_ + "/target.ofd", path,
                                   std::filesystem::copy_options::overwrite_existing);
        target_->GetOFDPackage()->SetFilePath(CA_UTF8ToWide(path));
        EXPECT_TRUE(target_->FlushToPackage());
        saved_ = path;
        reopened_ = Open(path);
        if (!reopened_) return nullptr;
        return static_cast<quire::OFDDocument*>(reopened_->LoadDocument(0, -1));
    }

    std::vector<std::string> PageTexts(IG_Document* document) {
        std::vector<std::string> out;
        for (int i = 0; i < document->PageCount(); ++i) {
            quire::OFDPage* page = static_cast<quire::OFDPage*>(document->LoadPage(i));
            std::string text;
            COFD_Page* model = page->GetOFDPage();
            model->ParseContents();
            for (int l = 0; l < model->GetLayerCount(); ++l)
                for (int k = 0; k < model->GetLayer(l)->GetPageObjectCount(); ++k)
                    if (auto* t = dynamic_cast<const COFD_TextObject*>(
                            model->GetLayer(l)->GetPageObject(k)))
                        for (const COFD_TextCode& code : t->GetTextCodeArray())
                            text += CA_WideToUTF8(code.text).str();
            out.push_back(text);
        }
        return out;
    }

    std::string dir_, saved_;
    std::unique_ptr<quire::OFDPackage> source_, target_, reopened_;
    quire::OFDDocument* from_ = nullptr;
    quire::OFDDocument* to_ = nullptr;
};

TEST_F(MergeTest, WholeDocumentArrivesWithEverythingItUsesAndNamesOnlyWhatTheResultHolds) {
    RecordingMonitor monitor;
    ASSERT_EQ(to_->MergeDocument(from_, nullptr, &monitor), QVError::kSuccess);
    EXPECT_EQ(monitor.calls.front(), "Start MergeDocument MergeDocument 0/10");
    EXPECT_EQ(monitor.calls.back(), "End");
    EXPECT_NE(std::find(monitor.calls.begin(), monitor.calls.end(), "MergePages 3/3"),
              monitor.calls.end());
    EXPECT_NE(std::find(monitor.calls.begin(), monitor.calls.end(), "MergeDocument 10/10"),
              monitor.calls.end());

    quire::OFDDocument* merged = SaveAndReopen();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(PageTexts(merged), (std::vector<std::string>{"Cover", "First", "Second", "Third"}));
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
    // The target held the font's file already: it is not stored a second time.
    EXPECT_EQ(quire_test::FilesStoredTwice(saved_), std::vector<std::string>());

    COFD_Document* model = merged->GetOFDDocument();
    // The first source page: its template, its background layer and its link annotation.
    COFD_Page first;
    ASSERT_TRUE(first.LoadPage(model, model->GetPage(1)));
    ASSERT_TRUE(first.ParseContents());
    ASSERT_EQ(first.GetTemplatePageCount(), 1);
    ASSERT_EQ(first.GetLayerCount(), 2);
    EXPECT_EQ(first.GetLayer(0)->GetLayerType(), OFD_LAYER_BACKGROUND);
    EXPECT_EQ(first.GetLayer(1)->GetLayerType(), OFD_LAYER_BODY);
    CCA_GRect box;
    ASSERT_TRUE(first.GetPageBox(0, box));
    EXPECT_FLOAT_EQ(box.Width(), 210);  // the source's size, not the target's A5
    // One template for the three pages that share it.
    EXPECT_EQ(model->GetCommonData()->GetTemplatePageCount(), 1);
    ASSERT_NE(model->GetAnnotations(false), nullptr);
    EXPECT_EQ(model->GetAnnotations(false)->GetAnnotationPageAll(model->GetPageID(1)).size(), 1u);

    // The link on the first page goes to the copy of the third.
    const COFD_PageObject* link = first.GetLayer(1)->GetPageObject(1);
    ASSERT_NE(link->GetActions(), nullptr);
    EXPECT_EQ(link->GetActions()->GetAction(0)->dest->pageID, model->GetPageID(3));
    // Its second action opens the copy of the attachment.
    ASSERT_EQ(link->GetActions()->GetActionCount(), 2u);
    ASSERT_EQ(merged->AttachmentCount(), 1);
    EXPECT_EQ(link->GetActions()->GetAction(1)->attachID.view(),
              std::to_string(model->GetAttachments(false)->GetAttachment(0)->GetID()));

    // Metadata: the target's title stays, its empty author takes the source's.
    EXPECT_EQ(merged->Metadata("Title").view(), "Target");
    EXPECT_EQ(merged->Metadata("Author").view(), "Ann");
    // The outline entry keeps its child and points at the copy of its page.
    ASSERT_NE(model->GetOutlines(), nullptr);
    const COFD_OutlineItem* entry = model->GetOutlines()->GetSubItem(0);
    EXPECT_EQ(entry->GetSubItemCount(), 1);
    EXPECT_EQ(entry->LoadActions()->GetAction(0)->dest->pageID, model->GetPageID(3));
    ASSERT_NE(model->GetBookmarks(), nullptr);
    CCA_WString name;
    COFD_Dest dest;
    ASSERT_TRUE(model->GetBookmarks()->GetBookmark(0, name, dest));
    EXPECT_EQ(dest.pageID, model->GetPageID(1));
    // The attachment's file is stored where the target keeps attachments, under its own name.
    COFD_Attachments* attachments = model->GetAttachments(false);
    ASSERT_NE(attachments, nullptr);
    ASSERT_EQ(attachments->GetCount(), 1);
    EXPECT_EQ(attachments->GetFilePath(attachments->GetAttachment(0)), "Doc_0/Attachs/note.txt");
    EXPECT_EQ(merged->AttachmentCount(), 1);
    // The tag's references name the copies.
    ASSERT_NE(model->GetCustomTags(), nullptr);
    COFD_CustomTagItem* root = model->GetCustomTags()->GetCustomTag(0)->GetRootItem();
    ASSERT_NE(root, nullptr);
    const std::vector<COFD_ObjectRef> refs = root->GetSubCustomTagItem(1)->GetPageObjectRefs();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].page_id, model->GetPageID(2));
    // References to objects of any kind: the path and the image of the first page.
    const std::vector<COFD_ObjectRef> line = root->GetSubCustomTagItem(2)->GetPageObjectRefs();
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].object_ids.size(), 2u);
}

TEST_F(MergeTest, WhatTheMergeWritesValidates) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    ASSERT_EQ(to_->MergeDocument(from_, nullptr, nullptr), QVError::kSuccess);
    ASSERT_NE(SaveAndReopen(), nullptr);
    // Attachment IDs are numbers, as every reader expects, though the schema types them (and
    // a GotoA's reference to one) as xs:ID: those complaints are the documented exception.
    for (const std::string& problem : quire_test::SchemaProblems(saved_))
        if (problem.find("Attachment', attribute 'ID'") == std::string::npos &&
            problem.find("GotoA', attribute 'AttachID'") == std::string::npos)
            ADD_FAILURE() << problem;
}

TEST_F(MergeTest, APageRangeBringsItsPagesAndDropsWhatPointsElsewhere) {
    // Pages 3 and 1, in that order, at the front; the document's parts stay behind.
    ASSERT_EQ(
        to_->MergeDocument(from_, Json(R"({"PageRange": "3,1", "InsertToIndex": 0})"), nullptr),
        QVError::kSuccess);
    quire::OFDDocument* merged = SaveAndReopen();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(PageTexts(merged), (std::vector<std::string>{"Third", "First", "Cover"}));
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
    COFD_Document* model = merged->GetOFDDocument();
    EXPECT_EQ(model->GetOutlines(), nullptr);
    EXPECT_EQ(merged->AttachmentCount(), 0);
    EXPECT_EQ(merged->Metadata("Author").view(), "");

    // Pages 2 alone: the link of page 1 is not copied, the tag and the bookmark come as asked
    // and keep only what names page 2.
    ASSERT_EQ(from_->PageCount(), 3);
    ASSERT_EQ(
        merged->MergeDocument(
            from_, Json(R"({"IndexRange": "0", "MergeBookmarks": true, "MergeCustomTags": true})"),
            nullptr),
        QVError::kSuccess);
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
}

TEST_F(MergeTest, RefusalsLeaveTheTargetAsItWas) {
    struct Case {
        const char* options;
        QVErrorCode code;
    };
    const Case cases[] = {
        {R"({"PageRange": "7-9"})", QVError::kInvalidArgument},  // selects nothing
        {R"({"PageRange": "one"})", QVError::kInvalidArgument},
        {R"({"IndexRange": "3"})", QVError::kInvalidArgument},
        {R"({"MergeAnnot": 1})", QVError::kInvalidArgument},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_->MergeDocument(from_, Json(c.options), nullptr), c.code) << c.options;
        EXPECT_EQ(to_->PageCount(), 1) << c.options;
    }
    EXPECT_EQ(to_->MergeDocument(nullptr, nullptr, nullptr), QVError::kInvalidArgument);
    EXPECT_EQ(to_->MergeDocument(to_, nullptr, nullptr), QVError::kInvalidArgument);
    EXPECT_EQ(to_->PageCount(), 1);
    EXPECT_EQ(to_->OptimizeDocument(nullptr, nullptr), QVError::kNotImplemented);
}

TEST_F(MergeTest, ACancelledMergeLeavesTheTargetAsItWas) {
    const std::string before = dir_ + "/before.ofd";
    std::filesystem::copy_file(dir_ + "/target.ofd", before);
    // Cancelled while pages are copied, and while the document's parts are.
    for (const char* at : {"LoadResources 0/1", "MergePages 2/3", "MergeOFDXML 3/12",
                           "MergeAttachments 0/1", "MergeCustomTags 1/1"}) {
        RecordingMonitor monitor(at);
        EXPECT_EQ(to_->MergeDocument(from_, nullptr, &monitor), QVError::kCancelled) << at;
        EXPECT_EQ(monitor.calls.back(), at);
        EXPECT_EQ(to_->PageCount(), 1) << at;
    }
    ASSERT_NE(SaveAndReopen(), nullptr);
    EXPECT_EQ(quire_test::ComparePackages(before, saved_), std::vector<std::string>());
}

TEST_F(MergeTest, ObjectsOfEveryKindAreCopiedWithTheirResources) {
    // An SVG object with its resource, and a composite unit whose content names the font.
    std::map<std::string, std::string> parts = quire_test::MergeSourceParts();
    parts["Doc_0/PublicRes.xml"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
<ofd:Fonts><ofd:Font ID="8" FontName="Demo"><ofd:FontFile>demo.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>
<ofd:MultiMedias><ofd:MultiMedia ID="9" Type="SVG"><ofd:MediaFile>pic.svg</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>
<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="17" Width="10" Height="10"><ofd:Content>
<ofd:TextObject ID="18" Boundary="0 0 10 10" Font="8" Size="3"><ofd:TextCode X="0" Y="3">U</ofd:TextCode></ofd:TextObject>
</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>)";
    parts["Doc_0/Res/pic.svg"] = "<svg xmlns='http://www.w3.org/2000/svg'/>";
    parts["Doc_0/Pages/Page_0/Content.xml"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="12">
<ofd:SvgObject ID="13" Boundary="10 10 20 20" ResourceID="9"/>
<ofd:CompositeObject ID="14" Boundary="40 10 10 10" ResourceID="17"/>
<ofd:PageBlock ID="15"><ofd:TextObject ID="16" Boundary="10 40 20 10" Font="8" Size="3"><ofd:TextCode X="0" Y="3">B</ofd:TextCode></ofd:TextObject></ofd:PageBlock>
</ofd:Layer></ofd:Content></ofd:Page>)";
    ASSERT_TRUE(quire_test::WriteZip(dir_ + "/kinds.ofd", parts));
    std::unique_ptr<quire::OFDPackage> kinds = Open(dir_ + "/kinds.ofd");
    ASSERT_NE(kinds, nullptr);
    IG_Document* source = kinds->LoadDocument(0, -1);
    ASSERT_EQ(to_->MergeDocument(source, Json(R"({"PageRange": "1"})"), nullptr),
              QVError::kSuccess);
    quire::OFDDocument* merged = SaveAndReopen();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
    COFD_Document* model = merged->GetOFDDocument();
    COFD_Page page;
    ASSERT_TRUE(page.LoadPage(model, model->GetPage(1)));
    ASSERT_TRUE(page.ParseContents());
    ASSERT_EQ(page.GetLayerCount(), 1);
    const COFD_Layer* layer = page.GetLayer(0);
    ASSERT_EQ(layer->GetPageObjectCount(), 3);
    EXPECT_EQ(layer->GetPageObject(0)->GetType(), OFD_PAGEOBJ_SVG);
    EXPECT_EQ(layer->GetPageObject(1)->GetType(), OFD_PAGEOBJ_COMPOSITE);
    EXPECT_EQ(layer->GetPageObject(2)->GetType(), OFD_PAGEOBJ_BLOCK);
}

TEST_F(MergeTest, MergingTheSameDocumentTwiceStoresItsFilesOnce) {
    ASSERT_EQ(to_->MergeDocument(from_, nullptr, nullptr), QVError::kSuccess);
    ASSERT_EQ(to_->MergeDocument(from_, nullptr, nullptr), QVError::kSuccess);
    quire::OFDDocument* merged = SaveAndReopen();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->PageCount(), 7);
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
    // The picture and the font: each file once; the attachment's file is the document's own.
    std::vector<std::string> twice = quire_test::FilesStoredTwice(saved_);
    EXPECT_LE(twice.size(), 1u);
    for (const std::string& line : twice)
        EXPECT_NE(line.find("Attachs/"), std::string::npos) << line;
}

TEST_F(MergeTest, MergePagePutsTheSecondPageIntoTheRectangleOfTheFirst) {
    IG_Page* first = to_->LoadPage(0);
    IG_Page* second = from_->LoadPage(1);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->ParseContent());
    const int layers = first->LayerCount();
    // The source page is 210 x 297: half of it fits 105 x 148.5 at the top left.
    ASSERT_TRUE(to_->MergePage(first, second, CCA_GRect(0, 0, 105, 148.5f), nullptr));
    // The page's own layer, the template's beneath it and the page's layer on top.
    EXPECT_EQ(first->LayerCount(), layers + 2);
    COFD_Page* model = static_cast<quire::OFDPage*>(first)->GetOFDPage();
    const COFD_PageObject* text = model->GetLayer(model->GetLayerCount() - 1)->GetPageObject(0);
    EXPECT_NEAR(text->GetBoundary().left, 5, 0.01);
    EXPECT_NEAR(text->GetBoundary().top, 20, 0.01);
    EXPECT_NEAR(text->GetBoundary().Width(), 50, 0.01);
    EXPECT_NEAR(text->GetCTM().a, 0.5, 0.001);
    EXPECT_FALSE(to_->MergePage(nullptr, second, CCA_GRect(0, 0, 1, 1), nullptr));
    // The first page must be this document's.
    EXPECT_FALSE(to_->MergePage(second, first, CCA_GRect(0, 0, 1, 1), nullptr));

    quire::OFDDocument* merged = SaveAndReopen();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
    EXPECT_EQ(PageTexts(merged), (std::vector<std::string>{"CoverSecond"}));
}

}  // namespace
