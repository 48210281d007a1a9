// Input a host may send: options read from JSON and settings that would hang, crash or
// corrupt a layout. Each ends with a defined result and a log line.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "src/layout/layout_options_json.h"
#include "tests/src/layout/fixed_measurer.h"

using layout_test::FixedMeasurer;
using quire::TextLayoutBox;

namespace {

// A text that does not parse records a failure with the parser's errors but does not stop the
// test: the function still returns whatever the reader left in the value. The builder hands out a
// reader that the caller owns, hence the unique_ptr.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

TEST(LayoutOptions, ReadsTheKeysAndKeepsDefaultsForAbsentOnes) {
    quire::TextLayoutSettings s;
    quire::ReadLayoutOptions(Parse(R"({"LineSpace": 1.5, "CharSpace": 0.25, "Indent": 2,
        "HorizontalAlign": 3, "VerticalAlign": 1, "ReadDirection": 90,
        "CutEnglishWord": true})"),
                             s);
    EXPECT_FLOAT_EQ(s.lineSpace, 1.5f);
    EXPECT_FLOAT_EQ(s.charSpace, 0.25f);
    EXPECT_EQ(s.indent, 2);
    EXPECT_EQ(s.horizontalAlign, 3);
    EXPECT_EQ(s.verticalAlign, 1);
    EXPECT_EQ(s.readDirection, 90);
    EXPECT_TRUE(s.cutEnglishWord);
    EXPECT_EQ(s.layoutRule, quire::kLayoutWrap);
    // There is no AdaptiveRule object in these options, so the shrink sizes keep the defaults of
    // the settings. As soon as the object is present, its absent members read as zero instead, as
    // the next test shows.
    EXPECT_FLOAT_EQ(s.minFontSize, 1.764f);
    EXPECT_FLOAT_EQ(s.deltaSize, 0.353f);

    // Negative values end as 0: a line spacing of -1 and an indent of -3 both read back as 0.
    quire::TextLayoutSettings d;
    quire::ReadLayoutOptions(Parse(R"({"LineSpace": -1, "CharSpace": 0, "Indent": -3})"), d);
    EXPECT_FLOAT_EQ(d.lineSpace, 0);
    EXPECT_FLOAT_EQ(d.charSpace, 0);
    EXPECT_EQ(d.indent, 0);
    quire::ReadLayoutOptions(Json::Value(), d);  // null options change nothing
    EXPECT_EQ(d.layoutRule, quire::kLayoutWrap);
}

// The presence of the object is what matters: with only ReduceSize in it, the smallest size and
// the step become 0 and lose the defaults 1.764 and 0.353.
TEST(LayoutOptions, AdaptiveRuleMembersDefaultToZero) {
    quire::TextLayoutSettings s;
    quire::ReadLayoutOptions(Parse(R"({"LayoutRule": 2, "AdaptiveRule": {"ReduceSize": true}})"),
                             s);
    EXPECT_EQ(s.layoutRule, quire::kLayoutShrinkToFit);
    EXPECT_TRUE(s.reduceSize);
    EXPECT_FLOAT_EQ(s.minFontSize, 0);
    EXPECT_FLOAT_EQ(s.deltaSize, 0);
    EXPECT_EQ(s.maxRow, 0);

    quire::ReadLayoutOptions(
        Parse(R"({"AdaptiveRule": {"DeltaSize": 0.5, "MinFontSize": 2, "MaxRow": 3,
                  "LineSpace": 4}})"),
        s);
    // The second read goes into the same settings, where reduceSize was true. It becomes false
    // because the new object has no ReduceSize: the object replaces the adaptive members as a
    // whole and is not merged into earlier ones. The layout rule, a key outside the object, is not
    // checked again here.
    EXPECT_FALSE(s.reduceSize);
    EXPECT_FLOAT_EQ(s.deltaSize, 0.5f);
    EXPECT_FLOAT_EQ(s.minFontSize, 2);
    EXPECT_EQ(s.maxRow, 3);
    // LineSpace inside AdaptiveRule has its own field, apart from lineSpace, which the key of the
    // same name at the top level sets.
    EXPECT_FLOAT_EQ(s.adaptiveLineSpace, 4);
}

TEST(LayoutOptions, ValuesOfTheWrongTypeReadAsZeroWithAWarning) {
    // Taken before the first read, because taking the log also empties it. A call placed after
    // ReadLayoutOptions would throw away the warnings checked below.
    auto& log = layout_test::FreshLog();
    quire::TextLayoutSettings s;
    quire::ReadLayoutOptions(Parse(R"({"LayoutRule": "2", "Indent": 1e12, "VerticalAlign": 2.5,
        "CutEnglishWord": 1, "AdaptiveRule": {"MaxRow": [1], "DeltaSize": "big"}})"),
                             s);
    // The string "2" is not converted to a number. The result is 0 and not the default, so a key
    // of the wrong type differs from an absent key, which would leave kLayoutWrap.
    EXPECT_EQ(s.layoutRule, 0);
    // 1e12 is beyond the largest 32-bit integer, 2147483647, and reads as 0 rather than as the
    // nearest value that fits.
    EXPECT_EQ(s.indent, 0);
    EXPECT_EQ(s.verticalAlign, 2);  // a fraction is cut, like any integer read
    // The number 1 is not accepted for true; only a JSON boolean sets the flag.
    EXPECT_FALSE(s.cutEnglishWord);
    EXPECT_EQ(s.maxRow, 0);
    EXPECT_FLOAT_EQ(s.deltaSize, 0);
    EXPECT_TRUE(log.Logged("\"LayoutRule\" is not a 32-bit integer"));
    EXPECT_TRUE(log.Logged("\"Indent\" is not a 32-bit integer"));
    EXPECT_TRUE(log.Logged("\"CutEnglishWord\" is not a boolean"));
    EXPECT_TRUE(log.Logged("\"DeltaSize\" is not a number"));

    // When AdaptiveRule itself has the wrong type it is skipped as a whole and the defaults stay,
    // unlike an object with bad members, whose values become 0. The log still holds the warnings
    // of the first read, so the checks look for different messages.
    quire::TextLayoutSettings t;
    quire::ReadLayoutOptions(Parse(R"({"AdaptiveRule": 5})"), t);
    EXPECT_FLOAT_EQ(t.deltaSize, 0.353f);
    EXPECT_TRUE(log.Logged("\"AdaptiveRule\" is not an object"));
}

// One row of the table: options, text, size and rectangle go in; the number of characters placed
// and a piece of the log come out. A count of 0 means that the layout was refused or nothing had
// room, any other count that every character of the text was placed.
struct HostileCase {
    const char* name;
    std::string options;  // JSON
    std::string text;
    // Font size of the single run; it has no effect when the text is empty, since no run is made
    // then.
    float size;
    CCA_GRect rect;
    size_t outputChars;
    const char* logged;
};

// Cases print as their names, so test names stay the same from build to build.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture holds no state and only names the parameter type. The instantiated tests run as the
// suite Cases/Hostile, while the plain TEST(Hostile, ...) cases further down form a suite of their
// own and do not use this class.
class Hostile : public testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, EndsWithADefinedResultAndALogLine) {
    const HostileCase& c = GetParam();
    // The log is one object for the whole program, so it has to be emptied here or a message left
    // by an earlier case could satisfy the check. It comes before the options are read because
    // some cases might log there already.
    auto& log = layout_test::FreshLog();
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    box.settings.truncationMark = u"...";
    quire::ReadLayoutOptions(Parse(c.options), box.settings);
    // SetText would create a run even for an empty string. Skipping it leaves the list of runs
    // empty, which is the state the EmptyRunList case is about.
    if (!c.text.empty()) layout_test::SetText(box, c.text, c.size);
    // The edges are written one by one because SetRect pins the upper left corner to (0, 0), and
    // the inverted case needs 10, 10, 0, 0.
    box.settings.left = c.rect.left;
    box.settings.top = c.rect.top;
    box.settings.right = c.rect.right;
    box.settings.bottom = c.rect.bottom;
    box.DoLayout();
    EXPECT_EQ(box.OutputChars().size(), c.outputChars);
    EXPECT_TRUE(log.Logged(c.logged)) << "no log line with: " << c.logged;
    // With no output this loop checks nothing, so the count above has to be compared as well.
    for (const auto& ch : box.OutputChars()) {
        EXPECT_TRUE(std::isfinite(ch.x));
        EXPECT_TRUE(std::isfinite(ch.y));
    }
}

// Room for three 10 mm ideographs in a line: five of them make lines of three and two.
const CCA_GRect kBox(0, 0, 30, 100);

// In NegativeSmallestSize the glyph is still wider than the 1 mm box at sizes 10, 6 and 2, and the
// next step of 4 would give -2, so the lower limit matters there. The single character is expected
// in the output all the same. The function at the end turns the name field into the test name, so
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hostile,
    testing::Values(
        HostileCase{"AdaptiveRuleWithoutDeltaSizeIsTriedOnce",
                    R"({"LayoutRule": 2, "AdaptiveRule": {"ReduceSize": true}})", "中中中中中", 10,
                    kBox, 5, "makes no progress"},
        HostileCase{"NegativeBox", "{}", "中中", 10, CCA_GRect(10, 10, 0, 0), 0,
                    "empty or inverted"},
        HostileCase{"ZeroBox", "{}", "中中", 10, CCA_GRect(5, 5, 5, 5), 0, "empty or inverted"},
        HostileCase{"ZeroWidthShrinkToFit", R"({"LayoutRule": 2})", "中中", 10,
                    CCA_GRect(0, 0, 0, 30), 0, "empty or inverted"},
        HostileCase{"FontSizeZero", "{}", "中中中中", 0, kBox, 4, "font size 0"},
        HostileCase{"FontSizeZeroShrinkToFit", R"({"LayoutRule": 2})", "中中", 0, kBox, 2,
                    "font size 0"},
        HostileCase{"EmptyRunList", "{}", "", 10, kBox, 0, "no characters"},
        HostileCase{"GlyphWiderThanTheBoxWraps", "{}", "中中", 10, CCA_GRect(0, 0, 5, 100), 2,
                    "longer than the line"},
        // Neither the glyph nor the mark has room: one character goes, no mark is shown.
        HostileCase{"GlyphWiderThanTheBoxSingleLine", R"({"LayoutRule": 0})", "中中", 10,
                    CCA_GRect(0, 0, 5, 100), 0, "truncation mark is longer"},
        HostileCase{"GlyphWiderThanTheBoxShrinks", R"({"LayoutRule": 2})", "中", 10,
                    CCA_GRect(0, 0, 5, 100), 1, "longer than the line"},
        HostileCase{"ReadDirection45", R"({"ReadDirection": 45})", "中中", 10, kBox, 0,
                    "unknown read direction 45"},
        HostileCase{"LayoutRule7", R"({"LayoutRule": 7})", "中中", 10, kBox, 0,
                    "unknown layout rule 7"},
        HostileCase{"LayoutRuleBySizeTable", R"({"LayoutRule": 3})", "中中", 10, kBox, 0,
                    "no size table"},
        HostileCase{"HugeIndentIsCut", R"({"Indent": 2000000000})", "中中", 10, kBox, 2,
                    "indent 2000000000 cut to 1024"},
        HostileCase{"NegativeRowLimit", R"({"LayoutRule": 2, "AdaptiveRule": {"MaxRow": -1,
                    "DeltaSize": 1, "MinFontSize": 1}})",
                    "中中中中", 10, kBox, 4, "row limit -1 taken as no limit"},
        HostileCase{"NegativeSmallestSize", R"({"LayoutRule": 2, "AdaptiveRule": {
                    "DeltaSize": 4, "MinFontSize": -5}})",
                    "中", 10, CCA_GRect(0, 0, 1, 1), 1, "smallest font size -5 taken as 0"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Each block has its own box, while the measurer and the log are shared. The log is not emptied
// between the blocks, so every block looks for a message of its own.
TEST(Hostile, NonFiniteNumbersNeverReachThePositions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto& log = layout_test::FreshLog();
    FixedMeasurer measurer;
    {
        TextLayoutBox box;
        box.measurer = &measurer;
        // A size that is not a number leaves the output empty, whereas size 0 in the table above
        // still places its characters.
        layout_test::SetText(box, "中中", nan);
        layout_test::SetRect(box, 30, 30);
        box.DoLayout();
        EXPECT_TRUE(box.OutputChars().empty());
        EXPECT_TRUE(log.Logged("has the font size nan"));
    }
    {
        TextLayoutBox box;
        box.measurer = &measurer;
        layout_test::SetText(box, "中中", 10);
        layout_test::SetRect(box, inf, 30);
        box.DoLayout();
        EXPECT_TRUE(box.OutputChars().empty());
        EXPECT_TRUE(log.Logged("not finite"));
    }
    {
        // Bad spacings and shrink settings do not stop the layout, unlike a bad size or rectangle.
        // Four 10 mm glyphs in 30 mm make lines of three and one, 20 mm high together, which fits
        // the box without shrinking.
        TextLayoutBox box;
        box.measurer = &measurer;
        layout_test::SetText(box, "中中中中", 10);
        layout_test::SetRect(box, 30, 30);
        box.settings.charSpace = nan;
        box.settings.lineSpace = inf;
        box.settings.layoutRule = quire::kLayoutShrinkToFit;
        box.settings.minFontSize = nan;
        box.settings.deltaSize = nan;
        box.DoLayout();
        ASSERT_EQ(box.OutputChars().size(), 4u);
        for (const auto& ch : box.OutputChars()) {
            EXPECT_TRUE(std::isfinite(ch.x) && std::isfinite(ch.y));
        }
        // DoLayout writes the corrected values back into the settings of the box, so a caller
        // reads them changed afterwards.
        EXPECT_FLOAT_EQ(box.settings.charSpace, 0);
        EXPECT_FLOAT_EQ(box.settings.lineSpace, 0);
        // A smallest size that is not a number returns to the default, while a negative one is
        // taken as 0, as in NegativeSmallestSize.
        EXPECT_FLOAT_EQ(box.settings.minFontSize, 1.764f);
        EXPECT_TRUE(log.Logged("character spacing nan is not a number"));
        EXPECT_TRUE(log.Logged("shrink step nan makes no progress"));
    }
}

// The measurer pointer is deliberately left unset; text and rectangle are valid, so the empty
// output can only come from the missing measurer.
TEST(Hostile, NoMeasurerLaysOutNothing) {
    auto& log = layout_test::FreshLog();
    TextLayoutBox box;
    layout_test::SetText(box, "中", 10);
    layout_test::SetRect(box, 30, 30);
    box.DoLayout();
    EXPECT_TRUE(box.OutputChars().empty());
    EXPECT_TRUE(log.Logged("no glyph measurer"));
}

TEST(Hostile, StepTooSmallForTheSizeStopsShrinking) {
    auto& log = layout_test::FreshLog();
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "中", 10);
    layout_test::SetRect(box, 1, 1);
    box.settings.layoutRule = quire::kLayoutShrinkToFit;
    box.settings.deltaSize = 1e-9f;  // 10 - 1e-9 is 10 in single precision
    box.DoLayout();
    // Neighbouring floats near 10 are about 1e-6 apart, so subtracting 1e-9 yields 10 again. A
    // loop that waits for the size to fall would never end, hence the stop after one trial.
    EXPECT_EQ(box.ShrinkTrials(), 1);
    // Shrinking that gives up still places the text, although the 10 mm glyph does not fit the 1
    // mm box.
    EXPECT_EQ(box.OutputChars().size(), 1u);
    EXPECT_TRUE(log.Logged("too small for the size"));
}

TEST(Hostile, ShrinkTrialsAreBounded) {
    auto& log = layout_test::FreshLog();
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "中", 100);
    layout_test::SetRect(box, 0.5f, 0.5f);
    box.settings.layoutRule = quire::kLayoutShrinkToFit;
    box.settings.deltaSize = 0.001f;  // 100,000 steps to the floor
    box.DoLayout();
    // 10000 trials of 0.001 take off only about 10, so the size is still near 90 when the limit
    // ends the loop, far from fitting 0.5 mm.
    EXPECT_EQ(box.ShrinkTrials(), quire::kMaxShrinkTrials);
    EXPECT_EQ(box.OutputChars().size(), 1u);
    EXPECT_TRUE(log.Logged("shrinking stopped after 10000 trials"));
}

TEST(Layout, RunningTwiceGivesTheSameOutput) {
    FixedMeasurer measurer;
    TextLayoutBox box;
    box.measurer = &measurer;
    layout_test::SetText(box, "中文字中文字", 10);
    layout_test::SetRect(box, 30, 100);
    box.DoLayout();
    const auto first = layout_test::OutputRows(box);
    box.DoLayout();
    EXPECT_EQ(layout_test::OutputRows(box), first);
    // Six ideographs at three to a line. A second run that added to the lines of the first would
    // report four.
    EXPECT_EQ(box.LineCount(), 2);
}

// Two documents laid out on two threads, each with its own layout object and measurer,
// give what they give one after the other.
TEST(Layout, LayoutsOnTwoThreadsDoNotShareState) {
    // The measurer and the box are created inside the function, so each call, and thus each
    // thread, has its own pair. Only state hidden in the library could make the results differ.
    auto run = [](int which) {
        FixedMeasurer measurer;
        TextLayoutBox box;
        box.measurer = &measurer;
        // At 35 mm a line takes three 10 mm ideographs and has 5 mm left over, so justifying has
        // something to distribute and the x positions depend on it.
        layout_test::SetRect(box, 35, 200);
        if (which == 0) {
            layout_test::SetText(box, "中文字中文字中\n中文字中文字中", 10);
            box.settings.horizontalAlign = quire::kAlignJustifyKeepParagraphEnds;
        } else {
            layout_test::SetText(box, "abc def ghi jkl mno pqr stu vwx", 10);
            box.settings.horizontalAlign = quire::kAlignJustify;
        }
        std::vector<float> xs;
        // Repeating the layout makes it likely that the two threads really overlap, and collects
        // the positions of every round for the comparison.
        for (int round = 0; round < 200; ++round) {
            box.DoLayout();
            for (const auto& ch : box.OutputChars())
                xs.push_back(ch.x);
        }
        return xs;
    };
    // The expected positions are computed before either thread starts, one run after the other, so
    // they cannot be affected by concurrent work.
    const std::vector<float> expected0 = run(0), expected1 = run(1);
    std::vector<float> got0, got1;
    std::thread t0([&] { got0 = run(0); });
    std::thread t1([&] { got1 = run(1); });
    // Both joins must come before the comparisons: the threads write got0 and got1 through
    // references, and reading them earlier would be a data race.
    t0.join();
    t1.join();
    // The floats are compared exactly, because the same arithmetic on the same input must give the
    // same values.
    EXPECT_EQ(got0, expected0);
    EXPECT_EQ(got1, expected1);
}

}  // namespace
