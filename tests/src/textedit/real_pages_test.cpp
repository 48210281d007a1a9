// Text written into real pages and text cut out of them: a new page and an invoice page from
// the corpus, saved, opened again and rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/api/g_values.h"
#include "platform/api/ig_text_edit.h"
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
    ASSERT_TRUE(parts.count(content)) << content;
    EXPECT_EQ(quire_test::ValidatePart(content, parts.at(content), "Page.xsd"), "");
    for (const char* res : {"Doc_0/DocumentRes.xml", "Doc_0/PublicRes.xml"}) {
        if (parts.count(res)) {
            EXPECT_EQ(quire_test::ValidatePart(res, parts.at(res), "Res.xsd"), "");
        }
    }
    EXPECT_EQ(
        quire_test::ValidatePart("Document.xml", parts.at("Doc_0/Document.xml"), "Document.xsd"),
        "");
}

class RealPagesTest : public textedit_test::TextEditTest {
protected:
    // A copy of a corpus file, opened at its first page.
    void OpenCorpusCopy(const std::string& name) {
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
    ASSERT_TRUE(page->AddText(box, Units(u"新页面上写的两行文字，换行以后还在框里", 6), para,
                              Json(R"({"RunTime": false, "LineSpace": 1})")));
    EXPECT_GE(para.runs.size(), 2u);
    SaveAndReopen();

    EXPECT_EQ(Without(PageText(), u" \r\n"), u"新页面上写的两行文字，换行以后还在框里");
    const int dpi = 150;
    std::unique_ptr<CCA_Dib> dib = Render(dpi);
    ASSERT_NE(dib, nullptr);
    const CCA_GRect ink = textedit_test::InkBox(*dib, dpi);
    EXPECT_TRUE(box.Contains(ink))
        << ink.left << " " << ink.top << " " << ink.right << " " << ink.bottom;
    EXPECT_GT(ink.Height(), 10);
    ExpectSavedPartsValidate(path_, "Doc_0/Pages/Page_0/Content.xml");
}

TEST_F(RealPagesTest, TextWrittenIntoAnInvoiceLayerJoinsItsText) {
    QUIRE_REQUIRE_CORPUS();
    QUIRE_REQUIRE_SCHEMA_CHECK();
    OpenCorpusCopy("converter-999.ofd");
    const int dpi = 100;
    std::unique_ptr<CCA_Dib> before = Render(dpi);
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
    const CCA_GRect ink = textedit_test::InkBox(*after, dpi, &box);
    EXPECT_FALSE(ink.IsEmpty());
    const std::u16string text = Without(PageText(), u" \r\n");
    EXPECT_NE(text.find(u"已核对"), std::u16string::npos);
    EXPECT_EQ(text.size(), textBefore.size() + 3);
    ExpectSavedPartsValidate(path_, "Doc_0/Pages/Page_0/Content.xml");
}

class InvoiceSplitTest : public RealPagesTest {
protected:
    void SetUp() override {
        RealPagesTest::SetUp();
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
            IG_PageObject* piece = layer_->PageObjectByID(id);
            ASSERT_NE(piece, nullptr);
            CCA_GRect b = piece->Boundary();
            b.Inflate(-0.01f, -0.01f);
            EXPECT_TRUE(rect.Contains(b)) << id;
        }
    }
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

PageChars CharsOf(quire::OFDPage& page, const std::vector<CCA_GRect>& rects) {
    QVSharedPtr<QVJson> reparse = QVJsonFactory::CreateObject();
    reparse->SetBool("ForceReparse", true);
    IG_TextPage* textPage = page.TextPage(reparse);
    std::vector<const TPCharacterData*> all;
    textPage->GetCharsInRect(CCA_GRect(-1, -1, 1000, 1000), all);
    PageChars out;
    for (const TPCharacterData* c : all) {
        bool in = false, near = false;
        for (CCA_GRect r : rects) {
            in = in || r.Contains(c->rect);
            r.Inflate(0.5f, 0.5f);
            near = near || r.Intersects(c->rect);
        }
        if (in && c->source) out.inside.push_back(c->code);
        if (!near) out.outside.push_back({c->code, c->rect});
    }
    // Pieces may change the reading order, never a character or its place.
    std::sort(out.outside.begin(), out.outside.end(), [](const auto& a, const auto& b) {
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
    page_->ReplaceAreaText(areas, false, CCA_WString());

    const PageChars is = CharsOf(*page_, rects);
    ASSERT_EQ(is.inside.size(), was.inside.size());
    EXPECT_GT(is.inside.size(), 30u);
    for (uint32_t code : is.inside)
        EXPECT_EQ(code, static_cast<uint32_t>('*'));
    EXPECT_EQ(is.outside, was.outside);

    std::unique_ptr<CCA_Dib> after = Render(dpi);
    ASSERT_TRUE(before && after);
    std::vector<CCA_GRect> grown = rects;
    for (CCA_GRect& r : grown)
        r.Inflate(0.5f, 0.5f);
    EXPECT_EQ(
        textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing, grown),
        0);
    EXPECT_GT(textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing),
              0);
    // Saved and opened again, the masked text is what the file holds.
    SaveAndReopen();
    EXPECT_EQ(CharsOf(*page_, rects).inside, is.inside);
}

// A host correcting a paragraph of a real page in a text box: it takes the paragraph's
// objects away, gives the box their text and font, edits through the keys and commits.
TEST_F(RealPagesTest, AParagraphEditedInATextBoxIsSavedReadAndDrawnInItsBox) {
    QUIRE_REQUIRE_CORPUS();
    QUIRE_REQUIRE_SCHEMA_CHECK();
    OpenCorpusCopy("layout-SplitParagraph.ofd");
    const int dpi = 100;
    std::unique_ptr<CCA_Dib> before = Render(dpi);
    // The last paragraph, two lines of 5 mm text near the page's foot.
    CC_TextParagraphData para;
    page_->ParagraphFromPoint(CCA_GPoint(100, 263), para);
    ASSERT_EQ(para.runs.size(), 2u);
    std::u16string text;
    std::vector<uint32_t> ids;
    for (const TextRunRecord& run : para.runs) {
        text += run.text.str();
        for (const TPCharacterData& c : run.chars)
            if (c.objectId > 0) ids.push_back(static_cast<uint32_t>(c.objectId));
    }
    ASSERT_GT(text.size(), 40u);
    const std::u16string pageBefore = Without(PageText(), u" \r\n");
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (uint32_t id : ids) {
        ASSERT_TRUE(layer_->RemovePageObjectByID(id));
    }
    ASSERT_EQ(Without(PageText(), u" \r\n").size(), pageBefore.size() - Without(text, u" ").size());

    std::unique_ptr<IG_TextEdit> box(page_->CreateTextEdit(para.rect));
    ASSERT_NE(box, nullptr);
    const TPCharacterData& first = para.runs[0].chars[0];
    G_ParagraphFormat format;
    format.textFormat.fontName = first.fontName.Get();
    format.textFormat.fontSize = first.fontSize;
    // The paragraph's own spacing: the page's text page tells lines apart by their gap.
    format.lineSpace = para.runs[1].rect.top - para.runs[0].rect.bottom;
    box->SetParagraphFormat(format);
    box->SetText(CCA_WString(text));
    IG_Appearance* appearance = layer_->Appearance();
    const auto keep = Json(R"({"RunTime": false})");
    box->CommitEdits(appearance, keep);

    const int End = 35, Home = 36, Right = 39, Down = 40, Backspace = 8, Delete = 46;
    std::u16string want = text;
    ASSERT_TRUE(box->OnVK_Operation(End, false, true));
    box->InsertText(CCA_WString(u"已改"), 0xFFFFFFFFu);
    box->CommitEdits(appearance, keep);
    want += u"已改";
    ASSERT_TRUE(box->OnVK_Operation(Home, false, true));
    ASSERT_TRUE(box->OnVK_Operation(Delete, false, false));
    box->CommitEdits(appearance, keep);
    want.erase(0, 1);
    ASSERT_TRUE(box->OnVK_Operation(Right, true, false));
    ASSERT_TRUE(box->OnVK_Operation(Right, true, false));
    EXPECT_EQ(box->GetSelection()->GetText().str(), want.substr(0, 2));
    ASSERT_TRUE(box->OnVK_Operation(Backspace, false, false));
    box->CommitEdits(appearance, keep);
    want.erase(0, 2);
    ASSERT_EQ(box->GetText().str(), want);
    // Down from the start of the first line: the start of the second.
    ASSERT_TRUE(box->OnVK_Operation(Down, false, false));
    const int second = box->GetCaretIndex();
    EXPECT_GT(second, 20);
    EXPECT_EQ(box->GetCharacter(second).rect.left, box->GetCharacter(0).rect.left);
    box->InsertChar('X', 0xFFFFFFFFu);
    box->CommitEdits(appearance, keep);
    want.insert(static_cast<size_t>(second), u"X");
    EXPECT_EQ(box->GetText().str(), want);
    CCA_GRect written = box->GetBox();
    written.Union(para.rect);
    written.Inflate(0.5f, 0.5f);
    SaveAndReopen();

    // Read once: every commit took the box's earlier text away.
    const std::u16string pageAfter = Without(PageText(), u" \r\n");
    EXPECT_NE(pageAfter.find(Without(want, u" ")), std::u16string::npos);
    EXPECT_EQ(pageAfter.size(),
              pageBefore.size() - Without(text, u" ").size() + Without(want, u" ").size());
    std::unique_ptr<CCA_Dib> after = Render(dpi);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing,
                                             {written}),
              0)
        << "the page changes only where the paragraph was and the box is";
    const CCA_GRect ink = textedit_test::InkBox(*after, dpi, &written);
    EXPECT_GT(ink.Width(), 100);
    EXPECT_GT(ink.Height(), 8);
    ExpectSavedPartsValidate(path_, "Doc_0/Pages/Page_0/Content.xml");
}

}  // namespace
