// Loading the recognition engines and what the library does with each of their answers,
// through the scripted engine the model file drives.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/api/ig_color.h"
#include "platform/api/ig_page_object_kinds.h"
#include "src/processing/engine_image.h"
#include "src/processing/recognition.h"
#include "tests/src/processing/engine_fixture.h"
#include "tests/support/json_ocr_result.h"

namespace quire_test {
namespace {

using EngineLoad = EngineTest;

TEST_F(EngineLoad, ComesOnlyFromAbsolutePathsAndTheModuleFolder) {
    InstallScripted();
    // The answer -1 means the location itself was refused, and -2 that a library was looked for
    // and could not be used.
    EXPECT_EQ(quire::LoadQVSDC("qvsdc.so"), -1);  // a bare name never reaches dlopen
    EXPECT_EQ(quire::LoadQVSDC("engines/"), -1);
    EXPECT_FALSE(quire::QvsdcEngine().IsLoaded());
    EXPECT_EQ(quire::LoadQVSDC(modules_.c_str()), 0);  // a folder: its qvsdc.so
    EXPECT_TRUE(quire::QvsdcEngine().IsLoaded());
    // The folder is passed without its trailing slash, which modules_ carries.
    WriteTempFile("not a library", "junk.so", modules_.substr(0, modules_.size() - 1));
    EXPECT_EQ(quire::LoadQVSDC((modules_ + "junk.so").c_str()), -2);
    // The earlier good load does not survive a failed one: the engine ends up unloaded, not on its
    // previous library.
    EXPECT_FALSE(quire::QvsdcEngine().IsLoaded());
    EXPECT_EQ(quire::LoadQVSDC(nullptr), 0);  // no location: the host's module folder
    // With no module folder a null location has nowhere to look, and that counts as a failed load,
    // -2, not as a refused path.
    context_.folder.clear();
    EXPECT_EQ(quire::LoadQVSDC(nullptr), -2);
}

TEST_F(EngineLoad, RefusesLinksFilesOthersMayWriteAndLibrariesLackingAnEntryPoint) {
    InstallScripted();
    const std::string link = modules_ + "linked/";
    std::filesystem::create_directories(link);
    // The link leads to the very library that loads through its real path, so being a link is the
    // one thing that can make this fail.
    std::filesystem::create_symlink(modules_ + "qvsdc.so", link + "qvsdc.so");
    EXPECT_EQ(quire::LoadQVSDC(link.c_str()), -2);
    // The contents stay the same; just the permission for group and others to write is added.
    chmod((modules_ + "qvsdc.so").c_str(), 0777);
    EXPECT_EQ(quire::LoadQVSDC(nullptr), -2);
    InstallEngines("test_plugins/engines/noentry");  // no QVSDC_Free, no QVTABLE_Clear
    EXPECT_EQ(quire::LoadQVSDC(nullptr), -2);
    EXPECT_EQ(quire::LoadQVTABLE(nullptr), -2);
    EXPECT_FALSE(quire::QvsdcEngine().IsLoaded());
    // This message comes from looking up entry points, so the library was opened and the refusal
    // is not left over from the permissions changed above.
    EXPECT_TRUE(context_.Logged("error at query QVSDC_Free"));
}

TEST_F(EngineLoad, NeverTakesALibraryStillLoadedUnderTheSameDescriptorsName) {
    // A library that stays loaded under the name of a descriptor closed since, as one that
    // cannot be unloaded does: the next library opened gets that descriptor's number.
    const std::string kept = BinaryPath("test_plugins/engines/scripted/qvsdc.so");
    // The descriptor's number becomes part of the name the library is loaded under,
    // /proc/self/fd/N.
    const int fd = open(kept.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // RTLD_NODELETE keeps the library mapped even after dlclose, and the dynamic loader can hand
    // back a loaded library when asked for the same name.
    void* stays = dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(stays, nullptr);
    // open takes the lowest free descriptor, so closing this one makes its number available to the
    // load below.
    close(fd);
    InstallEngines("test_plugins/engines/noentry");  // lacks QVSDC_Free
    // The library kept in memory has every entry point, so taking it by mistake would give 0 here.
    EXPECT_EQ(quire::LoadQVSDC(nullptr), -2);        // the file checked, not the library kept
    dlclose(stays);
}

TEST_F(EngineLoad, ASecondLoadClosesTheSessionAndUninitialisesBeforeUnloading) {
    InstallScripted();
    Script("");
    ASSERT_TRUE(quire::OpenQVSDC());
    // The log checked below holds one Init and one Open, so this second call reused the session.
    EXPECT_TRUE(quire::OpenQVSDC());  // the session stays open for the process
    ASSERT_EQ(quire::LoadQVSDC(nullptr), 0);
    // The whole log is compared, which fixes the order: the session is closed first, then the
    // engine is uninitialised, and UnInit has run to its end before the library goes away.
    // Unloading earlier would pull the code from under these calls.
    EXPECT_EQ(Log("sdc"), "Init " + modules_ + "models/ssc.yml\nOpen scene_sdc\nClose\nUnInit\n" +
                              "UnInit done\n");
    EXPECT_EQ(quire::QvsdcEngine().session, nullptr);
}

TEST_F(EngineLoad, AFailedInitOrOpenIsLoggedAndLeavesNoSession) {
    InstallScripted();
    Script("result Init -4\n");
    EXPECT_FALSE(quire::OpenQVSDC());
    EXPECT_TRUE(context_.Logged("qvsdc init fail"));
    // No closing is needed before this script. The failed Init left no session, so the next call
    // starts again from Init, which now succeeds, and reaches the failing Open.
    Script("result Open -6\n");
    EXPECT_FALSE(quire::OpenQVSDC());
    EXPECT_TRUE(context_.Logged("qvsdc open fail"));
    EXPECT_EQ(quire::QvsdcEngine().session, nullptr);
    // Each engine has its own model file, so removing this one concerns the table engine.
    std::filesystem::remove(modules_ + "models/table.yml");
    EXPECT_FALSE(quire::OpenQVTABLE());  // a missing model file fails the engine's Init
}

// A small page image for the engines: 200 x 100 pixels.
std::unique_ptr<CCA_Dib> PageImage(CA_DibFormat format = CA_DIB_BGR24) {
    // Bytes of 0xFF make the BGR page white.
    return CCA_Dib::CreateFilled(200, 100, format, 0xFF);
}

using Adjusting = EngineTest;

TEST_F(Adjusting, TakesTheAugmentedImageOrKeepsTheInputOnEveryFailure) {
    InstallScripted();
    struct Case {
        const char* script;
        bool replaced;
    };
    // In the second row the augment line is valid, yet the failure of DibSDC alone is enough to
    // keep the input.
    const Case cases[] = {
        {"augment 4 77\n", true},
        {"result DibSDC -3\naugment 4 77\n", false},
        {"result Augment -1\n", false},
        {"augment 7 77\n", false},  // an engine's palette code comes back as no format
        {"result DibSDC 5\naugment 6 0\n", true},  // positive results are not failures
    };
    for (const Case& c : cases) {
        // The open session must go before the script changes, so that each row starts with a fresh
        // Init.
        quire::CloseQVSDC();
        Script(c.script);
        std::unique_ptr<CCA_Dib> input = PageImage();
        // The address is noted before the move, which empties input. It serves for comparison and
        // is not dereferenced, as the bitmap may be gone by then.
        const CCA_Dib* before = input.get();
        std::unique_ptr<CCA_Dib> out = quire::AdjustDib(std::move(input));
        ASSERT_NE(out, nullptr) << c.script;
        EXPECT_EQ(out.get() != before, c.replaced) << c.script;
        if (c.replaced) {
            EXPECT_EQ(out->GetWidth(), 200);
            EXPECT_EQ(out->GetHeight(), 100);
        }
    }
    EXPECT_EQ(quire::AdjustDib(nullptr), nullptr);
}

TEST_F(Adjusting, WithoutAnEngineGivesTheImageBack) {
    // InstallScripted is not called, so there is no library to load and AdjustDib has to hand back
    // the bitmap it was given.
    std::unique_ptr<CCA_Dib> input = PageImage();
    const CCA_Dib* before = input.get();
    EXPECT_EQ(quire::AdjustDib(std::move(input)).get(), before);
    EXPECT_TRUE(context_.Logged("qvsdc init fail"));
}

TEST(EngineImages, MapFormatsBothWaysAndRefuseRecordsThatDoNotHoldTogether) {
    // The same record is filled repeatedly, so each conversion has to replace what the one before
    // it left.
    quire::EngineImageBuffer record;
    EXPECT_EQ(quire::image_from_dib(PageImage(CA_DIB_BGRX32).get(), &record), 0);
    // A 32-bit picture shares the BGR code with a 24-bit one; bitsPerPixel is what tells them
    // apart.
    EXPECT_EQ(record.image.format, QVENGINE_BGR);
    EXPECT_EQ(record.image.bitsPerPixel, 32);
    EXPECT_EQ(quire::image_from_dib(PageImage(CA_DIB_1BPP_PALETTE).get(), &record), 0);
    EXPECT_EQ(record.image.format, QVENGINE_BIT1);
    EXPECT_EQ(record.image.paletteCount, 2);
    EXPECT_EQ(quire::image_from_dib(nullptr, &record), -1);

    std::unique_ptr<CCA_Dib> back;
    std::vector<uint8_t> pixels(300 * 10, 0x40);
    // The braces zero the fields that are not set below, among them the palette's.
    EngineImage image{};
    image.format = QVENGINE_BGR;
    image.bitsPerPixel = 24;
    image.width = 100;
    image.height = 10;
    // 100 pixels of 3 bytes make a row of 300, and 10 rows make the 3000 bytes claimed.
    image.stride = 300;
    image.pixels = pixels.data();
    image.byteCount = 3000;
    EXPECT_EQ(quire::dib_from_image(back, &image), 0);
    EXPECT_EQ(back->GetFormat(), CA_DIB_BGR24);
    // This is the last pixel, so it also shows that the final row was read in full. The alpha byte
    // is filled in as 0xFF, as the source has none.
    EXPECT_EQ(back->GetPixel(99, 9), 0xFF404040u);
    image.bitsPerPixel = 32;  // rows of four bytes would be read as three
    EXPECT_EQ(quire::dib_from_image(back, &image), -1);
    image.bitsPerPixel = 24;
    // Ten rows of 300 bytes need 3000, so one byte less must already be refused.
    image.byteCount = 2999;  // claims more rows than it holds
    EXPECT_EQ(quire::dib_from_image(back, &image), -1);
    image.byteCount = 3000;
    image.format = QVENGINE_PALETTE8;
    EXPECT_EQ(quire::dib_from_image(back, &image), -1);
    // A failed conversion also clears the output: the bitmap from the first, successful call is
    // gone.
    EXPECT_EQ(back, nullptr);
}

using Vectorising = EngineTest;

TEST_F(Vectorising, KeepsStampsPicturesAndLineArtWithTheirKindsAndEveryEngineCode) {
    InstallScripted();
    struct Case {
        const char* script;
        int result;
        size_t regions;
    };
    // The first row has six regions, of which three are kept. A DibSDC result of 1 counts as a
    // failure here and is passed on, while AdjustDib accepts positive results. "fail GetRegion 1
    // -7" hits the second region, and the first, already fetched, is dropped too: an error leaves
    // the output empty.
    const Case cases[] = {
        {"region 1 0 0 50 50 4\nregion 2 0 0 10 10 4\nregion 3 50 0 100 50 5\n"
         "region 4 0 50 200 60 6\nregion 0 0 0 5 5 4\nregion 5 0 0 5 5 4\n",
         0, 3},
        {"result DibSDC 1\nregion 1 0 0 50 50 4\n", 1, 0},
        {"result GetRegionCount -2\nregion 1 0 0 50 50 4\n", -2, 0},
        {"fail GetRegion 1 -7\nregion 1 0 0 50 50 4\nregion 1 0 0 50 50 4\n", -7, 0},
        {"region 1 0 0 50 50 7\n", -1, 0},  // a picture of no format
    };
    std::unique_ptr<CCA_Dib> page = PageImage();
    for (const Case& c : cases) {
        quire::CloseQVSDC();
        Script(c.script);
        ASSERT_TRUE(quire::OpenQVSDC());
        quire::ImageRegion whole;
        whole.matrix = CCA_Matrix(0.5f, 0, 0, 0.25f, 0, 0);
        // The region does not own this bitmap, so page has to outlive it.
        whole.borrowed = page.get();
        std::vector<quire::ImageRegion> out;
        EXPECT_EQ(quire::ConvertImageWidthQVSDC(&whole, &out), c.result) << c.script;
        EXPECT_EQ(out.size(), c.regions) << c.script;
        if (c.regions == 3) {
            EXPECT_EQ(out[0].kind, 3);
            EXPECT_EQ(out[1].kind, 6);
            EXPECT_EQ(out[2].kind, 0);
            // This is the engine's region 4, pixels 0 to 200 by 50 to 60. The matrix halves x and
            // quarters y, giving 0 to 100 by 12.5 to 15. Its kind comes back as 0, so the engine's
            // numbers are not the library's.
            EXPECT_EQ(out[2].box, CCA_GRect(0, 12.5f, 100, 15));
            EXPECT_EQ(out[2].image->GetFormat(), CA_DIB_1BPP_PALETTE);
        }
    }
}

TEST_F(Vectorising, LeavesOutARegionOverATableAndPlacesTheOthers) {
    InstallScripted();
    // Two regions; a table's outline covers the first.
    Script("region 1 0 0 40 40 4\nregion 3 100 0 180 80 4\n",
           "table 1 1 0 0 40 40\ncell 2 2 38 38\n");
    std::unique_ptr<CCA_Dib> image = PageImage();
    // The box is 200 x 100 mm for 200 x 100 pixels, moved by (10, 20). Pixels 100 to 180 by 0 to
    // 80 therefore land at 110 to 190 by 20 to 100.
    const CCA_GRect box(10, 20, 210, 120);  // a millimetre a pixel
    IG_Page* page = document_->InsertPage(-1, 220, 140);
    ASSERT_NE(page->InsertLayer(0), nullptr);
    auto options = QVJsonFactory::ParseJsonString(R"({"Table": "Path"})");
    // The tables are handled first, yet their layer ends up above the pictures: these go to layer
    // 0, made by the test, and the table layer is number 1.
    ASSERT_TRUE(quire::RecognizeTable(document_, &box, image.get(), options, nullptr));
    ASSERT_TRUE(quire::StandardDocVetorizeHandleImage(document_, &box, image.get(), options));
    IG_Layer* pictures = page->Layer(0);
    EXPECT_EQ(pictures->Name(), "StandardDocVectorizeCompression");
    ASSERT_EQ(pictures->PageObjectCount(), 1);
    EXPECT_EQ(pictures->PageObject(0)->Boundary(), CCA_GRect(110, 20, 190, 100));
    EXPECT_EQ(page->Layer(1)->Name(), "table");
}

TEST_F(Vectorising, WithoutAnEngineOrAnImageIsRefused) {
    std::unique_ptr<CCA_Dib> image = PageImage();
    const CCA_GRect box(0, 0, 200, 100);
    document_->InsertPage(-1, 200, 100);
    EXPECT_FALSE(quire::StandardDocVetorizeHandleImage(document_, &box, image.get(), nullptr));
    // With the engine in place, the null image is what remains to be refused.
    InstallScripted();
    Script("");
    EXPECT_FALSE(quire::StandardDocVetorizeHandleImage(document_, &box, nullptr, nullptr));
}

using Tables = EngineTest;

TEST_F(Tables, EachFailureOfDetectionClosesTheEngine) {
    InstallScripted();
    std::unique_ptr<CCA_Dib> image = PageImage();
    const CCA_GRect box(0, 0, 200, 100);
    document_->InsertPage(-1, 200, 100)->InsertLayer(0);
    // A positive answer from GetTableCount is a failure as well, not a number of tables.
    for (const char* script : {"result DetectTable -3\n", "result GetTableCount 2\n"}) {
        Script("", script);
        EXPECT_FALSE(quire::RecognizeTable(document_, &box, image.get(), nullptr, nullptr));
        // The three calls must stand together in this order: the results are cleared while the
        // session is open, and UnInit comes last.
        EXPECT_NE(Log("table").find("Clear\nClose\nUnInit\n"), std::string::npos) << script;
        EXPECT_EQ(quire::QvtableEngine().session, nullptr);
        // The log is removed so that the next script is judged by its own calls and not by the
        // ones recorded here.
        std::filesystem::remove(modules_ + "table.log");
    }
    Script("", "");  // no tables: true and no layer
    EXPECT_TRUE(quire::RecognizeTable(document_, &box, image.get(), nullptr, nullptr));
    // The one layer is the one the test inserted.
    EXPECT_EQ(document_->LoadPage(0)->LayerCount(), 1);
}

TEST_F(Tables, OutlineEveryNonEmptyCellStrokedInBlack) {
    InstallScripted();
    // The second cell is empty; the first table touches the image's left edge; the second
    // table cannot be fetched.
    Script("",
           "fail GetTable 1 -9\ntable 1 3 0 0 100 20\ncell 0 0 30 20\ncell 40 0 40 20\n"
           "cell 60 0 100 20\ntable 1 1 0 50 10 60\ncell 0 50 10 60\n");
    std::unique_ptr<CCA_Dib> image = PageImage();
    const CCA_GRect box(5, 5, 105, 55);  // half a millimetre a pixel
    IG_Page* page = document_->InsertPage(-1, 120, 70);
    page->InsertLayer(0);
    auto options = QVJsonFactory::ParseJsonString(R"({"Table": "Path"})");
    // A table that cannot be fetched is logged and skipped; the call still succeeds with the other
    // one.
    ASSERT_TRUE(quire::RecognizeTable(document_, &box, image.get(), options, nullptr));
    EXPECT_TRUE(context_.Logged("table is null, table index:1, count:2"));
    IG_Layer* table = page->Layer(1);
    ASSERT_EQ(table->Name(), "table");
    // Three cells are scripted, and the one from 40 to 40 has no width, so two paths remain.
    ASSERT_EQ(table->PageObjectCount(), 2);
    auto* path = static_cast<IG_PathObject*>(table->PageObject(1));
    EXPECT_TRUE(path->IsStroke());
    EXPECT_FALSE(path->IsFill());
    // The second path is the cell from 60 to 100 by 0 to 20 pixels. At 0.5 mm each, from the box's
    // corner at (5, 5), it spans 35 to 55 mm and ends 15 mm down.
    const CCA_GRect b = path->Boundary();
    EXPECT_NEAR(b.left, 35, 0.5f);
    EXPECT_NEAR(b.right, 55, 0.5f);
    EXPECT_NEAR(b.bottom, 15, 0.5f);
    // The test takes ownership of the colour object and frees it.
    std::unique_ptr<IG_Color> stroke(path->StrokeColor());
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->ColorValue(), 0x000000u);
}

TEST_F(Tables, TablePicturesEraseTheRecognisedTextOfTheirCellsOnACopy) {
    InstallScripted();
    Script("", "table 1 2 10 10 110 50\ncell 10 10 60 50\ncell 60 10 110 50\n");
    // On an all-black picture each erased pixel stands out as white.
    auto image = CCA_Dib::CreateFilled(200, 100, CA_DIB_BGR24, 0x00);  // all ink
    JsonOCRResult ocr(
        R"({"Lines": [{"Text": "ab", "Chars": [[20, 20, 30, 40], [30, 20, 40, 40]]}]})");
    const CCA_GRect box(0, 0, 200, 100);
    IG_Page* page = document_->InsertPage(-1, 200, 100);
    page->InsertLayer(0);
    auto options = QVJsonFactory::ParseJsonString(R"({"Table": "Image"})");
    ASSERT_TRUE(quire::RecognizeTable(document_, &box, image.get(), options, &ocr));
    // Pixel (25, 30) lies inside the first character's box, so erasing in place would have turned
    // it white.
    EXPECT_EQ(image->GetPixel(25, 30), 0xFF000000u);  // the caller's image keeps its ink
    IG_Layer* table = page->Layer(1);
    ASSERT_EQ(table->PageObjectCount(), 1);
    // The table spans 10 to 110 by 10 to 50 and its picture takes 5 pixels more on each side.
    EXPECT_EQ(table->PageObject(0)->Boundary(), CCA_GRect(5, 5, 115, 55));

    const CCA_Rect grown(10, 10, 110, 50);
    const std::vector<CCA_Rect> cells = {{10, 10, 60, 50}, {60, 10, 110, 50}};
    // Called directly, because its result exposes the bitmap whose pixels are checked below.
    quire::ImageRegion picture =
        quire::RecognizeCellLines(image.get(), CCA_Matrix(), &grown, &cells, &ocr);
    EXPECT_EQ(grown, CCA_Rect(10, 10, 110, 50));
    // The cut-out begins at (5, 5) of the page image, so 5 is taken off each coordinate.
    EXPECT_EQ(picture.image->GetPixel(25 - 5, 30 - 5), 0xFFFFFFFFu);  // erased in the copy
    EXPECT_EQ(picture.image->GetPixel(80 - 5, 30 - 5), 0xFF000000u);  // no line there
    const CCA_Rect atEdge(0, 0, 198, 99);  // grown by 5 it would leave the image
    picture = quire::RecognizeCellLines(image.get(), CCA_Matrix(), &atEdge, &cells, &ocr);
    // The margin is clipped to the image: 198 + 5 stops at 200 and 99 + 5 at 100, while the left
    // and top stay at 0.
    EXPECT_EQ(picture.image->GetWidth(), 200);
    EXPECT_EQ(picture.image->GetHeight(), 100);
}

struct EraseCase {
    CA_DibFormat format;
    CCA_Rect rect;
    CCA_Rect erased;  // what must turn white
};

class Erasing : public ::testing::TestWithParam<EraseCase> {};

TEST_P(Erasing, PaintsWhiteInsideTheBitmapOnly) {
    const EraseCase& c = GetParam();
    auto dib = CCA_Dib::Create(20, 10, c.format);  // all black (index 0 for palettes)
    // White sits at index 1, not at the highest index, so the eraser has to find it in the
    // palette; writing 0xFF bytes would not select it.
    if (c.format == CA_DIB_8BPP_PALETTE) {
        const uint32_t palette[] = {0xFF000000, 0xFFFFFFFF, 0xFF808080};
        dib->SetPalette(palette, 3);
    }
    quire::EraseDibRect(dib.get(), &c.rect);
    // Every pixel is checked, so paint outside the rectangle is caught as well as gaps inside it.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // The right and bottom edges are not part of the rectangle: {2, 1, 5, 3} covers
            // columns 2 to 4 and rows 1 and 2.
            const bool inside = x >= c.erased.left && x < c.erased.right && y >= c.erased.top &&
                                y < c.erased.bottom;
            // The mask drops alpha, which differs between the formats.
            ASSERT_EQ(dib->GetPixel(x, y) & 0xFFFFFF, inside ? 0xFFFFFFu : 0u)
                << "at " << x << "," << y;
        }
}

// At one bit a pixel, {3, 2, 13, 4} begins inside the first byte of a row and ends inside the
// second, so the neighbouring bits of both must survive. A rectangle wholly outside, such as {30,
// 0, 40, 5}, leaves the bitmap black.
INSTANTIATE_TEST_SUITE_P(
    Cases, Erasing,
    ::testing::Values(EraseCase{CA_DIB_BGR24, {2, 1, 5, 3}, {2, 1, 5, 3}},
                      EraseCase{CA_DIB_BGR24, {5, 3, 2, 1}, {2, 1, 5, 3}},  // reversed
                      EraseCase{CA_DIB_BGRA32, {-4, -4, 3, 2}, {0, 0, 3, 2}},
                      EraseCase{CA_DIB_BGR24, {15, 8, 90, 90}, {15, 8, 20, 10}},
                      EraseCase{CA_DIB_BGR24, {30, 0, 40, 5}, {0, 0, 0, 0}},
                      // one bit a pixel: to the pixel, inside the rows, white from the palette
                      EraseCase{CA_DIB_1BPP_PALETTE, {3, 2, 13, 4}, {3, 2, 13, 4}},
                      EraseCase{CA_DIB_1BPP_PALETTE, {17, 0, 400, 400}, {17, 0, 20, 10}},
                      EraseCase{CA_DIB_8BPP_PALETTE, {1, 1, 4, 4}, {1, 1, 4, 4}}));

}  // namespace
}  // namespace quire_test
