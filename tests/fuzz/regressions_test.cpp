// Every input a fuzz target once failed on, replayed through the same target (under the
// sanitizers in CI), and a valid input of each target so that a broken harness shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/kept_reproducers.h"
#include "tests/support/paths.h"
#include "tests/support/scan_images.h"
#include "tests/support/ses_builder.h"
#include "tests/support/tag_package.h"

namespace {

// SetUpTestSuite runs once, before the first test of the suite, so both tests below run their
// targets under the limits that SetHostLimits puts in place.
class FuzzRegressions : public testing::Test {
protected:
    static void SetUpTestSuite() { quire_fuzz::SetHostLimits(); }
};

// The loop walks the target table itself, so a target added to kTargets has its kept files
// replayed with no change here. A target with no kept files passes with nothing run.
TEST_F(FuzzRegressions, EveryKeptReproducerRunsCleanly) {
    for (const quire_fuzz::Target& target : quire_fuzz::kTargets) {
        for (const auto& file : quire_fuzz::KeptReproducers(target.name)) {
            // One expectation serves every input, so the trace is what tells which target and
            // which file failed.
            SCOPED_TRACE(target.name + std::string(": ") + file.filename().string());
            const std::vector<uint8_t> bytes = quire_fuzz::ReadKept(file);
            EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
        }
    }
}

TEST_F(FuzzRegressions, TheHarnessesRunOverValidInput) {
    const std::vector<uint8_t> sample = quire_fuzz::ReadKept(quire_test::SamplePath("hello.ofd"));
    // A target could return 0 over no bytes at all, so an empty read has to stop the test before
    // the runs below.
    ASSERT_FALSE(sample.empty());
    EXPECT_EQ(quire_fuzz::FuzzPackage(sample.data(), sample.size()), 0);
    EXPECT_EQ(quire_fuzz::FuzzZip(sample.data(), sample.size()), 0);
    // The pieces join with nothing between them, so the space that ends one piece counts: "C 1 2 "
    // and "3 4 5 6" give C its six numbers. DeltaX "g 2 1" means two steps of 1, the two gaps
    // between the three letters of abc.
    const std::string page =
        R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="11">)"
        R"(<ofd:PathObject ID="12" Boundary="0 0 10 10"><ofd:AbbreviatedData>M 0 0 L 5 5 C 1 2 )"
        R"(3 4 5 6 A 2 2 0 1 0 8 8 Q 1 1 2 2 B 1 1 2 2 3 3 Z</ofd:AbbreviatedData></ofd:PathObject>)"
        R"(<ofd:TextObject ID="13" Boundary="0 0 50 10" Font="5" Size="5"><ofd:TextCode X="0" )"
        R"(Y="5" DeltaX="g 2 1">abc</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content>)"
        R"(</ofd:Page>)";
    EXPECT_EQ(
        quire_fuzz::FuzzPageContent(reinterpret_cast<const uint8_t*>(page.data()), page.size()), 0);
    EXPECT_EQ(quire_fuzz::FuzzPageView(reinterpret_cast<const uint8_t*>(page.data()), page.size()),
              0);
    // Built from the inside out: a page, the seal package that holds it, the picture that wraps
    // the package, then the signature around them all.
    const std::string seal = quire_test::ses::SignatureV4(quire_test::ses::Picture(
        "OFD", quire_test::ses::OfdSealPackage(quire_test::ses::RedSquarePage())));
    EXPECT_EQ(quire_fuzz::FuzzSeal(reinterpret_cast<const uint8_t*>(seal.data()), seal.size()), 0);
    std::vector<uint8_t> picture = quire_test::PngFile(*quire_test::TestCard(64, 48), 100);
    picture.push_back(0x21);  // the options: 300 DPI, turned a quarter
    picture.push_back(0x03);
    EXPECT_EQ(quire_fuzz::FuzzImagePage(picture.data(), picture.size()), 0);
    const std::string tag = quire_test::kTagInvoice;
    EXPECT_EQ(quire_fuzz::FuzzCustomTags(reinterpret_cast<const uint8_t*>(tag.data()), tag.size()),
              0);
    const std::vector<uint8_t> segments = quire_fuzz::ReadKept(
        quire_test::SourcePath("tests/fuzz/seeds/fuzz_segments/marked-and-encrypted"));
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(quire_fuzz::FuzzSegments(segments.data(), segments.size()), 0);
    const std::string path = "M 0 0 L 5 5 C 1 2 3 4 5 6 A 2 2 0 1 0 8 8 Q 1 1 2 2 Z";
    EXPECT_EQ(quire_fuzz::FuzzPathData(reinterpret_cast<const uint8_t*>(path.data()), path.size()),
              0);
    // Options of every kind, and block data nested far deeper than the reader's limit.
    for (const std::string& options :
         {std::string(R"({"RenderParams": [{"IsRender": true, "RenderType": 1, "ID": [12]}],)"
                      R"( "IsMerge": true, "IsHtml": true, "Type": 4, "Mode": 18,)"
                      R"( "MBlockData": "{\"u\": 1}", "ExtendData": {"Permission": {}},)"
                      R"( "PageObjects": [], "LineSpace": 2})"),
          R"({"MBlockData": ")" + std::string(1200, '[') + std::string(1200, ']') + R"("})"})
        EXPECT_EQ(quire_fuzz::FuzzOptions(reinterpret_cast<const uint8_t*>(options.data()),
                                          options.size()),
                  0);
}

}  // namespace
