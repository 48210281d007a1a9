// Memory running out inside a library call is that call's failure: a null or false result and
// a report with the call's code, never an exception at the host; the page that ran out fails
// and the others go on, and what ran out is left as it was, ready for the next call.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_text_searcher.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "quire/open.h"
#include "quire/protection.h"
#include "quire/render.h"
#include "quire/search.h"
#include "quire/text.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/src/process/failing_allocator.h"
#include "tests/support/paths.h"

namespace {

using quire_test::FailLargeAllocations;

// Two pages: the first holds 20,000 characters (its text page's records take megabytes,
// its text code's text 40 KB), the second a few words. An abstract of that many bytes makes
// the entry part as long.
// A root part padding bytes longer (letters that do not compress) makes the document's root
// part that long.
std::string TwoPages(size_t abstract = 0, size_t padding = 0) {
    std::string pad;
    uint32_t seed = 1;
    for (size_t i = 0; i < padding; ++i) {
        seed = seed * 1103515245u + 12345u;
        pad += static_cast<char>('a' + (seed >> 16) % 26);
    }
    const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<!--)" + pad + R"(-->
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData><ofd:MaxUnitID>20</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages>
<ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/><ofd:Page ID="2" BaseLoc="Pages/Page_1/Content.xml"/>
</ofd:Pages></ofd:Document>)";
    const std::string res = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:Fonts>
<ofd:Font ID="3" FontName="SimSun" FamilyName="SimSun"/></ofd:Fonts></ofd:Res>)";
    // The characters step by delta millimetres.
    const auto page = [](const std::string& text, const char* delta) {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="4">
<ofd:TextObject ID="5" Boundary="10 10 190 20" Font="3" Size="4"><ofd:TextCode X="0" Y="4" DeltaX="g )" +
               std::to_string(text.size() - 1) + " " + delta + R"(">)" + text +
               "</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content></ofd:Page>";
    };
    std::string many;
    for (int i = 0; i < 2000; ++i)
        many += "haystack. ";
    const std::string path = quire_test::TempDir() + "/two-pages.ofd";
    std::string entry = quire_test::kEntryPart;
    entry.insert(entry.find("</ofd:DocInfo>"),
                 "<ofd:Abstract>" + std::string(abstract, 'x') + "</ofd:Abstract>");
    EXPECT_TRUE(
        quire_test::WriteZip(path, {{"OFD.xml", entry},
                                    {"Doc_0/Document.xml", document},
                                    {"Doc_0/PublicRes.xml", res},
                                    {"Doc_0/Pages/Page_0/Content.xml", page(many, "0.009")},
                                    {"Doc_0/Pages/Page_1/Content.xml", page("a needle", "2")}}));
    return path;
}

class OutOfMemory : public quire_test::LibraryTest {
protected:
    bool Reported(QVErrorCode code, const std::string& text = "out of memory") const {
        for (const auto& r : context_.Reports())
            if (r.code == code && r.message.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(OutOfMemory, OpeningFailsWithItsCodeAndTheNextOpenWorks) {
    const std::string path = TwoPages();
    {
        // The zip layer's reads run out first, inside libzip: the open fails as for an
        // unreadable file, and nothing libzip made is left behind.
        FailLargeAllocations fail(1024);
        EXPECT_EQ(Open(path), nullptr);
    }
    EXPECT_TRUE(Reported(QVError::kLoadFailed, ""));
    {
        // An entry part too large for what is left: the model's read runs out.
        const std::string large = TwoPages(1 << 20);
        FailLargeAllocations fail(512 << 10);
        context_.Clear();
        EXPECT_EQ(Open(large), nullptr);
        EXPECT_TRUE(Reported(QVError::kLoadFailed));
    }
    auto package = Open(path);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->LoadDocument(0, -1)->PageCount(), 2);
}

TEST_F(OutOfMemory, ThePageThatRunsOutHasNoTextAndTheSearchGoesOnWithTheOthers) {
    auto package = Open(TwoPages());
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    std::unique_ptr<IG_TextSearcher> searcher(
        quire::CreateTextSearcher(&context_, document, nullptr, nullptr));
    ASSERT_NE(searcher, nullptr);
    {
        // The first page's character records need megabytes at once; the second's do not.
        FailLargeAllocations fail(1 << 20);
        ASSERT_TRUE(searcher->SearchInDoc(u"needle", 0, -1, nullptr));
        EXPECT_GT(FailLargeAllocations::Refused(), 0u);
    }
    ASSERT_EQ(searcher->GetSearchResults()->size(), 1u);
    EXPECT_EQ(searcher->GetSearchResults()->front().pageIndex, 1);
    EXPECT_TRUE(Reported(QVError::kLoadFailed));

    CCA_WString text;
    {
        FailLargeAllocations fail(1 << 20);
        EXPECT_EQ(quire::ExportDocumentText(&context_, document, 0, 1, false, text),
                  QVError::kLoadFailed);
    }
    ASSERT_EQ(quire::ExportDocumentText(&context_, document, 0, 1, false, text), QVError::kSuccess);
    EXPECT_GE(text.GetLength(), 20000);  // the first page's characters, all of them
    EXPECT_NE(text.Find(u"needle"), -1);
}

// The workers that build pages ahead each open the document anew: when memory runs out
// there, the pages are read by the caller, and nothing is thrown on a worker's thread.
TEST_F(OutOfMemory, WorkersThatCannotOpenTheDocumentLeaveThePagesToTheReader) {
    auto package = Open(TwoPages(0, 6 << 20));
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    CCA_WString text;
    std::unique_ptr<IG_TextSearcher> searcher(
        quire::CreateTextSearcher(&context_, document, nullptr, nullptr));
    ASSERT_NE(searcher, nullptr);
    {
        FailLargeAllocations fail(4 << 20);
        quire::ExportDocumentText(&context_, document, 0, 1, false, text);
        ASSERT_TRUE(searcher->SearchInDoc(u"needle", 0, -1, nullptr));
    }
    EXPECT_NE(text.Find(u"a needle"), -1);
    ASSERT_EQ(searcher->GetSearchResults()->size(), 1u);
    EXPECT_EQ(searcher->GetSearchResults()->front().pageIndex, 1);
}

TEST_F(OutOfMemory, APageThatRunsOutWhileItIsDrawnIsLeftUnparsedAndDrawsNextTime) {
    auto package = Open(TwoPages());
    ASSERT_NE(package, nullptr);
    auto* page = dynamic_cast<quire::OFDPage*>(package->LoadDocument(0, -1)->LoadPage(0));
    ASSERT_TRUE(page && page->LoadSuccessed());
    const auto render = [&] {
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, page, 10, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
            IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    };
    ASSERT_FALSE(page->GetOFDPage()->IsParsed());
    {
        // The text code's 40 KB of text cannot be had: the content is not read.
        FailLargeAllocations fail(16 << 10);
        EXPECT_EQ(render(), nullptr);
        EXPECT_FALSE(page->GetOFDPage()->IsParsed());
    }
    EXPECT_TRUE(Reported(QVError::kLoadFailed));
    EXPECT_NE(render(), nullptr);
    ASSERT_EQ(page->GetOFDPage()->GetLayerCount(), 1);
    EXPECT_EQ(page->GetOFDPage()->GetLayer(0)->GetPageObjectCount(), 1);
}

// Whatever is the first allocation to fail, each call answers with its failure (or, when it
// needed nothing that large, its result), never with an exception: one would fail the test.
TEST_F(OutOfMemory, EveryCallFailsCleanlyWhereverMemoryRunsOut) {
    const std::string path = TwoPages();
    const CCA_WString source = CA_UTF8ToWide(path);
    const CCA_WString created = CA_UTF8ToWide(quire_test::TempDir() + "/created.ofd");
    for (size_t from : {size_t{16}, size_t{128}, size_t{1024}, size_t{8192}, size_t{65536}}) {
        SCOPED_TRACE(from);
        std::unique_ptr<quire::OFDPackage> package, made;
        quire::ProtectionInfo info;
        bool described = false;
        {
            FailLargeAllocations fail(from);
            package.reset(quire::OpenFromFile(&context_, source, nullptr));
            made.reset(quire::CreateDocument(&context_, created, nullptr));
            described = quire::DescribeProtection(&context_, source, info);
        }
        // What could be reported (the report too may find no memory) says the call failed.
        for (const auto& r : context_.Reports())
            EXPECT_EQ(r.code, QVError::kLoadFailed) << r.message;
        EXPECT_TRUE((package && made && described) || !context_.Reports().empty() || from < 1024);
        context_.Clear();
    }
    // Nothing was left half made: the same calls work with memory to spare.
    quire::ProtectionInfo info;
    EXPECT_TRUE(quire::DescribeProtection(&context_, source, info));
    EXPECT_NE(
        std::unique_ptr<quire::OFDPackage>(quire::CreateDocument(&context_, created, nullptr)),
        nullptr);
}

}  // namespace
