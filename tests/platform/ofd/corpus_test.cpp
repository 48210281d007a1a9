// Every real file of the corpus opens, its documents load and list their pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

namespace {

// Looks only at the top level of the corpus directory and matches the extension exactly, so ".OFD"
// is passed over. Directory iteration has no defined order; sorting makes runs repeatable. The
// list is empty when there is no corpus.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    if (!quire_test::HaveCorpus()) return files;
    for (const auto& e : std::filesystem::directory_iterator(quire_test::CorpusDir()))
        if (e.path().extension() == ".ofd") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The number of Page elements in the text of a Document.xml, counted without the model.
int CountPageEntries(const std::string& xml) {
    // Each '<' is followed by a name that ends at white space, '/' or '>'. For "<ofd:Page ID=..."
    // the name is "ofd:Page", which counts once the prefix is cut. "</ofd:Page>" stops at the
    // slash and gives an empty name, so an element is not counted twice, and "<ofd:Pages>" differs
    // from "Page" as a whole word.
    int count = 0;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        size_t end = at + 1;
        while (end < xml.size() && !std::isspace(static_cast<unsigned char>(xml[end])) &&
               xml[end] != '/' && xml[end] != '>')
            ++end;
        std::string_view name(xml.data() + at + 1, end - at - 1);
        // Dropping everything up to the colon makes the count independent of the prefix a file
        // uses, including none.
        if (const size_t colon = name.find(':'); colon != std::string_view::npos)
            name.remove_prefix(colon + 1);
        count += name == "Page";
    }
    return count;
}

TEST(Corpus, EveryFileOpensAndListsItsPages) {
    QUIRE_REQUIRE_CORPUS();
    const auto files = CorpusFiles();
    // Without this check a corpus directory with no matching files would pass without testing
    // anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        COFD_Package package;
        // LoadFromFile and LoadDocument report success as 0, whereas LoadPage and ParseContents in
        // Summarise report it as nonzero.
        ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(file)), 0);
        ASSERT_GE(package.GetDocumentCount(), 1);
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        std::string root;
        // The raw XML of the root part gives a page count that does not depend on the document
        // model being tested.
        ASSERT_TRUE(package.ReadPart(doc.GetRootPath(), root));
        EXPECT_EQ(doc.GetPageCount(), CountPageEntries(root));
        EXPECT_GT(doc.GetPageCount(), 0);
        EXPECT_EQ(doc.GetPageIndexByID(doc.GetPageID(0)), 0);
    }
}

// What a round trip must keep of a page: its ID, its objects' IDs in order and its text.
struct PageSummary {
    uint32_t id = 0;
    // Comes from the page's own count, so it need not equal the size of object_ids, which also
    // holds layer IDs and the contents of nested blocks.
    int objects = 0;
    std::vector<uint32_t> object_ids;
    // Each text object's string is followed by '|', so "ab" and "c" give "ab|c|" and cannot be
    // confused with "a" and "bc", which give "a|bc|".
    std::u16string text;
    bool operator==(const PageSummary&) const = default;
};

// Visits objects in document order and records a block's ID before those of its children, so a
// moved or regrouped object shows up as a changed sequence. The starting block's own ID is left to
// the caller.
void Walk(const COFD_PageBlock* block, PageSummary& out) {
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        const COFD_PageObject* o = block->GetPageObject(i);
        out.object_ids.push_back(o->GetID());
        if (o->GetType() == OFD_PAGEOBJ_TEXT)
            out.text += static_cast<const COFD_TextObject*>(o)->GetText().str() + u"|";
        if (o->GetType() == OFD_PAGEOBJ_BLOCK) Walk(static_cast<const COFD_PageBlock*>(o), out);
    }
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void; a page that fails is
// reported and the loop goes on. The summaries hold plain values and stay valid after each page is
// destroyed.
std::vector<PageSummary> Summarise(COFD_Document& doc) {
    std::vector<PageSummary> pages;
    for (int i = 0; i < doc.GetPageCount(); ++i) {
        COFD_Page page;
        EXPECT_NE(page.LoadPage(&doc, doc.GetPage(i), -1), 0) << "page " << i;
        EXPECT_NE(page.ParseContents(), 0) << "page " << i;
        PageSummary s;
        s.id = page.GetID();
        s.objects = page.CountPageObjects();
        for (int l = 0; l < page.GetLayerCount(); ++l) {
            s.object_ids.push_back(page.GetLayer(l)->GetID());
            Walk(page.GetLayer(l), s);
        }
        pages.push_back(std::move(s));
    }
    return pages;
}

TEST(Corpus, EveryPageOfEveryFileParses) {
    QUIRE_REQUIRE_CORPUS();
    for (const std::string& file : CorpusFiles()) {
        SCOPED_TRACE(file);
        COFD_Package package;
        ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(file)), 0);
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        const auto pages = Summarise(doc);
        // Summed over the whole file, so single blank pages are accepted as long as some page has
        // an object.
        int objects = 0;
        for (const PageSummary& p : pages)
            objects += p.objects;
        EXPECT_GT(objects, 0);
        // Every object ID in use lies at or below the (possibly repaired) MaxUnitID.
        for (const PageSummary& p : pages)
            for (uint32_t id : p.object_ids)
                EXPECT_LE(id, doc.GetCommonData()->GetMaxUnitID());
    }
}

TEST(Corpus, RoundTripKeepsPagesObjectsIDsAndText) {
    QUIRE_REQUIRE_CORPUS();
    for (const std::string& file : CorpusFiles()) {
        SCOPED_TRACE(file);
        // Declared outside the block below so that it outlives the first package and document.
        std::vector<PageSummary> before;
        const std::string target =
            quire_test::TempDir() + "/" + std::filesystem::path(file).filename().string();
        {
            // The block closes this package and document before the target is opened, so the
            // second summary can come only from what was saved.
            COFD_Package package;
            ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(file)), 0);
            COFD_Document doc;
            ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
            before = Summarise(doc);
            // Changes travel upwards: pages flush into the package, then the document does, and
            // only then is the package written out, under the target path set just before.
            for (int i = 0; i < doc.GetPageCount(); ++i) {
                COFD_Page page;
                ASSERT_NE(page.LoadPage(&doc, doc.GetPage(i), -1), 0);
                page.SetModified(1);
                ASSERT_TRUE(page.FlushToPackage(0));
            }
            doc.SetModified(1);
            ASSERT_TRUE(doc.FlushToPackage());
            package.SetFilePath(CA_UTF8ToWide(target));
            ASSERT_TRUE(package.FlushToPackage());
        }
        COFD_Package package;
        ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(target)), 0);
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        const auto after = Summarise(doc);
        // Has to stop the test on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(after[i].id, before[i].id);
            EXPECT_EQ(after[i].objects, before[i].objects);
            EXPECT_EQ(after[i].object_ids, before[i].object_ids);
            // Comparing inside EXPECT_TRUE keeps whole page texts out of the failure message.
            EXPECT_TRUE(after[i].text == before[i].text);
        }
        // A second save of the reloaded package, unchanged, writes the same parts.
        const std::string again = target + ".again.ofd";
        package.SetFilePath(CA_UTF8ToWide(again));
        package.SetModified(1);
        ASSERT_TRUE(package.FlushToPackage());
        // An empty result means that the comparison found no differences.
        EXPECT_TRUE(quire_test::ComparePackages(target, again).empty());
    }
}

}  // namespace
