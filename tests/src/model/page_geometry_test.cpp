// Page geometry: sizes, crop box, the display matrix, and the layer names.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/layer.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire_test::LibraryTest;

// Each test starts from its own new package with one empty document. package_ owns everything;
// document_ is a borrowed pointer that is never deleted here and is only good while package_
// lives.
class PageGeometryTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        package_ = Create(quire_test::TempDir() + "/geometry.ofd");
        document_ = package_->AddDocument(-1);
        ASSERT_NE(document_, nullptr);
    }
    IG_Page* NewPage(float width, float height) { return document_->InsertPage(-1, width, height); }

    std::unique_ptr<quire::OFDPackage> package_;
    IG_Document* document_ = nullptr;
};

// Compares in the order a, b, c, d, e, f with an absolute tolerance of 1e-4, so a failure names
// the coefficient by its index: 4 and 5 are the shift.
void ExpectMatrix(const CCA_Matrix& m, std::array<float, 6> expected) {
    const float got[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-4) << "coefficient " << i;
}

TEST_F(PageGeometryTest, DisplayMatrixMapsThePageIntoTheDeviceRectangle) {
    IG_Page* page = NewPage(200, 150);
    ASSERT_NE(page, nullptr);
    // 800 / 200 and 600 / 150 both give a scale of 4, with no shift because the device rectangle
    // starts at 0, 0.
    ExpectMatrix(page->DisplayMatrix(0, 0, 800, 600, 0), {4, 0, 0, 4, 0, 0});
    struct Case {
        int page_rotation, rotate;
        float ox, oy;  // where the page origin lands
    };
    // The page's own rotation and the requested one add up: 90 + 270 is a full turn, so the origin
    // stays at 0, 0. For -90 the origin is at 0, 0 because the matrix collapses; counted as 270 it
    // would be at 0, 600. INT_MAX - 217 leaves 270 when divided by 360, and 270 + 270 leaves 180.
    for (const Case& c : {Case{0, 90, 800, 0}, Case{0, 180, 800, 600}, Case{0, 270, 0, 600},
                          Case{90, 270, 0, 0}, Case{0, 360, 0, 0}, Case{0, -90, 0, 0},
                          // The two turns add up past INT_MAX: a half turn.
                          Case{270, INT_MAX - 217, 800, 600}}) {
        SCOPED_TRACE(testing::Message() << c.page_rotation << " + " << c.rotate);
        ASSERT_TRUE(page->SetRotate(c.page_rotation));
        const CCA_Matrix m = page->DisplayMatrix(0, 0, 800, 600, c.rotate);
        const CCA_GPoint origin = m.Transform(CCA_GPoint(0, 0));
        EXPECT_NEAR(origin.x, c.ox, 1e-3);
        EXPECT_NEAR(origin.y, c.oy, 1e-3);
    }
    // The last case left the page at 270 degrees, and a quarter turn moves the scale out of
    // coefficient a, so the checks below need the rotation back at 0.
    ASSERT_TRUE(page->SetRotate(0));
    // A device rectangle whose far edge lies past INT_MAX still has its scale.
    EXPECT_NEAR(page->DisplayMatrix(INT_MAX - 100, 0, 800, 600, 0).a, 4, 1e-4);
    // Not a quarter turn (a negative turn included): everything lands on the device origin.
    ExpectMatrix(page->DisplayMatrix(0, 0, 800, 600, 45), {0, 0, 0, 0, 0, 0});
}

TEST_F(PageGeometryTest, DisplayMatrixShiftsByTheCropBox) {
    IG_Page* page = NewPage(200, 150);
    auto* model = static_cast<quire::OFDPage*>(page)->GetOFDPage();
    // The application box says what the page shows, not what the picture holds.
    model->SetPageArea(1, CCA_GRect(12, 22, 100, 60));
    EXPECT_EQ(page->CropBox(), CCA_GRect(0, 0, 200, 150));
    // Rectangles are left, top, right, bottom, so this box is 110 - 10 = 100 wide and 70 - 20 = 50
    // high. PageSize still reports the full page.
    model->SetPageArea(4, CCA_GRect(10, 20, 110, 70));  // the crop box
    EXPECT_EQ(page->CropBox(), CCA_GRect(10, 20, 110, 70));
    EXPECT_EQ(page->CroppedSize(), CCA_GSize(100, 50));
    EXPECT_EQ(page->PageSize(), CCA_GSize(200, 150));
    // The scale comes from the cropped size: 400 / 100 = 4 and 200 / 50 = 4. The far corner shows
    // it, as 110 * 4 - 40 = 400; the full page width would give a scale of 2.
    const CCA_Matrix m = page->DisplayMatrix(0, 0, 400, 200, 0);
    const CCA_GPoint corner = m.Transform(CCA_GPoint(10, 20));
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    const CCA_GPoint far = m.Transform(CCA_GPoint(110, 70));
    EXPECT_NEAR(far.x, 400, 1e-3);
    EXPECT_NEAR(far.y, 200, 1e-3);
}

TEST_F(PageGeometryTest, LayerNamesFallBackToTheirTypeWithoutRepeats) {
    IG_Page* page = NewPage(210, 297);
    ASSERT_NE(page->InsertLayer(-1), nullptr);
    ASSERT_NE(page->InsertLayer(-1), nullptr);
    EXPECT_EQ(page->Layers().Snapshot(), std::vector<CCA_String>{"Body"});
    IG_Layer* named = page->InsertLayer(-1);
    ASSERT_TRUE(named->SetName("Body"));
    // Inserted in front of the others, so it is layer 0 and its name comes first in the list.
    IG_Layer* back = page->InsertLayer(0);
    ASSERT_TRUE(back->SetOrder(IG_Layer::Background));
    EXPECT_EQ(page->Layers().Snapshot(), (std::vector<CCA_String>{"Background", "Body"}));

    // "Body" hides every body layer and the layer named "Body"; the background stays.
    ASSERT_TRUE(named->SetOrder(IG_Layer::Foreground));
    page->SetLayerDisplay("Body", false);
    for (int i = 0; i < page->LayerCount(); ++i) {
        auto* layer = static_cast<quire::OFDLayer*>(page->Layer(i))->GetOFDLayer();
        EXPECT_EQ(layer->GetDisplay(), i == 0 ? 1 : 0) << "layer " << i;
    }
}

TEST_F(PageGeometryTest, TheCorpusPagesKeepTheirTemplatesAndSizes) {
    QUIRE_REQUIRE_CORPUS();
    auto package = Open(quire_test::CorpusDir() + "/layout-fptpl.ofd");
    ASSERT_NE(package, nullptr);
    IG_Page* page = package->LoadDocument(0, -1)->LoadPage(0);
    ASSERT_TRUE(page->LoadSuccessed());
    EXPECT_GT(page->Width(), 0);
    EXPECT_GT(page->Height(), 0);
    EXPECT_EQ(page->PageSize(), CCA_GSize(page->Width(), page->Height()));
    for (int i = 0; i < page->TemplatePageCount(); ++i)
        EXPECT_NE(page->TemplatePageID(i), 0u);
    // An index one past the end gives 0, which is why no real template may have the ID 0.
    EXPECT_EQ(page->TemplatePageID(page->TemplatePageCount()), 0u);
}

}  // namespace
