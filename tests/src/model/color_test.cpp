// Colours and patterns: their JSON forms, their stock colour spaces, and the changes made
// through them reaching the saved page.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/ofd_color_space.h"
#include "platform/utility/qv_json.h"
#include "src/model/color.h"
#include "tests/src/model/page_objects_fixture.h"

namespace {

using quire_test::PageObjectsTest;

// The cast is unchecked, so it is valid only for documents that really are the library's
// OFDDocument, the type the OFDColor constructor is given.
quire::OFDDocument* Doc(IG_Document* document) {
    return static_cast<quire::OFDDocument*>(document);
}

// The returned shared pointer keeps the parsed value alive while the call it is passed to runs, so
// the tests can hand it over as a temporary.
QVSharedPtr<const QVJson> Json(const char* text) {
    return QVJsonFactory::ParseJsonString(text);
}

// A wrapper may stand over no model colour at all. Its getters then give fixed answers (alpha 255,
// no pattern, no colour space) and its setters do nothing. Even a "Pattern" key in the JSON must
// not bring a pattern into being.
TEST_F(PageObjectsTest, ColourOverNoColourWritesAnEmptyObjectAndIgnoresSetters) {
    quire::OFDColor none(Doc(document_), nullptr);
    EXPECT_EQ(none.ToJson()->ToString(), QVJsonFactory::CreateObject()->ToString());
    none.SetAlpha(3);
    none.FromJson(Json(R"({"Alpha": 1, "ColorValue": 5, "Pattern": {}})"));
    EXPECT_EQ(none.Alpha(), 255);
    EXPECT_EQ(none.Pattern(), nullptr);
    EXPECT_EQ(none.ColorSpace(), IG_Color::None);
}

TEST_F(PageObjectsTest, ColourJsonAppliesOnlyTheKeysGiven) {
    // The wrapper works on this model through a pointer. The model is declared first so that it
    // outlives the wrapper, and the tests can look at it directly.
    COFD_Color model;
    model.SetColor(0x102030);
    quire::OFDColor color(Doc(document_), &model);
    EXPECT_EQ(color.ColorSpace(), IG_Color::RGB);  // the document's default space
    // Only "Alpha" is given, so the colour value 0x102030 must come through unchanged.
    color.FromJson(Json(R"({"Alpha": 128})"));
    EXPECT_EQ(color.Alpha(), 128);
    EXPECT_EQ(color.ColorValue(), 0x102030u);
    // 511 is 256 + 255, so dropping everything above the low 8 bits leaves 255. 4210752 is
    // 0x404040 written in decimal, as JSON has no hexadecimal numbers.
    color.FromJson(Json(R"({"Alpha": 511, "ColorValue": 4210752})"));
    EXPECT_EQ(color.Alpha(), 255);  // the low 8 bits
    EXPECT_EQ(color.ColorValue(), 0x404040u);

    auto json = color.ToJson();
    EXPECT_EQ(json->GetUInt("Alpha", 0), 255u);
    EXPECT_EQ(json->GetUInt("ColorSpace", 0), static_cast<uint32_t>(IG_Color::RGB));
    EXPECT_EQ(json->GetUInt("ColorValue", 0), 0x404040u);
    // The key is left out when there is no pattern; the pattern test below checks that it appears
    // once there is one.
    EXPECT_FALSE(json->HasKey("Pattern"));

    // An ID that cannot be found reads as None and does not fall back to the default RGB space,
    // which is what an unset ID gives.
    model.SetColorSpaceID(9999);  // names nothing
    EXPECT_EQ(color.ColorSpace(), IG_Color::None);
}

TEST_F(PageObjectsTest, StockColourSpacesAreMadeOnceAndNamedByKind) {
    COFD_Color model;
    quire::OFDColor color(Doc(document_), &model);
    color.SetColorSpace(IG_Color::CMYK);
    // Keeps the ID given to CMYK on first use. After a switch to Gray and back, the same ID must
    // return, which shows that the stock space was found again and not added a second time.
    const uint32_t cmyk = model.GetColorSpaceID();
    EXPECT_NE(cmyk, 0u);
    EXPECT_EQ(color.ColorSpace(), IG_Color::CMYK);
    color.SetColorSpace(IG_Color::Gray);
    EXPECT_EQ(color.ColorSpace(), IG_Color::Gray);
    color.SetColorSpace(IG_Color::CMYK);
    EXPECT_EQ(model.GetColorSpaceID(), cmyk);
    color.SetColorSpace(IG_Color::RGB);
    EXPECT_EQ(model.GetColorSpaceID(), 0u);  // the default space serves
}

TEST_F(PageObjectsTest, ANewColourIsTheCallersInTheStockRgbSpace) {
    // CreateColor returns a raw pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<IG_Color> color(Doc(document_)->CreateColor());
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->ColorSpace(), IG_Color::RGB);
    color->SetColorValue(0x00FF00);
    EXPECT_EQ(color->ColorValue(), 0x00FF00u);
    // Its pattern lives inside the colour; both go with the wrapper.
    ASSERT_NE(color->CreatePattern(), nullptr);
}

TEST_F(PageObjectsTest, PatternsComeFromJsonAndResetMissingNumbers) {
    COFD_Color model;
    quire::OFDColor color(Doc(document_), &model);
    color.FromJson(Json(R"({"Pattern": {"Width": 4, "Height": 6, "XStep": 5, "YStep": 7,
        "ReflectMethod": 3, "RelativeType": 1, "CTM": {"A": 2, "B": 0, "C": 0, "D": 2, "E": 1, "F": 1}}})"));
    IG_Pattern* pattern = color.Pattern();
    ASSERT_NE(pattern, nullptr);
    // With a pattern already present, CreatePattern returns that one, so pointers obtained earlier
    // stay good and its values are not reset.
    EXPECT_EQ(color.CreatePattern(), pattern);
    EXPECT_EQ(pattern->Height(), 6);
    // The JSON carries enumerations as numbers: 3 is read as RowAndColumn here and 1 as Page for
    // the relative type.
    EXPECT_EQ(pattern->ReflectMethod(), IG_Pattern::RowAndColumn);
    EXPECT_EQ(pattern->RelativeType(), IG_Pattern::Page);
    EXPECT_EQ(pattern->CTM(), CCA_Matrix(2, 0, 0, 2, 1, 1));
    EXPECT_TRUE(color.ToJson()->HasKey("Pattern"));

    // Unlike the colour's FromJson, which leaves missing keys alone, the pattern's sets missing
    // numbers back to zero: Height goes from 6 to 0, XStep from 5 to 0 and YStep from 7 to 0. The
    // matrix is the exception.
    pattern->FromJson(Json(R"({"Width": 10})"));
    EXPECT_EQ(pattern->Width(), 10);
    EXPECT_EQ(pattern->Height(), 0);
    EXPECT_EQ(pattern->XStep(), 0);
    EXPECT_EQ(pattern->YStep(), 0);
    EXPECT_EQ(pattern->ReflectMethod(), IG_Pattern::Normal);
    EXPECT_EQ(pattern->CTM(), CCA_Matrix(2, 0, 0, 2, 1, 1));  // kept: "CTM" was not given

    // Appearance only looks, so it gives null until CreateAppearance makes the cell. A second
    // create returns the same cell.
    EXPECT_EQ(pattern->Appearance(), nullptr);
    IG_Appearance* cell = pattern->CreateAppearance();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(pattern->CreateAppearance(), cell);
    EXPECT_EQ(pattern->Appearance(), cell);
    EXPECT_NE(model.GetPattern()->GetCellContent(), nullptr);
}

TEST_F(PageObjectsTest, ChangesThroughColoursMarkTheirObjectAndAreSaved) {
    IG_PageObject* path = AddPath({10, 10, 20, 20}, Rect(0, 0, 10, 10), true);
    auto* model = static_cast<COFD_PathObject*>(quire::GetOFDPageObject(path));
    // The fill is set on the model directly, without the wrapper that marks changes. The Reopen
    // that follows gives an unmodified document to start from, after which the object is fetched
    // again from layer_.
    model->SetFillColor(COFD_Color::Black());
    ASSERT_NE(Reopen(), nullptr);
    ASSERT_FALSE(DocumentModified());

    std::unique_ptr<IG_Color> fill(layer_->PageObject(0)->FillColor());
    fill->SetColorValue(0xFF0000);
    EXPECT_TRUE(page_->IsModified());
    EXPECT_TRUE(DocumentModified());
    fill.reset();

    // A pattern cell's objects belong to the page through the object whose colour holds it.
    ASSERT_TRUE(package_->FlushToPackage());
    std::unique_ptr<IG_Color> stroke(layer_->PageObject(0)->StrokeColor());  // none set
    // The object has no stroke colour, but the call still yields a wrapper. Its setter has nothing
    // to write to, so it must not mark the document either.
    stroke->SetColorValue(1);
    EXPECT_FALSE(DocumentModified());
    fill.reset(layer_->PageObject(0)->FillColor());
    IG_Appearance* cell = fill->CreatePattern()->CreateAppearance();
    // This flush clears the marks left by making the pattern and its cell, so the flag checked
    // next can come only from the object inserted into the cell.
    ASSERT_TRUE(package_->FlushToPackage());
    ASSERT_NE(cell->InsertPageObject(G_PageObjType_Path, -1, false), nullptr);
    EXPECT_TRUE(page_->IsModified());
    fill.reset();

    // No flush was called after the insert into the cell, so the object count of 1 below also
    // relies on Reopen saving before it opens the file again.
    ASSERT_NE(Reopen(), nullptr);
    std::unique_ptr<IG_Color> saved(layer_->PageObject(0)->FillColor());
    EXPECT_EQ(saved->ColorValue(), 0xFF0000u);
    ASSERT_NE(saved->Pattern(), nullptr);
    ASSERT_NE(saved->Pattern()->Appearance(), nullptr);
    EXPECT_EQ(saved->Pattern()->Appearance()->PageObjectCount(), 1);
}

TEST_F(PageObjectsTest, ColourOfARunTimeObjectMarksNothing) {
    IG_PageObject* object = layer_->InsertPageObject(G_PageObjType_Path, -1, true);
    quire::GetOFDPageObject(object)->SetFillColor(COFD_Color::Black());
    // Clears whatever the insertion marked, so that the last check concerns the colour and pattern
    // setters alone.
    ASSERT_TRUE(package_->FlushToPackage());
    std::unique_ptr<IG_Color> fill(object->FillColor());
    fill->SetAlpha(10);
    fill->CreatePattern()->SetWidth(3);
    // The alpha did reach the model, so the clear flag below means that the change went unmarked,
    // not that it was ignored.
    EXPECT_EQ(quire::GetOFDPageObject(object)->GetFillColor()->GetAlpha(), 10);
    EXPECT_FALSE(DocumentModified());
}

}  // namespace
