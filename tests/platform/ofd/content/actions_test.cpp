/*
 * Checks that page object actions and text codes keep their meaning between XML, the model and XML
 * again. The action test loads one path object through LoadBlock, inspects the parsed actions,
 * then writes the block and reads it back. The text code tests go from characters to positions,
 * and from there to glyph records, where a glyph comes either from a glyph transform or from the
 * callback PlusHundred. Expected values are worked out by hand from the inline XML, so a change to
 * a sample means recalculating them.
 */
#include <gtest/gtest.h>

#include "tests/platform/ofd/content/content_test_util.h"

namespace {

using namespace content_test;

// The actions are addressed by index below, so their order matters: goto a destination, goto a
// bookmark, sound, movie, attachment, URI. The Region of the first uses each segment kind once and
// ends with an arc from (0,10) back to (0,0).
const char* const kActions = R"(<ofd:PathObject ID="1" Boundary="0 0 10 10">
  <ofd:Actions>
    <ofd:Action Event="CLICK">
      <ofd:Region><ofd:Area Start="0 0"><ofd:Line Point1="10 0"/><ofd:QuadraticBezier Point1="10 5" Point2="10 10"/>
        <ofd:CubicBezier Point1="8 10" Point2="2 10" Point3="0 10"/><ofd:Arc SweepDirection="true" LargeArc="false" RotationAngle="0" EllipseSize="5 5" EndPoint="0 0"/><ofd:Close/></ofd:Area></ofd:Region>
      <ofd:Goto><ofd:Dest Type="XYZ" PageID="7" Left="1" Top="2" Zoom="1.5"/></ofd:Goto>
    </ofd:Action>
    <ofd:Action Event="DO"><ofd:Goto><ofd:Bookmark Name="chapter"/></ofd:Goto></ofd:Action>
    <ofd:Action Event="PO"><ofd:Sound ResourceID="4" Volume="80" Repeat="true" Synchronous="false"/></ofd:Action>
    <ofd:Action Event="CLICK"><ofd:Movie ResourceID="5" Operator="Pause"/></ofd:Action>
    <ofd:Action Event="CLICK"><ofd:GotoA AttachID="a1" NewWindow="false"/></ofd:Action>
    <ofd:Action Event="CLICK"><ofd:URI URI="https://example.com/?q=1&amp;r=2" Base="b" Target="t" Extra="e"/></ofd:Action>
  </ofd:Actions>
  <ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData>
</ofd:PathObject>)";

TEST(PageObjectActions, EveryOperationReadsAndWritesBack) {
    COFD_ContentContext ctx;
    auto block = LoadBlock(Layer(kActions), ctx);
    // gtest evaluates the streamed part just on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ctx.problems.empty()) << ctx.problems.front().what;
    const COFD_Actions* actions = block->GetPageObject(0)->GetActions();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->GetActionCount(), 6u);

    const COFD_Action* go = actions->GetAction(0);
    EXPECT_EQ(go->kind, OFD_ACTION_GOTO);
    EXPECT_EQ(go->event, OFD_EVENT_CLICK);
    ASSERT_TRUE(go->dest.has_value());
    EXPECT_EQ(go->dest->pageID, 7u);
    EXPECT_EQ(go->dest->zoom, 1.5f);
    // Dest gives Left, Top and Zoom but no Right; an absent attribute stays an empty optional and
    // does not turn into 0.
    EXPECT_FALSE(go->dest->right.has_value());
    ASSERT_TRUE(go->HasRegion());
    // The arc joins two points 10 apart with radius 5, which makes it a half circle around (0,5)
    // reaching x = -5. A box built from segment end points alone would have left = 0, so the check
    // on left proves that the curve itself is measured.
    const CCA_GRect box = go->GetRegion().GetBoundingBox();
    EXPECT_NEAR(box.right, 10, 1e-4);
    EXPECT_LT(box.left, -1) << "the arc back to the start bulges left";
    EXPECT_TRUE(go->GetRegion().Points().back().ClosesFigure());

    EXPECT_EQ(actions->GetAction(1)->bookmark, CCA_WString::FromUTF8("chapter"));
    EXPECT_EQ(actions->GetAction(1)->event, OFD_EVENT_DO);
    const COFD_Action* sound = actions->GetAction(2);
    EXPECT_EQ(sound->kind, OFD_ACTION_SOUND);
    EXPECT_EQ(sound->resourceID, 4u);
    EXPECT_EQ(sound->volume, 80);
    EXPECT_EQ(sound->repeat, true);
    EXPECT_EQ(sound->synchronous, false);
    EXPECT_EQ(actions->GetAction(3)->movieOperator, OFD_MOVIE_PAUSE);
    EXPECT_EQ(actions->GetAction(4)->attachID, CCA_String("a1"));
    EXPECT_FALSE(actions->GetAction(4)->newWindow);
    // The parser turns &amp; into a plain ampersand in the model, and the output check below
    // expects it escaped again.
    EXPECT_EQ(actions->GetAction(5)->uri, CCA_WString::FromUTF8("https://example.com/?q=1&r=2"));

    const std::string out = WriteBlock(*block);
    // These fragments cover what a writer could easily drop or change: an attribute the model has
    // no field for (Extra), explicit false values, the arc kept as an Arc, and escaping.
    for (const char* kept : {"<ofd:Arc SweepDirection=\"true\"", "Extra=\"e\"",
                             "Operator=\"Pause\"", "NewWindow=\"false\"",
                             "<ofd:Bookmark Name=\"chapter\"/>", "Zoom=\"1.5\"", "q=1&amp;r=2"}) {
        EXPECT_NE(out.find(kept), std::string::npos) << kept << " in\n" << out;
    }
    COFD_ContentContext again;
    // Reading the output and writing it again must give identical text, so repeated saves do not
    // drift.
    EXPECT_EQ(WriteBlock(*LoadBlock(out, again)), out);

    // A region set in memory is written from the path.
    auto copy = actions->Clone();
    // SetRegion works on a clone, so the region that came from the file is replaced in the copy
    // and Write has to build the Area from path points.
    CCA_Path r;
    r.AppendRect(CCA_GRect(1, 1, 2, 2));
    copy->GetAction(0)->SetRegion(r);
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("ofd:Actions");
    copy->Write(node);
    // A missing child in this chain yields a null pugixml node whose attributes read as empty, so
    // a wrong structure fails the checks below and does not crash.
    pugi::xml_node area = node.child("ofd:Action").child("ofd:Region").child("ofd:Area");
    EXPECT_STREQ(area.attribute("Start").value(), "1 1");
    // A rectangle has four sides but three Line elements: (1,1) is the Start, the lines reach the
    // other three corners, and Close draws the last side.
    EXPECT_EQ(std::distance(area.children("ofd:Line").begin(), area.children("ofd:Line").end()), 3);
    EXPECT_TRUE(area.child("ofd:Close"));
}

TEST(TextCodes, PositionsCountCharactersNotCodeUnits) {
    COFD_TextCode code;
    // The literal is split before b because a hex escape takes all hex digits that follow, and b
    // is one.
    code.text = CCA_WString::FromUTF8(
        "a\xF0\x9F\x98\x80"
        "b");  // a, U+1F600, b
    // U+1F600 takes two UTF-16 code units, so counting units would give 4 and shift the position
    // of b.
    EXPECT_EQ(code.CharCount(), 3u);
    code.x = 10;
    code.deltaX = {2};  // shorter than the text: the last value repeats
    // Steps add up from x: 10, then 10 + 2 = 12, then 12 + 2 = 14.
    EXPECT_EQ(code.XPositions(), (std::vector<float>{10, 12, 14}));
    EXPECT_EQ(code.YPositions(), (std::vector<float>{0, 0, 0}));
    // SetPositions is the reverse: the first position becomes x and the differences become deltas,
    // 2 - 1 = 1 and 4 - 2 = 2. Equal y values need no deltas at all.
    code.SetPositions({1, 2, 4}, {3, 3, 3});
    EXPECT_EQ(code.x, 1);
    EXPECT_EQ(code.deltaX, (std::vector<float>{1, 2}));
    EXPECT_TRUE(code.deltaY.empty()) << "no vertical steps";
}

// Stands in for a font's character to glyph lookup; the context pointer is unused. Adding 100 puts
// 'a' at 197, far from the glyphs 7, 8 and 9 named by the transforms, so a record shows which
// source it came from.
uint32_t PlusHundred(void*, char32_t c) {
    return static_cast<uint32_t>(c) + 100;
}

TEST(TextCodes, GlyphRecordsFollowTransformsAndPositions) {
    COFD_ContentContext ctx;
    // "g 3 2" means three steps of 2, which places a, b, c and d at x = 1, 3, 5 and 7.
    // CodePosition counts from 0, so position 1 with CodeCount 2 covers "bc" and position 3 covers
    // "d".
    auto block = LoadBlock(Layer(R"(<ofd:TextObject ID="1" Boundary="0 0 50 10" Font="1" Size="3">
        <ofd:CGTransform CodePosition="1" CodeCount="2" GlyphCount="1"><ofd:Glyphs>7</ofd:Glyphs></ofd:CGTransform>
        <ofd:CGTransform CodePosition="3" CodeCount="1" GlyphCount="2"><ofd:Glyphs>8 9</ofd:Glyphs></ofd:CGTransform>
        <ofd:TextCode X="1" Y="5" DeltaX="g 3 2">abcd</ofd:TextCode>
        <ofd:TextCode DeltaX="1">ef</ofd:TextCode>
      </ofd:TextObject>)"),
                           ctx);
    const auto* text = static_cast<const COFD_TextObject*>(block->GetPageObject(0));
    const std::vector<COFD_GlyphRecord> g = text->GetGlyphRecords(PlusHundred, nullptr);
    // The flag is combined into the glyph number, so a record tells a transform's glyph from one
    // the callback returned.
    const uint32_t T = OFD_kGlyphFromTransform;
    // No record exists for c, since the ligature at b stands for both. The second text code starts
    // at 7, the position of d itself and not one step after it, and its own DeltaX then takes f to
    // 8.
    const std::vector<COFD_GlyphRecord> expected = {
        {'a', 'a' + 100, 1, 5},
        {'b', 7 | T, 3, 5},  // "bc" drawn as one glyph (a ligature) at b's place
        {'d', 8 | T, 7, 5},  // "d" drawn as two glyphs, both at d's place
        {'d', 9 | T, 7, 5},
        {'e', 'e' + 100, 7, 5},  // no X or Y: continues where the previous code ended
        {'f', 'f' + 100, 8, 5},
    };
    EXPECT_EQ(g, expected);
}

TEST(TextCodes, TransformsOfATextCodeKeptUnparsedStayWithIt) {
    COFD_ContentContext ctx;
    // The first TextCode is not valid UTF-8, so it is kept as XML. The transform in front of it
    // has CodePosition 0 and would also fit the a of "ab" if it were passed on to the next code.
    auto block = LoadBlock(Layer("<ofd:TextObject ID=\"1\" Boundary=\"0 0 50 10\" Font=\"1\" "
                                 "Size=\"3\"><ofd:CGTransform CodePosition=\"0\" CodeCount=\"1\" "
                                 "GlyphCount=\"1\"><ofd:Glyphs>7</ofd:Glyphs></ofd:CGTransform>"
                                 "<ofd:TextCode X=\"0\" Y=\"0\">\xFF\xFE</ofd:TextCode>"
                                 "<ofd:TextCode X=\"0\" Y=\"0\">ab</ofd:TextCode>"
                                 "</ofd:TextObject>"),
                           ctx);
    const auto* text = static_cast<const COFD_TextObject*>(block->GetPageObject(0));
    // Both glyphs come from the callback, which shows that the transform was not applied to "ab".
    // Without DeltaX both characters sit at x = 0.
    const std::vector<COFD_GlyphRecord> expected = {{'a', 'a' + 100, 0, 0}, {'b', 'b' + 100, 0, 0}};
    EXPECT_EQ(text->GetGlyphRecords(PlusHundred, nullptr), expected);
    const std::string written = WriteBlock(*block);
    // The transform has to be written ahead of the text it belongs to, and a first match equal to
    // the last match means it is written exactly once.
    const size_t transform = written.find("<ofd:CGTransform");
    ASSERT_NE(transform, std::string::npos) << written;
    EXPECT_LT(transform, written.find("\xFF\xFE")) << written;
    EXPECT_EQ(transform, written.rfind("<ofd:CGTransform")) << written;
}

TEST(TextCodes, OverlappingTransformsLeaveEachCharacterToTheFirstThatCoversIt) {
    COFD_ContentContext ctx;
    // The ranges are b to c, a to e, and c onwards for 9 characters, which runs past the six in
    // the text. Precedence follows the order of the transforms in the XML, not their CodePosition.
    auto block = LoadBlock(Layer(R"(<ofd:TextObject ID="1" Boundary="0 0 50 10" Font="1" Size="3">
        <ofd:CGTransform CodePosition="1" CodeCount="2" GlyphCount="1"><ofd:Glyphs>7</ofd:Glyphs></ofd:CGTransform>
        <ofd:CGTransform CodePosition="0" CodeCount="5" GlyphCount="1"><ofd:Glyphs>8</ofd:Glyphs></ofd:CGTransform>
        <ofd:CGTransform CodePosition="2" CodeCount="9" GlyphCount="1"><ofd:Glyphs>9</ofd:Glyphs></ofd:CGTransform>
        <ofd:TextCode X="0" Y="0" DeltaX="g 5 1">abcdef</ofd:TextCode>
      </ofd:TextObject>)"),
                           ctx);
    const auto* text = static_cast<const COFD_TextObject*>(block->GetPageObject(0));
    const uint32_t T = OFD_kGlyphFromTransform;
    // "bc" is the first transform's. The second starts at "a" and takes "a", "d" and "e"
    // around it, but draws only its run from "a"; the third starts on a claimed character
    // and draws nothing. "f" is past every claim but the third's, which lost its start.
    const std::vector<COFD_GlyphRecord> expected = {
        {'a', 8 | T, 0, 0},     {'b', 7 | T, 1, 0},     {'d', 'd' + 100, 3, 0},
        {'e', 'e' + 100, 4, 0}, {'f', 'f' + 100, 5, 0},
    };
    EXPECT_EQ(text->GetGlyphRecords(PlusHundred, nullptr), expected);
}

}  // namespace
