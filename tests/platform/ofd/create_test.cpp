// A package made from nothing: what it writes is read back the same and every part we write
// validates against the standard's schemas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ofd_fixture.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

// Builds a two-page package at path: a font resource, a text object and a path object.
void BuildPackage(const std::string& path) {
    // The fatal ASSERT macros leave the function with a bare return, so the builder has to return
    // void and hands nothing back; callers learn the outcome by opening the file at path.
    COFD_Package package;
    ASSERT_EQ(package.CreateNewPackage(CA_UTF8ToWide(path)), 0);
    COFD_Document doc;
    // The last argument picks a version of the document by index; -1 asks for the base document.
    ASSERT_EQ(doc.LoadDocument(&package, package.InsertDocument(-1), -1), 0);
    doc.GetMetadata()->SetField("Title", u"示例");
    COFD_Resource* font = doc.GetOrCreateResDoc(true)->AddResource(OFD_RES_FONT, "Font");
    font->SetAttribute("FontName", u"SimSun");
    for (int i = 0; i < 2; ++i) {
        COFD_Page page;
        // LoadPage reports success with a nonzero value, the reverse of LoadDocument and the
        // package loaders, where 0 means success.
        ASSERT_NE(page.LoadPage(&doc, doc.InsertPage(-1), -1), 0);
        page.SetPageArea(OFD_BOX_PHYSICAL, CCA_GRect(0, 0, 148, 210));
        page.SetPageArea(OFD_BOX_APPLICATION, CCA_GRect(0, 0, 148, 200));
        COFD_Layer* layer = page.AddLayer(COFD_Layer::Create(&doc, 0));
        auto text = COFD_TextObject::Create(&doc, false);
        // Page, layer and object IDs share one number space for the whole document, so each object
        // takes its ID from the document and not from a counter of the page.
        text->SetID(doc.MakeIDForNextIndirectObject());
        text->SetBoundary(CCA_GRect(10, 10, 100, 20));
        // The text refers to its font by ID alone, which is why the font resource is made before
        // the loop.
        text->SetFontID(font->GetID());
        text->SetSize(5);
        COFD_TextCode code;
        code.text = u"第" + CCA_WString(i ? u"二" : u"一") + u"页";
        code.x = 0;
        code.y = 5;
        // Three characters have two gaps between them, so there are two deltas: starting from x 0
        // the characters stand at 0, 5 and 10.
        code.deltaX = {5, 5};
        text->SetTextCodeArray({code});
        layer->Add(std::move(text));
        auto path_object = COFD_PathObject::Create(&doc, false);
        path_object->SetID(doc.MakeIDForNextIndirectObject());
        path_object->SetBoundary(CCA_GRect(10, 30, 110, 40));
        CCA_Path shape;
        // In this path notation C takes no operands and closes the figure, unlike the curve
        // command of SVG. The shape is the triangle (0,0), (100,0), (100,10).
        ASSERT_TRUE(OFD_ParseAbbreviatedData("M 0 0 L 100 0 L 100 10 C", shape));
        path_object->SetPath(shape);
        layer->Add(std::move(path_object));
        ASSERT_TRUE(page.FlushToPackage(0));
    }
    // Writing goes from the inside out: each page put its content into the package in the loop,
    // now the document adds its own parts, and only the last call writes the file.
    ASSERT_TRUE(doc.FlushToPackage());
    ASSERT_TRUE(package.FlushToPackage());
}

TEST(CreatePackage, ReadsBackWhatItWrote) {
    const std::string path = quire_test::TempDir() + "/new.ofd";
    BuildPackage(path);
    COFD_Package package;
    ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(path)), 0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    EXPECT_TRUE(doc.GetMetadata()->GetField("Title") == CCA_WString(u"示例"));
    ASSERT_EQ(doc.GetPageCount(), 2);
    // Collects four IDs from each page in one set over both passes, so a clash between the pages
    // shows as well as one within a page.
    std::set<uint32_t> ids;
    for (int i = 0; i < 2; ++i) {
        COFD_Page page;
        ASSERT_NE(page.LoadPage(&doc, doc.GetPage(i), -1), 0);
        ASSERT_NE(page.ParseContents(), 0);
        EXPECT_FLOAT_EQ(page.GetWidth(), 148);
        // The physical box ends at 210 and the application box at 200, so 200 shows that the
        // display box follows the application area. The width is 148 in both and could not tell
        // them apart.
        EXPECT_FLOAT_EQ(page.GetDisplayBox().bottom, 200);
        ASSERT_EQ(page.GetLayerCount(), 1);
        COFD_Layer* layer = page.GetLayer(0);
        ASSERT_EQ(layer->GetPageObjectCount(), 2);
        const auto* text = static_cast<const COFD_TextObject*>(layer->GetPageObject(0));
        COFD_Resource* font = doc.GetResourceContainer()->FindResource(text->GetFontID());
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetKind(), OFD_RES_FONT);
        EXPECT_TRUE(font->GetAttribute("FontName") == CCA_WString(u"SimSun"));
        EXPECT_TRUE(text->GetText() == CCA_WString(i ? u"第二页" : u"第一页"));
        for (uint32_t id :
             {page.GetID(), layer->GetID(), text->GetID(), layer->GetPageObject(1)->GetID()})
            EXPECT_TRUE(ids.insert(id).second) << "ID " << id << " used twice";
    }
    // The set is sorted, so its last element is the highest ID in use; a document read back must
    // go on counting above it.
    EXPECT_LT(*ids.rbegin(), doc.MakeIDForNextIndirectObject());
}

TEST(CreatePackage, EveryPartValidatesAgainstTheSchemas) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    const std::string path = quire_test::TempDir() + "/valid.ofd";
    BuildPackage(path);
    const auto parts = quire_test::ReadPackageParts(path);
    ASSERT_EQ(parts.size(), 5u);  // OFD.xml, Document.xml, PublicRes.xml, two pages
    for (const auto& [name, xml] : parts) {
        SCOPED_TRACE(name);
        // The two page parts match no branch below and keep this schema. The entry part is
        // compared by its whole name, the other two by their ending, since they lie in the
        // document's folder.
        std::string xsd = "Page.xsd";
        if (name == "OFD.xml") {
            // The one departure: OFD/@Version is fixed at "1.0" by the schema, and packages
            // made by CreateDocument say "1.3"; this one was left at the model's "1.0".
            xsd = "OFD.xsd";
        } else if (name.ends_with("Document.xml")) {
            xsd = "Document.xsd";
        } else if (name.ends_with("PublicRes.xml")) {
            xsd = "Res.xsd";
        }
        EXPECT_EQ(quire_test::ValidatePart(name, xml, xsd), "");
    }
}

}  // namespace
