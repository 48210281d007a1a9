// quire render over the built binary: one PNG per page, a failed page among others, the page
// range and wrong usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/base/ca_codec.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// The output name is made of the prefix, a dash and the page number, so a sample of one page gives
// hello-1.png and nothing else.
TEST(QuireTool, RenderWritesOnePngPerPage) {
    const std::string prefix = quire_test::TempDir() + "/hello";
    const ToolRun run =
        RunQuire({"render", quire_test::SamplePath("hello.ofd"), "-o", prefix, "-r", "50"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string png = quire_test::ReadFileBytes(prefix + "-1.png");
    // The file is decoded again and not just looked for, so a cut-off or damaged PNG fails here.
    std::unique_ptr<CCA_Dib> dib =
        CA_DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_NE(dib, nullptr) << "no readable " << prefix << "-1.png";
    // 210 / 25.4 * 50 is 413.4, and 414 is expected: a part of a pixel is rounded up, where
    // rounding to the nearest would give 413.
    EXPECT_EQ(dib->GetWidth(), 414);  // 210 mm at 50 DPI
    EXPECT_EQ(dib->GetHeight(), 585);
    // An absent file reads as empty, which is how these tests check that a page was not written.
    EXPECT_TRUE(quire_test::ReadFileBytes(prefix + "-2.png").empty());
}

TEST(QuireTool, RenderReportsAFailedPageAndWritesTheOthers) {
    // Three pages listed; the second one's part is missing.
    const std::string dir = quire_test::TempDir();
    const char* document = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/><ofd:Page ID="2" BaseLoc="Pages/Page_1/Content.xml"/>
<ofd:Page ID="3" BaseLoc="Pages/Page_2/Content.xml"/></ofd:Pages></ofd:Document>)";
    // Pages 1 and 3 use this same part. It holds one empty layer, so a blank image is all they
    // have to give.
    const char* page = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="4"/></ofd:Content></ofd:Page>)";
    // Page_1 is listed in Document.xml but left out here, so the package itself opens and the
    // failure comes when page 2 is drawn.
    ASSERT_TRUE(quire_test::WriteZip(dir + "/gap.ofd", {{"OFD.xml", quire_test::kEntryPart},
                                                        {"Doc_0/Document.xml", document},
                                                        {"Doc_0/Pages/Page_0/Content.xml", page},
                                                        {"Doc_0/Pages/Page_2/Content.xml", page}}));
    const ToolRun run = RunQuire({"render", dir + "/gap.ofd", "-o", dir + "/gap", "-r", "20"});
    // One failed page is enough for status 1, even though the other two are written.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The report counts pages from 1 in the order of the list, so the part in the folder Page_1 is
    // page 2.
    EXPECT_NE(run.err.find("gap.ofd: page 2: error 0x200000e: "), std::string::npos) << run.err;
    EXPECT_FALSE(quire_test::ReadFileBytes(dir + "/gap-1.png").empty());
    EXPECT_TRUE(quire_test::ReadFileBytes(dir + "/gap-2.png").empty());
    EXPECT_FALSE(quire_test::ReadFileBytes(dir + "/gap-3.png").empty());
    // -f and -l choose the pages.
    const ToolRun last =
        RunQuire({"render", dir + "/gap.ofd", "-o", dir + "/last", "-f", "3", "-l", "3"});
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_TRUE(quire_test::ReadFileBytes(dir + "/last-1.png").empty());
    EXPECT_FALSE(quire_test::ReadFileBytes(dir + "/last-3.png").empty());
}

// As pdftoppm: page numbers padded to the width of the page count, whichever pages are drawn
// and by however many workers.
TEST(QuireTool, RenderPadsPageNumbersToThePageCount) {
    const std::string dir = quire_test::TempDir();
    const std::string path = dir + "/twelve.ofd";
    {
        quire_host::HostContext context;
        QVInitQuire(&context);
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, CA_UTF8ToWide(path), nullptr));
        IG_Document* document = package->AddDocument(-1);
        // Twelve is enough to make the page count two digits wide, so that pages 1 to 9 need a
        // leading zero.
        for (int i = 0; i < 12; ++i)
            ASSERT_NE(document->InsertPage(-1, 20, 10), nullptr);
        ASSERT_TRUE(package->FlushToPackage());
        package.reset();
        // The package is released by hand just before this. Left to its unique_ptr it would be
        // destroyed at the end of the block, after the library had already shut down.
        QVUninitQuire();
    }
    // Three workers share twelve pages, so the names must not depend on which worker draws a page
    // or when it finishes.
    const ToolRun all = RunQuire({"render", path, "-o", dir + "/all", "-r", "10", "-j", "3"});
    ASSERT_EQ(all.status, 0) << all.err;
    for (int page = 1; page <= 12; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "/all-%02d.png", page);
        EXPECT_FALSE(quire_test::ReadFileBytes(dir + name).empty()) << name;
    }
    // The unpadded name must not exist beside the padded one.
    EXPECT_TRUE(quire_test::ReadFileBytes(dir + "/all-1.png").empty());
    // Page 9 has one digit and page 10 two, yet both names need two because the document has
    // twelve pages. The neighbours 8 and 11 are checked below to show that both ends of the range
    // hold.
    const ToolRun some = RunQuire(
        {"render", path, "-o", dir + "/some", "-r", "10", "-f", "9", "-l", "10", "--jobs=1"});
    ASSERT_EQ(some.status, 0) << some.err;
    EXPECT_FALSE(quire_test::ReadFileBytes(dir + "/some-09.png").empty());
    EXPECT_FALSE(quire_test::ReadFileBytes(dir + "/some-10.png").empty());
    EXPECT_TRUE(quire_test::ReadFileBytes(dir + "/some-08.png").empty());
    EXPECT_TRUE(quire_test::ReadFileBytes(dir + "/some-11.png").empty());
}

// More threads than pages: the threads left over encode the pages in bands, pages are drawn
// on the package the pages were counted with and on packages of their own, and every file has
// the pixels that one thread writes.
TEST(QuireTool, RenderWritesTheSamePixelsWithAnyNumberOfThreads) {
    struct Case {
        std::string path;
        std::string dpi;
        std::string threads;
        int pages;
    };
    // One page with six threads leaves five over, the case where a page is encoded in bands.
    std::vector<Case> cases{{quire_test::SamplePath("hello.ofd"), "300", "6", 1}};
    // The longer document is in a corpus that may not be present, and without it the test still
    // runs on the sample.
    if (quire_test::HaveCorpus())
        cases.push_back({quire_test::CorpusDir() + "/converter-999.ofd", "60", "16", 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string dir = quire_test::TempDir();
        // The first round draws with one thread to give the reference. The thread count is part of
        // the name, so the results lie side by side, such as j1-1.png and j6-1.png.
        for (const char* threads : {"1", c.threads.c_str()}) {
            const ToolRun run = RunQuire(
                {"render", c.path, "-o", dir + "/j" + threads, "-r", c.dpi, "-j", threads});
            ASSERT_EQ(run.status, 0) << run.err;
        }
        // The names are built without leading zeros, which is right as long as each case has fewer
        // than ten pages. A longer document would need the padding that the tool applies.
        for (int page = 1; page <= c.pages; ++page) {
            std::unique_ptr<CCA_Dib> drawn[2];
            // Index 0 is the single-threaded page and index 1 the one drawn with many threads.
            for (int i = 0; i < 2; ++i) {
                const std::string name =
                    dir + "/j" + (i ? c.threads : "1") + "-" + std::to_string(page) + ".png";
                const std::string png = quire_test::ReadFileBytes(name);
                drawn[i] = CA_DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
                ASSERT_NE(drawn[i], nullptr) << name;
            }
            // The loops below take their limits from the first image and read both, so the sizes
            // have to agree before any pixel is compared.
            ASSERT_EQ(drawn[1]->GetWidth(), drawn[0]->GetWidth());
            ASSERT_EQ(drawn[1]->GetHeight(), drawn[0]->GetHeight());
            // Pixels are compared and not file bytes, since the same image can be packed into
            // different PNG data. ASSERT stops at the first difference, where EXPECT could report
            // every pixel of a page.
            for (int y = 0; y < drawn[0]->GetHeight(); ++y)
                for (int x = 0; x < drawn[0]->GetWidth(); ++x)
                    ASSERT_EQ(drawn[1]->GetPixel(x, y), drawn[0]->GetPixel(x, y))
                        << "page " << page << " at " << x << "," << y;
        }
    }
}

TEST(QuireTool, RenderRefusesWrongUsageAndMissingFiles) {
    const std::string sample = quire_test::SamplePath("hello.ofd");
    // In turn: no output, no input file, a resolution of zero, a page that isn't a number, and an
    // option without its value. All are refused as usage, with status 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", sample}, std::vector<std::string>{"render", "-o", "x"},
          std::vector<std::string>{"render", sample, "-o", "x", "-r", "0"},
          std::vector<std::string>{"render", sample, "-o", "x", "-f", "two"},
          std::vector<std::string>{"render", sample, "-o"}}) {
        SCOPED_TRACE(args.back());
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: quire render"), std::string::npos) << run.err;
    }
    // These arguments are in order and the file is what's missing, so the status is 1 and the
    // report starts with the command's name, not the usage text.
    const ToolRun missing = RunQuire(
        {"render", quire_test::TempDir() + "/none.ofd", "-o", quire_test::TempDir() + "/n"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("quire render:"), std::string::npos) << missing.err;
}

}  // namespace
