// The seal pass: each stamp of a signature shows its seal picture, read from the signed
// value, at the stamp's place and size, cut to its clip; values that cannot be read draw
// nothing, and the pictures the document's seal kit keeps go with their signature.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/seal/stampery.h"
#include "quire/render.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/ses_builder.h"

namespace ses = quire_test::ses;

namespace {

// One millimetre is about 2.83 pixels here, so a sample 1 mm from an edge of the stamp is at least
// two pixels clear of it and does not depend on how the edge is smoothed.
constexpr int kDpi = 72;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A page of 100 by 100 mm with one signature whose stamp has that boundary (and clip).
std::string SealedPackage(const std::string& signed_value, const std::string& stamp_attrs) {
    // Each call writes a new file, so a package that is still open never has its file replaced by
    // the next case.
    static int counter = 0;
    const std::string path =
        quire_test::TempDir() + "/sealed-" + std::to_string(counter++) + ".ofd";
    std::string entry = quire_test::kEntryPart;
    // The entry part has to contain this closing tag; if find came back empty, insert would throw
    // std::out_of_range.
    entry.insert(entry.find("</ofd:DocBody>"),
                 "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>");
    // PageRef 1 must match the ID of the only page below, since that is what ties the stamp to it.
    // Empty attributes give a signature without a stamp.
    const std::string stamp =
        stamp_attrs.empty() ? "" : "<ofd:StampAnnot ID=\"7\" PageRef=\"1\" " + stamp_attrs + "/>";
    // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has a
    // result. The path is returned even if the write failed.
    EXPECT_TRUE(quire_test::WriteZip(
        path,
        {{"OFD.xml", entry},
         {"Doc_0/Document.xml",
          "<?xml version=\"1.0\"?><ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
          "<ofd:CommonData><ofd:MaxUnitID>10</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>"
          "0 0 100 100</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>"
          "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages></ofd:Document>"},
         {"Doc_0/Pages/Page_0/Content.xml",
          "<?xml version=\"1.0\"?><ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"/>"},
         {"Doc_0/Signs/Signatures.xml",
          "<?xml version=\"1.0\"?><ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
          "<ofd:Signature ID=\"s1\" BaseLoc=\"Sign_0/Signature.xml\"/></ofd:Signatures>"},
         {"Doc_0/Signs/Sign_0/Signature.xml",
          "<?xml version=\"1.0\"?><ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\">"
          "<ofd:SignedInfo><ofd:Provider ProviderName=\"p\"/><ofd:References>"
          "<ofd:Reference FileRef=\"/OFD.xml\"><ofd:CheckValue>AA==</ofd:CheckValue>"
          "</ofd:Reference></ofd:References>" +
              stamp + "</ofd:SignedInfo><ofd:SignedValue>SignedValue.dat</ofd:SignedValue>" +
              "</ofd:Signature>"},
         {"Doc_0/Signs/Sign_0/SignedValue.dat", signed_value}}));
    return path;
}

// Pixel of a point in millimetres.
uint32_t At(const CCA_Dib& dib, double x_mm, double y_mm) {
    // Truncates to the pixel that holds the point: 40 mm is 113.39, so pixel 113.
    return dib.GetPixel(static_cast<int>(x_mm * kDpi / 25.4), static_cast<int>(y_mm * kDpi / 25.4));
}

// Leaves some room for scaling and for a seal that is itself a rendered page, where the red need
// not come out exact. White fails on its green and blue.
bool IsRed(uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 60 && (argb & 0xFF) < 60;
}

// FirstPage returns a pointer the package keeps, so a test holds the package in a local for as
// long as it uses the page. Render hands over a bitmap the caller owns.
class SealPass : public quire_test::LibraryTest {
protected:
    void TearDown() override {
        // The thread count is set outside the fixture's objects and would otherwise carry over
        // into the next test.
        quire::SetRenderThreads(0);
        quire_test::LibraryTest::TearDown();
    }
    // The contents are taken as an integer so that callers can mask bits out of kContentAll; the
    // result is cast back to the enum for the call.
    std::unique_ptr<CCA_Dib> Render(quire::OFDPage* page,
                                    uint32_t contents = IQVApiRender::kContentAll) {
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, page, kDpi, 1.0f, 0, static_cast<IQVApiRender::RenderContents>(contents),
            IQVApiRender::kFlagNone, IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    }
    // Null when the package, the document or the page is missing, or when the page is of another
    // type, so one ASSERT_NE in the test covers every step.
    quire::OFDPage* FirstPage(quire::OFDPackage* package) {
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        return document ? dynamic_cast<quire::OFDPage*>(document->LoadPage(0)) : nullptr;
    }
};

TEST_F(SealPass, DrawsTheSealPictureIntoTheStampBoxCutToItsClip) {
    const std::string red = ses::SolidPng(16, 16, 0xFFFF0000);
    struct Case {
        const char* name;
        std::string value;
        std::string stamp;
        double inside_x, outside_x;  // at y = 40 mm: red there, white there
    };
    // The box spans 20..60 mm both ways. The clip is measured from the corner of the box, so "0 0
    // 8 40" leaves 20..28 mm: 24 is red, and 35 is white although it lies in the box.
    const Case cases[] = {
        {"current layout", ses::SignatureV4(ses::Picture("PNG", red)), "Boundary=\"20 20 40 40\"",
         40, 65},
        {"older layout", ses::SignatureV1(ses::Picture("PNG", red)), "Boundary=\"20 20 40 40\"", 40,
         15},
        {"ofd seal",
         ses::SignatureV4(ses::Picture("OFD", ses::OfdSealPackage(ses::RedSquarePage()))),
         "Boundary=\"20 20 40 40\"", 40, 65},
        // The left fifth of the seal shows; the rest of the box stays blank.
        {"clipped", ses::SignatureV4(ses::Picture("PNG", red)),
         "Boundary=\"20 20 40 40\" Clip=\"0 0 8 40\"", 24, 35},
    };
    // With one thread the seal is decoded as it is drawn, with more beside the page.
    for (int threads : {1, 4})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            quire::SetRenderThreads(threads);
            // A fresh package for each case and thread count, so no picture decoded in an earlier
            // run can be reused.
            auto package = Open(SealedPackage(c.value, c.stamp));
            quire::OFDPage* page = FirstPage(package.get());
            ASSERT_NE(page, nullptr);
            std::unique_ptr<CCA_Dib> dib = Render(page);
            ASSERT_NE(dib, nullptr);
            EXPECT_TRUE(IsRed(At(*dib, c.inside_x, 40))) << std::hex << At(*dib, c.inside_x, 40);
            // Just inside the top-left corner, which the clipped case shows too. Together with the
            // samples at 19 and 61 mm below, this pins the picture to its box and not merely to
            // the middle of the page.
            EXPECT_TRUE(IsRed(At(*dib, 21, 21)));
            EXPECT_EQ(At(*dib, c.outside_x, 40), kWhite);
            EXPECT_EQ(At(*dib, 19, 40), kWhite);
            EXPECT_EQ(At(*dib, 40, 61), kWhite);
            // Without the seal pass nothing of it shows.
            std::unique_ptr<CCA_Dib> bare =
                Render(page, IQVApiRender::kContentAll & ~IQVApiRender::kContentSeals);
            // Shows that the red above came from the seal and not from the page.
            EXPECT_EQ(At(*bare, c.inside_x, 40), kWhite);
        }
}

TEST_F(SealPass, ASignedValueThatCannotBeReadDrawsNothingAndSaysSo) {
    const std::string red = ses::SolidPng(16, 16, 0xFFFF0000);
    const std::string good = ses::SignatureV4(ses::Picture("PNG", red));
    struct Case {
        const char* name;
        std::string value;
    };
    // The cases fail at different depths: the first two in the signed value itself, the last two
    // only at the picture. "GIF" is declared over PNG bytes, and 40 bytes of a PNG end just after
    // its 33 bytes of signature and header chunk, before any image data.
    const Case cases[] = {
        {"cut", good.substr(0, good.size() - 20)},
        {"not a seal signature", "SignedValue"},
        {"picture kind lies", ses::SignatureV4(ses::Picture("GIF", red))},
        {"picture damaged", ses::SignatureV4(ses::Picture("PNG", red.substr(0, 40)))},
    };
    for (int threads : {1, 4})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
            quire::SetRenderThreads(threads);
            // Cleared before the package is opened, so the line count below covers this case
            // alone.
            context_.Clear();
            auto package = Open(SealedPackage(c.value, "Boundary=\"20 20 40 40\""));
            quire::OFDPage* page = FirstPage(package.get());
            ASSERT_NE(page, nullptr);
            // The second render must be as blank as the first and must not log again, so the
            // failure has to be remembered with the value.
            for (int pass = 0; pass < 2; ++pass) {
                std::unique_ptr<CCA_Dib> dib = Render(page);
                ASSERT_NE(dib, nullptr);
                // Near the left edge, in the middle and near the right edge of the box, so a
                // partly drawn picture would show as well.
                for (double x : {21.0, 40.0, 59.0})
                    EXPECT_EQ(At(*dib, x, 40), kWhite);
            }
            int lines = 0;
            for (const auto& line : context_.LogLines())
                if (line.text.find("seal: Doc_0/Signs/Sign_0/Signature.xml: not drawn") == 0)
                    ++lines;
            EXPECT_EQ(lines, 1);  // once per value, not once per render
        }
}

TEST_F(SealPass, TheCachedPictureGoesWithItsSignature) {
    auto package =
        Open(SealedPackage(ses::SignatureV4(ses::Picture("PNG", ses::SolidPng(4, 4, 0xFFFF0000))),
                           "Boundary=\"20 20 40 40\""));
    quire::OFDPage* page = FirstPage(package.get());
    ASSERT_NE(page, nullptr);
    // Loading document 0 again has to give the object the page belongs to, because the cache
    // examined below is the one that rendering this page fills.
    auto* document = static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
    // The render comes first because it is what puts the picture in the cache; the count of 1
    // below depends on it.
    ASSERT_NE(Render(page), nullptr);
    ASSERT_NE(document->Stampery(), nullptr);
    EXPECT_EQ(document->Stampery()->CachedSealCount(), 1u);
    document->RemoveSignature(0);
    EXPECT_EQ(document->Stampery()->CachedSealCount(), 0u);
    // The page pointer from before the removal is used on purpose: a page that is already loaded
    // must stop showing the stamp too.
    std::unique_ptr<CCA_Dib> dib = Render(page);
    EXPECT_EQ(At(*dib, 40, 40), kWhite);
}

// Pixels that differ between the page drawn with and without its seals, and how many of them
// fall outside box (millimetres, with a pixel of slack).
struct SealInk {
    int inside = 0;
    int outside = 0;
};
// Both bitmaps must have the same size, as the loops run over the first one only. Comparing two
// renders leaves out the page's own content, whatever its colours.
SealInk CompareSeals(const CCA_Dib& with, const CCA_Dib& without, const CCA_GRect& box) {
    SealInk ink;
    const double k = kDpi / 25.4;
    for (int y = 0; y < with.GetHeight(); ++y) {
        for (int x = 0; x < with.GetWidth(); ++x) {
            if (with.GetPixel(x, y) == without.GetPixel(x, y)) continue;
            // A box from 50 to 90 mm spans 141.7 to 255.1 pixels, so with the slack columns 141 to
            // 256 count as inside.
            const bool in = x + 1 >= box.left * k && x - 1 <= box.right * k &&
                            y + 1 >= box.top * k && y - 1 <= box.bottom * k;
            ++(in ? ink.inside : ink.outside);
        }
    }
    return ink;
}

TEST_F(SealPass, CorpusSealsShowAtEachStampsPlaceAndSize) {
    QUIRE_REQUIRE_CORPUS();
    struct Case {
        const char* file;
        int page;
        CCA_GRect visible;  // page millimetres; empty: no seal
    };
    // Pages count from 0, so 0, 2 and 4 are the first, middle and last of the five. Each strip is
    // 8 mm wide and 40 mm high, a fifth of a 40 mm square seal.
    const Case cases[] = {
        {"reader-SESV4SignDoc.ofd", 0, CCA_GRect(50, 50, 90, 90)},
        // Five stamps, each showing its fifth of the seal at the right edge of its page.
        {"converter-V4RideRight.ofd", 0, CCA_GRect(202, 40, 210, 80)},
        {"converter-V4RideRight.ofd", 2, CCA_GRect(202, 40, 210, 80)},
        {"converter-V4RideRight.ofd", 4, CCA_GRect(202, 40, 210, 80)},
        {"sign-DigitalSign.ofd", 0, CCA_GRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " page " << c.page + 1);
        auto package = Open(quire_test::CorpusDir() + "/" + c.file);
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        auto* page = dynamic_cast<quire::OFDPage*>(document->LoadPage(c.page));
        ASSERT_NE(page, nullptr);
        quire::SetRenderThreads(4);
        std::unique_ptr<CCA_Dib> with = Render(page);
        std::unique_ptr<CCA_Dib> without =
            Render(page, IQVApiRender::kContentAll & ~IQVApiRender::kContentSeals);
        ASSERT_TRUE(with && without);
        // Decoded beside the page or as it is drawn, in a fresh document each time: the same
        // pixels.
        quire::SetRenderThreads(1);
        // Opened again because the first document may already hold the decoded picture, and then
        // the single-threaded path would not be put to the test.
        auto alone = Open(quire_test::CorpusDir() + "/" + c.file);
        IG_Document* aloneDocument = alone ? alone->LoadDocument(0, -1) : nullptr;
        auto* alonePage = aloneDocument
                              ? dynamic_cast<quire::OFDPage*>(aloneDocument->LoadPage(c.page))
                              : nullptr;
        ASSERT_NE(alonePage, nullptr);
        std::unique_ptr<CCA_Dib> oneThread = Render(alonePage);
        ASSERT_NE(oneThread, nullptr);
        // Compares whole rows, stride included. Both bitmaps come from the same page, resolution
        // and layout, so their buffers have the same shape.
        EXPECT_EQ(0, std::memcmp(with->GetBuffer(), oneThread->GetBuffer(),
                                 static_cast<size_t>(with->GetStride() * with->GetHeight())));
        const SealInk ink = CompareSeals(*with, *without, c.visible);
        EXPECT_EQ(ink.outside, 0);
        // With no seal expected, a difference is wrong on either side of the box, so both counts
        // must be zero.
        if (c.visible.IsEmpty()) {
            EXPECT_EQ(ink.inside, 0);
            continue;
        }
        // A good part of the visible box carries the seal's ink.
        const double k = kDpi / 25.4;
        const double area = c.visible.Width() * k * c.visible.Height() * k;
        // A 40 by 40 mm box is about 12,856 pixels, so at least 643 must differ. The bar is low
        // because blank parts of a seal leave the page as it was.
        EXPECT_GT(ink.inside, area * 0.05) << ink.inside << " of " << area;
    }
}

}  // namespace
