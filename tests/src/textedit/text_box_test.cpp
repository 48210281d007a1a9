// The interactive text box: its queue of edits and their replay, the caret and keys, hit
// tests, selection and formats, and committing its text into a page's layers.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_text_edit.h"
#include "src/textedit/paragraph_metrics.h"
#include "src/textedit/text_edit.h"
#include "tests/src/textedit/textedit_fixture.h"

namespace {

using textedit_test::Json;
using textedit_test::Without;

// Given as an insertion index, it stands for the caret instead of a position in the text. With the
// caret at 4, inserting a, b and cd this way turns 0123456789 into 0123abcd456789.
constexpr uint32_t kAtCaret = 0xFFFFFFFFu;
// The line counts below depend on this size: at 5 mm an ideograph row of 25 mm fits the 26 mm grid
// box and a sixth character does not.
constexpr float kSize = 5.0f;

// The font and size are set and the other fields keep their defaults, so a test that cares about
// spacing or boldness changes the returned copy before handing it to a box.
G_ParagraphFormat Format(float size = kSize) {
    G_ParagraphFormat f;
    f.textFormat.fontName = u"宋体";
    f.textFormat.fontSize = size;
    return f;
}

std::u16string TextOf(IG_TextEdit& box) {
    return box.GetText().str();
}

// The page starts with one text object of its own, so in these tests a TextObjects() of 1 means
// that the box has written nothing, and 2 that it has written one object.
class TextBoxTest : public textedit_test::TextEditTest {
protected:
    void SetUp() override {
        // The base set-up has to come before OpenPage. The fatal assertion on layer_ keeps a test
        // body from running with a null layer, since googletest skips the body after a fatal
        // failure in SetUp.
        TextEditTest::SetUp();
        OpenPage(kOtherText);
        ASSERT_NE(layer_, nullptr);
    }
    // A box over rect whose text was laid out into layer 0.
    std::unique_ptr<quire::TextEdit_impl> LaidOut(std::u16string_view text, const CCA_GRect& rect) {
        auto box = std::make_unique<quire::TextEdit_impl>(rect);
        // The format goes in before the text, because characters placed in an empty box take the
        // paragraph format current at that time.
        box->SetParagraphFormat(Format());
        box->SetText(CCA_WString(text));
        box->CommitEdits(layer_->Appearance(), nullptr);
        return box;
    }
    // A box holding text, committed without an appearance: the characters, no layout.
    static std::unique_ptr<quire::TextEdit_impl> Holding(std::u16string_view text) {
        auto box = std::make_unique<quire::TextEdit_impl>(CCA_GRect(10, 10, 110, 30));
        box->SetParagraphFormat(Format());
        box->SetText(CCA_WString(text));
        // This commit empties the queue, so a test starts with the characters in place, the caret
        // at 0 and no edits pending.
        box->CommitEdits(nullptr, nullptr);
        return box;
    }
    int TextObjects(IG_Layer* layer = nullptr) {
        // Null selects layer_, the layer that LaidOut writes into; the default argument cannot
        // name it because it is a non-static member.
        layer = layer ? layer : layer_;
        int n = 0;
        for (int i = 0; i < layer->PageObjectCount(); ++i)
            if (dynamic_cast<IG_TextObject*>(layer->PageObject(i))) ++n;
        return n;
    }
    // Blanks and line ends are dropped so that a comparison does not depend on how the page text
    // separates lines and objects. The box's text is expected ahead of the page's own, as in
    // 第一次原有.
    std::u16string Text() { return Without(PageText(), u" \r\n"); }

    // Text that the page holds of its own, away from the boxes.
    static constexpr const char* kOtherText =
        R"(<ofd:TextObject ID="10" Boundary="10 72 40 78" Font="1" Size="4">
             <ofd:TextCode X="0" Y="4">原有</ofd:TextCode></ofd:TextObject>)";
    // Thirteen ideographs of 5 mm in a box 26 mm wide: lines of 5, 5 and 3.
    static constexpr std::u16string_view kGrid = u"一二三四五六七八九十甲乙丙";
    // With kGrid the three lines hold indexes 0 to 4, 5 to 9 and 10 to 12, and the count is 13.
    // The expected carets in the key and point tests are worked out from these numbers, so
    // changing the box, the text or kSize changes them too.
    const CCA_GRect kGridBox{10, 10, 36, 60};
    // At 100 mm wide it has room for twenty ideographs of 5 mm, so the short texts used with it
    // break only where they contain a line break.
    const CCA_GRect kWideBox{10, 10, 110, 30};
};

TEST_F(TextBoxTest, APageMakesEmptyBoxesAroundAPointOrOverABox) {
    // The call returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<IG_TextEdit> atPoint(page_->CreateTextEdit(CCA_GPoint(10, 20)));
    ASSERT_NE(atPoint, nullptr);
    // A point gives a box of 5 by 5 mm that starts at the point's x and is centred on its y: 20 -
    // 2.5 = 17.5 and 20 + 2.5 = 22.5.
    EXPECT_EQ(atPoint->GetBox(), CCA_GRect(10, 17.5f, 15, 22.5f));
    std::unique_ptr<IG_TextEdit> overBox(page_->CreateTextEdit(CCA_GRect(10, 20, 30, 40)));
    ASSERT_NE(overBox, nullptr);
    EXPECT_EQ(overBox->GetBox(), CCA_GRect(10, 20, 30, 40));
    // Nothing in it yet: the caret stands 2.5 mm below the box's top-left corner.
    EXPECT_EQ(overBox->GetCharCount(), 0);
    EXPECT_TRUE(overBox->GetText().IsEmpty());
    EXPECT_EQ(overBox->GetCaretPosition(), CCA_GPoint(10, 22.5f));
    // An index of -1 in the returned data marks that there is no such character, so callers can
    // ask an empty box without checking the count first.
    EXPECT_EQ(overBox->GetCharacter(0).index, -1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad coordinate is enough to get null, whether it is a NaN in a point or an infinity in a
    // rectangle.
    EXPECT_EQ(page_->CreateTextEdit(CCA_GPoint(nan, 20)), nullptr);
    EXPECT_EQ(page_->CreateTextEdit(CCA_GRect(0, 0, std::numeric_limits<float>::infinity(), 5)),
              nullptr);
    EXPECT_TRUE(context_.Logged("the box is not finite"));
}

TEST_F(TextBoxTest, EditsWaitForTheCommit) {
    auto box = Holding(u"0123456789");
    // True here means that the edit was queued. The count, the text and the caret read below are
    // still those of the last commit.
    EXPECT_TRUE(box->InsertText(CCA_WString(u"ab"), kAtCaret));
    EXPECT_TRUE(box->SetText(CCA_WString(u"x")));
    EXPECT_EQ(box->GetCharCount(), 10);
    EXPECT_EQ(TextOf(*box), u"0123456789");
    EXPECT_EQ(box->GetCaretIndex(), 0);
    // The replay runs in order: ab goes in at the caret first, then SetText replaces everything
    // including ab, which leaves x.
    box->CommitEdits(nullptr, nullptr);
    EXPECT_EQ(TextOf(*box), u"x");
}

// Each case starts from the characters 0123456789, caret 0, commits once (twice where the
// case commits itself) and gives the text and the caret that result.
struct ReplayCase {
    const char* what;
    // An edit may call CommitEdits itself; the loop then commits a second time for whatever was
    // queued afterwards.
    std::function<void(IG_TextEdit&)> edit;
    std::u16string text;
    int caret;
};

// Indexes are queued against the text of the last commit, and the replay shifts them by what
// earlier edits inserted or removed. The table pins that shifting, the clamping at the end of the
// text, and how the caret follows.
TEST_F(TextBoxTest, TheCommitReplaysTheQueueOnTheCharactersAsTheyNowStand) {
    const std::vector<ReplayCase> cases = {
        {"a deletion of [2, 4] moves a later insertion at 6 to 3",
         [](IG_TextEdit& b) {
             // A range leaves out its end, so this covers 2, 3 and 4. Removing three characters
             // turns the insertion index 6 into 3, which is still the place before the digit 6:
             // 015 X 6789.
             b.SelectRange(2, 5);
             b.DeleteBackward();
             b.InsertText(CCA_WString(u"X"), 6);
         },
         u"015X6789", 0},
        {"text typed at one caret keeps its order",
         [](IG_TextEdit& b) {
             // Each insertion at the caret moves it behind the new text, so the next one follows
             // on. Four characters after 4 put the caret at 8.
             b.SetCaretIndex(4);
             b.InsertChar('a', kAtCaret);
             b.InsertChar('b', kAtCaret);
             b.InsertText(CCA_WString(u"cd"), kAtCaret);
         },
         u"0123abcd456789", 8},
        {"a later deletion keeps its length when its first index moves",
         [](IG_TextEdit& b) {
             // Removing 0 and 1 moves the second range from [5, 6) to [3, 4). It still covers one
             // character, the digit 5, which gives 2346789.
             b.SelectRange(0, 2);
             b.DeleteBackward();
             b.SelectRange(5, 6);
             b.DeleteBackward();
         },
         u"2346789", 0},
        {"Delete after typing takes the character that stood after the caret",
         [](IG_TextEdit& b) {
             // Delete is queued for index 3, the digit 3. X goes in at 3 and pushes that digit to
             // 4, so the deletion has to move along or it would remove the X just typed.
             b.SetCaretIndex(3);
             b.InsertChar('X', kAtCaret);
             b.DeleteForward();
         },
         u"012X456789", 4},
        {"a reversed selection deletes its characters",
         [](IG_TextEdit& b) {
             // The two ends are put in order before deleting, so 3 to 6 go. With a selection
             // present, Delete removes it just as Backspace does.
             b.SelectRange(7, 3);
             b.DeleteForward();
         },
         u"012789", 0},
        {"a selection carried past the end deletes up to the end",
         [](IG_TextEdit& b) {
             // The selection's end takes the caret's step of one and goes from 10 to 11, beyond
             // the ten characters. The deletion must stop at the count, leaving 01234.
             b.SelectRange(5, 10);
             // A digit is no word letter: the word move takes one step, past the end.
             b.MoveCaretRight(true, true);
             b.DeleteBackward();
         },
         u"01234", 0},
        {"text inserted after the caret leaves the caret where it is",
         [](IG_TextEdit& b) {
             // Index 10 equals the count and is valid: it appends. The caret at 2 lies before the
             // new text and so does not shift.
             b.SetCaretIndex(2);
             b.InsertText(CCA_WString(u"XY"), 10);
         },
         u"0123456789XY", 2},
        {"a deletion before the caret moves it back",
         [](IG_TextEdit& b) {
             // Selecting leaves the caret at 6, and Backspace takes the selection instead of the
             // character before the caret. Two characters go from in front of it: 6 - 2 = 4.
             b.SetCaretIndex(6);
             b.SelectRange(1, 3);
             b.DeleteBackward();
         },
         u"03456789", 4},
        {"replacing the text by a shorter one keeps the caret inside it",
         [](IG_TextEdit& b) {
             // After the first commit the text has two characters, so a caret of 9 has to come
             // back to 2. Z then lands behind ab and the caret ends at 3.
             b.SetCaretIndex(9);
             b.SetText(CCA_WString(u"ab"));
             b.CommitEdits(nullptr, nullptr);
             b.InsertText(CCA_WString(u"Z"), kAtCaret);
         },
         u"abZ", 3},
        {"an insertion beyond the end and an empty one are skipped",
         [](IG_TextEdit& b) {
             // With ten characters, 11 is no position and is skipped, while 10 is the end and
             // takes the Y.
             b.InsertText(CCA_WString(u"X"), 11);
             b.InsertText(CCA_WString(), 0);
             b.InsertChar('Y', 10);
         },
         u"0123456789Y", 0},
        {"an insertion at the largest index stays out of range when others move it",
         [](IG_TextEdit& b) {
             // X at 0 moves later indexes up by one. 0x7FFFFFFF plus one does not fit a signed
             // 32-bit int, and 0x80000000 would turn negative in one, yet both must still count as
             // beyond the end. The caret at 0 moves behind X, to 1.
             b.InsertText(CCA_WString(u"X"), 0);
             b.InsertText(CCA_WString(u"Y"), 0x7FFFFFFF);
             b.InsertText(CCA_WString(u"Z"), 0x80000000u);
         },
         u"X0123456789", 1},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new box for each case keeps queue, caret and selection from one case out of the next.
        auto box = Holding(u"0123456789");
        c.edit(*box);
        box->CommitEdits(nullptr, nullptr);
        EXPECT_EQ(TextOf(*box), c.text);
        EXPECT_EQ(box->GetCaretIndex(), c.caret);
        // Several cases select a range before they delete; after the commit no selection may be
        // left pointing at characters that have moved or gone.
        EXPECT_FALSE(box->HasSelection());
    }
}

TEST_F(TextBoxTest, NothingIsQueuedToDeleteBeforeTheStartOrAfterTheEnd) {
    auto box = Holding(u"0123456789");
    box->SetCaretIndex(0);
    EXPECT_FALSE(box->DeleteBackward());
    box->SetCaretIndex(10);
    EXPECT_FALSE(box->DeleteForward());
    // Code 46 is the Delete key, and its result has to agree with DeleteForward: false when there
    // is nothing after the caret to remove.
    EXPECT_FALSE(box->OnVK_Operation(46, false, false));
    // This commit shows that the refused calls left nothing in the queue: the text still has its
    // ten characters.
    box->CommitEdits(nullptr, nullptr);
    EXPECT_EQ(TextOf(*box), u"0123456789");
    // The caret is still at 10, so Backspace removes index 9 and the caret follows to 9.
    EXPECT_TRUE(box->DeleteBackward());
    box->CommitEdits(nullptr, nullptr);
    EXPECT_EQ(TextOf(*box), u"012345678");
    EXPECT_EQ(box->GetCaretIndex(), 9);
}

TEST_F(TextBoxTest, NewCharactersTakeTheirNeighboursOrTheParagraphFormat) {
    quire::TextEdit_impl box(kWideBox);
    box.SetParagraphFormat(Format(7));
    // An empty box has no neighbour to copy from, so 甲 gets the paragraph format with its size of
    // 7.
    box.InsertText(CCA_WString(u"甲"), 0);
    box.CommitEdits(nullptr, nullptr);
    G_TextFormat first = box.GetFormatAt(0);
    EXPECT_EQ(first.fontName.str(), u"宋体");
    EXPECT_FLOAT_EQ(first.fontSize, 7);

    G_TextFormat red = first;
    red.fillColor = 0xFFFF0000;
    box.SelectAll();
    ASSERT_TRUE(box.SetSelectionFormat(box.GetSelection(), red));
    // Nothing stands before index 0, so 乙 can take its red only from 甲 after it. 丙 was queued at
    // 1, behind 甲; the insertion of 乙 moves it to 2, and the order becomes 乙甲丙.
    box.InsertText(CCA_WString(u"乙"), 0);
    box.InsertText(CCA_WString(u"丙"), 1);
    box.CommitEdits(nullptr, nullptr);
    EXPECT_EQ(TextOf(box), u"乙甲丙");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box.GetFormatAt(i).fillColor, 0xFFFF0000) << i;
}

// One key on a laid-out box: the caret, start and end it leaves.
struct KeyCase {
    const char* what;
    std::u16string_view text;
    // The caret and the selection are held apart. In the table a key without shift moves the caret
    // and leaves start and end, while a key with shift moves start or end and leaves the caret.
    int caret, start, end;
    int key;
    bool shift, ctrl;
    int wantCaret, wantStart, wantEnd;
};

// The keys do not share one limit. On the grid, Right and ctrl with Down stop at 12, the last
// character, while ctrl with End reaches 13, the count. In "abc def", ctrl with Right may rest at
// 7, the count, but shift with Right leaves the end at 6.
TEST_F(TextBoxTest, KeysMoveTheCaretAndTheSelection) {
    constexpr std::u16string_view words = u"abc def";
    // These are the virtual key codes that OnVK_Operation receives. Up and Down keep the column:
    // from 11, the second character of the third line, Up goes to 6, the second character of the
    // second line.
    constexpr int Up = 38, Down = 40, Left = 37, Right = 39, Home = 36, End = 35;
    const std::vector<KeyCase> cases = {
        {"Down on the last line changes nothing", kGrid, 11, 11, 11, Down, false, false, 11, 11,
         11},
        {"Up on the first line stays there, under the caret", kGrid, 2, 2, 2, Up, false, false, 2,
         2, 2},
        {"Up from the third line lands on the second", kGrid, 11, 11, 11, Up, false, false, 6, 11,
         11},
        {"Down goes to the line below, under the caret", kGrid, 1, 1, 1, Down, false, false, 6, 1,
         1},
        {"Down with ctrl goes to the last character", kGrid, 1, 1, 1, Down, false, true, 12, 1, 1},
        {"Up with ctrl goes to the start", kGrid, 7, 7, 7, Up, false, true, 0, 7, 7},
        {"Down with shift moves the selection's end", kGrid, 1, 1, 1, Down, true, false, 1, 1, 6},
        {"Up with shift moves the selection's start", kGrid, 7, 7, 7, Up, true, false, 7, 2, 7},
        {"Right stops at the last character", kGrid, 12, 12, 12, Right, false, false, 12, 12, 12},
        {"Right moves one on", kGrid, 11, 11, 11, Right, false, false, 12, 11, 11},
        {"Left moves one back", kGrid, 5, 5, 5, Left, false, false, 4, 5, 5},
        {"Left at the start changes nothing", kGrid, 0, 0, 0, Left, false, false, 0, 0, 0},
        {"End goes to the end of the caret's line", kGrid, 6, 6, 6, End, false, false, 10, 6, 6},
        {"End with ctrl reaches the count", kGrid, 1, 1, 1, End, false, true, 13, 1, 1},
        {"End with shift moves the selection's end", kGrid, 6, 6, 6, End, true, false, 6, 6, 10},
        {"Home goes to the start of the caret's line", kGrid, 7, 7, 7, Home, false, false, 5, 7, 7},
        {"Home with ctrl goes to the start", kGrid, 12, 12, 12, Home, false, true, 0, 12, 12},
        {"Home with shift moves the selection's start", kGrid, 8, 8, 8, Home, true, false, 8, 5, 8},
        {"Left with ctrl goes to the start of the word", words, 7, 7, 7, Left, false, true, 4, 7,
         7},
        {"Left with ctrl after a blank goes before it", words, 4, 4, 4, Left, false, true, 3, 4, 4},
        {"Left with ctrl inside a word goes to its start", words, 6, 6, 6, Left, false, true, 4, 6,
         6},
        {"Right with ctrl goes to the end of the word", words, 0, 0, 0, Right, false, true, 3, 0,
         0},
        {"Right with ctrl on a blank goes past it", words, 3, 3, 3, Right, false, true, 4, 3, 3},
        {"Right with ctrl at the end stays there", words, 7, 7, 7, Right, false, true, 7, 7, 7},
        {"Left with shift at start 0 changes nothing", words, 3, 0, 3, Left, true, false, 3, 0, 3},
        {"Left with shift moves the selection's start back", words, 5, 5, 5, Left, true, false, 5,
         4, 5},
        {"Left with shift and ctrl moves the start by the caret's word step", words, 7, 7, 7, Left,
         true, true, 7, 4, 7},
        {"Right with shift moves the selection's end on", words, 2, 2, 2, Right, true, false, 2, 2,
         3},
        {"Right with shift stops before the last character", words, 2, 2, 6, Right, true, false, 2,
         2, 6},
        {"Right with shift and ctrl moves the end by the caret's word step", words, 0, 0, 0, Right,
         true, true, 0, 0, 3},
    };
    auto grid = LaidOut(kGrid, kGridBox);
    // The expected indexes hold for lines of 5, 5 and 3 only, so a layout that breaks elsewhere
    // stops the test here instead of failing many cases in a confusing way.
    ASSERT_EQ(grid->Lines().runs.size(), 3u);
    ASSERT_EQ(grid->Lines().runs[0].chars.size(), 5u);
    ASSERT_EQ(grid->Lines().runs[1].chars.size(), 5u);
    auto line = LaidOut(words, kWideBox);
    ASSERT_EQ(line->Lines().runs.size(), 1u);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison is by content, not by address. Both boxes can be shared by the cases
        // because these keys only move the caret or the selection and queue no edits.
        quire::TextEdit_impl& box = c.text == kGrid ? *grid : *line;
        ASSERT_TRUE(box.SetCaretIndex(c.caret));
        box.SelectRange(c.start, c.end);
        // Confirms that SelectRange left the caret alone, which cases such as caret 3 with
        // selection 0 to 3 rely on.
        ASSERT_EQ(box.GetCaretIndex(), c.caret);
        const bool moved = box.OnVK_Operation(c.key, c.shift, c.ctrl);
        int start = 0, end = 0;
        EXPECT_EQ(box.GetCaretIndex(), c.wantCaret);
        // The stored indexes, before the selection orders them.
        EXPECT_EQ(moved, c.wantCaret != c.caret || c.wantStart != c.start || c.wantEnd != c.end);
        box.GetSelection()->GetRange(start, end);
        // Only the covered range is compared, so a case does not depend on which of the two ends
        // comes back first.
        EXPECT_EQ(std::min(start, end), std::min(c.wantStart, c.wantEnd));
        EXPECT_EQ(std::max(start, end), std::max(c.wantStart, c.wantEnd));
    }
}

TEST_F(TextBoxTest, OtherKeyCodesAreLoggedAndChangeNothing) {
    auto box = LaidOut(kGrid, kGridBox);
    box->SetCaretIndex(4);
    box->SelectRange(1, 3);
    EXPECT_FALSE(box->OnVK_Operation(65, true, false));
    EXPECT_TRUE(context_.Logged("OnVK_Operation in code error, do nothing, code:65"));
    EXPECT_EQ(box->GetCaretIndex(), 4);
    EXPECT_EQ(box->GetSelection()->GetStart(), 1);
    EXPECT_EQ(box->GetSelection()->GetEnd(), 3);
    // Backspace and Delete queue their deletions; the commit applies them.
    EXPECT_TRUE(box->OnVK_Operation(8, false, false));
    // With no selection left, Delete takes the single character at caret 4, which is 五. Backspace
    // before it queued 二三, the range from 1 to 3.
    box->CollapseSelection();
    EXPECT_TRUE(box->OnVK_Operation(46, false, false));
    EXPECT_EQ(box->GetCharCount(), 13);
    // Removing 1 and 2 moves the queued deletion from 4 to 2, where 五 then stands. Three of the
    // thirteen characters are gone.
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(TextOf(*box), u"一四六七八九十甲乙丙");
}

TEST_F(TextBoxTest, PointsFindCharactersByTheirRightThirdAndLinesByTheirHalfGaps) {
    auto box = LaidOut(kGrid, kGridBox);
    const CC_TextParagraphData& lines = box->Lines();
    // Index 6 is 七, the second character of the second line. Its middle height serves to aim at
    // that line, whose indexes run from 5 to 9.
    const CCA_GRect six = box->GetCharacter(6).rect;
    const float mid = (six.top + six.bottom) / 2;
    const float w = six.Width();
    ASSERT_GT(w, 4);
    // Above the text the answer is 0 and below it the count, whatever x is.
    EXPECT_EQ(box->SetCaretFromPoint(CCA_GPoint(30, lines.rect.top - 0.1f)), 0);
    EXPECT_EQ(box->SetCaretFromPoint(CCA_GPoint(12, lines.rect.bottom + 0.1f)), 13);
    // The switch to the next index lies at two thirds of the width: 0.6 still gives 6 and 0.7
    // gives 7.
    EXPECT_EQ(box->SetCaretFromPoint(CCA_GPoint(six.left + 0.6f * w, mid)), 6);
    EXPECT_EQ(box->SetCaretFromPoint(CCA_GPoint(six.left + 0.7f * w, mid)), 7);
    EXPECT_EQ(box->SetCaretFromPoint(CCA_GPoint(lines.rect.left - 3, mid)), 5);
    EXPECT_EQ(box->SetCaretFromPoint(CCA_GPoint(lines.rect.left, mid)), 5);
    // Right of a line the caret goes behind its last character. Here that is 10, the same number
    // as the start of the third line.
    EXPECT_EQ(box->SetCaretFromPoint(CCA_GPoint(lines.rect.right + 3, mid)), 10);
    // Setting the caret from a point also moves the selection's start there, so that a later
    // extension begins at that point.
    EXPECT_EQ(box->GetSelection()->GetStart(), 10);

    // The caret points a host draws at: where the index's character begins, after the last
    // one for the count.
    const CCA_GRect last = box->GetCharacter(12).rect;
    const CCA_GPoint afterLast(last.right, (last.top + last.bottom) / 2);
    EXPECT_EQ(box->SetCaretAndGetPoint(CCA_GPoint(12, lines.rect.bottom + 1)), afterLast);
    EXPECT_EQ(box->GetCaretPosition(), afterLast);
    EXPECT_EQ(box->SetCaretAndGetPoint(CCA_GPoint(six.left + 0.2f * w, mid)),
              CCA_GPoint(six.left, mid));
    EXPECT_EQ(box->GetCaretPosition(), CCA_GPoint(six.left, mid));
    const CCA_GRect first = box->GetCharacter(0).rect;
    EXPECT_EQ(box->SetCaretAndGetPoint(CCA_GPoint(30, lines.rect.top - 1)),
              CCA_GPoint(first.left, (first.top + first.bottom) / 2));
    box->SetCaretIndex(6);
    // Index 10 could be drawn behind 十 or in front of 甲 one line down. The point returned is the
    // right edge of character 9, so the caret stays on the line where End was pressed.
    const CCA_GPoint end = box->MoveCaretEndWithPoint(false, false);
    EXPECT_EQ(box->GetCaretIndex(), 10);
    EXPECT_FLOAT_EQ(end.x, box->GetCharacter(9).rect.right);

    box->SetCaretIndex(14);
    EXPECT_EQ(box->GetCaretIndex(), 10) << "an index beyond the count is not taken";
    box->SetCaretFromPoint(CCA_GPoint(six.left + 0.2f * w, mid));
    // The start is the 6 set from the point before, and a point below the text gives 13, so
    // everything from 七 to the end is selected.
    box->ExtendSelectionToPoint(CCA_GPoint(12, lines.rect.bottom + 1));
    EXPECT_EQ(box->GetSelection()->GetText().str(), u"七八九十甲乙丙");
    box->SelectBetweenPoints(CCA_GPoint(12, lines.rect.top - 1), CCA_GPoint(six.left, mid));
    EXPECT_EQ(box->GetSelection()->GetText().str(), u"一二三四五六");
}

TEST_F(TextBoxTest, ASelectionReportsItsTextRunsAndFormats) {
    auto box = LaidOut(kGrid, kGridBox);
    box->SelectRange(7, 3);
    IG_TextSelection* selection = box->GetSelection();
    EXPECT_EQ(selection->GetStart(), 3);
    EXPECT_EQ(selection->GetEnd(), 7);
    EXPECT_TRUE(selection->HasRange());
    EXPECT_EQ(selection->GetText().str(), u"四五六七");
    // The range from 3 to 7 crosses a line end: 3 and 4 are on the first line, 5 and 6 on the
    // second. Each line gives one rectangle, the union of its selected characters.
    ASSERT_EQ(selection->GetRects().GetSize(), 2);
    CCA_GRect firstLine = box->GetCharacter(3).rect;
    firstLine.Union(box->GetCharacter(4).rect);
    EXPECT_EQ(selection->GetRects().Items()[0], firstLine);
    // One bad index refuses the whole call. The start and end of 3 and 7 from before remain, and
    // the good half is not taken either.
    box->SelectRange(-1, 3);
    EXPECT_EQ(box->GetSelection()->GetStart(), 3) << "a negative index is not taken";
    box->SelectRange(0, 14);
    EXPECT_EQ(box->GetSelection()->GetEnd(), 7) << "nor one beyond the count";

    box->SetCaretIndex(7);
    // The line is the one holding the caret: 7 is on the second line, so 5 to 9 are selected.
    box->SelectLine();
    EXPECT_EQ(box->GetSelection()->GetText().str(), u"六七八九十");
    box->SelectAll();
    EXPECT_EQ(box->GetSelection()->GetText().str(), kGrid);
    box->CollapseSelection();
    EXPECT_FALSE(box->HasSelection());
    EXPECT_FALSE(box->GetSelection()->HasRange());
    EXPECT_TRUE(box->GetSelection()->GetRects().IsEmpty());
    EXPECT_TRUE(quire::SameTextFormat(box->GetSelection()->GetFormat(false), G_TextFormat()));

    // One format for characters that share it, sizes within 0.00001 being one size.
    G_TextFormat bold = box->GetFormatAt(0);
    bold.bold = true;
    bold.fillColor = 0xFFC00000;
    bold.fontSize = 6;
    box->SelectRange(0, 1);
    // Formats need no commit to be seen, unlike edits to the text: the reads below follow with no
    // CommitEdits between.
    ASSERT_TRUE(box->SetSelectionFormat(box->GetSelection(), bold));
    bold.fontSize = 6.000001f;
    box->SelectRange(1, 2);
    ASSERT_TRUE(box->SetSelectionFormat(box->GetSelection(), bold));
    box->SelectRange(0, 2);
    // The two sizes are different floats, but 0.000001 apart, which is within the tolerance. The
    // exact comparison shows that the shared format reports 6 and not the second value.
    EXPECT_EQ(box->GetSelection()->GetFormat(false).fontSize, 6.0f);
    box->SelectRange(0, 4);
    // True asks for the format at the start of the range and false for the one at its end.
    // Characters 0 and 1 are bold while 2 and 3 are not, so the two answers differ.
    const G_TextFormat first = box->GetSelection()->GetFormat(true);
    const G_TextFormat last = box->GetSelection()->GetFormat(false);
    EXPECT_TRUE(first.bold);
    EXPECT_EQ(first.fillColor, 0xFFC00000);
    EXPECT_FALSE(last.bold);
    EXPECT_TRUE(quire::SameTextFormat(last, box->GetFormatAt(3)));
    box->SetCaretIndex(1);
    // Both 0 and 1 are bold, so this holds whichever side of the caret supplies the format.
    EXPECT_TRUE(box->GetCaretFormat().bold);
    EXPECT_FALSE(box->SetSelectionFormat(nullptr, bold));
}

TEST_F(TextBoxTest, BoldIsTheLayoutsWeightAndAFormatWithoutItKeepsBoldText) {
    auto box = LaidOut(u"粗体和常规", kWideBox);
    G_TextFormat bold = box->GetFormatAt(0);
    bold.bold = true;
    box->SelectRange(0, 2);
    ASSERT_TRUE(box->SetSelectionFormat(box->GetSelection(), bold));
    G_TextFormat plain = bold;
    plain.bold = false;
    // The plain range overlaps the bold one at character 1. That one must stay bold, while
    // character 2, which was not bold before, stays plain.
    box->SelectRange(1, 3);
    ASSERT_TRUE(box->SetSelectionFormat(box->GetSelection(), plain));
    box->CommitEdits(layer_->Appearance(), nullptr);

    EXPECT_TRUE(box->GetFormatAt(1).bold) << "a clear bold flag leaves bold characters bold";
    EXPECT_FALSE(box->GetFormatAt(2).bold);
    std::vector<int> weights;
    // The page's own object is left out by its text. The box writes one object for each weight:
    // 700 for the two bold characters and 400 for the other three.
    for (int i = 0; i < layer_->PageObjectCount(); ++i)
        if (IG_TextObject* text = TextAt(i); text && text->Text().str() != u"原有")
            weights.push_back(text->Weight());
    EXPECT_EQ(weights, (std::vector<int>{700, 400}));

    // New characters made from a bold paragraph format and then a plain one are plain.
    quire::TextEdit_impl fresh(kWideBox);
    G_ParagraphFormat format = Format();
    format.textFormat.bold = true;
    fresh.SetParagraphFormat(format);
    format.textFormat.bold = false;
    // The rule that keeps bold text bold applies to characters already there. No character exists
    // yet, so the second paragraph format must replace the first completely, bold flag included.
    fresh.SetParagraphFormat(format);
    fresh.SetText(CCA_WString(u"常规"));
    fresh.CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_FALSE(fresh.GetFormatAt(0).bold);
}

TEST_F(TextBoxTest, EachCommitReplacesWhatTheBoxWroteBefore) {
    std::unique_ptr<IG_TextEdit> box(page_->CreateTextEdit(kWideBox));
    box->SetParagraphFormat(Format());
    box->SetText(CCA_WString(u"第一次"));
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(TextObjects(), 2);
    EXPECT_EQ(Text(), u"第一次原有");
    box->SetCaretIndex(3);
    box->InsertText(CCA_WString(u"和第二次"), kAtCaret);
    box->CommitEdits(layer_->Appearance(), nullptr);
    // Still two objects: the box takes out the object of its earlier commit before the new text
    // counts, or there would be three and 第一次 would be read twice.
    EXPECT_EQ(TextObjects(), 2);
    EXPECT_EQ(Text(), u"第一次和第二次原有");
    // Only the box's refresh is queued: the text is laid out again, in place of itself.
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(TextObjects(), 2);

    // Written into another layer, the text of the first stays where it was.
    IG_Layer* second = page_->InsertLayer(-1);
    ASSERT_NE(second, nullptr);
    box->SetText(CCA_WString(u"别处"));
    box->CommitEdits(second->Appearance(), nullptr);
    // The move to another layer ends the replacing: the first layer keeps both objects, and the
    // new text is counted in the second layer alone.
    EXPECT_EQ(TextObjects(), 2);
    EXPECT_EQ(TextObjects(second), 1);

    // Without options the text is kept on saving.
    SaveAndReopen();
    EXPECT_EQ(TextObjects(), 2);
    // The inserted layer is looked up again as layer 1, because the pointer in second came from
    // the page as it was before reopening.
    EXPECT_EQ(TextObjects(page_->Layer(1)), 1);
}

TEST_F(TextBoxTest, AnEmptiedBoxTakesItsTextAwayAndLeavesThePagesOwn) {
    auto box = LaidOut(u"要删掉的", kWideBox);
    EXPECT_EQ(TextObjects(), 2);
    box->SelectAll();
    box->DeleteBackward();
    // Committing an empty text still has work to do: the object written by the earlier commit has
    // to go, and the page's own 原有 has to stay.
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(box->GetCharCount(), 0);
    EXPECT_EQ(TextObjects(), 1);
    EXPECT_EQ(Text(), u"原有");
}

TEST_F(TextBoxTest, CommitOptionsChooseRunTimeTextAndAreCheckedFirst) {
    auto box = std::make_unique<quire::TextEdit_impl>(kWideBox);
    box->SetParagraphFormat(Format());
    // A new box has nothing queued: settings alone write nothing.
    box->SetLayoutRule(0);
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(TextObjects(), 1);

    box->SetText(CCA_WString(u"运行时"));
    // RunTime has to be a boolean. The options are checked before the replay, so a string is
    // logged, nothing is written and the queue is kept.
    box->CommitEdits(layer_->Appearance(), Json(R"({"RunTime": "yes"})"));
    EXPECT_TRUE(context_.Logged("RunTime"));
    EXPECT_EQ(TextObjects(), 1);
    EXPECT_EQ(box->GetCharCount(), 0) << "the edits stay queued";
    // SetText is not called again: the text queued before the refused commit is what gets written
    // now.
    box->CommitEdits(layer_->Appearance(), Json(R"({"RunTime": true})"));
    EXPECT_EQ(TextObjects(), 2);
    EXPECT_EQ(Text(), u"运行时原有");
    // Run-time text shows on the page without marking it as modified, and it is gone after saving,
    // which brings the count back to 1.
    EXPECT_FALSE(page_->IsModified());
    SaveAndReopen();
    EXPECT_EQ(TextObjects(), 1);
}

TEST_F(TextBoxTest, WithoutAnAppearanceTheEditsApplyAndNothingIsWritten) {
    auto box = Holding(u"甲乙丙丁");
    box->SelectRange(1, 3);
    box->InsertText(CCA_WString(u"戊"), 4);
    box->CommitEdits(nullptr, nullptr);
    EXPECT_EQ(TextOf(*box), u"甲乙丙丁戊");
    // The inserted text lies behind the selected range and does not touch it, yet the commit
    // clears the selection all the same.
    EXPECT_FALSE(box->HasSelection());
    EXPECT_EQ(TextObjects(), 1);
}

TEST_F(TextBoxTest, LineBreaksAndEveryCharacterSurviveTheNextCommit) {
    auto box = LaidOut(u"甲乙\n丙丁\n\n戊", kWideBox);
    EXPECT_EQ(TextOf(*box), u"甲乙\n丙丁\n\n戊");
    // The text has four lines by its breaks, but the empty one has no characters to place and so
    // adds no run.
    ASSERT_EQ(box->Lines().runs.size(), 3u);
    // The end of a line is before its break; after the break is the next line's start.
    const CCA_GRect second = box->GetCharacter(3).rect;
    const float mid = (second.top + second.bottom) / 2;
    // 丙丁 are 3 and 4 and the break behind them is 5, so the end of the line is 5. At 6 the caret
    // would be past the break, and 己 typed there would start the next line.
    EXPECT_EQ(box->SetCaretFromPoint(CCA_GPoint(100, mid)), 5);
    box->MoveCaretEnd(false, false);
    EXPECT_EQ(box->GetCaretIndex(), 5);
    box->InsertChar(u'己', kAtCaret);
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(TextOf(*box), u"甲乙\n丙丁己\n\n戊");
    EXPECT_EQ(box->Lines().runs.size(), 3u);
    EXPECT_NE(Text().find(u"丙丁己"), std::u16string::npos);

    // Nothing but breaks: the layout places nothing, the box keeps them at its corner.
    box->SetText(CCA_WString(u"\n\n"));
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(TextOf(*box), u"\n\n");
    // The box must keep some height even when nothing was placed, so that it can still be found
    // and typed into.
    EXPECT_GT(box->GetBox().bottom, box->GetBox().top);
    box->SetCaretIndex(2);
    box->InsertChar(u'庚', kAtCaret);
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(TextOf(*box), u"\n\n庚");
    EXPECT_EQ(Text(), u"庚原有");

    // A single line cut short shows its mark, and the box still holds all of its text.
    box->SetLayoutRule(0);
    box->SetText(CCA_WString(u"很长的一行文字要被截断在框的右边不然就放不下了"));
    // The box is set again before this commit because its bottom had followed the earlier text. At
    // 30 mm wide it holds about six of these characters.
    box->SetBox(CCA_GRect(10, 10, 40, 30));
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(TextOf(*box), u"很长的一行文字要被截断在框的右边不然就放不下了");
    const std::u16string shown = Text();
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(shown.rfind(u"很长", 0), 0u);
    // The dots are found in the page's text only; the box's own text, compared above, has none.
    EXPECT_NE(shown.find(u"..."), std::u16string::npos) << "marked";
}

TEST_F(TextBoxTest, LinesCountTheCharactersInTheirOwnOrder) {
    // The box's own text page reads these lines out of order (the last two first); the box
    // keeps them in the order of its characters, which caret and selection count in.
    quire::TextEdit_impl box(CCA_GRect(10, 10, 40, 60));
    box.SetText(CCA_WString(u"ab cd一二三四五\n六七 八"));
    box.CommitEdits(layer_->Appearance(), nullptr);
    ASSERT_EQ(box.Lines().runs.size(), 3u);
    // This line holds nine characters, 0 to 8, so 五 alone on the second line is 9, the break is 10
    // and 六 is 11.
    EXPECT_EQ(box.Lines().runs[0].text.str(), u"ab cd一二三四");
    box.SelectRange(0, 2);
    EXPECT_EQ(box.GetSelection()->GetText().str(), u"ab");
    const CCA_GRect b = box.GetCharacter(1).rect;
    EXPECT_EQ(box.SetCaretFromPoint(CCA_GPoint(b.left + 0.2f * b.Width(), (b.top + b.bottom) / 2)),
              1);
    // Down from b at 1 reaches 9, the only character of the second line, and then 11, the first of
    // the third. Were the lines counted in reading order, these indexes would not fit the text.
    EXPECT_TRUE(box.MoveCaretDown(false, false));
    EXPECT_EQ(box.GetCaretIndex(), 9);
    EXPECT_TRUE(box.MoveCaretDown(false, false));
    EXPECT_EQ(box.GetCaretIndex(), 11);
}

TEST_F(TextBoxTest, TheBoxFollowsItsTextAndSettingsReachTheLayout) {
    auto box = LaidOut(u"一行", kWideBox);
    // The box's bottom follows the laid-out text.
    EXPECT_LT(box->GetBox().bottom, 20);
    EXPECT_EQ(box->GetBox().top, 10);

    // Shrinking to fit on one line needs the adaptive rule to reach the layout.
    const std::u16string_view longText = u"这一段文字比框宽得多所以要换行";
    auto wrapped = LaidOut(longText, kGridBox);
    EXPECT_GT(wrapped->Lines().runs.size(), 1u);
    wrapped->SetLayoutRule(2);
    G_TEAdaptiveRule rule;
    rule.reduceSize = true;
    rule.minFontSize = 1;
    rule.deltaSize = 0.5f;
    wrapped->SetAdaptiveRule(rule);
    EXPECT_TRUE(wrapped->GetAdaptiveRule().reduceSize);
    // Fifteen characters of 5 mm need 75 mm and this box is 50 mm wide, so one line is possible
    // only at a size of about 3.3 or less, which the minimum of 1 allows.
    wrapped->SetBox(CCA_GRect(10, 10, 60, 40));
    wrapped->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(wrapped->Lines().runs.size(), 1u);
    EXPECT_LT(wrapped->GetFormatAt(0).fontSize, kSize);

    // A paragraph format's spacing reaches the layout.
    quire::TextEdit_impl spaced(kGridBox);
    G_ParagraphFormat format = Format();
    format.lineSpace = 2;
    spaced.SetParagraphFormat(format);
    spaced.SetText(CCA_WString(kGrid));
    spaced.CommitEdits(layer_->Appearance(), nullptr);
    const std::vector<TextRunRecord>& runs = spaced.Lines().runs;
    ASSERT_EQ(runs.size(), 3u);
    // The distance is measured from the bottom of the first line to the top of the second, so it
    // is the gap itself and not the pitch of the lines.
    EXPECT_NEAR(runs[1].rect.top - runs[0].rect.bottom, 2, 0.01);
}

TEST_F(TextBoxTest, AFailedLayoutKeepsThePagesTextAndTheNextCommitTriesAgain) {
    auto box = LaidOut(u"先前的", kWideBox);
    box->SetCaretIndex(3);
    box->InsertText(CCA_WString(u"文字"), kAtCaret);
    // A box without width or height cannot be laid out, which forces the failure after the edits
    // have been replayed.
    box->SetBox(CCA_GRect(10, 10, 10, 10));
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_TRUE(context_.Logged("could not be laid out"));
    EXPECT_EQ(Text(), u"先前的原有");
    // The box and the page differ for now: the insertion was applied to the characters, but the
    // page keeps the last text that could be laid out.
    EXPECT_EQ(TextOf(*box), u"先前的文字");
    box->SetBox(kWideBox);
    // No edit was made to the text since the failure, yet this commit writes it, and the earlier
    // object is replaced, so the count stays at 2.
    box->CommitEdits(layer_->Appearance(), nullptr);
    EXPECT_EQ(Text(), u"先前的文字原有");
    EXPECT_EQ(TextObjects(), 2);
}

// The expected values stand in the order indent, line space, character space.
struct MetricsCase {
    const char* what;
    CC_TextParagraphData lines;
    quire::ParagraphMetrics want;
};

// Builds one line by hand: characters of the given widths from left on, each followed by gap, all
// between top and bottom. The tests can thus fix the geometry without any layout.
TextRunRecord RunOf(float left, float top, float bottom, std::vector<float> widths, float gap = 0) {
    TextRunRecord run;
    float x = left;
    for (float w : widths) {
        TPCharacterData c;
        c.rect = CCA_GRect(x, top, x + w, bottom);
        run.chars.push_back(c);
        x += w + gap;
    }
    // The loop adds a gap after the last character too, so it is taken off again. Two widths of 5
    // from 10 with a gap of 1 leave x at 22, and the line ends at 21.
    run.rect = CCA_GRect(left, top, x - gap, bottom);
    return run;
}

CC_TextParagraphData Lines(std::vector<TextRunRecord> runs) {
    CC_TextParagraphData lines;
    lines.runs = std::move(runs);
    // The parameter has been moved from, so the lines are read from the member. At least one line
    // is needed, since front() on an empty vector is undefined.
    lines.rect = lines.runs.front().rect;
    for (const TextRunRecord& r : lines.runs)
        lines.rect.Union(r.rect);
    return lines;
}

// With w as the mean character width, the line space is the mean gap between lines less 0.05 w,
// and the character space the mean gap between characters less 0.142 w. For w = 5 that takes off
// 0.25 and 0.71. The indent is the first line's offset in characters: 10 / 5 = 2.
TEST(ParagraphMetrics, SpacingAndIndentAreMeasuredFromTheLines) {
    const std::vector<MetricsCase> cases = {
        {"two lines 10 mm apart with a 4 mm gap, characters 5 mm wide",
         Lines({RunOf(0, 0, 6, {5, 5, 5}), RunOf(0, 10, 16, {5, 5})}),
         {0, 4 - 0.25f, -0.71f}},
        {"a first line starting two characters in",
         Lines({RunOf(10, 0, 6, {5, 5}, 1), RunOf(0, 6, 12, {5, 5}, 1)}),
         {2, -0.25f, 1 - 0.71f}},
        {"a first character without width gives no indent",
         Lines({RunOf(10, 0, 6, {0, 5}), RunOf(0, 6, 12, {5})}),
         {0, -0.05f * 10 / 3, 0 - 0.142f * 10 / 3}},
        {"one character: the sums stand for the means",
         Lines({RunOf(0, 0, 6, {4})}),
         {0, -0.2f, -0.142f * 4}},
    };
    for (const MetricsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const quire::ParagraphMetrics m = quire::MeasureParagraphMetrics(c.lines);
        // The indent is compared exactly because it is a whole number of characters. Where the
        // first character has no width, the offset of 10 cannot be divided by it, and the result
        // is 0.
        EXPECT_EQ(m.indent, c.want.indent);
        EXPECT_NEAR(m.lineSpace, c.want.lineSpace, 1e-5);
        EXPECT_NEAR(m.charSpace, c.want.charSpace, 1e-5);
    }
    // No lines at all must be accepted as well and give no indent.
    EXPECT_EQ(quire::MeasureParagraphMetrics(CC_TextParagraphData()).indent, 0);
}

}  // namespace
