// Page facts: what quire info prints of every page, had without loading any page's content.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "quire/page_facts.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

class PageFactsTest : public quire_test::LibraryTest {};

// What a loaded page says, as the facts put it.
quire::PageFacts FromLoadedPage(IG_Page* page) {
    quire::PageFacts facts;
    facts.loaded = page && page->LoadSuccessed();
    const CCA_GSize size = page ? page->PageSize() : CCA_GSize();
    facts.width = size.width;
    facts.height = size.height;
    for (int a = 0; page && a < page->AnnotCount(); ++a) {
        const char* type =
            page->Annot(a) ? AnnotTypeToString(page->Annot(a)->AnnotType()) : nullptr;
        ++facts.annots[type ? type : "Unknown"];
    }
    return facts;
}

TEST_F(PageFactsTest, SayWhatLoadedPagesSayOnEveryCorpusFile) {
    QUIRE_REQUIRE_CORPUS();
    int annotated = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(quire_test::CorpusDir())) {
        if (entry.path().extension() != ".ofd") continue;
        SCOPED_TRACE(entry.path().string());
        auto package = Open(entry.path().string());
        if (!package) continue;  // protected and foreign files are other tests' business
        IG_Document* document = package->LoadDocument(0, -1);
        if (!document) continue;
        const std::vector<quire::PageFacts> facts = quire::DescribePages(document);
        ASSERT_EQ(static_cast<int>(facts.size()), document->PageCount());
        for (int i = 0; i < document->PageCount(); ++i) {
            SCOPED_TRACE(i);
            const quire::PageFacts expected = FromLoadedPage(document->LoadPage(i));
            document->ClosePage(i);
            EXPECT_EQ(facts[i].loaded, expected.loaded);
            EXPECT_FLOAT_EQ(facts[i].width, expected.width);
            EXPECT_FLOAT_EQ(facts[i].height, expected.height);
            EXPECT_EQ(facts[i].annots, expected.annots);
            annotated += facts[i].annots.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(annotated, 0);
}

TEST_F(PageFactsTest, AMissingPartIsAFailedPageAndAHeldPageAnswersItself) {
    const std::string path = quire_test::TempDir() + "/facts.ofd";
    const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    ASSERT_TRUE(quire_test::WriteZip(
        path, {{"OFD.xml", quire_test::kEntryPart},
               {"Doc_0/Document.xml",
                "<ofd:Document " + ns +
                    "><ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID><ofd:PageArea>"
                    "<ofd:PhysicalBox>0 0 100 200</ofd:PhysicalBox></ofd:PageArea>"
                    "</ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"P1.xml\"/>"
                    "<ofd:Page ID=\"2\" BaseLoc=\"P2.xml\"/><ofd:Page ID=\"3\" "
                    "BaseLoc=\"Gone.xml\"/></ofd:Pages></ofd:Document>"},
               {"Doc_0/P1.xml", "<ofd:Page " + ns +
                                    "><ofd:Area><ofd:PhysicalBox>0 0 50 60</ofd:PhysicalBox>"
                                    "</ofd:Area><ofd:Content/></ofd:Page>"},
               {"Doc_0/P2.xml", "<ofd:Page " + ns + "><ofd:Content/></ofd:Page>"}}));
    auto package = Open(path);
    ASSERT_TRUE(package);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    IG_Page* held = document->LoadPage(1);
    ASSERT_NE(held, nullptr);
    const std::vector<quire::PageFacts> facts = quire::DescribePages(document);
    ASSERT_EQ(facts.size(), 3u);
    EXPECT_TRUE(facts[0].loaded);
    EXPECT_FLOAT_EQ(facts[0].width, 50);
    EXPECT_FLOAT_EQ(facts[0].height, 60);
    EXPECT_TRUE(facts[1].loaded);
    EXPECT_FLOAT_EQ(facts[1].width, 100);
    EXPECT_FLOAT_EQ(facts[1].height, 200);
    EXPECT_FALSE(facts[2].loaded);
    EXPECT_FLOAT_EQ(facts[2].width, 210);  // as a page that did not load
    EXPECT_EQ(document->CachedPage(0), nullptr) << "facts load no page";
    EXPECT_EQ(document->CachedPage(1), held);
    EXPECT_TRUE(quire::DescribePages(nullptr).empty());
}

}  // namespace
