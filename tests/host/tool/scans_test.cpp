// quire from-images and quire ocr over the real tool binary: pages sized from each picture,
// usage and failures, and real OCR of a corpus page drawn at 300 DPI, whose words quire
// search then finds where their ink is.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/ca_codec.h"
#include "tests/support/paths.h"
#include "tests/support/scan_images.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the path is returned and the tool, a separate process, opens it. Returning the path lets
// a call both make the file and name it as an argument.
std::string WriteBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A failed parse is recorded with EXPECT, because ASSERT returns without a value and cannot be
// used in a function that has a result. The caller goes on with whatever was read, and the failure
// prints the whole text.
Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << text;
    return value;
}

TEST(FromImagesTool, MakesAPageSizedByEachPicture) {
    const std::string dir = quire_test::TempDir();
    auto card = quire_test::TestCard(200, 100);
    const std::string png = WriteBytes(quire_test::PngFile(*card, 100), dir + "/a.png");
    const std::string jpg = WriteBytes(quire_test::JpegFile(*card, 200), dir + "/b.jpg");
    ToolRun run = RunQuire({"from-images", dir + "/out.ofd", png, jpg});
    ASSERT_EQ(run.status, 0) << run.err;
    run = RunQuire({"info", "--json", dir + "/out.ofd"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("50.8"), std::string::npos) << run.out;  // 200 px at 100 DPI
    EXPECT_NE(run.out.find("25.4"), std::string::npos) << run.out;  // 200 px at 200 DPI
    // The option overrides the 100 DPI stored in the PNG: 200 px / 50 DPI * 25.4 = 101.6 mm, twice
    // the width the same picture had above.
    run = RunQuire({"from-images", dir + "/dpi.ofd", png, "--dpi", "50"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = RunQuire({"info", "--json", dir + "/dpi.ofd"});
    EXPECT_NE(run.out.find("101.6"), std::string::npos) << run.out;
}

TEST(FromImagesTool, RefusesWrongUsageAndWritesNothingOnFailure) {
    const std::string dir = quire_test::TempDir();
    auto card = quire_test::TestCard(20, 20);
    const std::string png = WriteBytes(quire_test::PngFile(*card, 100), dir + "/a.png");
    // The cases are no picture, a resolution of zero, an option without its value and an unknown
    // option. The first element spells out its type so that the loop can deduce it for the bare
    // braces after it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"from-images", dir + "/x.ofd"},
          {"from-images", dir + "/x.ofd", png, "--dpi", "0"},
          {"from-images", dir + "/x.ofd", png, "--dpi"},
          {"from-images", dir + "/x.ofd", png, "--bogus"}}) {
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("usage: quire from-images"), std::string::npos) << run.err;
    }
    const std::string text = dir + "/notes.txt";
    std::ofstream(text) << "no picture";
    // The command is well formed, so the failure is status 1 and not the 2 of wrong usage. The
    // good picture comes first, so output must be held back even when only a later input is bad.
    const ToolRun run = RunQuire({"from-images", dir + "/x.ofd", png, text});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("notes.txt"), std::string::npos) << run.err;
    // The refused commands above name the same output, so this shows that they wrote nothing
    // either.
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.ofd"));
    // A language that cannot be found counts as a failure of the run, not as wrong usage, and the
    // message must name it.
    const ToolRun languages = RunQuire({"from-images", dir + "/x.ofd", png, "--ocr", "xx_nope"});
    EXPECT_EQ(languages.status, 1);
    EXPECT_NE(languages.err.find("xx_nope"), std::string::npos) << languages.err;
}

TEST(OcrTool, RefusesWrongUsage) {
    // No output, no input, and a first page after the last. The input does not exist, yet the
    // status is 2 and not the 1 of a missing file below, so usage is checked before the input
    // matters.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ocr", "in.ofd"},
          {"ocr", "-o", "out.ofd"},
          {"ocr", "in.ofd", "-o", "out.ofd", "-f", "3", "-l", "2"}}) {
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: quire ocr"), std::string::npos);
    }
    const ToolRun missing = RunQuire({"ocr", "/nonexistent.ofd", "-o", "/tmp/never.ofd"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(std::filesystem::exists("/tmp/never.ofd"));
}

// The OCR module is found beside the tool; a copy of the tool elsewhere has none and says
// which file it looked for, before it writes anything.
TEST(OcrTool, WithoutItsModuleNamesTheModuleAndWritesNothing) {
    const std::string dir = quire_test::TempDir();
    const std::string tool = dir + "/bin/quire";
    std::filesystem::create_directories(dir + "/bin");
    // The directory has to exist first, as copy_file makes none. The copy keeps the permissions of
    // the tool, so it can be run.
    std::filesystem::copy_file(quire_test::BinaryPath("host/quire"), tool);
    auto card = quire_test::TestCard(20, 20);
    const std::string png = WriteBytes(quire_test::PngFile(*card, 100), dir + "/a.png");
    // Made by the tool in its usual place, so that the ocr command below has a real document to
    // open and can fail only for want of the module.
    ASSERT_EQ(RunQuire({"from-images", dir + "/plain.ofd", png}).status, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ocr", dir + "/plain.ofd", "-o", dir + "/out.ofd"},
          {"from-images", dir + "/out.ofd", png, "--ocr", "eng"}}) {
        const ToolRun run = quire_test::RunProgram(tool, args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("OCR module"), std::string::npos) << run.err;
        // The path in the message must lie under the temporary directory, which shows that the
        // search starts from the copy and not from where the tool was built.
        EXPECT_NE(run.err.find(dir + "/"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("/quire_ocr.so"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/out.ofd")) << args[0];
    }
    // Commands that need no OCR run as ever.
    EXPECT_EQ(quire_test::RunProgram(tool, {"info", dir + "/plain.ofd"}).status, 0);
}

// A corpus page drawn at 300 DPI, made into a scanned document and read back by OCR.
class RealOcr : public ::testing::Test {
protected:
    // Fills the three fields that ExpectFoundOnInk and the tests read, so it has to run before
    // them. Only the first page is drawn.
    void Scan(const char* corpus, const std::string& name) {
        dir_ = quire_test::TempDir();
        const ToolRun drawn = RunQuire({"render", quire_test::CorpusDir() + "/" + corpus, "-o",
                                        dir_ + "/" + name, "-r", "300", "-l", "1"});
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        // The tool takes the -o value as a prefix and adds the page number and extension: "hello"
        // gives "hello-1.png".
        picture_ = dir_ + "/" + name + "-1.png";
        std::ifstream in(picture_, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ink_ = CA_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_NE(ink_, nullptr);
    }
    // Every match of the word: it is found, and each rectangle lies on ink of the picture.
    void ExpectFoundOnInk(const std::string& document, const std::string& word) {
        const ToolRun run = RunQuire({"search", "--json", document, word});
        ASSERT_EQ(run.status, 0) << word << ": " << run.err;
        // Copied by value, since the parsed document is a temporary that is gone after this
        // statement. If the output was not JSON, the list is empty and the next check stops here.
        const Json::Value matches = ParseJson(run.out)["matches"];
        ASSERT_GE(matches.size(), 1u) << word;
        for (const Json::Value& m : matches) {
            // Rectangles are in millimetres from the top left of the page, as left, top, right,
            // bottom. At 300 DPI a millimetre is about 11.81 px, so an edge at 10 mm falls on
            // pixel 118. This holds only for documents made from the picture at 300 DPI.
            const double px = 300 / 25.4;
            const int l = static_cast<int>(m["rect"][0].asDouble() * px);
            const int t = static_cast<int>(m["rect"][1].asDouble() * px);
            const int r = static_cast<int>(m["rect"][2].asDouble() * px);
            const int b = static_cast<int>(m["rect"][3].asDouble() * px);
            ASSERT_GT(r, l);
            ASSERT_GT(b, t);
            int dark = 0;
            for (int y = t; y < b; ++y)
                for (int x = l; x < r; ++x)
                    if ((ink_->GetPixel(x, y) & 0xFF) < 128) ++dark;
            // Glyph strokes cover some of every box of text.
            EXPECT_GT(dark, (r - l) * (b - t) / 25) << word << " at " << m["rect"];
        }
    }
    std::string dir_, picture_;
    // The decoded picture, against which the places of the matches are checked.
    std::unique_ptr<CCA_Dib> ink_;
};

TEST_F(RealOcr, FromImagesFindsTheWordsOfTheOriginalOverTheirInk) {
    QUIRE_REQUIRE_CORPUS();
    Scan("reader-helloworld.ofd", "hello");
    const std::string scanned = dir_ + "/scanned.ofd";
    // The resolution repeats the one the page was drawn at, so that millimetres on the new page
    // lead back to the same pixels. Two languages are given because the words below are Chinese
    // and Latin.
    const ToolRun made =
        RunQuire({"from-images", scanned, picture_, "--dpi", "300", "--ocr", "chi_sim+eng"});
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* word : {"你好呀", "OFD", "Reader"})
        ExpectFoundOnInk(scanned, word);
    // The searches take one word at a time; this shows that the two words also come out side by
    // side, in order and with a space between.
    const ToolRun text = RunQuire({"text", scanned});
    EXPECT_NE(text.out.find("OFD Reader"), std::string::npos) << text.out;
}

TEST_F(RealOcr, OcrAddsTextOnceToPagesDrawnFromPictures) {
    QUIRE_REQUIRE_CORPUS();
    Scan("layout-SplitParagraph.ofd", "split");
    const std::string plain = dir_ + "/plain.ofd", read = dir_ + "/read.ofd";
    // Made without --ocr, so that the text found later can only come from the ocr command.
    ASSERT_EQ(RunQuire({"from-images", plain, picture_, "--dpi", "300"}).status, 0);
    // Status 1 is a search that ran and found nothing; a document that could not be read would
    // give 2.
    EXPECT_EQ(RunQuire({"search", plain, "测试"}).status, 1);  // a picture has no text
    const ToolRun ocr = RunQuire({"ocr", plain, "-o", read, "--lang", "chi_sim"});
    ASSERT_EQ(ocr.status, 0) << ocr.err;
    for (const char* word : {"超长文档", "测试"})
        ExpectFoundOnInk(read, word);
    // A page that holds text is not read again.
    const std::string again = dir_ + "/again.ofd";
    ASSERT_EQ(RunQuire({"ocr", read, "-o", again, "--lang", "chi_sim"}).status, 0);
    const Json::Value once =
        ParseJson(RunQuire({"search", "--json", read, "超长文档"}).out)["matches"];
    const Json::Value twice =
        ParseJson(RunQuire({"search", "--json", again, "超长文档"}).out)["matches"];
    // Reading the page again would lay a second text over the first and raise the count, one match
    // becoming two. The word was found in the first document above, so equal counts are not merely
    // two empty lists.
    EXPECT_EQ(once.size(), twice.size());
}

}  // namespace
