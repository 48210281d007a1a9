// A page that leaves its document takes its annotations with it: its entries leave the
// annotation list, and its annotation files the package unless another page names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/ofd/ofd_package.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

// Writes a three-page package out of XML strings, removes pages from it, reopens it and checks
// which annotation files and list entries are left. Part wraps a body in a root element, Annots
// and ListEntry build on it, and ThreePages gathers the results by part name. The fixture writes
// that map to a zip and opens it before each test. A test then changes document_ and calls
// Reopen(true), after which pages have to be fetched again, by their new index.
std::string Part(const char* root, const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:") + root +
           " xmlns:ofd=\"http://www.ofdspec.org/2016\">" + body + "</ofd:" + root + ">";
}

// Only the IDs differ between the annotations, so an ID read back tells which file it came from:
// 22 can only be from B.xml.
std::string Annots(std::initializer_list<int> ids) {
    std::string body;
    for (int id : ids)
        body += "<ofd:Annot ID=\"" + std::to_string(id) +
                "\" Type=\"Highlight\" Creator=\"c\" LastModDate=\"2024-01-02\">"
                "<ofd:Appearance Boundary=\"10 20 20 10\"/></ofd:Annot>";
    return Part("PageAnnot", body);
}

// One entry ties one page to one file, so a page with two files needs two entries, as pages 2 and
// 3 have.
std::string ListEntry(int pageID, const char* file) {
    return "<ofd:Page PageID=\"" + std::to_string(pageID) + "\"><ofd:FileLoc>" + file +
           "</ofd:FileLoc></ofd:Page>";
}

// Pages 1, 2 and 3. Page 2's annotations are in B.xml and in Shared.xml, which page 3 names
// too; page 1 has A.xml, page 3 also C.xml.
std::map<std::string, std::string> ThreePages() {
    std::string pages;
    std::map<std::string, std::string> parts;
    // Index, page ID and layer ID run side by side: i = 1 gives folder Page_1, page ID 2 and layer
    // ID 11. With annotations at 21 to 24, no ID is used twice and all stay below the MaxUnitID of
    // 900.
    for (int i = 0; i < 3; ++i) {
        const std::string loc = "Pages/Page_" + std::to_string(i) + "/Content.xml";
        pages += "<ofd:Page ID=\"" + std::to_string(i + 1) + "\" BaseLoc=\"" + loc + "\"/>";
        parts["Doc_0/" + loc] = Part("Page", "<ofd:Content><ofd:Layer ID=\"" +
                                                 std::to_string(i + 10) + "\"/></ofd:Content>");
    }
    parts["OFD.xml"] = quire_test::kEntryPart;
    parts["Doc_0/Document.xml"] =
        Part("Document",
             "<ofd:CommonData><ofd:MaxUnitID>900</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>"
             "0 0 210 297</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>" +
                 pages + "</ofd:Pages><ofd:Annotations>Annotations.xml</ofd:Annotations>");
    parts["Doc_0/Annotations.xml"] = Part(
        "Annotations", ListEntry(1, "A.xml") + ListEntry(2, "B.xml") + ListEntry(2, "Shared.xml") +
                           ListEntry(3, "Shared.xml") + ListEntry(3, "C.xml"));
    parts["Doc_0/A.xml"] = Annots({21});
    parts["Doc_0/B.xml"] = Annots({22});
    parts["Doc_0/Shared.xml"] = Annots({23});
    parts["Doc_0/C.xml"] = Annots({24});
    return parts;
}

class RemovedPageAnnots : public quire_test::ReopeningTest {
protected:
    void SetUp() override {
        ReopeningTest::SetUp();
        // Counts up over the tests of one run, so each gets its own file name: removed_0.ofd, then
        // removed_1.ofd.
        static int n = 0;
        path_ = quire_test::TempDir() + "/removed_" + std::to_string(n++) + ".ofd";
        ASSERT_TRUE(quire_test::WriteZip(path_, ThreePages()));
        Reopen();
    }
    // Compares the full part name, folder included, so callers pass "Doc_0/B.xml" and not "B.xml".
    bool Holds(const std::string& part) {
        const std::vector<std::string> parts = package_->GetOFDPackage()->ListParts();
        return std::find(parts.begin(), parts.end(), part) != parts.end();
    }
    // Takes a page index, not a page ID. A page that fails to load gives an empty list, so
    // comparing with a list of IDs catches that failure too.
    std::vector<uint32_t> AnnotIDs(int pageIndex) {
        std::vector<uint32_t> ids;
        IG_Page* page = document_->LoadPage(pageIndex);
        if (!page || !page->LoadAnnot()) return ids;
        for (int i = 0; i < page->AnnotCount(); ++i)
            ids.push_back(page->Annot(i)->AnnotID());
        return ids;
    }
    // The document's own parts that a save wrote, checked against their schemas.
    void ExpectValid() {
        std::string list, root;
        ASSERT_TRUE(package_->GetOFDPackage()->ReadPart("Doc_0/Annotations.xml", list));
        ASSERT_TRUE(package_->GetOFDPackage()->ReadPart("Doc_0/Document.xml", root));
        EXPECT_EQ(quire_test::ValidatePart("Annotations.xml", list, "Annotations.xsd"), "");
        EXPECT_EQ(quire_test::ValidatePart("Document.xml", root, "Document.xsd"), "");
    }
};

TEST_F(RemovedPageAnnots, ThePagesFilesLeaveUnlessAnotherPageNamesThem) {
    // Changed and not saved: what the removed page held is not written back either.
    IG_Page* doomed = document_->LoadPage(1);
    ASSERT_NE(doomed, nullptr);
    ASSERT_TRUE(doomed->LoadAnnot());
    ASSERT_EQ(doomed->AnnotCount(), 2);
    doomed->Annot(0)->SetRemark("changed");
    ASSERT_TRUE(document_->RemovePage(1));
    Reopen(true);

    ASSERT_EQ(document_->PageCount(), 2);
    EXPECT_FALSE(Holds("Doc_0/B.xml"));
    // Page 3 still has an entry for this file, so it must outlive page 2.
    EXPECT_TRUE(Holds("Doc_0/Shared.xml"));
    EXPECT_TRUE(Holds("Doc_0/A.xml"));
    EXPECT_TRUE(Holds("Doc_0/C.xml"));
    std::string list;
    ASSERT_TRUE(package_->GetOFDPackage()->ReadPart("Doc_0/Annotations.xml", list));
    EXPECT_EQ(list.find("PageID=\"2\""), std::string::npos) << list;
    EXPECT_EQ(AnnotIDs(0), std::vector<uint32_t>{21});
    // Page 3 has moved up to index 1; its IDs follow the order of its list entries, Shared.xml
    // before C.xml.
    EXPECT_EQ(AnnotIDs(1), (std::vector<uint32_t>{23, 24}));
    EXPECT_TRUE(package_->GetOFDPackage()->GetProblems().empty());
    QUIRE_REQUIRE_SCHEMA_CHECK();
    ExpectValid();
}

TEST_F(RemovedPageAnnots, AFileTwoRemovedPagesShareLeavesWithTheLastOfThem) {
    // Takes out the pages with IDs 2 and 3 in one call. Both name Shared.xml, so only once both
    // are gone does no entry hold it.
    ASSERT_TRUE(document_->RemovePages(1, 2));
    Reopen(true);
    ASSERT_EQ(document_->PageCount(), 1);
    for (const char* file : {"B.xml", "Shared.xml", "C.xml"})
        EXPECT_FALSE(Holds(std::string("Doc_0/") + file)) << file;
    EXPECT_TRUE(Holds("Doc_0/A.xml"));
    EXPECT_EQ(AnnotIDs(0), std::vector<uint32_t>{21});
    QUIRE_REQUIRE_SCHEMA_CHECK();
    ExpectValid();
}

}  // namespace
