// quire's own engines on Leptonica over a page image drawn here: a ruled table of six cells, a
// red seal and lines of text-like marks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/api/ig_page_object_kinds.h"
#include "src/processing/recognition.h"
#include "tests/src/processing/engine_fixture.h"

namespace quire_test {
namespace {

constexpr int kW = 1200, kH = 900;

void Fill(CCA_Dib& dib, int l, int t, int r, int b, uint32_t argb) {
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            dib.SetPixel(x, y, argb);
}

std::unique_ptr<CCA_Dib> Page() {
    auto dib = CCA_Dib::CreateFilled(kW, kH, CA_DIB_BGR24, 0xFF);
    // A table of 2 rows and 3 columns, rules 3 pixels thick.
    for (int row = 0; row <= 2; ++row)
        Fill(*dib, 100, 100 + row * 120, 703, 103 + row * 120, 0xFF000000);
    for (int col = 0; col <= 3; ++col)
        Fill(*dib, 100 + col * 200, 100, 103 + col * 200, 343, 0xFF000000);
    // A red ring where a seal would be.
    for (int y = 500; y < 700; ++y)
        for (int x = 800; x < 1000; ++x) {
            const double d = std::hypot(x - 900.0, y - 600.0);
            if (d > 80 && d < 95) dib->SetPixel(x, y, 0xFFDD2020);
        }
    // Lines of marks the size of letters.
    for (int line = 0; line < 5; ++line)
        for (int x = 100; x < 700; x += 22)
            Fill(*dib, x, 500 + line * 50, x + 14, 530 + line * 50, 0xFF202020);
    return dib;
}

class LeptonicaEngines : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallEngines("plugins/engines");
        for (const char* model : {"ssc.yml", "table.yml"})
            std::filesystem::copy_file(BinaryPath(std::string("plugins/engines/models/") + model),
                                       modules_ + "models/" + model,
                                       std::filesystem::copy_options::overwrite_existing);
        page_ = document_->InsertPage(-1, kW / 10.0f, kH / 10.0f);
        page_->InsertLayer(0);
    }
    IG_Page* page_ = nullptr;
    const CCA_GRect box_{0, 0, kW / 10.0f, kH / 10.0f};  // a tenth of a millimetre a pixel
};

TEST_F(LeptonicaEngines, FindTheTablesCells) {
    std::unique_ptr<CCA_Dib> image = Page();
    auto options = QVJsonFactory::ParseJsonString(R"({"Table": "Path"})");
    ASSERT_TRUE(quire::RecognizeTable(document_, &box_, image.get(), options, nullptr));
    IG_Layer* table = page_->Layer(1);
    ASSERT_EQ(table->Name(), "table");
    ASSERT_EQ(table->PageObjectCount(), 6);
    const CCA_GRect first = table->PageObject(0)->Boundary();
    EXPECT_NEAR(first.left, 10.3f, 0.3f);
    EXPECT_NEAR(first.right, 30.0f, 0.3f);
    EXPECT_NEAR(first.top, 10.3f, 0.3f);
    EXPECT_NEAR(first.bottom, 22.0f, 0.3f);
}

TEST_F(LeptonicaEngines, PlaceTheSealMultipliedOverThePage) {
    std::unique_ptr<CCA_Dib> image = Page();
    ASSERT_TRUE(quire::StandardDocVetorizeHandleImage(document_, &box_, image.get(), nullptr));
    IG_Layer* pictures = page_->Layer(0);
    EXPECT_EQ(pictures->Name(), "StandardDocVectorizeCompression");
    bool seal = false;
    for (int i = 0; i < pictures->PageObjectCount(); ++i) {
        IG_PageObject* object = pictures->PageObject(i);
        const CCA_GRect b = object->Boundary();
        if (object->HasBlendMode() && object->BlendMode() == CA_BLEND_MULTIPLY) {
            seal = true;
            EXPECT_NEAR(b.left, 80.5f, 1.0f);
            EXPECT_NEAR(b.bottom, 69.5f, 1.0f);
        }
    }
    EXPECT_TRUE(seal);
}

TEST_F(LeptonicaEngines, AdjustStraightensALeaningPage) {
    // The table's rules leaning by two degrees come back level.
    auto leaning = CCA_Dib::CreateFilled(kW, kH, CA_DIB_8BPP_PALETTE, 0xFF);
    for (int row = 0; row < 12; ++row)
        for (int x = 100; x < 1100; ++x) {
            const int y = 100 + row * 60 + static_cast<int>((x - 100) * std::tan(2 * M_PI / 180));
            for (int t = 0; t < 3; ++t)
                leaning->SetPixel(x, y + t, 0);
        }
    std::unique_ptr<CCA_Dib> straight = quire::AdjustDib(std::move(leaning));
    ASSERT_NE(straight, nullptr);
    ASSERT_EQ(straight->GetWidth(), kW);
    // Along a level rule the ink stays in one band of rows.
    int top = kH, bottom = 0;
    for (int x = 200; x < 1000; ++x)
        for (int y = 95; y < 150; ++y)
            if ((straight->GetPixel(x, y) & 0xFF) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LT(bottom - top, 12);
}

}  // namespace
}  // namespace quire_test
