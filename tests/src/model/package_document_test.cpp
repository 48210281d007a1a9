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
#include "tests/support/paths.h"

namespace {

using quire_test::LibraryTest;

class PackageDocumentTest : public LibraryTest {
protected:
    // A new package of one document with pages of the given widths (height 297), written to
    // path.
    void MakePackage(const std::string& path, const std::vector<float>& widths) {
        auto package = Create(path);
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->AddDocument(-1);
        ASSERT_NE(document, nullptr);
        for (float w : widths)
            ASSERT_NE(document->InsertPage(-1, w, 297), nullptr);
        ASSERT_TRUE(document->FlushToPackage());
    }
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
    EXPECT_EQ(package->LoadDocument(1, -1), nullptr);
    EXPECT_EQ(package->LoadDocument(-1, -1), nullptr);
    // A document without versions: -1 and 0 are the document itself, 1 is no version.
    EXPECT_NE(package->LoadDocument(0, 0), nullptr);
    EXPECT_EQ(package->LoadDocument(0, 1), nullptr);
    EXPECT_TRUE(context_.Logged("LoadDocument error, error verIndex 1"));
    IG_Document* latest = package->LoadDocument(0, -1);
    ASSERT_NE(latest, nullptr);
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
    EXPECT_EQ(document->DocumentURI(), path + "-0--1");

    const std::string bytes = quire_test::ReadFileBytes(path);
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
    std::unique_ptr<quire::OFDPackage> streamed(
        quire::OpenFromStream(&context_, reader.get(), nullptr));
    ASSERT_NE(streamed, nullptr);
    IG_Document* version0 = streamed->LoadDocument(0, 0);
    ASSERT_NE(version0, nullptr);
    EXPECT_EQ(version0->FilePath(), "");
    EXPECT_EQ(version0->DocumentURI(), "-0-0");
}

TEST_F(PackageDocumentTest, PageFactoryAndPageIDStayInsideThePageList) {
    auto package = Open(quire_test::SamplePath("hello.ofd"));
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    const int count = document->PageCount();
    ASSERT_GT(count, 0);
    EXPECT_EQ(document->PageID(-1), 0u);
    EXPECT_EQ(document->PageID(count), 0u);
    EXPECT_NE(document->PageID(0), 0u);
    EXPECT_LT(document->PageIndex(0xFFFFFFF0u), 0);
    EXPECT_EQ(document->LoadPageByID(0xFFFFFFF0u), nullptr);

    IG_Page* past = document->LoadPage(count);
    ASSERT_NE(past, nullptr);
    EXPECT_TRUE(context_.Logged("Page(" + std::to_string(count) + ") not exists"));
    EXPECT_FALSE(past->LoadSuccessed());
    // A page that failed to load answers with its empty results.
    EXPECT_EQ(past->Width(), 0.0f);
    EXPECT_EQ(past->PageID(), 0u);
    EXPECT_EQ(past->PageSize(), CCA_GSize(210, 297));
    EXPECT_TRUE(past->CropBox().IsEmpty());
    EXPECT_FALSE(past->SetRotate(90));
    EXPECT_FALSE(past->ParseContent());
    EXPECT_FALSE(past->FlushToPackage());
    EXPECT_EQ(past->Layers().GetSize(), 0);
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
    EXPECT_EQ(package->AddDocument(5), nullptr);
    ASSERT_NE(second->InsertPage(-1, 100, 100), nullptr);
    ASSERT_TRUE(second->FlushToPackage());

    auto reopened = Open(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->DocumentCount(), 2);
    IG_Document* first = reopened->LoadDocument(0, -1);
    IG_Document* last = reopened->LoadDocument(1, -1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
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
    EXPECT_EQ(page->PageSize(), CCA_GSize(120, 297));
    EXPECT_TRUE(page->ParseContent());
    EXPECT_EQ(document->PageIndex(page->PageID()), 1);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(PackageDocumentTest, PageListChangesAreSavedInOrder) {
    const std::string path = quire_test::TempDir() + "/list.ofd";
    MakePackage(path, {100, 110, 120, 130, 140});
    struct Change {
        const char* what;
        bool (*apply)(IG_Document*);
        std::vector<float> widths;
    };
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
            auto package = Open(path);
            IG_Document* document = package->LoadDocument(0, -1);
            ASSERT_NE(document, nullptr);
            // Pages loaded before the change keep answering for their own place.
            for (int i = 0; i < document->PageCount(); ++i)
                document->LoadPage(i);
            ASSERT_TRUE(change.apply(document));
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
    ASSERT_FALSE(document->IsModified());
    EXPECT_TRUE(document->RemovePages(5, 3));
    EXPECT_EQ(document->PageCount(), 6);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(package->IsModified());
}

TEST_F(PackageDocumentTest, AFailedWriteIsReportedByEveryFlush) {
    const std::string dir = quire_test::TempDir() + "/gone";
    auto package = Create(dir + "/x.ofd");  // the folder does not exist
    IG_Document* document = package->AddDocument(-1);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->InsertPage(-1, 10, 10), nullptr);
    EXPECT_FALSE(package->FlushToPackage());
    EXPECT_FALSE(document->FlushToPackage());
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.ofd"));
}

}  // namespace
