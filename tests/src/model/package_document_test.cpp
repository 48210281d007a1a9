// The package's document factory, the document's page factory and page list, and what
// survives a flush and a reopen.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/api/ig_page.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

namespace {

using quire_test::LibraryTest;

class PackageDocumentTest : public LibraryTest {
protected:
    // A new package of one document with pages of the given widths (height 297), written to
    // path.
    void MakePackage(const std::string& path, const std::vector<float>& widths) {
        // The ASSERT macros need a function returning void, and a failure here ends only this
        // helper, not the calling test. The package is destroyed on return, so tests read the file
        // anew.
        auto package = Create(path);
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->AddDocument(-1);
        ASSERT_NE(document, nullptr);
        // Position -1 appends, so the pages end up in the order of the widths.
        for (float w : widths)
            ASSERT_NE(document->InsertPage(-1, w, 297), nullptr);
        ASSERT_TRUE(document->FlushToPackage());
    }
    // The tests give pages distinct widths, so this list shows which page stands where. It loads
    // every page, and a page that does not load is reported with its number.
    static std::vector<float> Widths(IG_Document* document) {
        std::vector<float> out;
        for (int i = 0; i < document->PageCount(); ++i) {
            IG_Page* page = document->LoadPage(i);
            EXPECT_TRUE(page->LoadSuccessed()) << "page " << i;
            out.push_back(page->Width());
        }
        return out;
    }
};

TEST_F(PackageDocumentTest, DocumentFactoryRefusesMissingDocumentsAndVersions) {
    auto package = Open(quire_test::SamplePath("hello.ofd"));
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->DocumentCount(), 1);
    // The only document has index 0, so 1 is just past the end. A negative document index is
    // refused as well, although -1 is accepted as a version.
    EXPECT_EQ(package->LoadDocument(1, -1), nullptr);
    EXPECT_EQ(package->LoadDocument(-1, -1), nullptr);
    // A document without versions: -1 and 0 are the document itself, 1 is no version.
    EXPECT_NE(package->LoadDocument(0, 0), nullptr);
    EXPECT_EQ(package->LoadDocument(0, 1), nullptr);
    // A refused version also leaves a message with the index asked for.
    EXPECT_TRUE(context_.Logged("LoadDocument error, error verIndex 1"));
    IG_Document* latest = package->LoadDocument(0, -1);
    ASSERT_NE(latest, nullptr);
    // Asking again for the same document and version gives the same object, so callers share it
    // and see each other's changes.
    EXPECT_EQ(package->LoadDocument(0, -1), latest);
    EXPECT_EQ(latest->DocType(), QVDocType_OFD);
    EXPECT_EQ(latest->DocTypeString(), "OFD");
    EXPECT_EQ(latest->Package(), package.get());
}

TEST_F(PackageDocumentTest, DocumentURINamesTheFileOrStartsWithAMinusForAStream) {
    const std::string path = quire_test::SamplePath("hello.ofd");
    auto package = Open(path);
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->FilePath(), path);
    // The URI is the path, the document index and the version index joined by minus signs, so
    // "-0--1" is document 0, version -1. The version stands as it was asked for and is not
    // resolved to a number.
    EXPECT_EQ(document->DocumentURI(), path + "-0--1");

    const std::string bytes = quire_test::ReadFileBytes(path);
    // Declared before the package, so it is destroyed after it and the package can read from it
    // all its life.
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
    std::unique_ptr<quire::OFDPackage> streamed(
        quire::OpenFromStream(&context_, reader.get(), nullptr));
    ASSERT_NE(streamed, nullptr);
    IG_Document* version0 = streamed->LoadDocument(0, 0);
    ASSERT_NE(version0, nullptr);
    EXPECT_EQ(version0->FilePath(), "");
    // Without a path only "-0-0" remains: document 0, version 0.
    EXPECT_EQ(version0->DocumentURI(), "-0-0");
}

TEST_F(PackageDocumentTest, PageFactoryAndPageIDStayInsideThePageList) {
    auto package = Open(quire_test::SamplePath("hello.ofd"));
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    const int count = document->PageCount();
    ASSERT_GT(count, 0);
    // 0 is the answer for "no page", given just before the first position and just past the last.
    EXPECT_EQ(document->PageID(-1), 0u);
    EXPECT_EQ(document->PageID(count), 0u);
    EXPECT_NE(document->PageID(0), 0u);
    // An unknown ID gives a negative index and a null page. Loading by a position past the end,
    // below, behaves differently and returns a page object.
    EXPECT_LT(document->PageIndex(0xFFFFFFF0u), 0);
    EXPECT_EQ(document->LoadPageByID(0xFFFFFFF0u), nullptr);

    // The object is not null, so a null check does not tell whether a page exists; LoadSuccessed
    // does.
    IG_Page* past = document->LoadPage(count);
    ASSERT_NE(past, nullptr);
    EXPECT_TRUE(context_.Logged("Page(" + std::to_string(count) + ") not exists"));
    EXPECT_FALSE(past->LoadSuccessed());
    // A page that failed to load answers with its empty results.
    EXPECT_EQ(past->Width(), 0.0f);
    EXPECT_EQ(past->PageID(), 0u);
    // The two sizes of a failed page differ: Width says 0 while PageSize falls back to 210 by 297.
    EXPECT_EQ(past->PageSize(), CCA_GSize(210, 297));
    EXPECT_TRUE(past->CropBox().IsEmpty());
    EXPECT_FALSE(past->SetRotate(90));
    EXPECT_FALSE(past->ParseContent());
    EXPECT_FALSE(past->FlushToPackage());
    EXPECT_EQ(past->Layers().GetSize(), 0);
    // Checked after the refused calls above, none of which may mark the page as changed.
    EXPECT_FALSE(past->IsModified());
}

TEST_F(PackageDocumentTest, AddDocumentCountsAndMarksThePackage) {
    const std::string path = quire_test::TempDir() + "/two.ofd";
    auto package = Create(path);
    ASSERT_NE(package->AddDocument(-1), nullptr);
    IG_Document* second = package->AddDocument(-1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(package->DocumentCount(), 2);
    EXPECT_EQ(second->DocumentIndex(), 1);
    EXPECT_TRUE(package->IsModified());
    // With two documents present, position 5 is refused, not rounded down to the end.
    EXPECT_EQ(package->AddDocument(5), nullptr);
    ASSERT_NE(second->InsertPage(-1, 100, 100), nullptr);
    // Only the second document is flushed, yet the first must be in the reopened file too.
    ASSERT_TRUE(second->FlushToPackage());

    auto reopened = Open(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->DocumentCount(), 2);
    IG_Document* first = reopened->LoadDocument(0, -1);
    IG_Document* last = reopened->LoadDocument(1, -1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // The page was inserted into the second document, so the first must still be empty; this shows
    // that the two do not share a page list.
    EXPECT_EQ(first->PageCount(), 0);
    EXPECT_EQ(last->PageCount(), 1);
}

TEST_F(PackageDocumentTest, CreatedPagesSurviveFlushAndReopen) {
    const std::string path = quire_test::TempDir() + "/made.ofd";
    MakePackage(path, {100, 120, 140});
    auto package = Open(path);
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Widths(document), (std::vector<float>{100, 120, 140}));
    IG_Page* page = document->LoadPage(1);
    // The middle page is taken because its width, 120, differs from both neighbours, so an index
    // off by one would be noticed.
    EXPECT_EQ(page->PageSize(), CCA_GSize(120, 297));
    EXPECT_TRUE(page->ParseContent());
    // Goes from page to ID and back to the position it was loaded from.
    EXPECT_EQ(document->PageIndex(page->PageID()), 1);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PackageDocumentTest, PageListChangesAreSavedInOrder) {
    const std::string path = quire_test::TempDir() + "/list.ofd";
    MakePackage(path, {100, 110, 120, 130, 140});
    // The lambdas below capture nothing, so they convert to plain function pointers. The widths
    // are those expected after this change and all the earlier ones.
    struct Change {
        const char* what;
        bool (*apply)(IG_Document*);
        std::vector<float> widths;
    };
    // Each change starts from the file the previous one saved, so their order matters. Moving page
    // 0 to 3 takes 140 out, leaving 110, 120, 130, 50, and puts it back at position 3: 110, 120,
    // 130, 140, 50. RemovePages includes both ends, so 1..2 takes out 120 and 130.
    const Change changes[] = {
        {"insert before 1",
         [](IG_Document* d) { return d->InsertPage(1, 50, 297) != nullptr; },
         {100, 50, 110, 120, 130, 140}},
        {"remove 0", [](IG_Document* d) { return d->RemovePage(0); }, {50, 110, 120, 130, 140}},
        {"swap 0 and 4",
         [](IG_Document* d) { return d->SwapPage(0, 4); },
         {140, 110, 120, 130, 50}},
        {"move 0 to 3", [](IG_Document* d) { return d->MovePage(0, 3); }, {110, 120, 130, 140, 50}},
        {"remove 1..2", [](IG_Document* d) { return d->RemovePages(1, 2); }, {110, 140, 50}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        {
            // This package is closed at the end of the block, before the file is opened again to
            // check it.
            auto package = Open(path);
            IG_Document* document = package->LoadDocument(0, -1);
            ASSERT_NE(document, nullptr);
            // Pages loaded before the change keep answering for their own place.
            for (int i = 0; i < document->PageCount(); ++i)
                document->LoadPage(i);
            ASSERT_TRUE(change.apply(document));
            // Checked in memory here and again from the file below, which tells a wrong change
            // from a wrong save. The pages loaded above must not answer with the widths of their
            // old places.
            EXPECT_EQ(Widths(document), change.widths);
            EXPECT_TRUE(document->IsModified());
            ASSERT_TRUE(document->FlushToPackage());
        }
        auto reopened = Open(path);
        IG_Document* document = reopened->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(Widths(document), change.widths);
    }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PackageDocumentTest, RemovePagesWithLastBelowFirstRemovesNothingButMarks) {
    const std::string path = quire_test::TempDir() + "/six.ofd";
    MakePackage(path, {1, 2, 3, 4, 5, 6});
    auto package = Open(path);
    IG_Document* document = package->LoadDocument(0, -1);
    // Shows that opening alone leaves no mark, so the marks found below come from RemovePages.
    ASSERT_FALSE(document->IsModified());
    // The range from 5 to 3 is empty, and that counts as success, not as a bad argument.
    EXPECT_TRUE(document->RemovePages(5, 3));
    EXPECT_EQ(document->PageCount(), 6);
    EXPECT_TRUE(document->IsModified());
    // The mark on the document is seen on its package too.
    EXPECT_TRUE(package->IsModified());
}

TEST_F(PackageDocumentTest, AFailedWriteIsReportedByEveryFlush) {
    const std::string dir = quire_test::TempDir() + "/gone";
    // Creating the package, adding a document and inserting a page all work without the folder;
    // the failure appears only when something is written.
    auto package = Create(dir + "/x.ofd");  // the folder does not exist
    IG_Document* document = package->AddDocument(-1);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->InsertPage(-1, 10, 10), nullptr);
    EXPECT_FALSE(package->FlushToPackage());
    // A failed flush must not leave the state looking saved: the second attempt, made through the
    // document, has to report the failure again.
    EXPECT_FALSE(document->FlushToPackage());
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.ofd"));
}

}  // namespace

namespace {

// A document of three versions; version k has k + 1 pages, each k + 1 wide so that versions
// can be told apart.
std::map<std::string, std::string> ThreeVersionParts() {
    const std::string ns = R"(xmlns:ofd="http://www.ofdspec.org/2016")";
    std::map<std::string, std::string> parts;
    std::string versions;
    // For k = 2 this writes version v2, marked current, with three pages that are each 3 wide; for
    // k = 0 it is one page 1 wide.
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        versions += "<ofd:Version ID=\"v" + n + "\" Index=\"" + n + "\" Current=\"" +
                    (k == 2 ? "true" : "false") + "\" BaseLoc=\"Doc_0/Versions/Version_" + n +
                    ".xml\"/>";
        // The root is given from the top of the package, because the version file lies in
        // Doc_0/Versions while the documents lie in Doc_0.
        parts["Doc_0/Versions/Version_" + n + ".xml"] = "<ofd:DocVersion " + ns + " ID=\"v" + n +
                                                        "\"><ofd:DocRoot>/Doc_0/Document_" + n +
                                                        ".xml</ofd:DocRoot></ofd:DocVersion>";
        std::string pages;
        for (int p = 0; p <= k; ++p) {
            // IDs begin at 100 in every version, so the same ID occurs in several documents. Tests
            // must tell versions apart by page count and width, not by ID.
            const std::string id = std::to_string(100 + p);
            const std::string loc = "Pages/V" + n + "_" + std::to_string(p) + ".xml";
            // Page locations are relative to the document's folder, so the part is stored under
            // "Doc_0/" plus the location.
            pages += "<ofd:Page ID=\"" + id + "\" BaseLoc=\"" + loc + "\"/>";
            parts["Doc_0/" + loc] = "<ofd:Page " + ns + "><ofd:Area><ofd:PhysicalBox>0 0 " +
                                    std::to_string(k + 1) +
                                    " 10</ofd:PhysicalBox></ofd:Area><ofd:Content/></ofd:Page>";
        }
        parts["Doc_0/Document_" + n + ".xml"] =
            "<ofd:Document " + ns +
            "><ofd:CommonData><ofd:MaxUnitID>200</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 "
            "210 297</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>" +
            pages + "</ofd:Pages></ofd:Document>";
    }
    // The plain document root is a copy of version 0. If the version list were ignored, loading by
    // default would find one page instead of three.
    parts["Doc_0/Document.xml"] = parts["Doc_0/Document_0.xml"];
    parts["OFD.xml"] =
        "<ofd:OFD " + ns +
        " Version=\"1.0\" DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>"
        "0123456789abcdef0123456789abcdef</ofd:DocID></ofd:DocInfo><ofd:DocRoot>Doc_0/"
        "Document.xml</ofd:DocRoot><ofd:Versions>" +
        versions + "</ofd:Versions></ofd:DocBody></ofd:OFD>";
    return parts;
}

TEST_F(PackageDocumentTest, VersionIndexesPickTheirVersionAndTheLatestByDefault) {
    const std::string path = quire_test::TempDir() + "/versions.ofd";
    ASSERT_TRUE(quire_test::WriteZip(path, ThreeVersionParts()));
    auto package = Open(path);
    ASSERT_NE(package, nullptr);
    struct Case {
        int version;
        int pages;  // -1: refused
    };
    // -1 picks the latest version, which has 3 pages. 3 is one past the last version, and -2 shows
    // that -1 is a special value and not the start of counting from the end.
    for (const Case& c :
         {Case{-1, 3}, Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, -1}, Case{-2, -1}}) {
        SCOPED_TRACE(c.version);
        // The log is emptied for each case so that the message looked for below was written by
        // this load.
        context_.Clear();
        IG_Document* document = package->LoadDocument(0, c.version);
        if (c.pages < 0) {
            EXPECT_EQ(document, nullptr);
            EXPECT_TRUE(
                context_.Logged("LoadDocument error, error verIndex " + std::to_string(c.version)));
            continue;
        }
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->VersionCount(), 3);
        // The index is the one asked for: after -1 it stays -1 and does not become 2.
        EXPECT_EQ(document->VersionIndex(), c.version);
        ASSERT_EQ(document->PageCount(), c.pages);
        // In every version the width equals the number of pages, so version 1 must give 2 for
        // both. This proves that the pages belong to the version too, not only the page list.
        EXPECT_EQ(document->LoadPage(0)->Width(), static_cast<float>(c.pages));
    }
}

}  // namespace

namespace {

// A real file saved over itself: untouched, every part reads back the same; after a swap only
// the document's root part differs.
TEST_F(PackageDocumentTest, SavingARealFileRewritesOnlyWhatChanged) {
    QUIRE_REQUIRE_CORPUS();
    const std::string original = quire_test::CorpusDir() + "/converter-999.ofd";
    // The work is done on a copy, so the corpus file stays as it was and can serve as the
    // reference for both comparisons.
    const std::string copy = quire_test::TempDir() + "/converter-999.ofd";
    std::filesystem::copy_file(original, copy);
    {
        auto package = Open(copy);
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        // Parsing every page before the save makes sure that reading content alone does not cause
        // a part to be written differently.
        for (int i = 0; i < document->PageCount(); ++i)
            ASSERT_TRUE(document->LoadPage(i)->ParseContent());
        ASSERT_TRUE(package->FlushToPackage());
    }
    EXPECT_EQ(quire_test::ComparePackages(original, copy), std::vector<std::string>{});
    {
        auto package = Open(copy);
        IG_Document* document = package->LoadDocument(0, -1);
        // The IDs are taken before the swap, since afterwards the same positions answer with the
        // exchanged ones.
        const uint32_t first = document->PageID(0), second = document->PageID(1);
        ASSERT_TRUE(document->SwapPage(0, 1));
        ASSERT_TRUE(document->FlushToPackage());
        // The file is opened a second time while the first package is still open, so the flush
        // must have left a complete file behind.
        auto reopened = Open(copy);
        IG_Document* again = reopened->LoadDocument(0, -1);
        EXPECT_EQ(again->PageID(0), second);
        EXPECT_EQ(again->PageID(1), first);
    }
    const auto differences = quire_test::ComparePackages(original, copy);
    // The comparison is with the original, not with the result of the first save, so the single
    // difference covers both saves together.
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_NE(differences[0].find("Document.xml"), std::string::npos) << differences[0];
}

}  // namespace
