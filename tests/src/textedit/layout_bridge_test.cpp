// The layout bridge: its options, how laid-out characters become text objects, and the
// paragraph data it hands back.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "platform/api/g_values.h"
#include "src/textedit/layout_bridge.h"
#include "src/textedit/layout_bridge_options.h"
#include "tests/src/textedit/textedit_fixture.h"

namespace {

using textedit_test::Json;

// One row of the table. The members after ok default to what an empty options object yields, so a
// row spells out values only as far as the last one that differs. They are filled by position, so
// a new member belongs at the end.
struct OptionsCase {
    const char* name;
    // Null stands for no options at all, which is a different input from "{}" but must read the
    // same.
    const char* json;
    bool ok;
    // What the case pins (only checked when ok).
    int layoutRule = 1;
    float lineSpace = 0;
    int indent = 0;
    // This and deltaSize hold when there is no "AdaptiveRule". Once that object is present, a
    // member it leaves out reads as 0 instead, which is why its row expects 0 for both.
    float minFontSize = 1.764f;
    float deltaSize = 0.353f;
    bool runEngine = true;
    bool runTime = true;
    int layerIndex = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OptionsCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutBridgeOptionsTable : public testing::TestWithParam<OptionsCase> {};

TEST_P(LayoutBridgeOptionsTable, ReadsWhatTheKeysSayAndRefusesTheWrongForm) {
    const OptionsCase& c = GetParam();
    quire::LayoutBridgeOptions read;
    // It also tests the accepted reads: a row without "LayerIndex" expects 0, so the 77 has to be
    // overwritten by the default.
    read.layerIndex = 77;  // a refused read leaves this as it was
    std::string error;
    ASSERT_EQ(quire::ReadLayoutBridgeOptions(c.json ? Json(c.json) : nullptr, read, error), c.ok)
        << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(read.layerIndex, 77);
        return;
    }
    EXPECT_EQ(read.settings.layoutRule, c.layoutRule);
    EXPECT_FLOAT_EQ(read.settings.lineSpace, c.lineSpace);
    EXPECT_EQ(read.settings.indent, c.indent);
    EXPECT_FLOAT_EQ(read.settings.minFontSize, c.minFontSize);
    EXPECT_FLOAT_EQ(read.settings.deltaSize, c.deltaSize);
    EXPECT_EQ(read.runEngine, c.runEngine);
    EXPECT_EQ(read.runTime, c.runTime);
    EXPECT_EQ(read.layerIndex, c.layerIndex);
    // No row sets the truncation mark or the alignments, so these are the defaults every accepted
    // read must give.
    EXPECT_EQ(read.settings.truncationMark.view(), u"...");
    EXPECT_EQ(read.settings.horizontalAlign, 0);
    EXPECT_EQ(read.settings.verticalAlign, 0);
}

// No name generator is passed, so the instances are numbered in this order and inserting a row
// renumbers those after it. A row's own name appears through PrintTo. The trailing values follow
// OptionsCase: "2, 0, 0, 0, 0" is layoutRule 2, then lineSpace, indent, minFontSize and deltaSize
// all 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutBridgeOptionsTable,
    testing::Values(OptionsCase{"NullWrapsLeftAndTopAtRunTime", nullptr, true},
                    OptionsCase{"EmptyObject", "{}", true},
                    OptionsCase{"SpacingNotAboveZeroIsIgnored",
                                R"({"LineSpace": -1, "Indent": 0, "CharSpace": 0})", true},
                    OptionsCase{"SpacingAboveZeroIsTaken", R"({"LineSpace": 1.5, "Indent": 2})",
                                true, 1, 1.5f, 2},
                    OptionsCase{"AdaptiveRuleMembersDefaultToZero",
                                R"({"LayoutRule": 2, "AdaptiveRule": {"ReduceSize": true}})", true,
                                2, 0, 0, 0, 0},
                    OptionsCase{"OtherLayoutTypeKeepsPositions", R"({"LayoutType": "Fixed"})", true,
                                1, 0, 0, 1.764f, 0.353f, false},
                    OptionsCase{"SavedTextAndALayer", R"({"RunTime": false, "LayerIndex": 2})",
                                true, 1, 0, 0, 1.764f, 0.353f, true, false, 2},
                    OptionsCase{"RunTimeOfTheWrongType", R"({"RunTime": "no"})", false},
                    OptionsCase{"FractionalRule", R"({"LayoutRule": 1.5})", false},
                    OptionsCase{"AdaptiveMemberOfTheWrongType",
                                R"({"AdaptiveRule": {"MaxRow": "2"}})", false},
                    OptionsCase{"AdaptiveRuleNotAnObject", R"({"AdaptiveRule": 3})", false},
                    OptionsCase{"NegativeLayer", R"({"LayerIndex": -1})", false},
                    OptionsCase{"LayoutTypeNotAString", R"({"LayoutType": 1})", false}));

// Runs the layout against a real page that starts with no objects on its layer. Lay() leaves its
// results in created_ and para_, where the tests and TextAt() pick them up.
class LayoutBridgeTest : public textedit_test::TextEditTest {
protected:
    void SetUp() override {
        TextEditTest::SetUp();
        OpenPage("");
        ASSERT_NE(layer_, nullptr);
    }
    // Sizes are in millimetres and colours are 0xRRGGBB, so the defaults give 5 mm black upright
    // text of normal weight.
    static G_TextUnit Unit(std::u16string_view text, float size = 5, uint32_t colour = 0,
                           bool italic = false, int weight = 400) {
        G_TextUnit u;
        u.text = CCA_WString(text);
        u.fontName = u"宋体";
        u.fontSize = size;
        u.colour = colour;
        u.italic = italic;
        u.weight = weight;
        return u;
    }
    bool Lay(std::initializer_list<G_TextUnit> units, const CCA_GRect& box,
             const char* options = nullptr) {
        CCA_ObjArrayTemplate<G_TextUnit> list;
        for (const G_TextUnit& u : units)
            list.Add(u);
        // Emptied on each call, so created_[0] is the first object of the latest layout. para_ is
        // deliberately carried over, which lets a test see whether a refused call touched it.
        created_ = CCA_ArrayTemplate<IG_PageObject*>();
        return quire::LayoutTextUnits(list, box, para_, created_, layer_->Appearance(),
                                      CCA_GPoint(0, 0), options ? Json(options) : nullptr);
    }
    static uint32_t FillOf(IG_PageObject* object) {
        // FillColor() hands back an object the caller must free, hence the unique_ptr. A missing
        // colour gives a value no test expects, so it cannot pass for black, which is 0.
        std::unique_ptr<IG_Color> colour(object->FillColor());
        return colour ? colour->ColorValue() : 0xDEADBEEF;
    }

    CC_TextParagraphData para_;
    CCA_ArrayTemplate<IG_PageObject*> created_;
};

TEST_F(LayoutBridgeTest, OneObjectPerRunOfOneStyleEachStartingAtTheBoxCorner) {
    // Slant alone does not make a new object.
    ASSERT_TRUE(Lay({Unit(u"ab"), Unit(u"cd", 5, 0, true)}, {10, 10, 110, 40}));
    ASSERT_EQ(created_.GetSize(), 1);
    EXPECT_EQ(TextAt(0)->Text().view(), u"abcd");

    // Colour does: a red and a black run on one line, both boundaries from the corner.
    ASSERT_TRUE(Lay({Unit(u"红字", 5, 0xFF0000), Unit(u"黑字", 5, 0)}, {20, 30, 110, 60}));
    ASSERT_EQ(created_.GetSize(), 2);
    for (IG_PageObject* object : created_.Items()) {
        EXPECT_FLOAT_EQ(object->Boundary().left, 20);
        EXPECT_FLOAT_EQ(object->Boundary().top, 30);
    }
    EXPECT_EQ(FillOf(created_[0]), 0xFF0000u);
    EXPECT_EQ(FillOf(created_[1]), 0u);
    // The black run goes on where the red one ends.
    const auto red = dynamic_cast<IG_TextObject*>(created_[0])->TextInfo();
    const auto black = dynamic_cast<IG_TextObject*>(created_[1])->TextInfo();
    // Both objects start at the same corner, so their offsets compare directly. The last red
    // character starts at xs[1] and is 5 mm wide; with xs[1] at 5, the first black one belongs at
    // 10.
    EXPECT_NEAR(black[0].xs[0], red[0].xs[1] + 5, 0.01);

    // So do size and weight; bold is weight 700.
    ASSERT_TRUE(Lay({Unit(u"A", 5), Unit(u"B", 6), Unit(u"C", 6, 0, false, 700)}, {0, 0, 100, 50}));
    // "A" and "B" differ in size alone, "B" and "C" in weight alone, so each change must break the
    // run by itself.
    ASSERT_EQ(created_.GetSize(), 3);
    EXPECT_EQ(dynamic_cast<IG_TextObject*>(created_[2])->Weight(), 700);
}

// Run-time objects leave the page unmodified, while saved ones mark it. The run-time half has to
// come first, because after the other the page is already modified.
TEST_F(LayoutBridgeTest, RunTimeUnlessTheOptionsSayFalse) {
    ASSERT_TRUE(Lay({Unit(u"临时")}, {10, 10, 100, 30}));
    ASSERT_EQ(created_.GetSize(), 1);
    EXPECT_TRUE(created_[0]->IsRuntime());
    EXPECT_FALSE(page_->IsModified());

    ASSERT_TRUE(Lay({Unit(u"保存")}, {10, 40, 100, 60}, R"({"RunTime": false})"));
    ASSERT_EQ(created_.GetSize(), 1);
    EXPECT_FALSE(created_[0]->IsRuntime());
    EXPECT_TRUE(page_->IsModified());
}

TEST_F(LayoutBridgeTest, NothingIsWrittenForNoUnitsOrInputTheLayoutCannotTake) {
    // A recognisable rectangle, compared again at the end to show that none of these calls wrote
    // to the paragraph data.
    para_.rect = CCA_GRect(1, 2, 3, 4);
    // An empty list is not an error: the call succeeds and simply creates nothing.
    EXPECT_TRUE(Lay({}, {10, 10, 100, 30}));
    EXPECT_FALSE(
        Lay({Unit(u"字")}, {10, 10, 100, 30}, R"({"LayoutType": "OFDLayout", "Indent": "2"})"));
    // The log has to name the option that was wrong, here a string where a number belongs.
    EXPECT_TRUE(context_.Logged("Indent"));
    EXPECT_FALSE(Lay({Unit(u"字")}, {10, 10, 100, 30}, R"({"RunTime": 0})"));
    // The box is inverted: its left edge, 100, lies beyond its right edge, 10.
    EXPECT_FALSE(Lay({Unit(u"字")}, {100, 10, 10, 30}));
    EXPECT_FALSE(Lay({Unit(u"字", -1)}, {10, 10, 100, 30}));
    // NaN needs its own case, because every ordered comparison with it is false and a plain test
    // for sizes of zero or less would let it through.
    EXPECT_FALSE(Lay({Unit(u"字", std::numeric_limits<float>::quiet_NaN())}, {10, 10, 100, 30}));
    EXPECT_EQ(layer_->PageObjectCount(), 0);
    EXPECT_EQ(para_.rect, CCA_GRect(1, 2, 3, 4));
    // Lay({}) succeeded above with no units either, so it is the null layer that makes this call
    // fail.
    EXPECT_FALSE(quire::LayoutTextUnits(CCA_ObjArrayTemplate<G_TextUnit>(), {0, 0, 10, 10}, para_,
                                        created_, nullptr, CCA_GPoint(0, 0), nullptr));
}

// Fourteen 8 mm characters need 112 mm and the box is 30 mm wide and 4 mm high, so no trial at
// this size can fit. Shrinking by 0 would repeat that trial for ever; the loop must notice, log it
// and keep the text at 8.
TEST_F(LayoutBridgeTest, APartialAdaptiveRuleEndsAfterOneTrial) {
    // Without "DeltaSize" the step is 0: a text that never fits is written once, at its size.
    ASSERT_TRUE(Lay({Unit(u"放不下的一行字放不下的一行字", 8)}, {10, 10, 40, 14},
                    R"({"LayoutRule": 2, "AdaptiveRule": {"ReduceSize": true}})"));
    ASSERT_FALSE(created_.IsEmpty());
    EXPECT_FLOAT_EQ(TextAt(0)->FontSize(), 8);
    EXPECT_TRUE(context_.Logged("makes no progress"));
}

TEST_F(LayoutBridgeTest, ParagraphDataComesBackOneRunPerLineInPageSpace) {
    const CCA_GRect box(20, 10, 50, 70);  // 30 mm: six 5 mm characters a line
    ASSERT_TRUE(Lay({Unit(u"一二三四五六七八九", 5, 0x112233, false, 700)}, box));
    // Nine characters of 5 mm take 45 mm against a width of 30, so six stand on the first line and
    // three on the second.
    ASSERT_EQ(para_.runs.size(), 2u);
    EXPECT_EQ(para_.runs[0].text.view(), u"一二三四五六");
    EXPECT_EQ(para_.runs[1].text.view(), u"七八九");
    EXPECT_TRUE(box.Contains(para_.rect.left, para_.rect.top));
    EXPECT_GE(para_.runs[1].rect.top, para_.runs[0].rect.bottom - 0.01f);
    // The text has one style and so becomes one object, though it fills two lines; the characters
    // of both runs must carry that object's ID.
    const uint32_t id = created_[0]->PageObjectID();
    for (const TextRunRecord& run : para_.runs) {
        EXPECT_TRUE(para_.rect.Contains(run.rect));
        for (const auto& c : run.chars) {
            EXPECT_TRUE(box.Contains(c.rect)) << c.rect.left << "," << c.rect.top;
            EXPECT_EQ(c.objectId, static_cast<int32_t>(id));
            EXPECT_EQ(c.weight, 700);
            EXPECT_TRUE(c.isBold);
            // The record's colour may have an alpha byte on top, so only the low 24 bits are
            // compared.
            EXPECT_EQ(c.fillColor & 0xFFFFFF, 0x112233u);
        }
    }
    // And turns into one unit per run, of the same style.
    CCA_ObjArrayTemplate<G_TextUnit> units;
    quire::ParagraphDataToTextUnits(para_, units);
    // The runs share one style but are not joined again: a unit ends with its run.
    ASSERT_EQ(units.GetSize(), 2);
    EXPECT_EQ(units[0].text.view(), u"一二三四五六");
    EXPECT_EQ(units[1].weight, 700);
    EXPECT_EQ(units[1].colour, 0x112233u);
    EXPECT_FLOAT_EQ(units[1].fontSize, 5);
}

TEST(ParagraphUnits, StretchesOfOneStyleWithinOneRunAndBoldAsWeight700) {
    CC_TextParagraphData para;
    // Makes a character that differs only in what the splitting may look at. The alpha byte is set
    // here on purpose, and the units below must come out without it.
    auto record = [](char16_t code, uint32_t colour, bool bold, bool italic) {
        TPCharacterData c;
        c.code = code;
        c.fontName = u"宋体";
        c.fontSize = 4;
        c.fillColor = 0xFF000000 | colour;
        c.isBold = bold;
        c.isItalic = italic;
        return c;
    };
    para.runs.resize(2);
    // "a" and "b" differ in slant alone and stay together; "c" changes colour and starts a new
    // unit. "d" has the colour of "c" but is bold and in another run. That makes three units.
    para.runs[0].chars = {record(u'a', 0, false, false), record(u'b', 0, false, true),
                          record(u'c', 0xFF, false, false)};
    para.runs[1].chars = {record(u'd', 0xFF, true, false)};
    CCA_ObjArrayTemplate<G_TextUnit> units;
    quire::ParagraphDataToTextUnits(para, units);
    ASSERT_EQ(units.GetSize(), 3);
    EXPECT_EQ(units[0].text.view(), u"ab");  // slant is not compared
    EXPECT_EQ(units[1].text.view(), u"c");
    EXPECT_EQ(units[2].text.view(), u"d");  // never across runs
    EXPECT_EQ(units[2].weight, 700);
    EXPECT_EQ(units[1].colour, 0xFFu);

    quire::OffsetTextRuns(para, CCA_GPoint(1, 2));
    // The offset is subtracted: a character at the default origin of 0 moved by (1, 2) ends at x
    // -1, and its rectangle's top at -2.
    EXPECT_FLOAT_EQ(para.runs[1].chars[0].origin.x, -1);
    EXPECT_FLOAT_EQ(para.runs[1].chars[0].rect.top, -2);
}

// With a layout type other than the engine's, the paragraph data is input and not output: the unit
// list is empty, and the characters come from para with their positions already set.
TEST_F(LayoutBridgeTest, AnotherLayoutTypeWritesTheCharactersWhereTheyStand) {
    CC_TextParagraphData para;
    para.runs.resize(1);
    for (int i = 0; i < 3; ++i) {
        TPCharacterData c;
        c.code = u"甲乙丙"[i];
        c.fontName = u"宋体";
        c.fontSize = 4;
        c.origin = CCA_GPoint(30.0f + 6 * i, 50);
        // The origin sits on the bottom edge of the character's rectangle, at y 50 with the top 4
        // mm above. The 6 mm step leaves 2 mm gaps that a fresh layout would close up.
        c.rect = CCA_GRect(c.origin.x, 46, c.origin.x + 4, 50);
        para.runs[0].chars.push_back(c);
    }
    CCA_ArrayTemplate<IG_PageObject*> created;
    ASSERT_TRUE(quire::LayoutTextUnits(CCA_ObjArrayTemplate<G_TextUnit>(), {10, 10, 100, 70}, para,
                                       created, layer_->Appearance(), CCA_GPoint(0, 0),
                                       Json(R"({"LayoutType": "AsPlaced"})")));
    ASSERT_EQ(created.GetSize(), 1);
    const CCA_GRect b = created[0]->Boundary();
    const auto codes = dynamic_cast<IG_TextObject*>(created[0])->TextInfo();
    ASSERT_EQ(codes[0].xs.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        // Glyph offsets are relative to the object's boundary, so adding its corner gives page
        // positions, which must come back as 30, 36 and 42.
        EXPECT_NEAR(b.left + codes[0].xs[i], 30 + 6 * i, 1e-4);
        EXPECT_NEAR(b.top + codes[0].ys[i], 50, 1e-4);
    }
}

// The layout's corner and the text object's: every glyph lands where the layout put it, in
// rows and in columns.
class LayoutBridgeRender : public LayoutBridgeTest {};

TEST_F(LayoutBridgeRender, TheInkLiesInsideTheBoxNeitherOffsetTwiceNorLifted) {
    const int dpi = 150;
    const CCA_GRect box(30, 20, 90, 45);
    ASSERT_TRUE(Lay({Unit(u"墨在框中", 8)}, box, R"({"RunTime": false})"));
    std::unique_ptr<CCA_Dib> dib = Render(dpi);
    ASSERT_NE(dib, nullptr);
    const CCA_GRect ink = textedit_test::InkBox(*dib, dpi);
    // Checked first, so that a blank page cannot slip through the box tests below.
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(box.Contains(ink))
        << ink.left << " " << ink.top << " " << ink.right << " " << ink.bottom;
    // Top-left aligned: the first glyph starts near the corner, not at twice its distance.
    EXPECT_LT(ink.left - box.left, 1.5f);
    // If the corner were added twice, the ink would begin near (60, 40), 30 mm and 20 mm from
    // where it belongs, far past these limits.
    EXPECT_LT(ink.top - box.top, 2.0f);
    // Four 8 mm characters on one line make 32 mm; the tolerance covers the blank edges of the
    // outer glyphs.
    EXPECT_NEAR(ink.right - ink.left, 32, 2);
}

TEST_F(LayoutBridgeRender, AColumnStandsCharacterUnderCharacter) {
    const int dpi = 150;
    // At 10 mm wide the box has room for one 8 mm column, and its 70 mm of height takes all four
    // characters.
    const CCA_GRect box(50, 5, 60, 75);
    ASSERT_TRUE(Lay({Unit(u"竖排文字", 8)}, box, R"({"ReadDirection": 90, "RunTime": false})"));
    // Each character is a run of its own.
    EXPECT_EQ(para_.runs.size(), 4u);
    EXPECT_EQ(para_.runs[0].direction, 90u);
    std::unique_ptr<CCA_Dib> dib = Render(dpi);
    ASSERT_NE(dib, nullptr);
    const CCA_GRect ink = textedit_test::InkBox(*dib, dpi);
    EXPECT_TRUE(box.Contains(ink)) << ink.left << " " << ink.right;
    // Four characters of 8 mm reach 32 mm less the blank at both ends. Together with a width under
    // 9, this rules out a row, a second column and glyphs piled on one another.
    EXPECT_GT(ink.bottom - ink.top, 28);
    EXPECT_LT(ink.right - ink.left, 9);
}

}  // namespace
