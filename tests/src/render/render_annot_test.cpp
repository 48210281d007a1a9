// Annotations reach the render: a watermark's picture shows where its appearance stands, and
// a temporary hide keeps it off the screen.
#include <gtest/gtest.h>

#include <memory>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_convert.h"
#include "quire/render.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire_test::LibraryTest;

class RenderAnnotTest : public LibraryTest {
protected:
    // The bitmap comes back as a raw pointer that the caller owns, so it is wrapped at once.
    // `contents` is the one setting that varies; size, rotation and mode stay fixed so that two
    // renders can be compared pixel by pixel.
    std::unique_ptr<CCA_Dib> Render(quire::OFDPage* page, uint32_t contents) {
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, page, 96, 1.0f, 0, static_cast<IQVApiRender::RenderContents>(contents),
            IQVApiRender::kFlagNone, IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    }
};

TEST_F(RenderAnnotTest, AWatermarkAnnotationShows) {
    QUIRE_REQUIRE_CORPUS();
    std::unique_ptr<quire::OFDPackage> package(quire::OpenFromFile(
        &context_, CA_UTF8ToWide(quire_test::CorpusDir() + "/layout-AddWatermarkAnnot.ofd"),
        nullptr));
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    // The page is held as a plain pointer beside the package, which has to stay alive until the
    // last render.
    auto* page = static_cast<quire::OFDPage*>(document->LoadPage(0));
    ASSERT_NE(page, nullptr);
    // The picture fills (50, 50)-(90, 80) mm; its middle at 96 DPI.
    const int x = static_cast<int>(70 / 25.4 * 96), y = static_cast<int>(65 / 25.4 * 96);
    // The page's own content alone is the baseline: the two renders differ only in the contents
    // asked for.
    auto plain = Render(page, IQVApiRender::kContentPage);
    auto marked = Render(page, IQVApiRender::kContentAll);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(marked, nullptr);
    // The point works out as 70 / 25.4 * 96 = 264 and 65 / 25.4 * 96 = 245 after truncation.
    EXPECT_NE(plain->GetPixel(x, y), marked->GetPixel(x, y));
    // Pixel (5, 5) lies about 1.3 mm from the corner, far outside the picture, so the annotation
    // must not change it.
    EXPECT_EQ(plain->GetPixel(5, 5), marked->GetPixel(5, 5));

    ASSERT_EQ(page->AnnotCount(), 1);
    // The annotation has already been drawn once by now, so the next render also shows that hiding
    // takes effect on a page rendered before.
    page->Annot(0)->SetVisible(false, true);
    auto hidden = Render(page, IQVApiRender::kContentAll);
    EXPECT_EQ(plain->GetPixel(x, y), hidden->GetPixel(x, y));
}

}  // namespace
