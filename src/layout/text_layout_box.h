// The layout engine ("OFDLayout"): styled text runs laid out in a rectangle, measured glyph
// by glyph, broken into lines with the East Asian punctuation rules, placed and aligned in
// rows or vertical columns, and shrunk step by step when they do not fit.
//
// All state of a layout lives in its TextLayoutBox (the line-end flags included), so two
// layout objects may run on two threads at once, each with its own measurer.
//
// Use: fill runs, settings and measurer, call DoLayout once, read OutputChars. Positions
// are relative to the rectangle's top-left corner. Input the engine cannot use (no
// measurer, a rectangle that is empty, inverted or not finite, a font size below 0 or not a
// number, an unknown rule or read direction) gives an empty output and a log line; settings
// it can repair (see DoLayout) are repaired in place and logged.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ca_string.h"
#include "src/layout/char_size.h"
#include "src/layout/layout_char.h"

namespace quire {

// Fitting rules (TextLayoutSettings::layoutRule).
enum LayoutRule : int32_t {
    kLayoutSingleLine = 0,    // one line per paragraph, an overlong line is cut with a mark
    kLayoutWrap = 1,          // wrap into lines
    kLayoutShrinkToFit = 2,   // wrap, lowering font sizes until the text fits
    kLayoutByTextLength = 3,  // lays out nothing: no caller can give its size table
    kLayoutGrid = 4,          // lays out nothing: no caller can give its grid separator
};

// Alignments (horizontalAlign, verticalAlign).
enum LayoutAlign : int32_t {
    kAlignStart = 0,                     // left / top
    kAlignCentre = 1,                    // centre / middle
    kAlignEnd = 2,                       // right / bottom
    kAlignJustify = 3,                   // justify / distribute
    kAlignJustifyKeepParagraphEnds = 4,  // justify every line but a paragraph's last
};

// Read directions.
inline constexpr int32_t kReadHorizontal = 0;
inline constexpr int32_t kReadVertical = 90;

// The most indent placeholders a layout makes; a larger indent is cut to this.
inline constexpr int32_t kMaxLayoutIndent = 1024;
// The most shrink trials one layout runs; a step so small that more would be needed ends
// with the last trial's output.
inline constexpr int32_t kMaxShrinkTrials = 10000;
// Lengths closer than this are equal.
inline constexpr float kLayoutTolerance = 0.001f;

// The engine's settings with their defaults.
struct TextLayoutSettings {
    // The layout rectangle.
    float left = 0, top = 0, right = 0, bottom = 0;
    int32_t indent = 0;   // placeholder advances before the first character
    float charSpace = 0;  // extra space between adjacent characters of a line
    float lineSpace = 0;  // extra space between adjacent lines
    int32_t layoutRule = kLayoutWrap;
    int32_t horizontalAlign = kAlignStart;
    int32_t verticalAlign = kAlignStart;
    int32_t readDirection = kReadHorizontal;
    bool cutEnglishWord = false;  // whether words may be cut at the line end
    CCA_WString truncationMark;   // appended when a single line is cut

    // Adaptive rule (shrink to fit).
    bool reduceSize = false;      // shrink until the text fits on one line
    float minFontSize = 1.764f;   // 5 pt
    float deltaSize = 0.353f;     // 1 pt
    int32_t maxRow = 0;           // most lines allowed, 0 = no limit
    float adaptiveLineSpace = 0;  // kept for the caller; no layout uses it
};

class TextLayoutBox {
public:
    TextLayoutBox() = default;

    std::vector<LayoutRun> runs;
    TextLayoutSettings settings;
    QV_CharSize* measurer = nullptr;  // not owned

    // The characters of all runs, unmeasured, with the indent placeholders (marked copies
    // of the first character) right before the first character.
    std::vector<LayoutChar> ExpandRuns() const;

    // Runs the whole layout; the result replaces any earlier output. Repairs, with a
    // warning: a charSpace or lineSpace that is not finite (to 0), an indent above
    // kMaxLayoutIndent, and for shrink to fit a negative maxRow (to 0) and a minFontSize
    // that is negative (to 0) or not finite (to the default). A deltaSize that is not above
    // 0 makes shrink to fit stop after its first trial.
    void DoLayout();

    const std::vector<LayoutChar>& OutputChars() const { return output_; }
    // Lines the last line breaking produced, lines later dropped by maxRow included.
    int32_t LineCount() const { return lineCount_; }
    // False when shrink to fit placed a glyph outside the rectangle.
    bool Fits() const { return fits_; }
    // Shrink trials the last layout ran (0 for the other rules).
    int32_t ShrinkTrials() const { return shrinkTrials_; }

    // The steps DoLayout runs, open for callers that drive them one by one.
    //
    // Line breaking: append lines to lines, one line-end flag per line (1 = the line ends a
    // paragraph) and count them in LineCount. Every character is measured on the way.
    void WrapLines(const std::vector<LayoutChar>& chars, LayoutLines& lines);
    void LayOutSingleLine(const std::vector<LayoutChar>& chars, LayoutLines& lines);
    // Shrink to fit: trials at falling sizes until the text fits; places by itself.
    void ShrinkToFit(const std::vector<LayoutChar>& chars);
    // One trial; true when the text should shrink again.
    bool TryShrinkStep(const std::vector<LayoutChar>& chars, float smallest);
    std::vector<LineMetrics> MeasureLines(const LayoutLines& lines) const;
    // Placement: position every character and append it to the output; consumes the
    // line-end flags.
    void PlaceHorizontal(LayoutLines& lines);
    void PlaceVertical(LayoutLines& lines);

    // One flag per line of the last line breaking, until placement consumes them.
    const std::vector<uint8_t>& ParagraphEndFlags() const { return paragraphEndFlags_; }

private:
    bool CheckInput();
    void Measure(LayoutChar& ch);
    float AvailableLength() const;
    float LengthAlongLine(const LayoutChar& ch) const;
    void Place(LayoutLines& lines);
    void Emit(const LayoutChar& ch);

    std::vector<LayoutChar> output_;
    int32_t lineCount_ = 0;
    bool fits_ = true;
    int32_t shrinkTrials_ = 0;
    bool reportedWideChar_ = false;
    std::vector<uint8_t> paragraphEndFlags_;
};

}  // namespace quire
