// Pages made from images: their size and turn from the options and the picture, real
// pictures drawn back at their resolution, and hostile pictures that leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_stream.h"
#include "quire/render.h"
#include "src/processing/convert_param.h"
#include "src/processing/page_from_image.h"
#include "tests/src/processing/engine_fixture.h"
#include "tests/support/jbig2_file.h"
#include "tests/support/json_ocr_result.h"
#include "tests/support/scan_images.h"

namespace quire_test {
namespace {

// One row of the table: the arguments of a calculateConvertParam call, then what must come back.
// Lengths are in millimetres and a width or height of 0 means none was asked for. Scale and rotate
// go in and come out through the same pointers, hence a value for each direction.
struct ConvertCase {
    const char* name;
    float width, height, pixelW, pixelH;
    int dpi;
    const char* autoAdapt;
    int rotate;
    float scale;
    bool noZoomIn;
    // expected
    float pageW, pageH, outScale;
    int outRotate;
};

class PageSizes : public ::testing::TestWithParam<ConvertCase> {};

// WidthOnlyTurned, worked through: turned by 90, the picture is 297.01 mm wide and 209.97 mm high,
// so fitting 210 mm gives a scale of 210 / 297.01, about 0.707, and a height of 209.97 x 0.707,
// about 148.46 mm. With both sides given the smaller ratio wins: BothUnturned compares 210 /
// 297.01 with 297 / 209.97 and takes 0.707. NoZoomInCapsTheScale would come to about 2 and is held
// at 1.
TEST_P(PageSizes, FollowTheOptionsAndThePicture) {
    const ConvertCase& c = GetParam();
    // The page size is purely an output and starts at zero, while scale and rotate must hold the
    // options before the call because it reads them and then overwrites them.
    float w = 0, h = 0, scale = c.scale;
    int rotate = c.rotate;
    quire::calculateConvertParam(&w, &h, &scale, &rotate, c.width, c.height, c.pixelW, c.pixelH,
                                 c.dpi, c.autoAdapt, c.noZoomIn);
    EXPECT_NEAR(w, c.pageW, 0.01f);
    EXPECT_NEAR(h, c.pageH, 0.01f);
    EXPECT_NEAR(scale, c.outScale, 0.0005f);
    EXPECT_EQ(rotate, c.outRotate);
}

// A4 at 300 DPI is 2480 x 3508 pixels: 209.97 x 297.01 mm.
INSTANTIATE_TEST_SUITE_P(
    Options, PageSizes,
    ::testing::Values(
        ConvertCase{"FromTheImage", 0, 0, 2480, 3508, 300, "", 0, 1, false, 209.97f, 297.01f, 1, 0},
        ConvertCase{"TurnedSwaps", 0, 0, 2480, 3508, 300, "", 90, 1, false, 297.01f, 209.97f, 1,
                    90},
        ConvertCase{"Scaled", 0, 0, 2480, 3508, 300, "", 0, 2, false, 419.94f, 594.02f, 2, 0},
        ConvertCase{"WidthOnly", 210, 0, 2480, 3508, 300, "", 0, 1, false, 210, 297.05f, 1.00014f,
                    0},
        ConvertCase{"WidthOnlyTurned", 210, 0, 2480, 3508, 300, "", 90, 1, false, 210, 148.46f,
                    0.70703f, 90},
        ConvertCase{"HeightOnly", 0, 148.5f, 2480, 3508, 300, "", 0, 1, false, 104.98f, 148.5f,
                    0.49997f, 0},
        ConvertCase{"BothKeepTheTurn", 210, 297, 3508, 2480, 300, "", 90, 1, false, 210, 297,
                    0.99996f, 90},
        ConvertCase{"BothUnturned", 210, 297, 3508, 2480, 300, "", 0, 1, false, 210, 297, 0.70703f,
                    0},
        ConvertCase{"RotateByPageTurnsALandscapeImage", 210, 297, 3508, 2480, 300, "RotateByPage",
                    0, 1, false, 210, 297, 0.99996f, 90},
        ConvertCase{"RotateByPageKeepsAMatchingImage", 297, 210, 3508, 2480, 300, "RotateByPage",
                    90, 1, false, 297, 210, 0.99996f, 0},
        ConvertCase{"RotateByImageTurnsThePage", 210, 297, 3508, 2480, 300, "RotateByImage", 90, 1,
                    false, 297, 210, 0.99996f, 0},
        ConvertCase{"NoZoomInCapsTheScale", 420, 594, 2480, 3508, 300, "", 0, 1, true, 420, 594, 1,
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageResolution, TakesTheOptionThenTheFileElse96) {
    struct Case {
        int option, x, y, dpi;
    };
    // An option of 1200 gives 96 although the file says 300, so a refused option does not fall
    // back to the file. A file with 300 by 200 gives 200, and one with 150 by 0 gives 150, so a
    // missing value on one axis does not discard the other.
    for (const Case& c : {Case{0, 0, 0, 96}, Case{1200, 300, 300, 96}, Case{0, 300, 200, 200},
                          Case{0, 150, 0, 150}, Case{72, 300, 300, 72}, Case{0, 5000, 5000, 96}})
        EXPECT_EQ(quire::PageImageResolution(c.option, c.x, c.y), c.dpi)
            << c.option << " " << c.x << " " << c.y;
}

class PagesFromImages : public EngineTest {
protected:
    // Returns what InsertPageFromImage returns and passes no recognised text. The reader is
    // destroyed when this returns, so whatever later loading and drawing of the page need must be
    // in the document by then.
    bool Insert(const std::vector<uint8_t>& bytes, const std::string& options = "{}") {
        std::unique_ptr<ICA_StreamReader, CA_StreamDeleter> reader(
            ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
        return document_->InsertPageFromImage(reader.get(), nullptr,
                                              QVJsonFactory::ParseJsonString(options));
    }
    // The last page drawn at dpi, in BGR.
    std::unique_ptr<CCA_Dib> Render(int dpi) {
        // Page indices start at 0, so a document without pages would ask for page -1 here; insert
        // a page before calling this. The cast is needed because RenderPage is given the concrete
        // page type.
        auto* page = static_cast<quire::OFDPage*>(document_->LoadPage(document_->PageCount() - 1));
        // The caller owns the bitmap. It may be null, which is why the tests check it before
        // reading pixels.
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, page, dpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
            IQVApiRender::kModeScreen, "BGR24", nullptr, false, nullptr));
    }
};

// The CRC of PNG chunks.
uint32_t Crc32(const uint8_t* data, size_t size) {
    // PNG starts the register at all ones and complements it at the end; leaving out either step
    // gives a checksum that a decoder rejects.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // One bit a round, lowest first. 0u - (crc & 1) is all ones when the low bit is set and 0
        // otherwise, so the polynomial is mixed in just for set bits, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Mean difference per channel over the part two bitmaps share, in levels of 255.
double MeanDifference(const CCA_Dib& a, const CCA_Dib& b) {
    double sum = 0;
    // The sizes may differ by a pixel after rounding, so the comparison stays within both bitmaps.
    const int w = std::min(a.GetWidth(), b.GetWidth()), h = std::min(a.GetHeight(), b.GetHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The shifts 0, 8 and 16 pick the three colour channels; the byte above them, alpha,
            // is left out of the mean.
            const uint32_t p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            for (int shift : {0, 8, 16})
                sum += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                static_cast<int>((q >> shift) & 0xFF));
        }
    // With no shared pixels this is 0 / 0, a NaN, and the caller's EXPECT_LT then fails instead of
    // passing on an empty comparison.
    return sum / (3.0 * w * h);
}

// The file member is the encoder that turns the test bitmap and a DPI into file bytes, so one test
// body serves all the formats.
struct PictureCase {
    const char* name;
    std::vector<uint8_t> (*file)(const CCA_Dib&, int);
    int rotate;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one PagesFromImages already has.
class DrawnBack : public PagesFromImages, public ::testing::WithParamInterface<PictureCase> {};

// Gives the JPEG encoder exactly the signature that PictureCase::file points to.
std::vector<uint8_t> Jpeg(const CCA_Dib& dib, int dpi) {
    return JpegFile(dib, dpi);
}

TEST_P(DrawnBack, AtItsResolutionShowsThePictureAsItWasTurned) {
    const PictureCase& c = GetParam();
    std::unique_ptr<CCA_Dib> card = TestCard(240, 160);
    ASSERT_TRUE(Insert(c.file(*card, 120), R"({"Rotate": )" + std::to_string(c.rotate) + "}"));
    IG_Page* page = document_->LoadPage(0);
    // A quarter turn swaps the sides. The card of 240 x 160 pixels at 120 DPI is 50.8 x 33.87 mm,
    // and turned by 90 or 270 the page must be 33.87 x 50.8 mm.
    const bool quarter = c.rotate == 90 || c.rotate == 270;
    EXPECT_NEAR(page->Width(), (quarter ? 160 : 240) / 120.0f * 25.4f, 0.01f);
    EXPECT_NEAR(page->Height(), (quarter ? 240 : 160) / 120.0f * 25.4f, 0.01f);
    // Drawing at the picture's own 120 DPI makes one picture pixel about one drawn pixel, so the
    // two bitmaps can be compared position by position.
    std::unique_ptr<CCA_Dib> drawn = Render(120);
    std::unique_ptr<CCA_Dib> expected = Turned(*card, c.rotate);
    ASSERT_NE(drawn, nullptr);
    // The page's size in pixels may round up by one.
    ASSERT_NEAR(drawn->GetWidth(), expected->GetWidth(), 1);
    ASSERT_NEAR(drawn->GetHeight(), expected->GetHeight(), 1);
    // JPEG is lossy and resampling can shift edges, so the pictures need not be equal; a wrong
    // turn or swapped channels is what the bound of 6 levels has to catch.
    EXPECT_LT(MeanDifference(*drawn, *expected), 6.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, DrawnBack,
                         ::testing::Values(PictureCase{"Png", &PngFile, 0},
                                           PictureCase{"Jpeg", &Jpeg, 0},
                                           PictureCase{"Tiff", &TiffFile, 0},
                                           PictureCase{"Bmp", &BmpFile, 0},
                                           PictureCase{"PngTurned90", &PngFile, 90},
                                           PictureCase{"JpegTurned180", &Jpeg, 180},
                                           PictureCase{"TiffTurned270", &TiffFile, 270}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PagesFromImages, ABilevelJbig2ScanIsDrawnBackAsItWas) {
    // Bars of ink across a 256 x 128 page of one bit a pixel (1 is black), at 96 DPI.
    constexpr uint32_t w = 256, h = 128, stride = w / 8;
    std::vector<uint8_t> bits(stride * h, 0);
    // The ink changes every 16 columns and every 32 rows. Pixel (20, 5) gives 1 + 0, which is odd,
    // so it is ink: byte 2 of its row, bit 0x80 >> 4 = 0x08, as the leftmost pixel is the highest
    // bit.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if ((x / 16 + y / 32) % 2)
                bits[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    const std::vector<uint8_t> g4 = G4Encode(bits.data(), w, h, stride);
    ASSERT_FALSE(g4.empty());
    ASSERT_TRUE(Insert(Jbig2File(w, h, w, h, g4)));
    // No DPI is given in the options, and the page comes out at the fallback of 96: 256 pixels are
    // 67.73 mm.
    EXPECT_NEAR(document_->LoadPage(0)->Width(), w / 96.0f * 25.4f, 0.01f);
    std::unique_ptr<CCA_Dib> drawn = Render(96);
    ASSERT_NE(drawn, nullptr);
    // Away from the bars' edges, where resampling may move an edge by a pixel.
    int wrong = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Two pixels are skipped on each side of every edge, which leaves columns 2 to 13 of
            // each 16 and rows 2 to 29 of each 32.
            if (x % 16 < 2 || x % 16 > 13 || y % 32 < 2 || y % 32 > 29) continue;
            const bool black = bits[y * stride + x / 8] & (0x80 >> (x % 8));
            // One channel is enough, since the picture is black and white.
            const bool dark =
                (drawn->GetPixel(static_cast<int>(x), static_cast<int>(y)) & 0xFF) < 128;
            wrong += black != dark;
        }
    // The loop compares 192 x 112 = 21504 pixels. If ink and paper were swapped, all of them would
    // count as wrong, so this also checks the polarity.
    EXPECT_EQ(wrong, 0);
}

TEST_F(PagesFromImages, AppendOrInsertWithAnImageObjectFillingThePage) {
    std::unique_ptr<CCA_Dib> card = TestCard(100, 50);
    ASSERT_TRUE(Insert(PngFile(*card, 0)));  // no resolution: 96 DPI
    // Index 0 puts this page in front, so the picture inserted earlier moves to index 1. The
    // widths tell them apart: 12.7 mm at 200 DPI against 26.46 mm at 96.
    ASSERT_TRUE(Insert(PngFile(*card, 200), R"({"InsertToIndex": 0})"));
    ASSERT_EQ(document_->PageCount(), 2);
    IG_Page* first = document_->LoadPage(0);
    EXPECT_NEAR(first->Width(), 100 / 200.0f * 25.4f, 0.01f);
    IG_Page* second = document_->LoadPage(1);
    EXPECT_NEAR(second->Width(), 100 / 96.0f * 25.4f, 0.01f);
    // The layers and objects are read after the content has been parsed.
    ASSERT_TRUE(second->ParseContent());
    ASSERT_EQ(second->LayerCount(), 1);
    IG_Layer* layer = second->Layer(0);
    ASSERT_EQ(layer->PageObjectCount(), 1);
    auto* image = static_cast<IG_ImageObject*>(layer->PageObject(0));
    EXPECT_NE(image->ResID(), 0u);
    // The right and bottom edges must meet those of the page, so the picture fills it with no
    // margin there.
    const CCA_GRect b = image->Boundary();
    EXPECT_NEAR(b.right, second->Width(), 0.001f);
    EXPECT_NEAR(b.bottom, second->Height(), 0.001f);
}

TEST_F(PagesFromImages, FitsAPictureOfAnotherAspectCentredOnTheRequestedPage) {
    std::unique_ptr<CCA_Dib> card = TestCard(200, 100);
    ASSERT_TRUE(Insert(PngFile(*card, 100), R"({"Width": 100, "Height": 100})"));
    IG_Page* page = document_->LoadPage(0);
    page->ParseContent();
    // The picture is 50.8 x 25.4 mm and the page 100 x 100. The width limits the scale to 100 /
    // 50.8, the height becomes 50 mm, and the 50 mm left over is split into 25 above and 25 below.
    const CCA_GRect b = page->Layer(0)->PageObject(0)->Boundary();
    EXPECT_NEAR(b.top, 25, 0.001f);
    EXPECT_NEAR(b.bottom, 75, 0.001f);
    EXPECT_NEAR(b.right - b.left, 100, 0.001f);
    // Kept from growing, the picture stays at its own size (50.8 x 25.4 mm), centred.
    ASSERT_TRUE(Insert(PngFile(*card, 100), R"({"Width": 100, "Height": 100, "NoZoomIn": true})"));
    page = document_->LoadPage(1);
    page->ParseContent();
    const CCA_GRect kept = page->Layer(0)->PageObject(0)->Boundary();
    EXPECT_NEAR(kept.Width(), 50.8f, 0.01f);
    // The margin is (100 - 50.8) / 2 = 24.6 mm on the left.
    EXPECT_NEAR(kept.left, (100 - 50.8f) / 2, 0.01f);
}

TEST_F(PagesFromImages, LayTheRecognisedTextOverThePictureInItsPixels) {
    // 254 DPI: a tenth of a millimetre a pixel. The text lies at pixels (100..300, 100..200).
    std::unique_ptr<CCA_Dib> card = TestCard(400, 300);
    // Each entry in Chars is a box of left, top, right and bottom in picture pixels, one for each
    // character of Text.
    JsonOCRResult ocr(
        R"({"Lines": [{"Text": "中文", "Chars": [[100, 100, 200, 200], [200, 100, 300, 200]]}]})");
    const std::vector<uint8_t> png = PngFile(*card, 254);
    std::unique_ptr<ICA_StreamReader, CA_StreamDeleter> reader(
        ICA_StreamReader::CreateMemoryStreamReaderCopy(png.data(), png.size()));
    // The options are null here, so the resolution comes from the file.
    ASSERT_TRUE(document_->InsertPageFromImage(reader.get(), &ocr, nullptr));
    IG_Page* page = document_->LoadPage(0);
    ASSERT_EQ(page->LayerCount(), 2);
    IG_Layer* text = page->Layer(1);
    EXPECT_EQ(text->Name(), "OCR");
    ASSERT_EQ(text->PageObjectCount(), 1);
    // The object's box is the union of both character boxes, pixels 100 to 300 by 100 to 200,
    // times 0.1 mm.
    EXPECT_EQ(text->PageObject(0)->Boundary(), CCA_GRect(10, 10, 30, 20));
    // Hidden text does not paint over the picture below it.
    EXPECT_FALSE(text->PageObject(0)->IsVisible());
}

TEST_F(PagesFromImages, StrategiesThatPlaceNoPictureLeaveOneEmptyLayer) {
    std::unique_ptr<CCA_Dib> card = TestCard(100, 50);
    for (const char* strategy : {"Supercompression", "DelaminateCompression"}) {
        // Insertion must report success although no picture is placed: the page and its layer
        // still exist.
        ASSERT_TRUE(Insert(PngFile(*card, 100),
                           std::string(R"({"CompressionStrategy": ")") + strategy + "\"}"));
        // Both strategies add to the same document, so the page to look at is the last one, not
        // page 0.
        IG_Page* page = document_->LoadPage(document_->PageCount() - 1);
        page->ParseContent();
        ASSERT_EQ(page->LayerCount(), 1);
        EXPECT_EQ(page->Layer(0)->PageObjectCount(), 0);
    }
}

TEST_F(PagesFromImages, HugeOrTinyResolutionsNeverMakeAnEnormousPage) {
    std::unique_ptr<CCA_Dib> card = TestCard(2000, 100);
    ASSERT_TRUE(Insert(PngFile(*card, 0), R"({"DPI": 2})"));  // 25 m wide as asked
    IG_Page* page = document_->LoadPage(0);
    EXPECT_NEAR(page->Width(), quire::kMaxPageSideMM, 0.01f);
    // The height shrinks by the same factor as the width, so the card keeps its 20 to 1 shape:
    // limiting each side on its own would leave the height at 1270 mm.
    EXPECT_NEAR(page->Height(), quire::kMaxPageSideMM / 20, 0.01f);
    // 1e30 fits in a float, and so does its product with the 529 mm the card has at 96 DPI. The
    // limit therefore has to hold for a huge finite size.
    ASSERT_TRUE(Insert(PngFile(*card, 0), R"({"Scale": 1e30})"));
    EXPECT_NEAR(document_->LoadPage(1)->Width(), quire::kMaxPageSideMM, 0.01f);
}

TEST_F(PagesFromImages, HostileInputFailsBeforeAnythingIsInserted) {
    std::unique_ptr<CCA_Dib> card = TestCard(64, 64);
    const std::vector<uint8_t> png = PngFile(*card, 100);
    std::vector<uint8_t> truncatedJpeg = JpegFile(*card, 100);
    truncatedJpeg.resize(truncatedJpeg.size() / 2);
    std::vector<uint8_t> truncatedPng = png;
    // The closing IEND chunk takes 12 bytes, so removing 30 also cuts into the chunk before it.
    truncatedPng.resize(png.size() - 30);
    // A PNG whose header claims 100000 x 100000 pixels, over the pixel cap.
    std::vector<uint8_t> bomb = png;
    // The width is at offset 16, after 8 bytes of signature, 4 of length and 4 of type, and the
    // height follows at 20. Both are big-endian: 0x000186A0 is 100000.
    for (int i : {16, 20}) {
        bomb[i] = 0x00, bomb[i + 1] = 0x01, bomb[i + 2] = 0x86, bomb[i + 3] = 0xA0;
    }
    // The checksum covers the 4 type bytes and the 13 header bytes, 17 from offset 12, and is
    // stored right after them at 29. Without a matching value a decoder could refuse the header
    // for its checksum, and the pixel cap would go untested.
    const uint32_t crc = Crc32(bomb.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        bomb[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    // The bytes are held by reference, so the vectors have to outlive the table.
    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
        const char* options;
    };
    const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n',
                                          ' ', 'i', 'm', 'a', 'g', 'e'};
    // The rows that use the intact PNG can fail through their options alone; the others have
    // damaged bytes.
    const Case cases[] = {
        {"pixel bomb", bomb, "{}"},
        {"truncated JPEG", truncatedJpeg, "{}"},
        {"truncated PNG", truncatedPng, "{}"},
        {"not an image", garbage, "{}"},
        {"a turn of 45 degrees", png, R"({"Rotate": 45})"},
        {"a negative width", png, R"({"Width": -5})"},
        {"a width of 10 m", png, R"({"Width": 10000})"},
        {"no scale", png, R"({"Scale": 0})"},
        {"an index past the end", png, R"({"InsertToIndex": 3})"},
        {"a DPI that is text", png, R"({"DPI": "300"})"},
        {"truncated, vectorised", truncatedPng,
         R"({"CompressionStrategy": "StandardDocVectorizeCompression"})"},
    };
    // All rows share one document, so a page left behind by one row would also spoil the counts of
    // the rows after it.
    for (const Case& c : cases) {
        EXPECT_FALSE(Insert(c.bytes, c.options)) << c.name;
        EXPECT_EQ(document_->PageCount(), 0) << c.name;
    }
    EXPECT_FALSE(document_->InsertPageFromImage(nullptr, nullptr, nullptr));
    {
        // The intact picture has 64 x 64 = 4096 pixels, so the lowered limit is the sole reason
        // for this refusal.
        CA_ScopedLimit small(CA_Limit::ImagePixels, 1000);
        EXPECT_FALSE(Insert(png));
    }
    EXPECT_EQ(document_->PageCount(), 0);
}

TEST_F(PagesFromImages, VectorisedPagesPlaceTheEnginesRegionsAndSurviveTheirFailures) {
    InstallScripted();
    // The first text scripts the region engine and the second the table engine. A region line
    // gives the kind, then left, top, right and bottom in pixels, then the picture's format.
    Script("region 3 10 10 60 40 4\n", "");
    std::unique_ptr<CCA_Dib> card = TestCard(200, 100);
    const char* options = R"({"CompressionStrategy": "StandardDocVectorizeCompression",
                              "Adjust": true})";
    ASSERT_TRUE(Insert(PngFile(*card, 254), options));  // a tenth of a millimetre a pixel
    IG_Page* page = document_->LoadPage(0);
    page->ParseContent();
    IG_Layer* pictures = page->Layer(0);
    EXPECT_EQ(pictures->Name(), "StandardDocVectorizeCompression");
    ASSERT_EQ(pictures->PageObjectCount(), 1);
    // Pixels 10 to 60 at 0.1 mm each lie at 1 to 6 mm on the page.
    const CCA_GRect b = pictures->PageObject(0)->Boundary();
    EXPECT_NEAR(b.left, 1.0f, 0.001f);
    EXPECT_NEAR(b.right, 6.0f, 0.001f);
    // The engine's log shows that "Adjust" sent the picture through Augment as well.
    EXPECT_NE(Log("sdc").find("Augment"), std::string::npos);
    // An engine that cannot be had still leaves the page, with nothing on it.
    quire::CloseQVSDC();
    quire::CloseQVTABLE();
    Script("result Init -4\n", "result Init -4\n");
    // The insertion still succeeds: failure of the engines costs the page its contents, not its
    // existence.
    ASSERT_TRUE(Insert(PngFile(*card, 254), options));
    page = document_->LoadPage(1);
    page->ParseContent();
    EXPECT_EQ(page->Layer(0)->PageObjectCount(), 0);
}

}  // namespace
}  // namespace quire_test
