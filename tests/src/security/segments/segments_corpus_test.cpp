// Protected segments on a real invoice (converter-999): the parties' names and tax number
// cut, encrypted for two users and saved; the saved page shows nothing there, tools no longer
// find the text, and only the parts that held it besides the page (the invoice's metadata and
// its attached original) still do; restored with the right key the page draws as before,
// pixel for pixel; a wrong key or a failing plug-in leaves everything as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quire/render.h"
#include "src/security/segment_impl.h"
#include "tests/src/security/segments/segment_fixture.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using segment_test::Holders;
using segment_test::Style;

constexpr uint32_t kOec = CoverEncryption::kOec;
constexpr int kDpi = 150;

// The buyer's name and tax number, then the seller's. This invoice's buyer is a private
// person without a tax number, whose name appears on every page; the seller's tax number
// appears on the first page only.
const CCA_GRect kBuyer(35, 30, 119, 41);
const CCA_GRect kSeller(35, 104, 119, 113.4f);
const std::string kTaxNumber = "91500102563638729E";
const std::string kSellerName = "\xe8\xb4\xa2\xe5\xa4\xa9\xe4\xb8\x8b";  // the name's first word
const std::string kBuyerName = "\xe4\xb8\xaa\xe4\xba\xba";

std::string Invoice() {
    return quire_test::CorpusDir() + "/converter-999.ofd";
}

int Px(float mm) {
    return static_cast<int>(mm * kDpi / 25.4f);
}

class InvoiceSegmentTest : public segment_test::SegmentTest {
protected:
    std::unique_ptr<CCA_Dib> Render() {
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, Page(0), kDpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
            IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    }
    // Marks both regions for one segment and encrypts them.
    int CutAndEncrypt(const CoverStyle& style, SegmentImpl** segment = nullptr) {
        COFD_Annotation* mark = protector_->AddProtectedContent(ModelPage(0), kBuyer, style, true);
        auto* s = static_cast<SegmentImpl*>(protector_->AddSegment(ModelPage(0), mark));
        if (!s) return -1;
        if (s->MarkContent(ModelPage(0), kSeller, style) != 0) return -2;
        if (segment) *segment = s;
        return s->EncryptMarkedContent(ModelPage(0), mark, style, 1);
    }
    SegmentImpl* Reopened(const std::string& path) {
        OpenPackage(path);
        protector_->RememberPage(ModelPage(0));
        return static_cast<SegmentImpl*>(protector_->GetSegment(1));
    }
};

// The template's ruled lines run along the regions' top edges: the edges are left out.
bool BlankIn(const CCA_Dib& dib, const CCA_GRect& r) {
    for (int y = Px(r.top) + 4; y < Px(r.bottom) - 4; ++y)
        for (int x = Px(r.left) + 4; x < Px(r.right) - 4; ++x)
            if ((dib.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
}

int Differences(const CCA_Dib& a, const CCA_Dib& b, const std::vector<CCA_GRect>& skip) {
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            bool skipped = false;
            for (const CCA_GRect& r : skip)
                skipped = skipped || (x >= Px(r.left) - 2 && x <= Px(r.right) + 2 &&
                                      y >= Px(r.top) - 2 && y <= Px(r.bottom) + 2);
            if (!skipped && a.GetPixel(x, y) != b.GetPixel(x, y)) ++n;
        }
    return n;
}

std::vector<std::string> Without(std::vector<std::string> names, const std::string& gone) {
    names.erase(std::remove(names.begin(), names.end(), gone), names.end());
    return names;
}

TEST_F(InvoiceSegmentTest, CutEncryptedSavedAndRestoredPixelForPixel) {
    QUIRE_REQUIRE_CORPUS();
    const std::vector<std::string> taxHolders = Holders(Invoice(), kTaxNumber);
    ASSERT_EQ(taxHolders.size(), 3u) << "the page, the metadata and the attached original";
    const std::vector<std::string> nameHolders = Holders(Invoice(), kBuyerName);
    OpenPackage(Invoice());
    const std::unique_ptr<CCA_Dib> original = Render();
    ASSERT_NE(original, nullptr);
    ASSERT_FALSE(BlankIn(*original, kSeller));

    const CoverStyle style = Style(u"alice;bob", "invoice-key-a;invoice-key-b", kOec);
    SegmentImpl* segment = nullptr;
    ASSERT_EQ(CutAndEncrypt(style, &segment), 0);
    ASSERT_EQ(segment->Records().size(), 2u);
    const std::unique_ptr<CCA_Dib> cut = Render();
    EXPECT_TRUE(BlankIn(*cut, kBuyer));
    EXPECT_TRUE(BlankIn(*cut, kSeller));
    EXPECT_EQ(Differences(*original, *cut, {kBuyer, kSeller}), 0);

    const std::string saved = SaveAs();
    const std::string page = "Doc_0/Pages/Page_0/Content.xml";
    EXPECT_EQ(Holders(saved, kTaxNumber), Without(taxHolders, page));
    EXPECT_EQ(Holders(saved, kBuyerName), Without(nameHolders, page));
    EXPECT_EQ(Holders(saved, kSellerName).size(), Holders(Invoice(), kSellerName).size() - 1);

    const quire_test::ToolRun text = quire_test::RunQuire({"text", "-f", "1", "-l", "1", saved});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.find(kTaxNumber), std::string::npos);
    EXPECT_EQ(text.out.find(kBuyerName), std::string::npos);
    EXPECT_EQ(text.out.find(kSellerName), std::string::npos);
    EXPECT_NE(text.out.find("12235358"), std::string::npos) << "the rest of the page reads";
    const quire_test::ToolRun search = quire_test::RunQuire({"search", saved, kTaxNumber});
    EXPECT_EQ(search.status, 1) << search.out << search.err;

    // Opened again: a wrong key leaves the page cut; each user's key draws it back.
    SegmentImpl* s = Reopened(saved);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->RestoreContent(1, Style(u"alice", "invoice-key-b", kOec)),
              SegmentResult::kEncryptFailed);
    EXPECT_EQ(Differences(*cut, *Render(), {}), 0);
    ASSERT_EQ(s->RestoreContent(1, Style(u"alice", "invoice-key-a", kOec)), 0);
    EXPECT_EQ(Differences(*original, *Render(), {}), 0);
    s = Reopened(saved);
    ASSERT_EQ(s->RestoreContent(1, Style(u"bob", "invoice-key-b", kOec)), 0);
    EXPECT_EQ(Differences(*original, *Render(), {}), 0);
}

// A region across the tax number takes its last six characters only, in the invoice's own
// glyph placement: the rest of the number stays as drawn, and the cut characters come back
// pixel for pixel.
TEST_F(InvoiceSegmentTest, TheEndOfTheTaxNumberIsCutAndRestored) {
    QUIRE_REQUIRE_CORPUS();
    // The number's characters stand 2.54 mm apart from x = 36; the seventh from its end starts
    // at 66.48.
    const CCA_GRect region(65.9f, 108.5f, 90, 113.3f);
    OpenPackage(Invoice());
    const std::unique_ptr<CCA_Dib> original = Render();
    ASSERT_FALSE(BlankIn(*original, region));
    const CoverStyle style = Style(u"alice", "invoice-key-a", kOec);
    COFD_Annotation* mark = protector_->AddProtectedContent(ModelPage(0), region, style, true);
    auto* s = static_cast<SegmentImpl*>(protector_->AddSegment(ModelPage(0), mark));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->EncryptMarkedContent(ModelPage(0), mark, style, 1), 0);
    const std::unique_ptr<CCA_Dib> cut = Render();
    EXPECT_TRUE(BlankIn(*cut, region));
    EXPECT_EQ(Differences(*original, *cut, {region}), 0);

    const std::string saved = SaveAs();
    const std::string page = "Doc_0/Pages/Page_0/Content.xml";
    const auto entries = segment_test::Entries(saved);
    EXPECT_NE(entries.at(page).find(">915001025636<"), std::string::npos);
    EXPECT_EQ(entries.at(page).find("38729E"), std::string::npos);
    s = Reopened(saved);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->RestoreContent(1, style), 0);
    EXPECT_EQ(Differences(*original, *Render(), {}), 0);
}

// Each step of the plug-in the encryption takes, failing, leaves the page and the package as
// they were marked: nothing cut, nothing stored.
TEST_F(InvoiceSegmentTest, AFailureAtAnyPluginStepLeavesThePackageAsItWas) {
    QUIRE_REQUIRE_CORPUS();
    const CoverStyle style = Style(u"alice;bob", "invoice-key-a;invoice-key-b", kOec);
    for (const char* entry : {"OEC_Crypto_Init", "OEC_Encrypt_PutUserPwd", "OEC_Encrypt_Data",
                              "OEC_GetDecryptSeed", "OEC_SetDecryptSeed", "OEC_Decrypt_Data"}) {
        SCOPED_TRACE(entry);
        OpenPackage(Invoice());
        COFD_Annotation* mark = protector_->AddProtectedContent(ModelPage(0), kBuyer, style, true);
        auto* s = static_cast<SegmentImpl*>(protector_->AddSegment(ModelPage(0), mark));
        ASSERT_NE(s, nullptr);
        const std::string marked = SaveAs();
        const std::string before = PageXml(0);
        hooks_->SetFault(entry, OEC_ERR_CRYPTO);
        EXPECT_EQ(s->EncryptMarkedContent(ModelPage(0), mark, style, 1),
                  SegmentResult::kEncryptFailed);
        hooks_->SetFault(entry, 0);
        EXPECT_EQ(PageXml(0), before);
        EXPECT_EQ(mark->GetSubtype(), "MarkContent");
        EXPECT_FALSE(s->HasEncryptedContent());
        EXPECT_EQ(quire_test::ComparePackages(marked, SaveAs()), std::vector<std::string>{});
    }
}

}  // namespace
