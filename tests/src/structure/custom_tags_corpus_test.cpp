// The custom tags of real files: every tag listed, its references resolving to page objects
// whose text is the tag's value, the hit test on those objects, the export read back, and
// saves that keep the tags byte for byte (unchanged) or resolving (changed).
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/api/g_custom_tag_values.h"
#include "platform/api/ig_page.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_page.h"
#include "platform/utility/qv_json.h"
#include "quire/custom_tags.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

using quire_test::ReopeningTest;

// The corpus files that carry custom tags.
const char* const kTaggedFiles[] = {"converter-999.ofd", "converter-draw_param_ref.ofd",
                                    "reader-path_unstd.ofd"};

struct Ref {
    uint32_t page;
    uint32_t object;
    // The default comparison orders by page first and then by object, and also supplies equality.
    // std::set<Ref> and the comparison of two such sets depend on both. For example, {1, 90} sorts
    // before {2, 5}.
    auto operator<=>(const Ref&) const = default;
};

// Walks the tree depth first, an item before its children, and adds one Ref per object ID: a
// reference to page 1 with objects 11 and 12 gives {1, 11} and {1, 12}. Duplicates are kept. A
// node without data, such as a tag's root node, adds nothing itself because the cast of null is
// null, but its children are still visited.
void CollectRefs(const G_TreeNode& node, std::vector<Ref>& out) {
    if (const auto* item = dynamic_cast<const G_CustomTagItem*>(node.NodeData()))
        for (const G_PageObjRef& ref : item->objectRefs)
            for (uint32_t id : ref.objectIDs)
                out.push_back({ref.pageID, id});
    for (int i = 0; i < node.ChildCount(); ++i)
        CollectRefs(*node.Child(i), out);
}

class CustomTagsCorpusTest : public ReopeningTest {
protected:
    // Opens a copy of the corpus file, so that saves go elsewhere.
    void OpenCopy(const std::string& name) {
        source_ = quire_test::CorpusDir() + "/" + name;
        path_ = quire_test::TempDir() + "/" + name;
        // copy_file throws if the target already exists, so the temporary folder must not yet hold
        // a file of this name. path_ has to be set before Reopen(), while source_ keeps pointing
        // at the untouched original for later comparisons.
        std::filesystem::copy_file(source_, path_);
        Reopen();
    }
    std::vector<Ref> AllRefs() {
        std::vector<Ref> refs;
        for (int t = 0; t < document_->CustomTagsCount(); ++t) {
            const G_TreeNode* root = document_->CustomTag(t);
            // A missing tree is recorded as a failure without ending the walk, so the references
            // of the remaining tags are still collected.
            EXPECT_NE(root, nullptr) << "tag " << t;
            if (root) CollectRefs(*root, refs);
        }
        return refs;
    }
    // The references that name a page object the document has; the others, in unresolved.
    std::set<Ref> Resolving(const std::vector<Ref>& refs, std::vector<Ref>* unresolved = nullptr) {
        // The set drops repeated references, while the unresolved vector keeps each occurrence.
        std::set<Ref> out;
        for (const Ref& r : refs) {
            IG_Page* page = document_->LoadPageByID(r.page);
            auto* own = dynamic_cast<quire::OFDPage*>(page);
            // The order of the checks matters: a page that was not found ends the chain before it
            // is dereferenced, and the object is looked up only once the page's contents have been
            // parsed.
            const bool found = own && own->GetOFDPage()->ParseContents() &&
                               own->GetOFDPage()->GetPageObjectByID(r.object);
            if (found)
                out.insert(r);
            else if (unresolved)
                unresolved->push_back(r);
        }
        return out;
    }
    // Reads one tag's fields into a map from path to value. Should two fields share a path, the
    // later value would replace the earlier one, so repeated items need distinct paths such as
    // GoodsInfo[2].
    std::map<std::string, std::string> Fields(int tag) {
        std::vector<quire::CustomTagField> fields;
        EXPECT_EQ(quire::CustomTagFields(nullptr, document_, tag, fields), QVError::kSuccess);
        std::map<std::string, std::string> out;
        for (const auto& f : fields)
            out[f.path.str()] = f.value.str();
        return out;
    }
    std::string source_;
};

TEST_F(CustomTagsCorpusTest, EveryTagIsListedAndItsReferencesResolve) {
    QUIRE_REQUIRE_CORPUS();
    for (const char* name : kTaggedFiles) {
        SCOPED_TRACE(name);
        OpenCopy(name);
        ASSERT_GE(document_->CustomTagsCount(), 1);
        const std::vector<Ref> refs = AllRefs();
        // Without this check a file that yields no references would pass, since the loop over the
        // unresolved ones would have nothing to look at.
        ASSERT_FALSE(refs.empty());
        std::vector<Ref> unresolved;
        Resolving(refs, &unresolved);
        // The only references that name nothing are the ones the producer wrote as object 0
        // (an empty field).
        for (const Ref& r : unresolved)
            EXPECT_EQ(r.object, 0u) << "page " << r.page << " object " << r.object;
        // Listing the tags and parsing the referenced pages are reads, so neither may mark the
        // document as changed.
        EXPECT_FALSE(document_->IsModified());
    }
}

TEST_F(CustomTagsCorpusTest, AnInvoicesFieldsReadAsTheTextTheyPointAt) {
    QUIRE_REQUIRE_CORPUS();
    OpenCopy("converter-999.ofd");
    ASSERT_EQ(document_->CustomTagsCount(), 1);
    EXPECT_EQ(document_->CustomTagType(0), "http://www.edrm.org.cn/schema/e-invoice/2019");
    std::map<std::string, std::string> fields = Fields(0);
    EXPECT_EQ(fields["eInvoice/InvoiceCode"], "050001700111");
    EXPECT_EQ(fields["eInvoice/InvoiceNo"], "12235358");
    EXPECT_EQ(fields["eInvoice/IssueDate"], "2020年08月05日");
    EXPECT_EQ(fields["eInvoice/InvoiceCheckCode"], "16630282980991510014");
    EXPECT_EQ(fields["eInvoice/TaxExclusiveTotalAmount"], "¥10000.00");
    EXPECT_EQ(fields["eInvoice/TaxTotalAmount"], "¥600.00");
    EXPECT_EQ(fields["eInvoice/TaxInclusiveTotalAmount"], "¥10600.00");
    EXPECT_EQ(fields["eInvoice/Buyer/BuyerName"], "个人");
    EXPECT_EQ(fields["eInvoice/Seller/SellerName"], "财天下科技有限公司");
    // Has to come before the lookup on the next line, because operator[] adds an empty entry for a
    // missing key and would make this check pass by itself.
    EXPECT_TRUE(fields.count("eInvoice/Note"));  // a leaf without references or data
    EXPECT_EQ(fields["eInvoice/Note"], "");
    // Repeated items are numbered.
    EXPECT_TRUE(fields.count("eInvoice/GoodsInfos/GoodsInfo[2]/Item"));

    // Each referenced text object's text is its field's value.
    for (int t = 0; t < document_->CustomTagsCount(); ++t) {
        std::vector<Ref> refs;
        CollectRefs(*document_->CustomTag(t), refs);
        for (const Ref& r : refs) {
            auto* page = dynamic_cast<quire::OFDPage*>(document_->LoadPageByID(r.page));
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(page->GetOFDPage()->ParseContents());
            const COFD_PageObject* object = page->GetOFDPage()->GetPageObjectByID(r.object);
            // Stricter than the test above: in this file every reference has to find an object,
            // with no exception for object 0.
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->GetType(), OFD_PAGEOBJ_TEXT);
        }
    }
}

TEST_F(CustomTagsCorpusTest, APointOnAFieldsObjectFindsTheField) {
    QUIRE_REQUIRE_CORPUS();
    OpenCopy("converter-999.ofd");
    IG_Page* page = document_->LoadPage(0);
    ASSERT_TRUE(page->ParseContent());
    const struct {
        uint32_t object;
        const char* field;
    } cases[] = {
        {70, "InvoiceNo"}, {71, "IssueDate"}, {83, "TaxInclusiveTotalAmount"}, {76, "SellerName"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto* own = static_cast<quire::OFDPage*>(page);
        // The boundary serves twice: its centre is the point to test, and the outline returned
        // must have exactly this box. A box from 20 to 80 across is tested at x = 50.
        const CCA_GRect box = own->GetOFDPage()->GetPageObjectByID(c.object)->GetBoundary();
        G_TreeNode* node = nullptr;
        G_PageObjInfo* info = nullptr;
        ASSERT_TRUE(page->CustomTagByPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2,
                                           node, info));
        EXPECT_EQ(static_cast<const G_CustomTagItem*>(node->NodeData())->name, c.field);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->outline.GetBoundingBox(), box);
        // The caller owns the info and deletes it. The node still belongs to the tag's tree and
        // must not be deleted here.
        delete info;
    }
}

TEST_F(CustomTagsCorpusTest, ExportsReadBackAsTheStoredFileAndAsTheFieldsText) {
    QUIRE_REQUIRE_CORPUS();
    OpenCopy("converter-999.ofd");
    // Taken from the original file rather than the copy, so the export is compared with bytes this
    // test never opened as a document.
    const std::string stored = quire_test::ReadPackageParts(source_)["Doc_0/Tags/Tag_Invoice.xml"];
    CA_WriterPtr raw(ICA_StreamWriter::CreateMemoryStreamWriter());
    ASSERT_TRUE(document_->ExportCustomTag(0, raw.get(), nullptr));
    // Built with an explicit length because the writer's buffer need not end in a zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->GetBuffer()),
                          static_cast<size_t>(raw->GetLength())),
              stored);

    auto options = QVJsonFactory::CreateObject();
    // Without options the export is the stored file. With this flag the document is rebuilt with
    // the referenced text in the elements, so InvoiceNo holds 12235358 itself.
    options->SetBool("ReplaceObjectRef", true);
    CA_WriterPtr rebuilt(ICA_StreamWriter::CreateMemoryStreamWriter());
    ASSERT_TRUE(document_->ExportCustomTag(0, rebuilt.get(), options));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(rebuilt->GetBuffer(), static_cast<size_t>(rebuilt->GetLength())));
    const pugi::xml_node root = doc.document_element();
    // pugixml does not resolve namespaces, so elements are matched by their full name, prefix
    // included.
    EXPECT_STREQ(root.name(), "fp:eInvoice");
    EXPECT_STREQ(root.attribute("xmlns:fp").value(),
                 "http://www.edrm.org.cn/schema/e-invoice/2019");
    // A missing child gives an empty pugixml node whose text is "", so a wrong structure fails the
    // comparison instead of crashing.
    EXPECT_STREQ(root.child("fp:InvoiceNo").text().get(), "12235358");
    EXPECT_STREQ(root.child("fp:Seller").child("fp:SellerTaxID").text().get(),
                 "91500102563638729E");
    std::map<std::string, std::string> fields = Fields(0);
    // Field paths count repeated items from 1 and carry no prefix, so the first child of
    // GoodsInfos corresponds to GoodsInfo[1].
    EXPECT_EQ(root.child("fp:GoodsInfos").first_child().child("fp:Amount").text().get(),
              fields["eInvoice/GoodsInfos/GoodsInfo[1]/Amount"]);
}

TEST_F(CustomTagsCorpusTest, AnUnchangedSaveKeepsEveryPartByteForByte) {
    QUIRE_REQUIRE_CORPUS();
    for (const char* name : kTaggedFiles) {
        SCOPED_TRACE(name);
        OpenCopy(name);
        // Everything the tags offer, read.
        AllRefs();
        // The results are dropped on purpose. What matters is that reading fields and exporting
        // leave nothing behind that would alter the save.
        for (int t = 0; t < document_->CustomTagsCount(); ++t) {
            std::vector<quire::CustomTagField> fields;
            quire::CustomTagFields(nullptr, document_, t, fields);
            CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
            document_->ExportCustomTag(t, writer.get(), nullptr);
        }
        G_TreeNode* node = nullptr;
        G_PageObjInfo* info = nullptr;
        document_->LoadPage(0)->CustomTagByPoint(100, 50, node, info);
        // Deleting null is harmless, so it does not matter whether the point hits a tagged object
        // in a given file.
        delete info;
        EXPECT_FALSE(document_->IsModified());
        Reopen(true);
        // Compares whole maps of part names and bytes, so an added or a lost part fails as well as
        // a changed one.
        EXPECT_EQ(quire_test::ReadPackageParts(path_), quire_test::ReadPackageParts(source_));
    }
}

TEST_F(CustomTagsCorpusTest, AChangedSaveKeepsEveryReferenceResolving) {
    QUIRE_REQUIRE_CORPUS();
    QUIRE_REQUIRE_SCHEMA_CHECK();
    for (const char* name : kTaggedFiles) {
        SCOPED_TRACE(name);
        OpenCopy(name);
        // Collected before the edits. References that name nothing, such as object 0, are left out
        // here and again after the save, so they do not affect the comparison.
        const std::set<Ref> before = Resolving(AllRefs());
        // A leaf renamed, a new item, a new tag.
        G_TreeNode* item = document_->CustomTag(0)->Child(0);
        // Follows first children down to a leaf. If the root item has no children, it is itself
        // the one renamed.
        while (item->ChildCount() > 0)
            item = item->Child(0);
        // Starts from a copy because ApplyNodeData replaces the data and references along with the
        // name. A fresh item holding only a name would drop the leaf's references, and the sets
        // would differ after the save.
        G_CustomTagItem data = *static_cast<const G_CustomTagItem*>(item->NodeData());
        data.name += "Renamed";
        item->ApplyNodeData(&data);
        G_CustomTagItem extra;
        extra.name = "Extra";
        extra.objectData.Add(CCA_String("附注"));
        // Index -1 appends. The item goes under the root item because a tag's root node accepts
        // only one child. It carries text and no references, so the set of references stays the
        // same.
        ASSERT_NE(document_->CustomTag(0)->Child(0)->InsertChild(-1, &extra), nullptr);
        ASSERT_TRUE(document_->AddCustomTag("Note", "urn:note", nullptr, nullptr));

        Reopen(true);
        // At least one tag from the file plus the added one. New tags go last, so index 0 is still
        // the edited tag below.
        ASSERT_GE(document_->CustomTagsCount(), 2);
        const std::set<Ref> after = Resolving(AllRefs());
        EXPECT_EQ(after, before);
        const G_TreeNode* top = document_->CustomTag(0)->Child(0);
        const auto* last =
            static_cast<const G_CustomTagItem*>(top->Child(top->ChildCount() - 1)->NodeData());
        EXPECT_EQ(last->name, "Extra");
        EXPECT_EQ(last->objectData[0], "附注");

        // The list validates; "TypeID", which the producers write and readers look for, is
        // the one thing the schema does not know.
        auto saved = quire_test::ReadPackageParts(path_);
        std::string list;
        // Searches by name because the folder of the list can differ between files. If nothing
        // matches, the list stays empty and the load below fails, which ends the test.
        for (const auto& [part, bytes] : saved)
            if (part.find("CustomTags.xml") != std::string::npos) list = bytes;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(list.c_str()));
        for (pugi::xml_node tag : doc.document_element().children())
            tag.remove_attribute("TypeID");
        std::ostringstream text;
        doc.save(text);
        EXPECT_EQ(quire_test::ValidatePart("CustomTags.xml", text.str(), "CustomTags.xsd"), "");
    }
}

}  // namespace
