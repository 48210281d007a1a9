// Page objects, their actions and appearances to and from JSON: the members of each kind,
// the defaults of missing ones, IDs, and JSON that cannot be applied changing nothing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/api/g_actions.h"
#include "platform/api/ig_appearance.h"
#include "platform/api/ig_color.h"
#include "platform/base/ca_limits.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/utility/qv_json.h"
#include "tests/src/model/page_objects_fixture.h"
#include "tests/support/schema_check.h"

namespace {

using quire_test::PageObjectsTest;

// Reports text that does not parse. The tests of refused JSON depend on this: a typo in a case
// would otherwise look like a refusal by FromJson.
QVSharedPtr<const QVJson> Json(const std::string& text) {
    auto json = QVJsonFactory::ParseJsonString(text);
    EXPECT_NE(json, nullptr) << text;
    return json;
}

// A set, so that only the presence of members is compared and not their order.
std::set<std::string> Keys(const QVJson& json) {
    std::set<std::string> keys;
    for (const CCA_String& k : json.Keys())
        keys.insert(k.str());
    return keys;
}

// The members that objects of every kind write, also when they hold nothing.
const std::set<std::string> kCommon = {
    "ID",        "Type",        "RunTime",     "Name",      "Visible",  "LineWidth", "Cap",
    "Join",      "MiterLimit",  "DashOffset",  "Alpha",     "Boundary", "CTM",       "BlendMode",
    "DrawParam", "DashPattern", "StrokeColor", "FillColor", "Actions"};

std::set<std::string> With(std::initializer_list<const char*> more) {
    std::set<std::string> keys = kCommon;
    for (const char* k : more)
        keys.insert(k);
    return keys;
}

TEST_F(PageObjectsTest, EachKindWritesTheCommonMembersAndItsOwn) {
    // A name listed twice above would vanish in the set without notice; the count shows it.
    EXPECT_EQ(kCommon.size(), 19u);
    EXPECT_EQ(Keys(*AddPath({0, 0, 5, 5}, Rect(0, 0, 5, 5))->ToJson()),
              With({"Stroke", "Fill", "FillMode", "PathData"}));
    EXPECT_EQ(Keys(*AddImage({0, 0, 5, 5})->ToJson()), With({"ResourceID"}));
    EXPECT_EQ(Keys(*layer_->InsertPageObject(G_PageObjType_Text, -1, false)->ToJson()),
              With({"Font", "FontSize", "Stroke", "Fill", "ReadDirection", "CharDirection",
                    "HScale", "Weight", "Italic", "TextCodeArray"}));
    // These kinds have no members of their own in JSON.
    for (G_PageObjType type : {G_PageObjType_Video, G_PageObjType_Svg, G_PageObjType_Composite})
        EXPECT_EQ(Keys(*layer_->InsertPageObject(type, -1, false)->ToJson()), kCommon)
            << PageObjTypeToString(type);
    auto json = AddPath({0, 0, 5, 5}, CCA_Path())->ToJson();
    EXPECT_EQ(json->GetString("Type"), CCA_String("Path"));
    EXPECT_EQ(json->GetObject("StrokeColor")->Size(), 0);  // no colour: {}
}

TEST_F(PageObjectsTest, MissingMembersTakeTheirDefaults) {
    IG_PageObject* path = AddPath({1, 2, 11, 12}, Rect(0, 0, 10, 10), true);
    path->SetName("kept?");
    const uint32_t id = path->PageObjectID();
    // Plain members that are missing are reset, not kept: the path becomes invisible with an alpha
    // of 0. JSON meant to change one member must therefore carry the others too.
    path->FromJson(Json(R"({"Type": "Path"})"));
    EXPECT_FALSE(path->IsVisible());
    EXPECT_EQ(path->Alpha(), 0);
    EXPECT_EQ(path->LineWidth(), 0);
    EXPECT_EQ(path->Name(), CCA_String());
    EXPECT_TRUE(dynamic_cast<IG_PathObject*>(path)->PathData().IsEmpty());
    EXPECT_FALSE(dynamic_cast<IG_PathObject*>(path)->IsFill());
    // Objects that are missing leave their fields alone; no ID keeps the ID.
    EXPECT_EQ(path->Boundary(), CCA_GRect(1, 2, 11, 12));
    EXPECT_EQ(path->PageObjectID(), id);
}

TEST_F(PageObjectsTest, TheJsonOfAnObjectReadBackChangesNothing) {
    IG_PageObject* path = AddPath({1, 2, 11, 12}, Rect(0, 0, 10, 10), true);
    // The caller owns the colour that CreateColor returns. SetStrokeColor gets only a plain
    // pointer, and the colour is freed here.
    std::unique_ptr<IG_Color> red(document_->CreateColor());
    red->SetColorValue(0xFF0000);
    path->SetStrokeColor(red.get());
    G_ActionURI uri;
    uri.uri = "https://example.invalid/";
    G_ActionGoToView view;
    view.viewIndex = 3;
    view.viewName = "overview";
    CCA_ArrayTemplate<G_Action*> actions;
    // The array holds pointers to the two actions on the stack, so these are not to be released.
    // That differs from the array that Actions() returns further down.
    actions.Add(&uri);
    actions.Add(&view);
    path->SetActions(actions);
    // Starts from a document without changes, since otherwise the modified checks below would say
    // nothing. The path must be fetched again afterwards.
    ASSERT_TRUE(Reopen());
    path = layer_->PageObject(0);
    ASSERT_FALSE(page_->IsModified());
    const auto json = path->ToJson();
    // Writing JSON must not count as a change either; checked separately so that a failure shows
    // which direction caused it.
    ASSERT_FALSE(page_->IsModified());
    path->FromJson(json);
    EXPECT_FALSE(page_->IsModified());
    EXPECT_EQ(*path->ToJson(), *json);

    // Another object of the same kind takes all of it but the ID, GoToView included.
    IG_PageObject* copy = AddPath({0, 0, 1, 1}, CCA_Path());
    copy->FromJson(QVJsonFactory::ParseJsonString(json->ToString().str()));
    auto copied = copy->ToJson();
    EXPECT_NE(copy->PageObjectID(), path->PageObjectID());
    // The copy kept its own ID because the other one is in use. Setting it equal in the JSON
    // leaves everything else to be compared as text.
    copied->SetUInt("ID", path->PageObjectID());
    EXPECT_EQ(copied->ToString(), json->ToString());
    CCA_ArrayTemplate<G_Action*> read = copy->Actions();
    ASSERT_EQ(read.GetSize(), 2);
    // The order of the actions is kept: the view was added second and has kind 10.
    EXPECT_EQ(read[1]->Kind(), 10u);
    EXPECT_EQ(static_cast<G_ActionGoToView*>(read[1])->viewName, CCA_String("overview"));
    // The actions returned by Actions() belong to the caller and have to be released.
    G_ReleaseActions(read);
}

TEST_F(PageObjectsTest, AnIDInUseIsRefusedAndAFreeOneTaken) {
    IG_PageObject* a = AddPath({0, 0, 1, 1}, CCA_Path());
    IG_PageObject* b = AddPath({0, 0, 1, 1}, CCA_Path());
    const uint32_t bID = b->PageObjectID();
    // An ID that another object holds is skipped without refusing the rest of the JSON, unlike the
    // bad values in the next test.
    b->FromJson(Json(R"({"ID": )" + std::to_string(a->PageObjectID()) + R"(, "LineWidth": 2})"));
    EXPECT_EQ(b->PageObjectID(), bID);
    EXPECT_FLOAT_EQ(b->LineWidth(), 2);  // the rest applies
    // 0 is no valid ID and is treated like a missing one.
    b->FromJson(Json(R"({"ID": 0})"));
    EXPECT_EQ(b->PageObjectID(), bID);
    b->FromJson(Json(R"({"ID": 5000})"));
    EXPECT_EQ(b->PageObjectID(), 5000u);
    // New IDs now come after it.
    EXPECT_GT(AddPath({0, 0, 1, 1}, CCA_Path())->PageObjectID(), 5000u);
}

TEST_F(PageObjectsTest, JsonThatCannotBeAppliedChangesNothing) {
    IG_PageObject* path = AddPath({1, 2, 11, 12}, Rect(0, 0, 10, 10), true);
    path->SetName("before");
    // Clears the modified state left by building the path, so that each case can check that it
    // stays clear.
    ASSERT_TRUE(Reopen());
    path = layer_->PageObject(0);
    const std::string before = path->ToJson()->ToString().str();
    // Each case has one fault: a wrong type, a number out of range (1e300 does not fit a float),
    // another kind of object, or a structure with parts missing. Since missing members are reset,
    // even a partly applied case would show, for instance as an alpha of 0.
    const char* cases[] = {
        R"({"LineWidth": "wide"})",
        R"({"LineWidth": 1e300})",
        R"({"Alpha": -1})",
        R"({"Cap": 7})",
        R"({"Visible": 1})",
        R"({"Name": 5})",
        R"({"Type": "Image"})",
        R"({"Type": "Nothing"})",
        R"({"Type": 2})",
        R"({"Boundary": {"Left": 1}})",
        R"({"CTM": {"A": 1, "B": 0, "C": 0, "D": 1, "E": 0, "F": "x"}})",
        R"({"DashPattern": [1, "a"]})",
        R"({"DashPattern": {"0": 1}})",
        R"({"StrokeColor": {"Alpha": true}})",
        R"({"FillColor": {"Pattern": {"Width": "w"}}})",
        R"({"Actions": [{"ActionType": "Launch"}]})",
        R"({"Actions": [{"ActionType": "URI", "URI": 7}]})",
        R"({"Actions": [{"ActionType": "Goto", "Dest": {"Type": 9}}]})",
        R"({"Actions": [{"ActionType": "URI", "Region": "M 0 z"}]})",
        R"({"Actions": [3]})",
        R"({"Type": "Path", "PathData": "M 0 0 Q"})",
        R"({"Type": "Path", "FillMode": 3})",
        R"({"Type": "Path", "Stroke": "yes"})",
        R"({"DashPattern": [1, 2, 3, 4, 5, 6]})",  // past the lowered array limit
        R"([1, 2])",
    };
    // Lowers the limit for the rest of the test. Only the case with six dashes goes past 5; the
    // other arrays have at most two elements. Json() still parses that case, so the refusal comes
    // from FromJson.
    CA_ScopedLimit small(CA_Limit::JsonArraySize, 5);
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // The cases share one path, so a case that does change it also makes the later ones fail.
        path->FromJson(Json(text));
        EXPECT_EQ(path->ToJson()->ToString().str(), before);
        EXPECT_FALSE(page_->IsModified());
    }
}

TEST_F(PageObjectsTest, TextJsonRefusesBadCodesAndWeights) {
    IG_PageObject* text = layer_->InsertPageObject(G_PageObjType_Text, -1, false);
    // A valid text first, so that the refused cases have something to lose. Two characters have
    // two X and two Y values, and the transform turns both characters into the single glyph 40.
    text->FromJson(Json(R"({"Type": "Text", "FontSize": 5, "Weight": 700, "HScale": 1,
        "TextCodeArray": [{"Text": "ab", "X": [1, 2], "Y": [3, 3],
                           "Transforms": [{"CodePosition": 0, "CodeCount": 2,
                                           "GlyphCount": 1, "Glyphs": [40]}]}]})"));
    auto* model = static_cast<COFD_TextObject*>(quire::GetOFDPageObject(text));
    EXPECT_EQ(model->GetWeight(), 700);
    ASSERT_EQ(model->GetTextCodeArray().size(), 1u);
    EXPECT_EQ(model->GetTextCodeArray()[0].transforms.at(0).glyphs, std::vector<uint32_t>{40});
    const std::string before = text->ToJson()->ToString().str();
    // In turn: a weight of 350 where 700 was taken, one X value for two characters, a negative
    // character count, and a string in place of a boolean.
    for (const char* bad : {
             R"({"Type": "Text", "Weight": 350})",
             R"({"Type": "Text", "TextCodeArray": [{"Text": "ab", "X": [1], "Y": [1, 2]}]})",
             R"({"Type": "Text", "TextCodeArray": [{"Text": "a", "X": [1], "Y": [1],
                 "Transforms": [{"CodeCount": -1}]}]})",
             R"({"Type": "Text", "Font": {"Bold": "very"}})",
         }) {
        SCOPED_TRACE(bad);
        text->FromJson(Json(bad));
        EXPECT_EQ(text->ToJson()->ToString().str(), before);
    }
}

// A fill colour whose pattern cell holds a path with such a colour, levels deep.
std::string NestedColour(int levels) {
    // Built from the inside out: this plain path is the innermost cell, and each round wraps the
    // result in another patterned path. Two levels give three paths, and 0 levels give just this
    // one.
    std::string cell = R"({"Type": "Path", "PathData": "M 0 0 L 1 1"})";
    for (int i = 0; i < levels; ++i)
        cell = R"({"Type": "Path", "FillColor": {"ColorValue": 255, "Pattern": {"Width": 2,
            "Height": 2, "XStep": 2, "YStep": 2, "CellContent": {"PageObjects": [)" +
               cell + "]}}}}";
    return cell;
}

TEST_F(PageObjectsTest, PatternCellsComeFromJsonUpToTheContentDepth) {
    // Sets the limit to 3, so that four levels lie just past it and three just reach it.
    CA_ScopedLimit depth(CA_Limit::ContentDepth, 3);
    IG_PageObject* path = AddPath({0, 0, 10, 10}, Rect(0, 0, 10, 10), true);
    path->FromJson(Json(NestedColour(4)));
    std::unique_ptr<IG_Color> fill(path->FillColor());
    // The JSON parses, but past the limit no pattern is made, not even a shortened one.
    EXPECT_EQ(fill->Pattern(), nullptr);

    path->FromJson(Json(NestedColour(3)));
    fill.reset(path->FillColor());
    ASSERT_NE(fill->Pattern(), nullptr);
    // The appearance belongs to the pattern, which is reached through the colour, so fill has to
    // stay alive while cell is used.
    IG_Appearance* cell = fill->Pattern()->Appearance();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->PageObjectCount(), 1);
    // Written again, the three cells come back.
    EXPECT_NE(path->ToJson()->ToString().str().find("CellContent"), std::string::npos);
    ASSERT_TRUE(Reopen());
    // The pattern must also survive saving, so the colour is read again from the reloaded layer.
    fill.reset(layer_->PageObject(0)->FillColor());
    ASSERT_NE(fill->Pattern(), nullptr);
    EXPECT_EQ(fill->Pattern()->Appearance()->PageObjectCount(), 1);
}

TEST_F(PageObjectsTest, AnAppearanceCopiesItsObjectsThroughJson) {
    AddPath({0, 0, 10, 10}, Rect(0, 0, 10, 10), true);
    AddImage({20, 20, 30, 30});
    layer_->InsertPageObject(G_PageObjType_Text, -1, false);
    IG_Layer* other = page_->InsertLayer(-1);
    // An object that is already in the target layer. The count of 3 below, not 4, shows that
    // FromJson replaces the content and does not add to it.
    AddPath({50, 50, 60, 60}, CCA_Path(), false, other);
    const auto json = layer_->Appearance()->ToJson();
    other->Appearance()->FromJson(json);
    ASSERT_EQ(other->PageObjectCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Objects are paired by index, so this also checks that the copies keep their order.
        auto a = layer_->PageObject(i)->ToJson();
        auto b = other->PageObject(i)->ToJson();
        EXPECT_NE(a->GetUInt("ID", 0), b->GetUInt("ID", 0));  // in use: the copies keep theirs
        b->SetUInt("ID", a->GetUInt("ID", 0));
        EXPECT_EQ(*a, *b);
    }
    // JSON with one bad object changes nothing at all.
    other->Appearance()->FromJson(Json(R"({"PageObjects": [{"Type": "Path"}, {"Type": 1}]})"));
    // The first object of that JSON is valid. A count of 3 shows that the whole list is checked
    // before any object is replaced.
    EXPECT_EQ(other->PageObjectCount(), 3);
}

}  // namespace

namespace {

TEST_F(PageObjectsTest, ContentAndFontsMadeFromJsonValidate) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    IG_PageObject* path = AddPath({0, 0, 10, 10}, Rect(0, 0, 10, 10), true);
    path->FromJson(Json(NestedColour(2)));
    // There is no FillColor here, and missing objects leave their fields alone, so the nested
    // pattern from the line above stays and is validated too. The C at the end of the path data
    // closes the path and needs no operands.
    path->FromJson(Json(R"({"Type": "Path", "Visible": true, "Alpha": 200, "LineWidth": 0.5,
        "Cap": 2, "Join": 1, "DashPattern": [1, 2], "PathData": "M 0 0 L 4 4 C",
        "Actions": [{"ActionType": "URI", "URI": "https://example.invalid/"},
                    {"ActionType": "Goto", "Event": 0,
                     "Dest": {"Type": 0, "PageIndex": 0, "Left": 1, "Top": 2, "Zoom": 1}}]})"));
    IG_PageObject* text = layer_->InsertPageObject(G_PageObjType_Text, -1, false);
    // The font is described by name and properties and not by a resource ID, so the document's
    // resources are validated below along with the page.
    text->FromJson(Json(R"({"Type": "Text", "Visible": true, "Alpha": 255, "FontSize": 4,
        "HScale": 1, "Weight": 700, "Fill": true,
        "Font": {"FontName": "QuireNoSuchFace", "Charset": "OFD_CHARSET_PRC", "Bold": true},
        "TextCodeArray": [{"Text": "ab", "X": [1, 3], "Y": [5, 5]}]})"));
    COFD_Document* model = static_cast<quire::OFDDocument*>(document_)->GetOFDDocument();
    const COFD_Page* page = static_cast<quire::OFDPage*>(page_)->GetOFDPage();
    // Both parts are serialised from memory without a save. An empty string means valid; otherwise
    // the returned text appears in the failure.
    EXPECT_EQ(quire_test::ValidatePart("Content.xml", page->Serialise(), "Page.xsd"), "");
    EXPECT_EQ(quire_test::ValidatePart("DocumentRes.xml",
                                       model->GetOrCreateResDoc(false)->Serialise(), "Res.xsd"),
              "");
}

}  // namespace
