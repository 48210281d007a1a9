// Page facts: what quire info prints of every page, had without loading any page's content.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "quire/open.h"
#include "quire/page_facts.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

class PageFactsTest : public quire_test::LibraryTest {};

// What a loaded page says, as the facts put it.
quire::PageFacts FromLoadedPage(IG_Page* page) {
    // Builds the expected facts the slow way, by asking a page that was loaded in full.
    quire::PageFacts facts;
    facts.loaded = page && page->LoadSuccessed();
    // A null page gives a default size. A page object that failed to load is still asked, since it
    // has a fallback size that the facts must repeat.
    const CCA_GSize size = page ? page->PageSize() : CCA_GSize();
    facts.width = size.width;
    facts.height = size.height;
    for (int a = 0; page && a < page->AnnotCount(); ++a) {
        // Both a missing annotation and a type without a name give null here and are counted as
        // "Unknown", so the counts always add up to AnnotCount.
        const char* type =
            page->Annot(a) ? AnnotTypeToString(page->Annot(a)->AnnotType()) : nullptr;
        // The map starts a new key at 0, so two annotations of one type give a count of 2.
        ++facts.annots[type ? type : "Unknown"];
    }
    return facts;
}

TEST_F(PageFactsTest, SayWhatLoadedPagesSayOnEveryCorpusFile) {
    QUIRE_REQUIRE_CORPUS();
    // Counts pages with annotations. Without one, the comparison of annotations would pass on
    // empty maps and prove nothing.
    int annotated = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(quire_test::CorpusDir())) {
        if (entry.path().extension() != ".ofd") continue;
        SCOPED_TRACE(entry.path().string());
        auto package = Open(entry.path().string());
        if (!package) continue;  // protected and foreign files are other tests' business
        IG_Document* document = package->LoadDocument(0, -1);
        if (!document) continue;
        // The facts are taken before any page is loaded, because a page already held answers for
        // itself and would hide a difference.
        const std::vector<quire::PageFacts> facts = quire::DescribePages(document);
        ASSERT_EQ(static_cast<int>(facts.size()), document->PageCount());
        for (int i = 0; i < document->PageCount(); ++i) {
            SCOPED_TRACE(i);
            const quire::PageFacts expected = FromLoadedPage(document->LoadPage(i));
            // Closing each page once its values are copied keeps a long document from holding all
            // its pages at the same time.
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
    // Three pages, three sources of size: page 1 has its own box of 50 by 60, page 2 has none and
    // takes the document's 100 by 200, and page 3 names a part that is not in the package.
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
    // Loaded before the facts are asked for, so that one page of the document is already held
    // while the others are not.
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
    // The same pointer as before: describing the pages neither closed the held page nor replaced
    // it.
    EXPECT_EQ(document->CachedPage(1), held);
    EXPECT_TRUE(quire::DescribePages(nullptr).empty());
}

// Many pages of every kind of head, enough for the heads to be read on several threads: the
// facts, the problems recorded (in their order) and the resource parts named are those of
// reading each page's head in turn.
TEST_F(PageFactsTest, ManyHeadsReadAtOnceAreTheHeadsReadInTurn) {
    const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    // Forty objects follow every head, so the head is only a small beginning of each page part.
    std::string content = "<ofd:Content><ofd:Layer ID=\"1\">";
    for (int i = 0; i < 40; ++i)
        content += "<ofd:PathObject ID=\"" + std::to_string(i + 2) +
                   "\" Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>M 0 0 L " + std::to_string(i) +
                   " 1</ofd:AbbreviatedData></ofd:PathObject>";
    content += "</ofd:Layer></ofd:Content>";
    // Nine heads used in turn. Among them are an empty one, a resource location that climbs above
    // the package root, a box that is not four numbers, a very long attribute and an element that
    // is never closed.
    const std::string heads[] = {
        "",
        "<ofd:Area><ofd:PhysicalBox>0 0 80 40</ofd:PhysicalBox></ofd:Area>",
        "<ofd:PageRes>Res.xml</ofd:PageRes>",
        "<ofd:PageRes>../../../../x.xml</ofd:PageRes>",
        "<ofd:Area><ofd:PhysicalBox>0 0 a</ofd:PhysicalBox></ofd:Area>",
        "<ofd:Actions><ofd:Action Event=\"PO\"><ofd:URI URI=\"http://x\"/></ofd:Action>"
        "</ofd:Actions>",
        "<ofd:Template TemplateID=\"3\" ZOrder=\"" + std::string(600, 'B') + "\"/>",
        "<ofd:Area><ofd:PhysicalBox>",  // does not parse, nor does the whole part
        "<ofd:PageRes>Other.xml</ofd:PageRes>",
    };
    constexpr int kPages = 700;
    std::map<std::string, std::string> parts = {{"OFD.xml", quire_test::kEntryPart}};
    std::string list;
    // Page i takes head i % 9. Pages 5, 102, 199 and so on point at a part that does not exist,
    // and pages 7, 96, 185 and so on have the wrong root element. Since 9, 89 and 97 share no
    // factor, these faults meet different heads: page 5 has head 5, page 102 has head 3.
    for (int i = 0; i < kPages; ++i) {
        const std::string& head = heads[static_cast<size_t>(i) % std::size(heads)];
        const std::string loc = "Pages/Page_" + std::to_string(i) + "/Content.xml";
        list += "<ofd:Page ID=\"" + std::to_string(100 + i) + "\" BaseLoc=\"" +
                (i % 97 == 5 ? "Pages/Gone.xml" : loc) + "\"/>";
        // The root element is chosen by the same test at both ends, so a wrong root is still well
        // formed and fails for its name alone.
        parts["Doc_0/" + loc] = (i % 89 == 7 ? "<ofd:Res " : "<ofd:Page ") + ns + ">" + head +
                                content + (i % 89 == 7 ? "</ofd:Res>" : "</ofd:Page>");
    }
    parts["Doc_0/Document.xml"] =
        "<ofd:Document " + ns +
        "><ofd:CommonData><ofd:MaxUnitID>9000</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 "
        "100 200</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>" +
        list + "</ofd:Pages></ofd:Document>";
    const std::string path = quire_test::TempDir() + "/many_heads.ofd";
    ASSERT_TRUE(quire_test::WriteZip(path, parts));

    // Its threads started as the package opens, or when the heads are asked for.
    QVSharedPtr<QVJson> heads_ahead = QVJsonFactory::CreateObject();
    heads_ahead->SetBool("PageHeadsAhead", true);
    // Both ways of starting the threads must give the same result, so everything below runs once
    // for each on newly opened packages.
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "threads started ahead" : "threads started for the heads");
        std::unique_ptr<quire::OFDPackage> at_once(
            quire::OpenFromFile(&context_, CA_UTF8ToWide(path), ahead ? heads_ahead : nullptr));
        // A second package on the same file, because problems and resource parts gather in the
        // package; each way of reading needs its own record.
        auto in_turn = Open(path);
        ASSERT_TRUE(at_once && in_turn);
        IG_Document* document = at_once->LoadDocument(0, -1);
        IG_Document* other = in_turn->LoadDocument(0, -1);
        ASSERT_TRUE(document && other);
        COFD_Document* model = dynamic_cast<quire::OFDDocument*>(document)->GetOFDDocument();
        COFD_Document* expected = dynamic_cast<quire::OFDDocument*>(other)->GetOFDDocument();
        // Opening may record problems of its own. Both sides must start with the same number, so
        // that a later difference can only come from reading the heads.
        const size_t problems_before = model->GetPackage()->GetProblems().size();
        ASSERT_EQ(expected->GetPackage()->GetProblems().size(), problems_before);

        const std::vector<quire::PageFacts> facts = quire::DescribePages(document);
        ASSERT_EQ(facts.size(), static_cast<size_t>(kPages));
        int failed = 0;
        for (int i = 0; i < kPages; ++i) {
            SCOPED_TRACE(i);
            COFD_Page head;
            // The reference: heads are read one after another in page order on this thread, which
            // also fills the problem list and the resource parts of the second package.
            const bool loaded = head.LoadPageHead(expected, expected->GetPage(i)) != 0;
            EXPECT_EQ(facts[static_cast<size_t>(i)].loaded, loaded);
            failed += loaded ? 0 : 1;
            // For a head that did not load only the failure itself is compared, not a size.
            if (!loaded) continue;
            EXPECT_FLOAT_EQ(facts[static_cast<size_t>(i)].width, head.GetWidth());
            EXPECT_FLOAT_EQ(facts[static_cast<size_t>(i)].height, head.GetHeight());
        }
        // Guards the test's own data: some pages must really fail, or the failing path was not
        // compared at all.
        EXPECT_GT(failed, 0);
        const auto& got = model->GetPackage()->GetProblems();
        const auto& want = expected->GetPackage()->GetProblems();
        ASSERT_EQ(got.size(), want.size());
        // The heads must have added problems, otherwise the loop below would compare only what
        // opening had recorded.
        EXPECT_GT(got.size(), problems_before);
        // Compared position by position, so the order must be that of the pages and not that in
        // which threads happen to finish.
        for (size_t p = 0; p < got.size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(got[p].code, want[p].code);
            EXPECT_EQ(got[p].part, want[p].part);
            EXPECT_EQ(got[p].message, want[p].message);
        }
        COFD_ResourceContainer* resources = model->GetResourceContainer();
        COFD_ResourceContainer* wanted = expected->GetResourceContainer();
        ASSERT_EQ(resources->GetResDocCount(), wanted->GetResDocCount());
        // At least two parts must be listed, so that the comparison of paths is not made on empty
        // lists.
        EXPECT_GE(resources->GetResDocCount(), 2);
        // The position of each part is compared as well, so parts must be listed in the order in
        // which reading the heads in turn would name them.
        for (int r = 0; r < resources->GetResDocCount(); ++r)
            EXPECT_EQ(resources->GetResDoc(r)->GetPath(), wanted->GetResDoc(r)->GetPath());
    }
}

}  // namespace
