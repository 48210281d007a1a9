// Text pages built ahead on worker threads: the same pages, and the same search results, as
// one thread reading through the document gives; documents the file does not tell are read
// through the document.
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "quire/search.h"
#include "quire/text.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/textpage/ofd_text_page.h"
#include "src/textpage/parallel_text_pages.h"
#include "tests/src/textpage/search_document.h"

namespace {

using tp_test::PageRuns;
using tp_test::SearchDocument;

std::vector<PageRuns> Pages(int count) {
    std::vector<PageRuns> pages;
    for (int p = 0; p < count; ++p)
        pages.push_back(
            {{20, 30, 4,
              u"page " + std::u16string(1, static_cast<char16_t>(u'0' + p)) + u" of the needle"},
             {20, 36, 4, u"and a nee"},
             {20, 41, 4, u"dle at its end nee"}});
    return pages;
}

// Pages(count) with lines of letters that do not compress below them, so that the file is
// larger than what its reader holds of it at a time.
std::vector<PageRuns> LargePages(int count) {
    std::vector<PageRuns> pages = Pages(count);
    uint32_t seed = 1;
    for (PageRuns& page : pages)
        for (int line = 0; line < 300; ++line) {
            std::u16string letters;
            for (int i = 0; i < 60; ++i) {
                seed = seed * 1103515245u + 12345u;
                letters += static_cast<char16_t>(u'A' + (seed >> 16) % 26);
            }
            page.push_back({20, 50 + 0.8f * static_cast<float>(line), 0.6f, letters});
        }
    return pages;
}

std::u16string TextThroughTheDocument(IG_Document* document, int index) {
    auto* page = static_cast<quire::OFDPage*>(document->LoadPage(index));
    std::unique_ptr<IG_TextPage> text(quire::CreateOFDTextPage(page->GetOFDPage(), nullptr));
    document->ClosePage(index);
    return text->GetPageText(false, false);
}

// Runs body with the process allowed its first count CPUs only, as taskset -c would.
template <typename Body>
void OnCpus(int count, Body body) {
    cpu_set_t all, some;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&some);
    for (int c = 0, n = 0; c < CPU_SETSIZE && n < count; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &some);
            ++n;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    body();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

template <typename Body>
void OnOneCpu(Body body) {
    OnCpus(1, body);
}

TEST(ParallelTextPages, GiveThePagesTheDocumentGivesInOrderAndSkipAhead) {
    SearchDocument doc(Pages(12), {5});
    auto ahead = quire::ParallelTextPages::Start(doc.Document(), nullptr, 1, 11);
    if (!ahead) GTEST_SKIP() << "one CPU: nothing is built ahead";
    for (int p : {1, 2, 3, 7, 8, 11}) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(ahead->Covers(p));
        std::unique_ptr<IG_TextPage> text = std::move(ahead->Take(p).page);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text->GetPageText(false, false)),
                  TextThroughTheDocument(doc.Document(), p));
    }
    EXPECT_FALSE(ahead->Covers(7)) << "pages behind the reader are gone";
    EXPECT_EQ(ahead->Take(4).page, nullptr);

    // A page that cannot be built is left to the reader, who reports it.
    // What a worker makes of each page comes with it.
    auto again = quire::ParallelTextPages::Start(
        doc.Document(), nullptr, 4, 6, [](int index, IG_TextPage& page, CCA_WString& out) {
            out = std::u16string(1, static_cast<char16_t>(u'0' + index)) +
                  page.GetPageText(false, false);
        });
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Take(4).finished.str(), u"4" + TextThroughTheDocument(doc.Document(), 4));
    EXPECT_EQ(again->Take(5).page, nullptr);
    EXPECT_NE(again->Take(6).page, nullptr);
}

// Two CPUs build four pages ahead at most: the workers learn the later pages' entries as the
// reader comes to them, skipping included. Pages the host drops from its list meanwhile
// come back as none, and the reader is left to find them gone.
TEST(ParallelTextPages, PagesBeyondTheFirstWindowComeAsTheReaderReachesThem) {
    SearchDocument doc(Pages(14));
    OnCpus(2, [&] {
        auto ahead = quire::ParallelTextPages::Start(doc.Document(), nullptr, 0, 13);
        if (!ahead) GTEST_SKIP() << "one CPU: nothing is built ahead";
        for (int p : {0, 1, 2, 6, 7, 8}) {
            SCOPED_TRACE(p);
            std::unique_ptr<IG_TextPage> text = std::move(ahead->Take(p).page);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::u16string(text->GetPageText(false, false)),
                      TextThroughTheDocument(doc.Document(), p));
        }
        ASSERT_TRUE(doc.Document()->RemovePage(13));
        ASSERT_TRUE(doc.Document()->RemovePage(12));
        for (int p : {9, 10, 11}) {
            SCOPED_TRACE(p);
            std::unique_ptr<IG_TextPage> text = std::move(ahead->Take(p).page);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::u16string(text->GetPageText(false, false)),
                      TextThroughTheDocument(doc.Document(), p));
        }
        EXPECT_EQ(ahead->Take(12).page, nullptr);
        EXPECT_EQ(ahead->Take(13).page, nullptr);
    });
}

// Another program saving over the file while the document is open (same pages, other
// words) changes nothing of what the document shows: the pages built ahead are its own.
TEST(ParallelTextPages, AFileSavedOverAfterOpeningIsNotRead) {
    SearchDocument doc(Pages(6));
    {
        std::unique_ptr<CCA_ZipArchive> zip = CCA_ZipArchive::OpenFile(doc.Path().c_str());
        ASSERT_NE(zip, nullptr);
        std::unique_ptr<CCA_ZipWriter> out = CCA_ZipWriter::CreateForFile(doc.Path().c_str());
        for (int i = 0; i < zip->GetEntryCount(); ++i) {
            std::string bytes;
            ASSERT_TRUE(zip->ReadEntry(i, bytes));
            for (size_t at = bytes.find("needle"); at != std::string::npos;
                 at = bytes.find("needle", at))
                bytes.replace(at, 6, "thread");
            ASSERT_TRUE(out->AddEntry(zip->GetEntry(i).name, bytes.data(), bytes.size()));
        }
        ASSERT_TRUE(out->Commit());
    }
    auto ahead = quire::ParallelTextPages::Start(doc.Document(), nullptr, 0, 5);
    if (!ahead) GTEST_SKIP() << "one CPU: nothing is built ahead";
    for (int p = 0; p <= 5; ++p) {
        SCOPED_TRACE(p);
        std::unique_ptr<IG_TextPage> text = std::move(ahead->Take(p).page);
        ASSERT_NE(text, nullptr);
        const std::u16string shown = TextThroughTheDocument(doc.Document(), p);
        EXPECT_NE(shown.find(u"needle"), std::u16string::npos);
        EXPECT_EQ(std::u16string(text->GetPageText(false, false)), shown);
    }
}

TEST(ParallelTextPages, DocumentsTheFileDoesNotTellAreReadThroughTheDocument) {
    SearchDocument doc(Pages(4));
    EXPECT_EQ(quire::ParallelTextPages::Start(doc.Document(), nullptr, 2, 2), nullptr);
    OnOneCpu([&] {
        EXPECT_EQ(quire::ParallelTextPages::Start(doc.Document(), nullptr, 0, 3), nullptr);
    });
    ASSERT_NE(doc.Document()->InsertPage(-1, 210, 297), nullptr);
    EXPECT_EQ(quire::ParallelTextPages::Start(doc.Document(), nullptr, 0, 3), nullptr);
}

// Each result as its page, then each box's text and corners, then the pages it runs on to.
std::vector<std::string> Found(IG_TextSearcher& searcher, const char16_t* key, bool regular) {
    if (regular)
        EXPECT_TRUE(searcher.RegularSearchInDoc(key, 0, -1, nullptr));
    else
        EXPECT_TRUE(searcher.SearchInDoc(key, 0, -1, nullptr));
    std::vector<std::string> out;
    for (const IG_TextSearcher::SearchResult& r : *searcher.GetSearchResults()) {
        std::string line = std::to_string(r.pageIndex);
        for (const auto& box : r.rects) {
            char corners[96];
            std::snprintf(corners, sizeof corners, "@%.3f,%.3f,%.3f,%.3f ", box.left, box.top,
                          box.right, box.bottom);
            line += " " + std::string(box.text.ToUTF8().c_str()) + corners;
        }
        for (const auto& part : r.continuations)
            line += "| " + std::to_string(part.pageIndex);
        out.push_back(line);
    }
    return out;
}

std::unique_ptr<IG_TextSearcher> NewSearcher(IG_Document* document) {
    IG_TextSearcher::SearchConfig config;
    return std::unique_ptr<IG_TextSearcher>(
        quire::CreateTextSearcher(nullptr, document, &config, nullptr));
}

std::vector<std::string> Found(IG_Document* document, const char16_t* key, bool regular) {
    return Found(*NewSearcher(document), key, regular);
}

// Later keys on one searcher read the pages it kept, within the setting, until the document
// changes.
TEST(ParallelTextPages, LaterKeysFindWhatAFreshSearcherFinds) {
    for (const uint64_t keep : {uint64_t{0}, uint64_t{1}, uint64_t{60000}}) {
        SCOPED_TRACE(keep);
        CA_ScopedLimit limit(CA_Limit::KeptTextPageBytes, keep);
        SearchDocument doc(Pages(9), {4});
        auto searcher = NewSearcher(doc.Document());
        for (const auto& [key, regular] : {std::pair{u"needle", false}, std::pair{u"of t", false},
                                           std::pair{u"p[a-z]+e [0-9]", true}})
            EXPECT_EQ(Found(*searcher, key, regular), Found(doc.Document(), key, regular));
        ASSERT_TRUE(doc.Document()->RemovePage(0));
        const std::vector<std::string> changed = Found(*searcher, u"needle", false);
        EXPECT_EQ(changed, Found(doc.Document(), u"needle", false));
        ASSERT_FALSE(changed.empty());
        EXPECT_EQ(changed.front().substr(0, 2), "0 ");
        EXPECT_EQ(doc.Document()->CachedPageCount(), 0);
    }
}

// Later keys, plain or regular, are matched against the text the searcher kept: they read
// no page, so they find what they found while the file could still be read. Kept nothing
// (one byte holds no page), they read the file again and miss what it lost.
TEST(ParallelTextPages, LaterKeysReadNoPageWhileTheirTextIsKept) {
    for (const uint64_t keep : {CA_GetDefaultLimit(CA_Limit::KeptTextPageBytes), uint64_t{1}}) {
        SCOPED_TRACE(keep);
        CA_ScopedLimit limit(CA_Limit::KeptTextPageBytes, keep);
        SearchDocument doc(LargePages(9));
        ASSERT_GT(std::filesystem::file_size(doc.Path()), 2 * 65536u);
        auto searcher = NewSearcher(doc.Document());
        const std::vector<std::string> first = Found(*searcher, u"needle", false);
        ASSERT_FALSE(first.empty());
        const std::vector<std::string> plain = Found(doc.Document(), u"nee", false);
        const std::vector<std::string> regular = Found(doc.Document(), u"p[a-z]+e [0-9]", true);
        ASSERT_FALSE(regular.empty());
        std::ofstream(doc.Path(), std::ios::trunc) << "no longer a package";
        for (const auto& [key, regex, expected] :
             {std::tuple{u"nee", false, plain}, std::tuple{u"p[a-z]+e [0-9]", true, regular}}) {
            const std::vector<std::string> later = Found(*searcher, key, regex);
            if (keep == 1)
                EXPECT_LT(later.size(), expected.size());
            else
                EXPECT_EQ(later, expected);
        }
    }
}

TEST(ParallelTextPages, SearchesFindWhatOneThreadFinds) {
    SearchDocument doc(Pages(9), {4});
    for (const auto& [key, regular] : {std::pair{u"needle", false}, std::pair{u"nee", false},
                                       std::pair{u"p[a-z]+e [0-9]", true}}) {
        SCOPED_TRACE(CCA_WString(key).ToUTF8().c_str());
        const std::vector<std::string> parallel = Found(doc.Document(), key, regular);
        std::vector<std::string> serial;
        OnOneCpu([&] { serial = Found(doc.Document(), key, regular); });
        EXPECT_FALSE(parallel.empty());
        EXPECT_EQ(parallel, serial);
    }
    EXPECT_EQ(doc.Document()->CachedPageCount(), 0);
}

// Text and search read each page the host does not hold alone, on one thread as on the
// workers: the document's registry of object IDs does not keep every page's (page 0's
// objects are 101 to 104), while the host's page keeps its own (105 to 108).
TEST(ParallelTextPages, PagesReadOnOneThreadLeaveNoIDsRegistered) {
    SearchDocument doc(Pages(4));
    COFD_Document* model = dynamic_cast<quire::OFDDocument*>(doc.Document())->GetOFDDocument();
    auto* held = static_cast<quire::OFDPage*>(doc.Document()->LoadPage(1));
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held->GetOFDPage()->ParseContents(), 0);
    OnOneCpu([&] {
        std::u16string text;
        ASSERT_EQ(quire::ExportDocumentText(nullptr, doc.Document(), 0, 3, false,
                                            [&text](std::u16string_view page) {
                                                text += page;
                                                return true;
                                            }),
                  QVError::kSuccess);
        EXPECT_NE(text.find(u"page 3 of the needle"), std::u16string::npos);
        EXPECT_FALSE(Found(doc.Document(), u"needle", false).empty());
    });
    for (uint32_t id : {101u, 104u, 109u, 116u})
        EXPECT_TRUE(model->IsObjectIDFree(id)) << id;
    for (uint32_t id : {105u, 108u})
        EXPECT_FALSE(model->IsObjectIDFree(id)) << id;
    EXPECT_EQ(doc.Document()->CachedPageCount(), 1);
}

}  // namespace
