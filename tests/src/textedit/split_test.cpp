// Splitting text objects at a rectangle: which characters a rectangle covers, which pieces
// the layer then holds and where, and that every character is drawn where it was.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ofd/ofd_page.h"
#include "src/textedit/text_object_split.h"
#include "tests/src/textedit/textedit_fixture.h"

namespace {

using quire::TextObjectChar;

// A text object of five ideographs, 6 mm apart on one baseline, drawn at 5 mm.
std::string FiveChars(const std::string& attributes = "", const std::string& deltaY = "",
                      const std::string& children = "") {
    return R"(<ofd:TextObject ID="10" Boundary="10 10 60 12" Font="1" Size="5" )" + attributes +
           ">" + children + R"(<ofd:TextCode X="1" Y="6" DeltaX="g 4 6")" +
           (deltaY.empty() ? "" : " DeltaY=\"" + deltaY + "\"") +
           R"(>甲乙丙丁戊</ofd:TextCode></ofd:TextObject>)";
}

// The same characters with the same glyph boxes, in the same order.
void ExpectSameBoxes(const std::vector<TextObjectChar>& after,
                     const std::vector<TextObjectChar>& before) {
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].info.code, before[i].info.code) << i;
        EXPECT_NEAR(after[i].box.left, before[i].box.left, 1e-3) << i;
        EXPECT_NEAR(after[i].box.top, before[i].box.top, 1e-3) << i;
        EXPECT_NEAR(after[i].box.right, before[i].box.right, 1e-3) << i;
        EXPECT_NEAR(after[i].box.bottom, before[i].box.bottom, 1e-3) << i;
    }
}

class SplitTest : public textedit_test::TextEditTest {
protected:
    // The characters of every text object of the layer, in layer order.
    std::vector<TextObjectChar> LayerChars() {
        std::vector<TextObjectChar> all;
        for (int i = 0; i < layer_->PageObjectCount(); ++i) {
            std::vector<TextObjectChar> chars;
            if (COFD_TextObject* text = ModelAt(i)) quire::TextObjectChars(*text, chars);
            all.insert(all.end(), chars.begin(), chars.end());
        }
        return all;
    }
    // The union of the glyph boxes of characters [first, last] of the first object.
    CCA_GRect BoxOf(size_t first, size_t last) {
        std::vector<TextObjectChar> chars;
        EXPECT_TRUE(quire::TextObjectChars(*ModelAt(0), chars));
        CCA_GRect box = chars.at(first).box;
        for (size_t i = first + 1; i <= last; ++i)
            box.Union(chars.at(i).box);
        return box;
    }
    std::vector<std::u16string> Texts() {
        std::vector<std::u16string> out;
        for (int i = 0; i < layer_->PageObjectCount(); ++i)
            out.push_back(std::u16string(TextAt(i)->Text().view()));
        return out;
    }
    uint32_t Split(const CCA_GRect& rect, int& index) {
        return page_->SplitTextObj(rect, layer_, TextAt(index), index);
    }
    // Every character's glyph box is the same as in before, in the same order.
    void ExpectDrawnAsBefore(const std::vector<TextObjectChar>& before) {
        ExpectSameBoxes(LayerChars(), before);
    }
};

struct SplitCase {
    const char* name;
    const char* deltaY;  // of the five characters' text code
    size_t first, last;  // the characters whose boxes make the rectangle
    std::vector<std::u16string> pieces;
    int indexStep;
    int result;  // the piece whose ID comes back, -1 for 0
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitTable : public SplitTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTable, PiecesStandInTextOrderAndTheCoveredOneComesBack) {
    const SplitCase& c = GetParam();
    OpenPage(FiveChars("", c.deltaY));
    const std::vector<TextObjectChar> before = LayerChars();
    const CCA_GRect rect = BoxOf(c.first, c.last);
    int index = 0;
    const uint32_t id = Split(rect, index);
    EXPECT_EQ(Texts(), c.pieces);
    EXPECT_EQ(index, c.indexStep);
    if (c.result < 0)
        EXPECT_EQ(id, 0u);
    else
        EXPECT_EQ(id, layer_->PageObject(c.result)->PageObjectID());
    EXPECT_EQ(layer_->PageObject(index), layer_->PageObject(layer_->PageObjectCount() - 1));
    ExpectDrawnAsBefore(before);
    EXPECT_TRUE(context_.Logged("CharCount[5]"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTable,
    testing::Values(
        SplitCase{"EveryCharacterKeepsTheObject", "", 0, 4, {u"甲乙丙丁戊"}, 0, 0},
        SplitCase{"TheLastTwoGoAfterIt", "", 3, 4, {u"甲乙丙", u"丁戊"}, 1, 1},
        SplitCase{"TheFirstTwoGoBeforeIt", "", 0, 1, {u"甲乙", u"丙丁戊"}, 1, 0},
        SplitCase{"TheMiddleMakesThreePieces", "", 1, 3, {u"甲", u"乙丙丁", u"戊"}, 2, 1},
        SplitCase{"OneCharacterOfARaisedOne", "0 -9 9 0", 2, 2, {u"甲乙", u"丙", u"丁戊"}, 2, 1}));

// Character 2 stands 9 mm higher, out of the rectangle round 1 and 3: it stays out. A split
// cuts out the first run of covered characters; the page's selection cuts the rest again.
TEST_F(SplitTest, AnUncoveredCharacterBetweenCoveredOnesStaysOut) {
    OpenPage(FiveChars("", "0 -9 9 0"));
    CCA_GRect rect = BoxOf(1, 1);
    rect.Union(BoxOf(3, 3));
    int index = 0;
    const uint32_t first = Split(rect, index);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"甲", u"乙", u"丙丁戊"}));
    EXPECT_EQ(first, layer_->PageObject(1)->PageObjectID());

    OpenPage(FiveChars("", "0 -9 9 0"));
    CCA_ArrayTemplate<unsigned int> ids;
    page_->SelectTextObjectIDs(rect, ids);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"甲", u"乙", u"丙", u"丁", u"戊"}));
    ASSERT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(ids[0], layer_->PageObject(1)->PageObjectID());
    EXPECT_EQ(ids[1], layer_->PageObject(3)->PageObjectID());
}

TEST_F(SplitTest, AGlyphBoxMayStandOutByLessThanTheTolerance) {
    for (const auto& [inset, covered] :
         std::vector<std::pair<float, bool>>{{0.00005f, true}, {0.0002f, false}}) {
        OpenPage(FiveChars());
        CCA_GRect rect = BoxOf(3, 4);
        rect.right -= inset;  // the last glyph now reaches past the rectangle by inset
        int index = 0;
        Split(rect, index);
        const std::vector<std::u16string> expected =
            covered ? std::vector<std::u16string>{u"甲乙丙", u"丁戊"}
                    : std::vector<std::u16string>{u"甲乙丙", u"丁", u"戊"};
        EXPECT_EQ(Texts(), expected) << "inset " << inset;
        rect = BoxOf(0, 0);
        rect.top += inset;
        index = 0;
        const uint32_t id = Split(rect, index);
        EXPECT_EQ(id != 0, covered) << "inset " << inset << " at the top";
    }
}

TEST_F(SplitTest, NothingCoveredLeavesTheObjectAsItWas) {
    OpenPage(FiveChars());
    const std::string before = page_->GetOFDPage()->Serialise();
    int index = 0;
    EXPECT_EQ(Split(CCA_GRect(10, 40, 60, 60), index), 0u);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(page_->GetOFDPage()->Serialise(), before);
    EXPECT_FALSE(page_->IsModified());
}

TEST_F(SplitTest, EveryTextCodeIsCutNotOnlyTheFirst) {
    OpenPage(R"(<ofd:TextObject ID="10" Boundary="10 10 80 20" Font="1" Size="5">
        <ofd:TextCode X="1" Y="6" DeltaX="6">甲乙</ofd:TextCode>
        <ofd:TextCode X="20" DeltaX="6 6">丙丁戊</ofd:TextCode>
        <ofd:TextCode X="1" Y="15">己</ofd:TextCode></ofd:TextObject>)");
    const std::vector<TextObjectChar> before = LayerChars();
    ASSERT_EQ(before.size(), 6u);
    int index = 0;
    const uint32_t id = Split(BoxOf(1, 3), index);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"甲", u"乙丙丁", u"戊己"}));
    ExpectDrawnAsBefore(before);
    // The covered piece keeps the two codes its characters come from.
    auto* covered = dynamic_cast<IG_TextObject*>(layer_->PageObjectByID(id));
    ASSERT_NE(covered, nullptr);
    EXPECT_EQ(covered->TextInfo().GetSize(), 2);
    // Each piece's boundary closes round its own glyphs.
    EXPECT_TRUE(covered->Boundary().Contains(before[2].box));
    EXPECT_GT(covered->Boundary().left, before[0].box.right - 0.5f);
}

TEST_F(SplitTest, AGlyphListDrawingSeveralCharactersIsNeverCut) {
    // Characters 1 and 2 are drawn by one glyph; a rectangle round 2 alone takes both.
    OpenPage(FiveChars("", "", R"(<ofd:CGTransform CodePosition="1" CodeCount="2" GlyphCount="1">
        <ofd:Glyphs>7</ofd:Glyphs></ofd:CGTransform>
        <ofd:CGTransform CodePosition="3" CodeCount="2" GlyphCount="2">
        <ofd:Glyphs>8 9</ofd:Glyphs></ofd:CGTransform>)"));
    int index = 0;
    Split(BoxOf(2, 3), index);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"甲", u"乙丙丁", u"戊"}));
    const auto middle = TextAt(1)->TextInfo();
    ASSERT_EQ(middle[0].transforms.GetSize(), 2);
    EXPECT_EQ(middle[0].transforms[0].codePosition, 0);
    EXPECT_EQ(middle[0].transforms[0].codeCount, 2);
    EXPECT_EQ(middle[0].transforms[0].glyphs.Items(), std::vector<uint32_t>{7});
    // A list of one glyph per character is cut with the characters.
    EXPECT_EQ(middle[0].transforms[1].codePosition, 2);
    EXPECT_EQ(middle[0].transforms[1].glyphs.Items(), std::vector<uint32_t>{8});
    EXPECT_EQ(TextAt(2)->TextInfo()[0].transforms[0].glyphs.Items(), std::vector<uint32_t>{9});
}

// The region cutter's road: its own rule picks the run, makeTextObj makes the piece, and the
// piece draws each character where the object's placement put it (a text code without X
// continues at the previous one's last pen position).
TEST_F(SplitTest, ARuleOfTheCallersPicksTheRunAndThePieceStandsWhereTheCharactersWere) {
    OpenPage(R"(<ofd:TextObject ID="10" Boundary="10 10 60 12" Font="1" Size="5">
        <ofd:TextCode X="1" Y="6" DeltaX="6">甲乙</ofd:TextCode>
        <ofd:TextCode Y="6" DeltaX="6">丙丁戊</ofd:TextCode></ofd:TextObject>)");
    const COFD_TextObject& source = *ModelAt(0);
    std::vector<TextObjectChar> chars;
    ASSERT_TRUE(quire::TextObjectChars(source, chars));
    ASSERT_EQ(chars.size(), 5u);
    const std::vector<COFD_PlacedCode> placed = source.PlaceTextCodes();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(chars[2].info.x, placed[1].xs[0]);
    EXPECT_EQ(chars[4].info.x, placed[1].xs[2]);
    size_t first = 0, end = 0;
    ASSERT_TRUE(quire::FirstRunOf(
        chars, [](const TextObjectChar& c) { return c.code == 1 && c.index < 2; }, first, end));
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(end, 4u);
    COFD_TextObject piece(source.GetDocument(), false);
    quire::makeTextObj(source, chars, piece, first, end);
    EXPECT_EQ(std::u16string(piece.GetText().view()), u"丙丁");
    std::vector<TextObjectChar> after;
    ASSERT_TRUE(quire::TextObjectChars(piece, after));
    ExpectSameBoxes(after, std::vector<TextObjectChar>(chars.begin() + 2, chars.begin() + 4));
    EXPECT_FALSE(quire::FirstRunOf(
        chars, [](const TextObjectChar&) { return false; }, first, end));
}

TEST_F(SplitTest, AnObjectWithoutFontDataIsNotSplitAndSaysSo) {
    OpenPage(R"(<ofd:TextObject ID="10" Boundary="10 10 60 12" Font="99" Size="5">
        <ofd:TextCode X="1" Y="6" DeltaX="g 4 6">甲乙丙丁戊</ofd:TextCode></ofd:TextObject>)");
    int index = 0;
    EXPECT_EQ(Split(CCA_GRect(0, 0, 120, 80), index), 0u);
    EXPECT_EQ(layer_->PageObjectCount(), 1);
    EXPECT_TRUE(context_.Logged("has no font data"));
}

// Under a matrix that turns and slants the text, every piece is still drawn where the
// characters were: the boundaries move, the matrix stays, the positions follow.
TEST_F(SplitTest, TurnedAndSlantedObjectsRenderAsBefore) {
    for (const char* ctm :
         {"0.866 0.5 -0.5 0.866 10 0", "1 0 0.4 1 0 0", "0.3528 0 0 0.3528 0 0", "0 -1 1 0 5 40"}) {
        SCOPED_TRACE(ctm);
        OpenPage(FiveChars(std::string("CTM=\"") + ctm + "\""));
        const int dpi = 100;
        std::unique_ptr<CCA_Dib> before = Render(dpi);
        const std::vector<TextObjectChar> chars = LayerChars();
        CCA_GRect rect = chars[1].box;
        rect.Union(chars[3].box);
        int index = 0;
        const uint32_t id = Split(rect, index);
        std::unique_ptr<CCA_Dib> after = Render(dpi);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(
            textedit_test::DifferentPixels(*before, *after, dpi, textedit_test::kAntiAliasing), 0);
        ExpectDrawnAsBefore(chars);
        // Unless the slant puts character 2's box beside the others, 1 to 3 are cut out.
        EXPECT_NE(id, 0u);
    }
}

}  // namespace
