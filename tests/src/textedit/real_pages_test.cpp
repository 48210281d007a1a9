// Text written into real pages and text cut out of them: a new page and an invoice page from
// the corpus, saved, opened again and rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/api/g_values.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/document.h"
#include "tests/src/textedit/textedit_fixture.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/schema_check.h"

namespace {

using textedit_test::Json;
using textedit_test::Without;

CCA_ObjArrayTemplate<G_TextUnit> Units(std::u16string_view text, float size) {
    G_TextUnit u;
    u.text = CCA_WString(text);
    u.fontName = u"宋体";
    u.fontSize = size;
    u.colour = 0x2040C0;
    CCA_ObjArrayTemplate<G_TextUnit> units;
    units.Add(u);
    return units;
}

// The parts of the saved package against their schemas: the page content and the resource
// parts it names fonts and colour spaces in.
void ExpectSavedPartsValidate(const std::string& path, const std::string& content) {
    const std::map<std::string, std::string> parts = quire_test::ReadPackageParts(path);
    // The count comes first because at() throws on a missing key. ASSERT returns from this helper
    // only, so a calling test still runs on after the failure.
    ASSERT_TRUE(parts.count(content)) << content;
    EXPECT_EQ(quire_test::ValidatePart(content, parts.at(content), "Page.xsd"), "");
    for (const char* res : {"Doc_0/DocumentRes.xml", "Doc_0/PublicRes.xml"}) {
        // Either resource part may be absent from a package, so each is validated only when it is
        // there.
        if (parts.count(res)) {
            EXPECT_EQ(quire_test::ValidatePart(res, parts.at(res), "Res.xsd"), "");
        }
    }
    EXPECT_EQ(
        quire_test::ValidatePart("Document.xml", parts.at("Doc_0/Document.xml"), "Document.xsd"),
        "");
}

// Opens nothing in SetUp: each test, or a derived fixture, sets path_ and opens its own file.
class RealPagesTest : public textedit_test::TextEditTest {
protected:
    // A copy of a corpus file, opened at its first page.
    void OpenCorpusCopy(const std::string& name) {
        // The tests save over path_, so they work on a temporary copy and the corpus file keeps
        // its bytes.
        const std::string bytes = quire_test::ReadFileBytes(quire_test::CorpusDir() + "/" + name);
        ASSERT_FALSE(bytes.empty());
        path_ = quire_test::WriteTempFile(bytes, name);
        OpenPath(path_);
    }
};

TEST_F(RealPagesTest, TextWrittenIntoANewPageIsSavedReadAndDrawnInItsBox) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    path_ = quire_test::TempDir() + "/new.ofd";
    package_ = Create(path_);
    ASSERT_NE(package_, nullptr);
    IG_Document* document = package_->AddDocument(-1);
    ASSERT_NE(document, nullptr);
    IG_Page* page = document->InsertPage(-1, 120, 80);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->InsertLayer(-1), nullptr);
    const CCA_GRect box(15, 12, 95, 50);
    CC_TextParagraphData para;
    // Nineteen characters of 6 mm need about 114 mm and the box is 80 mm wide, so the text has to
    // wrap. para goes in empty and comes back holding the runs that were written.
    ASSERT_TRUE(page->AddText(box, Units(u"新页面上写的两行文字，换行以后还在框里", 6), para,
                              Json(R"({"RunTime": false, "LineSpace": 1})")));
    EXPECT_GE(para.runs.size(), 2u);
    SaveAndReopen();

    // Spaces and line ends are stripped because the text wraps inside the box, while the expected
    // string is one piece.
    EXPECT_EQ(Without(PageText(), u" \r\n"), u"新页面上写的两行文字，换行以后还在框里");
    const int dpi = 150;
    std::unique_ptr<CCA_Dib> dib = Render(dpi);
    ASSERT_NE(dib, nullptr);
    const CCA_GRect ink = textedit_test::InkBox(*dib, dpi);
    EXPECT_TRUE(box.Contains(ink))
        << ink.left << " " << ink.top << " " << ink.right << " " << ink.bottom;
    // One line of 6 mm text cannot be 10 mm high, so this shows that the second line was drawn
    // too.
    EXPECT_GT(ink.Height(), 10);
    ExpectSavedPartsValidate(path_, "Doc_0/Pages/Page_0/Content.xml");
}

TEST_F(RealPagesTest, TextWrittenIntoAnInvoiceLayerJoinsItsText) {
    QUIRE_REQUIRE_CORPUS();
    QUIRE_REQUIRE_SCHEMA_CHECK();
    OpenCorpusCopy("converter-999.ofd");
    const int dpi = 100;
    std::unique_ptr<CCA_Dib> before = Render(dpi);
    // Picture and text are both taken before AddText, as the baseline for the checks after the
    // reopening.
    const std::u16string textBefore = Without(PageText(), u" \r\n");
    // Below the invoice's last line, where the page is empty.
    const CCA_GRect box(20, 131, 120, 139);
    CC_TextParagraphData para;
    ASSERT_TRUE(page_->AddText(box, Units(u"已核对", 6), para, Json(R"({"RunTime": false})")));
    SaveAndReopen();

    std::unique_ptr<CCA_Dib> after = Render(dpi);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(
        textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing, {box}),
        0)
        << "the page changes only inside the box";
    // The comparison above leaves the box out, so it would also pass if nothing had been drawn;
    // this looks for ink in the box alone.
    const CCA_GRect ink = textedit_test::InkBox(*after, dpi, &box);
    EXPECT_FALSE(ink.IsEmpty());
    const std::u16string text = Without(PageText(), u" \r\n");
    EXPECT_NE(text.find(u"已核对"), std::u16string::npos);
    // Three characters were added. The exact count shows that no invoice text was lost and that
    // the new text was not read twice.
    EXPECT_EQ(text.size(), textBefore.size() + 3);
    ExpectSavedPartsValidate(path_, "Doc_0/Pages/Page_0/Content.xml");
}

class InvoiceSplitTest : public RealPagesTest {
protected:
    void SetUp() override {
        RealPagesTest::SetUp();
        // After a skip or a fatal failure in SetUp, gtest does not run the test body, so the tests
        // below can use layer_ and page_ without checking for the corpus themselves.
        if (!quire_test::HaveCorpus()) GTEST_SKIP() << "the corpus is missing";
        OpenCorpusCopy("converter-999.ofd");
    }
    // Through the middle of the seller's four lines, and through the four lines of the
    // cipher text, which are one text code.
    const CCA_GRect kSeller{50, 100, 75, 125};
    const CCA_GRect kCipher{132, 31, 150, 52};
};

TEST_F(InvoiceSplitTest, SplittingEveryTextObjectAtARectangleDrawsThePageAsBefore) {
    const int dpi = 150;
    std::unique_ptr<CCA_Dib> before = Render(dpi);
    const int objects = layer_->PageObjectCount();
    for (const CCA_GRect& rect : {kSeller, kCipher}) {
        CCA_ArrayTemplate<unsigned int> ids;
        page_->SelectTextObjectIDs(rect, ids);
        EXPECT_GE(ids.GetSize(), 4);
        // Each covered piece lies inside the rectangle.
        for (unsigned int id : ids.Items()) {
            // Looked up by ID and not by index, since each split puts new pieces into the layer
            // and shifts the objects after them.
            IG_PageObject* piece = layer_->PageObjectByID(id);
            ASSERT_NE(piece, nullptr);
            CCA_GRect b = piece->Boundary();
            // Shrinking by 0.01 on each side forgives rounding at the edges: a right edge at
            // 75.005 becomes 74.995 and still counts as inside kSeller.
            b.Inflate(-0.01f, -0.01f);
            EXPECT_TRUE(rect.Contains(b)) << id;
        }
    }
    // Cutting the middle out of one object leaves three, two more than before. Four seller lines
    // cut that way add eight, so a count beyond that needs cuts in the cipher text as well.
    EXPECT_GT(layer_->PageObjectCount(), objects + 8);
    std::unique_ptr<CCA_Dib> after = Render(dpi);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing),
              0);
}

// The characters of the page's text page, by where their boxes lie.
struct PageChars {
    std::vector<std::pair<uint32_t, CCA_GRect>> outside;  // off both rectangles
    std::vector<uint32_t> inside;                         // of the page's own objects
};

// Sorts the characters into those wholly inside a rectangle and those clear of every one by more
// than 0.5 mm. One on the border goes into neither list: with kSeller, a box from 49 to 53 across
// is not contained but does touch the rectangle. Codes and boxes are copied out, so the result
// does not depend on the text page's own character data.
PageChars CharsOf(quire::OFDPage& page, const std::vector<CCA_GRect>& rects) {
    QVSharedPtr<QVJson> reparse = QVJsonFactory::CreateObject();
    // Asks for a fresh parse, so that a call after an edit reads the objects as they now stand.
    reparse->SetBool("ForceReparse", true);
    IG_TextPage* textPage = page.TextPage(reparse);
    std::vector<const TPCharacterData*> all;
    textPage->GetCharsInRect(CCA_GRect(-1, -1, 1000, 1000), all);
    PageChars out;
    for (const TPCharacterData* c : all) {
        bool in = false, near = false;
        // r is a copy, so growing it leaves the caller's rectangle alone. Contains has to be asked
        // before Inflate, or characters up to 0.5 mm outside would count as inside.
        for (CCA_GRect r : rects) {
            in = in || r.Contains(c->rect);
            r.Inflate(0.5f, 0.5f);
            near = near || r.Intersects(c->rect);
        }
        // A character without a source has no page object behind it that masking could rewrite, so
        // it would never turn into an asterisk.
        if (in && c->source) out.inside.push_back(c->code);
        if (!near) out.outside.push_back({c->code, c->rect});
    }
    // Pieces may change the reading order, never a character or its place.
    std::sort(out.outside.begin(), out.outside.end(), [](const auto& a, const auto& b) {
        // Top, then left, then code gives an order that does not depend on how the objects were
        // cut. The inside list stays unsorted; after masking its codes are all alike.
        return std::tie(a.second.top, a.second.left, a.first) <
               std::tie(b.second.top, b.second.left, b.first);
    });
    return out;
}

TEST_F(InvoiceSplitTest, MaskingReadsAsterisksInsideAndChangesNothingOutside) {
    const int dpi = 150;
    std::unique_ptr<CCA_Dib> before = Render(dpi);
    const std::vector<CCA_GRect> rects{kSeller, kCipher};
    const PageChars was = CharsOf(*page_, rects);

    CCA_ObjArrayTemplate<CCA_GRect> areas;
    for (const CCA_GRect& r : rects)
        areas.Add(r);
    // With false the text argument is not used as a replacement: each covered character becomes
    // one asterisk, which is why the inside counts must match.
    page_->ReplaceAreaText(areas, false, CCA_WString());

    const PageChars is = CharsOf(*page_, rects);
    ASSERT_EQ(is.inside.size(), was.inside.size());
    // Keeps the loop below from passing on an empty or nearly empty list.
    EXPECT_GT(is.inside.size(), 30u);
    for (uint32_t code : is.inside)
        EXPECT_EQ(code, static_cast<uint32_t>('*'));
    EXPECT_EQ(is.outside, was.outside);

    std::unique_ptr<CCA_Dib> after = Render(dpi);
    ASSERT_TRUE(before && after);
    std::vector<CCA_GRect> grown = rects;
    // The same 0.5 mm margin as in CharsOf, so pixels and characters are compared over the same
    // outside area.
    for (CCA_GRect& r : grown)
        r.Inflate(0.5f, 0.5f);
    EXPECT_EQ(
        textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing, grown),
        0);
    // Without the excluded areas the pictures must differ, which shows that the masking reached
    // the drawing and not only the text page.
    EXPECT_GT(textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing),
              0);
    // Saved and opened again, the masked text is what the file holds.
    SaveAndReopen();
    EXPECT_EQ(CharsOf(*page_, rects).inside, is.inside);
}

}  // namespace
