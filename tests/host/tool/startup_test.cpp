// What every command pays before it starts: the libraries it maps. librsvg and what it
// brings are loaded by the first SVG object drawn, libtiff and its compressors by the first
// TIFF picture decoded, Tesseract and what it brings by the commands that read text from
// pictures, never at start.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/paths.h"
#include "tests/support/scan_images.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// Libraries that only an SVG object, a TIFF picture or OCR needs.
const char* const kLoadedOnDemand[] = {"librsvg-2.so", "libpango-1.0.so", "libpangocairo-1.0.so",
                                       "libtiff.so",   "libLerc.so",      "libjbig.so",
                                       "libzstd.so",   "liblzma.so",      "libtesseract.so",
                                       "liblept.so",   "libarchive.so",   "libcurl.so"};

TEST(ToolStart, MapsNoSvgTiffOrOcrLibrariesUntilTheyAreNeeded) {
    // The dynamic loader names each library it opens.
    const ToolRun run = RunQuire({"version"}, {"LD_DEBUG=files"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.err.find("libquire.so"), std::string::npos) << "LD_DEBUG said nothing";
    for (const char* name : kLoadedOnDemand)
        EXPECT_EQ(run.err.find(name), std::string::npos) << name << " mapped at start";

    // The OCR module brings Tesseract when a command asks for text from a picture.
    const std::vector<uint8_t> png = quire_test::PngFile(*quire_test::TestCard(40, 20), 100);
    const std::string card =
        quire_test::WriteTempFile(std::string(png.begin(), png.end()), "card.png");
    const std::string out = card.substr(0, card.rfind('/')) + "/out.ofd";
    const ToolRun ocr = RunQuire({"from-images", out, card, "--ocr", "eng"}, {"LD_DEBUG=files"});
    ASSERT_EQ(ocr.status, 0) << ocr.err.substr(ocr.err.size() > 2000 ? ocr.err.size() - 2000 : 0);
    EXPECT_NE(ocr.err.find("quire_ocr.so"), std::string::npos);
    EXPECT_NE(ocr.err.find("libtesseract.so"), std::string::npos);

    // A TIFF picture brings libtiff, and still becomes a page.
    const std::vector<uint8_t> tiff = quire_test::TiffFile(*quire_test::TestCard(40, 20), 100);
    const std::string scan =
        quire_test::WriteTempFile(std::string(tiff.begin(), tiff.end()), "card.tif");
    const ToolRun tif = RunQuire({"from-images", out, scan}, {"LD_DEBUG=files"});
    ASSERT_EQ(tif.status, 0) << tif.err.substr(tif.err.size() > 2000 ? tif.err.size() - 2000 : 0);
    EXPECT_NE(tif.err.find("libtiff.so"), std::string::npos);
}

}  // namespace
