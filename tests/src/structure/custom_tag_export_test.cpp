// A custom tag exported as XML: the stored tag file as it is, or rebuilt with each object
// reference replaced by the object's text or image data, read back with an XML parser.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "platform/api/g_custom_tag_values.h"
#include "platform/base/ca_base64.h"
#include "platform/base/ca_limits.h"
#include "platform/utility/qv_json.h"
#include "src/model/document.h"
#include "tests/src/model/fixtures.h"
#include "tests/src/structure/custom_tag_fixture.h"

namespace {

using quire_test::ReopeningTest;

class CustomTagExportTest : public ReopeningTest {
protected:
    void SetUp() override {
        ReopeningTest::SetUp();
        path_ = quire_test::WriteTagPackage();
        Reopen();
    }
    // The export's bytes; empty when it fails.
    std::string Export(int index, QVSharedPtr<const QVJson> options, bool* ok = nullptr) {
        CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
        const bool done = document_->ExportCustomTag(index, writer.get(), options);
        if (ok) *ok = done;
        if (!done) return {};
        return std::string(reinterpret_cast<const char*>(writer->GetBuffer()),
                           static_cast<size_t>(writer->GetLength()));
    }
    static QVSharedPtr<const QVJson> Replace(bool replace) {
        auto options = QVJsonFactory::CreateObject();
        options->SetBool("ReplaceObjectRef", replace);
        return options;
    }
    // The rebuilt export, parsed.
    pugi::xml_node Rebuilt(pugi::xml_document& doc) {
        const std::string xml = Export(0, Replace(true));
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        return doc.document_element();
    }
};

TEST_F(CustomTagExportTest, WithoutReplacingTheStoredFileComesOutAsItIs) {
    EXPECT_EQ(Export(0, nullptr), quire_test::kTagInvoice);
    EXPECT_EQ(Export(0, Replace(false)), quire_test::kTagInvoice);
    EXPECT_EQ(Export(1, QVJsonFactory::CreateObject()), quire_test::kTagHeader);
    bool ok = true;
    Export(2, nullptr, &ok);
    EXPECT_FALSE(ok);
    Export(-1, nullptr, &ok);
    EXPECT_FALSE(ok);
    // An option of the wrong type is refused, not taken as false.
    auto wrong = QVJsonFactory::CreateObject();
    wrong->SetString("ReplaceObjectRef", "yes");
    Export(0, wrong, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(document_->ExportCustomTag(0, nullptr, nullptr));
}

TEST_F(CustomTagExportTest, AnEditedTagComesOutAsItNowStands) {
    G_TreeNode* number = document_->CustomTag(0)->Child(0)->Child(0);
    G_CustomTagItem data = *static_cast<const G_CustomTagItem*>(number->NodeData());
    data.name = "InvoiceNumber";
    number->ApplyNodeData(&data);
    const std::string xml = Export(0, nullptr);
    EXPECT_NE(xml.find("<fp:InvoiceNumber>"), std::string::npos) << xml;
}

TEST_F(CustomTagExportTest, ReferencesAreReplacedByWhatTheObjectsShow) {
    pugi::xml_document doc;
    const pugi::xml_node root = Rebuilt(doc);
    EXPECT_STREQ(root.name(), "fp:Invoice");
    EXPECT_STREQ(root.attribute("xmlns:fp").value(), "urn:invoice");
    EXPECT_STREQ(root.attribute("版本号").value(), "2.0");
    // A first-level leaf keeps its text; texts of several objects are joined in order.
    EXPECT_STREQ(root.child("fp:Number").text().get(), "12345678");
    EXPECT_STREQ(root.child("fp:Title").text().get(), "发票号码第二页");
    // Object data: the last entry. Text then an image: the image's Base64 alone.
    const pugi::xml_node seller = root.child("fp:Seller");
    EXPECT_STREQ(seller.child("fp:Name").text().get(), "新名");
    EXPECT_EQ(seller.child("fp:Stamp").text().get(),
              CA_Base64Encode(quire_test::kTagImageBytes, std::strlen(quire_test::kTagImageBytes)));
    // A path, a composite and objects that do not exist add nothing; inside a block only
    // text is found.
    const pugi::xml_node shapes = root.child("fp:Shapes");
    EXPECT_STREQ(shapes.child("fp:Line").text().get(), "");
    EXPECT_STREQ(shapes.child("fp:Group").text().get(), "");
    EXPECT_STREQ(shapes.child("fp:InBlock").text().get(), "块内文字");
    EXPECT_STREQ(shapes.child("fp:Odd").text().get(), "");
    // No reference element is left.
    EXPECT_FALSE(root.find_node([](const pugi::xml_node& n) {
        return std::string_view(n.name()).find("ObjectRef") != std::string_view::npos;
    }));
}

TEST_F(CustomTagExportTest, FirstLevelItemsCarryTheOfficialAttributesOrTheMetadataOnes) {
    {
        pugi::xml_document doc;
        const pugi::xml_node root = Rebuilt(doc);
        EXPECT_STREQ(root.child("fp:Seller").attribute("公文标识").value(), "GW-1");
        EXPECT_STREQ(root.child("fp:Seller").attribute("文种").value(), "invoice");
        EXPECT_FALSE(root.child("fp:Number").attribute("公文标识"));
        EXPECT_FALSE(root.child("fp:Number").attribute("文种"));
        // Only first-level items carry them.
        EXPECT_FALSE(root.child("fp:Shapes").child("fp:Line").attribute("公文标识"));
    }
    document_->SetMetadata("gongwenbiaoshi", "GW-DOC");
    document_->SetMetadata("gongwenwenzhong", "通知");
    pugi::xml_document doc;
    const pugi::xml_node root = Rebuilt(doc);
    EXPECT_STREQ(root.child("fp:Seller").attribute("公文标识").value(), "GW-1");
    EXPECT_STREQ(root.child("fp:Number").attribute("公文标识").value(), "GW-DOC");
    EXPECT_STREQ(root.child("fp:Number").attribute("文种").value(), "通知");
    EXPECT_FALSE(root.child("fp:Shapes").child("fp:Line").attribute("文种"));
}

TEST_F(CustomTagExportTest, AnImageThatCannotBeWrittenFailsTheExport) {
    // Tag 1 refers to an image whose file is missing.
    bool ok = true;
    EXPECT_EQ(Export(1, Replace(true), &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(context_.Logged("image object 19 has no readable data"));
    // An image larger than the limit allows.
    CA_ScopedLimit small(CA_Limit::TagImageBytes, 8);
    Export(0, Replace(true), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(context_.Logged("tag image bytes"));
}

}  // namespace
