// A document's custom tags as the host walks and edits them: the trees read from the tag
// files, adding and removing tags, the node operations written through, the hit test with
// its per-page records, and the regions to highlight.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api/g_custom_tag_values.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_document.h"
#include "quire/custom_tags.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/structure/custom_tag_node.h"
#include "tests/src/model/fixtures.h"
#include "tests/src/structure/custom_tag_fixture.h"
#include "tests/support/heading_document.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

using quire_test::ReopeningTest;

const G_CustomTagItem* Data(const G_TreeNode* node) {
    return node ? static_cast<const G_CustomTagItem*>(node->NodeData()) : nullptr;
}

// The node a path of names leads to below a tag's root node ("Invoice/Seller/Name").
G_TreeNode* Find(G_TreeNode* root, const std::string& path) {
    G_TreeNode* at = root;
    size_t start = 0;
    while (at && start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string step = path.substr(start, end - start);
        G_TreeNode* next = nullptr;
        for (int i = 0; i < at->ChildCount() && !next; ++i)
            if (Data(at->Child(i))->name == step.c_str()) next = at->Child(i);
        at = next;
        start = end + 1;
    }
    return at;
}

std::vector<std::pair<uint32_t, uint32_t>> Refs(const G_CustomTagItem* item) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const G_PageObjRef& ref : item->objectRefs)
        for (uint32_t id : ref.objectIDs)
            out.emplace_back(ref.pageID, id);
    return out;
}

G_CustomTagItem Leaf(const char* name, std::vector<std::pair<uint32_t, uint32_t>> refs = {},
                     std::vector<const char*> data = {}) {
    G_CustomTagItem item;
    item.name = name;
    for (auto [page, id] : refs) {
        G_PageObjRef ref;
        ref.pageID = page;
        ref.objectIDs.Add(id);
        item.objectRefs.Add(ref);
    }
    for (const char* text : data)
        item.objectData.Add(CCA_String(text));
    return item;
}

class CustomTagsTest : public ReopeningTest {
protected:
    void SetUp() override {
        ReopeningTest::SetUp();
        path_ = quire_test::WriteTagPackage();
        Reopen();
    }
    G_TreeNode* Invoice() { return Find(document_->CustomTag(0), "Invoice"); }
    std::string PartAfterSave(const std::string& name) {
        return quire_test::ReadPackageParts(path_)[name];
    }
    // The node hit at the point, its info dropped; null for none.
    static G_TreeNode* Hit(IG_Page* page, float x, float y) {
        G_TreeNode* node = nullptr;
        G_PageObjInfo* info = nullptr;
        page->CustomTagByPoint(x, y, node, info);
        delete info;
        return node;
    }
    int Builds() const {
        int n = 0;
        for (const auto& line : context_.LogLines())
            n += line.text == "quire::OFDDocument::BuildCacaheCustomTag";
        return n;
    }
};

TEST_F(CustomTagsTest, TreesMirrorTheTagFiles) {
    ASSERT_EQ(document_->CustomTagsCount(), 2);
    EXPECT_EQ(document_->CustomTagType(0), "invoice");
    EXPECT_EQ(document_->CustomTagType(1), "urn:header");
    EXPECT_EQ(document_->CustomTagType(2), "");
    EXPECT_EQ(document_->CustomTag(2), nullptr);
    EXPECT_EQ(document_->CustomTag(-1), nullptr);

    G_TreeNode* root = document_->CustomTag(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(document_->CustomTag(0), root);  // built once
    EXPECT_EQ(root->Level(), 0);
    EXPECT_EQ(root->NodeData(), nullptr);
    ASSERT_EQ(root->ChildCount(), 1);
    G_TreeNode* invoice = root->Child(0);
    EXPECT_EQ(Data(invoice)->name, "Invoice");
    EXPECT_EQ(invoice->Level(), 1);
    ASSERT_EQ(invoice->ChildCount(), 4);

    const G_CustomTagItem* title = Data(Find(root, "Invoice/Title"));
    EXPECT_EQ(title->storedName, "Title");
    EXPECT_EQ(Refs(title), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 11}, {2, 21}}));
    const G_CustomTagItem* name = Data(Find(root, "Invoice/Seller/Name"));
    ASSERT_EQ(name->objectData.GetSize(), 2);
    EXPECT_EQ(name->objectData[1], "新名");
    EXPECT_TRUE(name->objectRefs.IsEmpty());
    // References whose page or IDs do not read are not listed (and stay in the file).
    EXPECT_EQ(Refs(Data(Find(root, "Invoice/Shapes/Odd"))),
              (std::vector<std::pair<uint32_t, uint32_t>>{{9, 404}}));
    // ObjectRef in no namespace reads too.
    EXPECT_EQ(Refs(Data(Find(document_->CustomTag(1), "Header/Seal"))),
              (std::vector<std::pair<uint32_t, uint32_t>>{{1, 19}}));
    // Reading changes nothing.
    EXPECT_FALSE(document_->IsModified());
}

TEST_F(CustomTagsTest, ADocumentWithoutTagsHasNoneAndRefusesTheirOperations) {
    auto parts = quire_test::TagPackageParts();
    parts["Doc_0/Document.xml"] =
        std::string(quire_test::kTagDocument)
            .replace(std::string(quire_test::kTagDocument).find("<ofd:CustomTags>"),
                     std::string("<ofd:CustomTags>Tags/CustomTags.xml"
                                 "</ofd:CustomTags>")
                         .size(),
                     "");
    path_ = quire_test::WriteTagPackage(parts);
    Reopen();
    EXPECT_EQ(document_->CustomTagsCount(), 0);
    EXPECT_EQ(document_->CustomTag(0), nullptr);
    EXPECT_EQ(document_->CustomTagType(0), "");
    EXPECT_FALSE(document_->RemoveCustomTag(0));
    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    EXPECT_FALSE(document_->ExportCustomTag(0, writer.get(), nullptr));
    EXPECT_FALSE(document_->ImportCustomTag(nullptr));
    std::vector<quire::CustomTagField> fields{{"left", "over", "from before"}};
    EXPECT_EQ(quire::CustomTagFields(nullptr, document_, 0, fields), QVError::kInvalidArgument);
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(quire::CustomTagFields(nullptr, nullptr, 0, fields),
              QVError::kNullHandleOrStreamLoad);
    EXPECT_FALSE(document_->IsModified());
}

TEST_F(CustomTagsTest, AddedTagsAreLastAndSurviveASaveAsValidParts) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    // Without a CustomTags part the first tag makes one.
    auto parts = quire_test::TagPackageParts();
    for (const char* name :
         {"Doc_0/Tags/CustomTags.xml", "Doc_0/Tags/Tag_0.xml", "Doc_0/Tags/Tag_1.xml"})
        parts.erase(name);
    parts["Doc_0/Document.xml"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages></ofd:Document>)";
    path_ = quire_test::WriteTagPackage(parts);
    Reopen();
    ASSERT_TRUE(document_->AddCustomTag("doc:Header", "urn:doc", "Schema.xsd", ""));
    EXPECT_TRUE(context_.Logged("Need create customtags"));
    ASSERT_TRUE(document_->AddCustomTag("Record", "urn:record", nullptr, "Mine/record.xml"));
    EXPECT_TRUE(document_->IsModified());
    ASSERT_EQ(document_->CustomTagsCount(), 2);
    G_TreeNode* header = Find(document_->CustomTag(0), "Header");
    ASSERT_NE(header, nullptr);
    G_CustomTagItem number = Leaf("Number", {{1, 11}}), note = Leaf("Note", {}, {"急件"});
    ASSERT_NE(header->InsertChild(-1, &number), nullptr);
    ASSERT_NE(header->InsertChild(-1, &note), nullptr);

    Reopen(true);
    ASSERT_EQ(document_->CustomTagsCount(), 2);
    EXPECT_EQ(document_->CustomTagType(0), "urn:doc");
    EXPECT_EQ(document_->CustomTagType(1), "urn:record");
    EXPECT_EQ(Refs(Data(Find(document_->CustomTag(0), "Header/Number"))),
              (std::vector<std::pair<uint32_t, uint32_t>>{{1, 11}}));
    EXPECT_EQ(Data(Find(document_->CustomTag(0), "Header/Note"))->objectData[0], "急件");
    EXPECT_NE(Find(document_->CustomTag(1), "Record"), nullptr);

    auto saved = quire_test::ReadPackageParts(path_);
    ASSERT_TRUE(saved.count("Doc_0/Tags/CustomTags.xml"));
    EXPECT_EQ(quire_test::ValidatePart("CustomTags.xml", saved["Doc_0/Tags/CustomTags.xml"],
                                       "CustomTags.xsd"),
              "");
    EXPECT_EQ(quire_test::ValidatePart("Document.xml", saved["Doc_0/Document.xml"], "Document.xsd"),
              "");
    // The tag file follows its own vocabulary: a schema of it, as a producer would ship one.
    const std::string xsd = quire_test::WriteTempFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:doc"
  xmlns="urn:doc" elementFormDefault="qualified">
  <xs:element name="Header"><xs:complexType><xs:sequence>
    <xs:any namespace="##targetNamespace" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="Number"><xs:complexType><xs:sequence>
    <xs:any namespace="http://www.ofdspec.org/2016" processContents="skip" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="Note"><xs:complexType><xs:sequence>
    <xs:any namespace="http://www.ofdspec.org/2016" processContents="skip" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)",
                                                      "doc.xsd");
    const std::string relative = std::filesystem::relative(xsd, quire_test::SchemaDir()).string();
    EXPECT_EQ(quire_test::ValidatePart("Tag_0.xml", saved["Doc_0/Tags/Tag_0.xml"], relative), "");
    EXPECT_TRUE(saved.count("Doc_0/Tags/Mine/record.xml"));
}

TEST_F(CustomTagsTest, AddRefusesBadNamesAndLocationsAndChangesNothing) {
    struct Case {
        const char* name;
        const char* ns;
        const char* file;
    };
    const Case cases[] = {
        {"1st", "urn:x", ""},                    // not an XML name
        {"two words", "urn:x", ""},              //
        {"p:", "urn:x", ""},                     //
        {"xmlns:p", "urn:x", ""},                // a declaration's name
        {"p:Header", "", ""},                    // a prefix bound to nothing
        {"Header", "urn:x", "../../evil.xml"},   // leaves the document's folder
        {"Header", "urn:x", "../../../up.xml"},  // leaves the package
        {"Header", "urn:x", "/OFD.xml"},         // another part
        {"Header", "urn:x", "Tag_0.xml"},        // another tag's file
        {"Header", "urn:x", "../Document.xml"},  // the document's root part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.file);
        context_.Clear();
        EXPECT_FALSE(document_->AddCustomTag(c.name, c.ns, "", c.file));
        EXPECT_TRUE(context_.Logged("Create customtag fail"));
        EXPECT_EQ(document_->CustomTagsCount(), 2);
    }
    EXPECT_FALSE(document_->AddCustomTag(nullptr, "urn:x", "", ""));
    EXPECT_FALSE(document_->IsModified());
    Reopen(true);
    EXPECT_EQ(quire_test::ReadPackageParts(path_)["Doc_0/Document.xml"], quire_test::kTagDocument);
}

TEST_F(CustomTagsTest, RemovingATagFreesItsTreeAndItsFile) {
    // A hit record that names the tag's nodes, before they go.
    IG_Page* page = document_->LoadPage(0);
    ASSERT_NE(Hit(page, 25, 45), nullptr);
    EXPECT_FALSE(document_->RemoveCustomTag(2));
    EXPECT_FALSE(document_->RemoveCustomTag(-1));
    EXPECT_FALSE(document_->IsModified());
    ASSERT_TRUE(document_->RemoveCustomTag(0));
    EXPECT_TRUE(document_->IsModified());
    ASSERT_EQ(document_->CustomTagsCount(), 1);
    EXPECT_EQ(document_->CustomTagType(0), "urn:header");
    // The removed tree is never reached again (the sanitizers watch this).
    EXPECT_EQ(Hit(page, 25, 45), nullptr);

    Reopen(true);
    EXPECT_EQ(document_->CustomTagsCount(), 1);
    const auto saved = quire_test::ReadPackageParts(path_);
    EXPECT_FALSE(saved.count("Doc_0/Tags/Tag_0.xml"));
    EXPECT_TRUE(saved.count("Doc_0/Tags/Tag_1.xml"));
}

TEST_F(CustomTagsTest, NodeEditsWriteThroughAndSurviveASave) {
    G_TreeNode* root = document_->CustomTag(0);
    G_TreeNode* invoice = Invoice();
    G_CustomTagItem date = Leaf("Date", {{1, 12}}, {"2024-01-02"});
    EXPECT_EQ(root->InsertChild(0, &date), nullptr);  // a tag has one root item
    EXPECT_EQ(invoice->InsertChild(0, nullptr), nullptr);
    for (const char* bad : {"no good", "ObjectRef", "objectdata", "zz:Unbound"}) {
        G_CustomTagItem item = Leaf(bad);
        EXPECT_EQ(invoice->InsertChild(0, &item), nullptr) << bad;
    }
    EXPECT_FALSE(document_->IsModified());

    G_TreeNode* added = invoice->InsertChild(1, &date);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Index(), 1);
    EXPECT_EQ(added->Level(), 2);
    EXPECT_TRUE(document_->IsModified());

    // Renamed, data and references replaced; applying the same twice changes nothing more.
    G_TreeNode* name = Find(root, "Invoice/Seller/Name");
    G_CustomTagItem renamed = Leaf("SellerName", {{1, 11}}, {"甲公司"});
    name->ApplyNodeData(&renamed);
    name->ApplyNodeData(&renamed);
    EXPECT_EQ(Data(name)->name, "SellerName");
    EXPECT_EQ(Data(name)->storedName, "SellerName");
    ASSERT_EQ(Data(name)->objectData.GetSize(), 1);
    EXPECT_EQ(Refs(Data(name)), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 11}}));
    G_CustomTagItem unnamed = Leaf("bad name");
    name->ApplyNodeData(&unnamed);
    EXPECT_EQ(Data(name)->name, "SellerName");
    root->ApplyNodeData(&renamed);  // nothing on the root

    ASSERT_FALSE(invoice->RemoveChild(9));
    ASSERT_TRUE(invoice->RemoveChild(0));  // Number
    EXPECT_EQ(Data(invoice->Child(0))->name, "Date");

    Reopen(true);
    invoice = Invoice();
    ASSERT_EQ(invoice->ChildCount(), 4);
    EXPECT_EQ(Data(invoice->Child(0))->name, "Date");
    EXPECT_EQ(Data(invoice->Child(0))->objectData[0], "2024-01-02");
    EXPECT_EQ(Refs(Data(invoice->Child(0))), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 12}}));
    const G_CustomTagItem* seller =
        Data(Find(document_->CustomTag(0), "Invoice/Seller/SellerName"));
    ASSERT_NE(seller, nullptr);
    ASSERT_EQ(seller->objectData.GetSize(), 1);
    EXPECT_EQ(seller->objectData[0], "甲公司");
    EXPECT_EQ(Refs(seller), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 11}}));
    // The file keeps what the model does not read: the prefix, the attributes, the
    // reference that does not read.
    const std::string file = PartAfterSave("Doc_0/Tags/Tag_0.xml");
    EXPECT_NE(file.find("<fp:SellerName>"), std::string::npos);
    EXPECT_NE(file.find("version=\"2.0\""), std::string::npos);
    EXPECT_NE(file.find("PageRef=\"x\""), std::string::npos);
    // The list and the other tag were not touched.
    EXPECT_EQ(PartAfterSave("Doc_0/Tags/CustomTags.xml"), quire_test::kTagList);
    EXPECT_EQ(PartAfterSave("Doc_0/Tags/Tag_1.xml"), quire_test::kTagHeader);
}

TEST_F(CustomTagsTest, MarkingAnItemMarksItsFileDocumentAndPackage) {
    G_TreeNode* number = Find(document_->CustomTag(0), "Invoice/Number");
    quire::MarkCustomTagModified(static_cast<quire::OFDCustomTagNode*>(number)->GetModelItem());
    EXPECT_TRUE(document_->IsModified());
    EXPECT_TRUE(package_->IsModified());
    Reopen(true);
    // Written again (as the model serialises it), its content the same.
    const std::string file = PartAfterSave("Doc_0/Tags/Tag_0.xml");
    EXPECT_NE(file, quire_test::kTagInvoice);
    EXPECT_EQ(
        quire_test::CanonicalXML(file),
        quire_test::CanonicalXML(
            std::string(quire_test::kTagInvoice)
                .replace(std::string(quire_test::kTagInvoice).find("<!-- a note -->"), 15, "")));
}

TEST_F(CustomTagsTest, APointOnATaggedObjectGivesItsItemAndOutline) {
    IG_Page* page = document_->LoadPage(0);
    ASSERT_NE(page, nullptr);
    G_TreeNode* node = nullptr;
    G_PageObjInfo* info = nullptr;
    // Object 11 is the Title's first reference and the Stamp's; the Title comes first.
    ASSERT_TRUE(page->CustomTagByPoint(25, 25, node, info));
    EXPECT_EQ(Data(node)->name, "Title");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->pageIndex, 0u);
    EXPECT_EQ(info->type, 4u);
    EXPECT_EQ(info->outline.GetBoundingBox(), CCA_GRect(20, 20, 80, 30));
    delete info;
    // The path object's outline is its own path, on the page.
    ASSERT_TRUE(page->CustomTagByPoint(30, 65, node, info));
    EXPECT_EQ(Data(node)->name, "Line");
    EXPECT_EQ(info->type, 2u);
    EXPECT_EQ(info->outline.GetBoundingBox(), CCA_GRect(20, 60, 40, 70));
    delete info;
    // Outside every tagged object, and on a composite object (no outline to show).
    EXPECT_FALSE(page->CustomTagByPoint(5, 5, node, info));
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(info, nullptr);
    EXPECT_FALSE(page->CustomTagByPoint(25, 95, node, info));
    // One record for the page, built on its first test.
    EXPECT_EQ(Builds(), 1);
    // A page without tagged objects answers false.
    EXPECT_FALSE(document_->LoadPage(1)->CustomTagByPoint(200, 200, node, info));
}

TEST_F(CustomTagsTest, TheHitRecordFollowsChangesToTagsAndObjects) {
    IG_Page* page = document_->LoadPage(0);
    EXPECT_EQ(Data(Hit(page, 25, 45))->name, "Number");

    // A new item over the same object comes first once the record is rebuilt.
    G_CustomTagItem first = Leaf("Code", {{1, 12}});
    ASSERT_NE(Invoice()->InsertChild(0, &first), nullptr);
    EXPECT_EQ(Data(Hit(page, 25, 45))->name, "Code");
    EXPECT_EQ(Builds(), 2);

    // Moving the object moves its hit.
    ASSERT_TRUE(page->ParseContent());
    IG_PageObject* number = page->Layer(0)->PageObjectByID(12);
    ASSERT_NE(number, nullptr);
    number->Translate(100, 0);
    EXPECT_EQ(Hit(page, 25, 45), nullptr);
    EXPECT_NE(Hit(page, 125, 45), nullptr);
    EXPECT_EQ(Builds(), 3);

    // Removing the item that was hit leaves no trace of it in the record.
    ASSERT_TRUE(Invoice()->RemoveChild(0));
    EXPECT_EQ(Data(Hit(page, 125, 45))->name, "Number");
}

TEST_F(CustomTagsTest, HighlightRegionsAreTheOutlinesOfTheReferencedObjects) {
    G_CustomTagItem item =
        Leaf("All", {{1, 11}, {1, 14}, {1, 15}, {1, 17}, {2, 21}, {9, 1}, {1, 99}});
    CCA_ArrayTemplate<G_PageObjInfo*> regions = document_->HighLightRegions(&item);
    // The composite object, the missing page and the missing object give nothing.
    ASSERT_EQ(regions.GetSize(), 4);
    EXPECT_EQ(regions[0]->outline.GetBoundingBox(), CCA_GRect(20, 20, 80, 30));
    EXPECT_EQ(regions[1]->type, 2u);
    EXPECT_EQ(regions[2]->outline.GetBoundingBox(), CCA_GRect(20, 120, 60, 130));
    EXPECT_EQ(regions[3]->pageIndex, 1u);
    for (G_PageObjInfo* info : regions)
        delete info;
    EXPECT_TRUE(document_->HighLightRegions(nullptr).IsEmpty());
    // The pages were read for the call alone.
    EXPECT_EQ(document_->CachedPageCount(), 0);
}

TEST_F(CustomTagsTest, HighlightRegionsReachEveryPageOfALongDocument) {
    // Twenty pages of one line each: page i has the ID 10 + 4i and its line 12 + 4i.
    std::vector<std::vector<quire_test::HeadingLine>> pages(20);
    for (auto& page : pages)
        page.push_back({"一行", quire_test::kSimSun, 5, 20});
    path_ = quire_test::TempDir() + "/long.ofd";
    ASSERT_TRUE(quire_test::WriteZip(path_, quire_test::HeadingPackage(pages)));
    Reopen();
    std::vector<std::pair<uint32_t, uint32_t>> refs;
    for (uint32_t i = 0; i < 20; ++i)
        refs.emplace_back(10 + 4 * i, 12 + 4 * i);
    refs.emplace_back(10, 12);  // the first page again, after many others
    G_CustomTagItem item = Leaf("Lines", refs);
    CCA_ArrayTemplate<G_PageObjInfo*> regions = document_->HighLightRegions(&item);
    ASSERT_EQ(regions.GetSize(), 21);
    EXPECT_EQ(regions[19]->pageIndex, 19u);
    EXPECT_EQ(regions[20]->pageIndex, 0u);
    EXPECT_EQ(regions[20]->outline.GetBoundingBox(), regions[0]->outline.GetBoundingBox());
    for (G_PageObjInfo* info : regions)
        delete info;
}

}  // namespace
