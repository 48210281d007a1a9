/*
 * Runs one layout from input check to placed characters. DoLayout clears the previous results, has
 * CheckInput refuse or repair the input, flattens the runs with ExpandRuns and hands the
 * characters to the line breaker of the chosen rule. Place then sends the lines to the row or
 * column placement. Line breaking fills the line-end flags and placement uses them up, so a
 * breaking has to be placed before the next one starts. The length helpers hide the read direction
 * from the line breakers.
 */
#include "src/layout/text_layout_box.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ca_log.h"

namespace quire {

std::vector<LayoutChar> TextLayoutBox::ExpandRuns() const {
    size_t total = 0;
    for (const LayoutRun& run : runs)
        total += run.codes.size();
    // Cut here as well as in CheckInput, because this method is public and can run without that
    // check.
    const int32_t indent = std::min(settings.indent, kMaxLayoutIndent);
    std::vector<LayoutChar> chars;
    // A negative indent must not reach the cast, where it would turn into a huge reservation.
    chars.reserve(total + (indent > 0 ? static_cast<size_t>(indent) : 0));
    for (const LayoutRun& run : runs) {
        for (uint32_t code : run.codes) {
            LayoutChar ch;
            ch.fontName = run.fontName;
            ch.fontSize = run.fontSize;
            ch.weight = run.weight;
            ch.italic = run.italic;
            ch.colour = run.colour;
            ch.code = code;
            chars.push_back(std::move(ch));
            // The placeholders are copies of the first character, so that the indent is a
            // whole number of its advances and breaks like the text does; marked, so that
            // placement skips them and nothing else, wherever the lines break. A text that
            // starts with a line break has an empty first line with nothing to indent, and
            // copies of the break would only add empty lines.
            if (chars.size() == 1 && indent > 0 && code != 10 && code != 13) {
                // With indent 2 the text "AB" becomes A A A B, the first two marked. The insert
                // leaves at least three characters here, so the size test cannot match again and
                // the indent is made once. The copy is needed because a vector may not be given
                // one of its own elements to insert repeatedly.
                LayoutChar placeholder = chars[0];
                placeholder.indentPlaceholder = true;
                chars.insert(chars.begin(), static_cast<size_t>(indent), placeholder);
            }
        }
    }
    return chars;
}

// Every refusal comes before the first repair, so a layout that is turned down leaves the caller's
// settings as they were. The order also matters for the tests that follow one another, as noted
// below.
bool TextLayoutBox::CheckInput() {
    if (!measurer) {
        CA_LogError("layout: no glyph measurer, nothing laid out");
        return false;
    }
    const float w = settings.right - settings.left;
    const float h = settings.bottom - settings.top;
    // Right and bottom need no test of their own: with a finite left and a finite width, right is
    // finite too. A width that overflows is refused as well.
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(settings.left) ||
        !std::isfinite(settings.top)) {
        CA_LogError("layout: the layout rectangle is not finite, nothing laid out");
        return false;
    }
    // Must follow the finite test, since a NaN width compares false with 0 and would pass here.
    if (w <= 0 || h <= 0) {
        CA_LogWarning(
            "layout: the layout rectangle (%g, %g, %g, %g) is empty or inverted, "
            "nothing laid out",
            settings.left, settings.top, settings.right, settings.bottom);
        return false;
    }
    // Tested before the range check below, which would otherwise report rules 3 and 4 as unknown.
    if (settings.layoutRule == kLayoutByTextLength || settings.layoutRule == kLayoutGrid) {
        CA_LogWarning(
            "layout: layout rule %d has no size table or grid to work with, "
            "nothing laid out",
            settings.layoutRule);
        return false;
    }
    if (settings.layoutRule < kLayoutSingleLine || settings.layoutRule > kLayoutShrinkToFit) {
        CA_LogWarning("layout: unknown layout rule %d, nothing laid out", settings.layoutRule);
        return false;
    }
    if (settings.readDirection != kReadHorizontal && settings.readDirection != kReadVertical) {
        CA_LogWarning("layout: unknown read direction %d, nothing laid out",
                      settings.readDirection);
        return false;
    }
    bool anyCode = false;
    size_t sizeZero = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const float size = runs[i].fontSize;
        // The size is tested before the codes, so even a run without characters stops the layout
        // when its size is, say, -1.
        if (!std::isfinite(size) || size < 0) {
            CA_LogError("layout: run %zu has the font size %g, nothing laid out", i, size);
            return false;
        }
        if (runs[i].codes.empty()) continue;
        anyCode = true;
        if (size == 0) ++sizeZero;
    }
    if (sizeZero > 0)
        CA_LogWarning("layout: %zu run(s) have the font size 0, their characters take no room",
                      sizeZero);
    if (!anyCode) {
        CA_LogInfo("layout: no characters to lay out");
        return false;
    }

    if (!std::isfinite(settings.charSpace)) {
        CA_LogWarning("layout: character spacing %g is not a number, 0 used", settings.charSpace);
        settings.charSpace = 0;
    }
    if (!std::isfinite(settings.lineSpace)) {
        CA_LogWarning("layout: line spacing %g is not a number, 0 used", settings.lineSpace);
        settings.lineSpace = 0;
    }
    if (settings.indent > kMaxLayoutIndent) {
        CA_LogWarning("layout: indent %d cut to %d", settings.indent, kMaxLayoutIndent);
        settings.indent = kMaxLayoutIndent;
    }
    // These fields matter to shrink to fit alone; under the other rules they stay untouched and
    // unreported.
    if (settings.layoutRule == kLayoutShrinkToFit) {
        if (settings.maxRow < 0) {
            CA_LogWarning("layout: row limit %d taken as no limit", settings.maxRow);
            settings.maxRow = 0;
        }
        if (!std::isfinite(settings.minFontSize)) {
            CA_LogWarning("layout: smallest font size is not a number, %g used",
                          TextLayoutSettings().minFontSize);
            settings.minFontSize = TextLayoutSettings().minFontSize;
        } else if (settings.minFontSize < 0) {
            CA_LogWarning("layout: smallest font size %g taken as 0", settings.minFontSize);
            settings.minFontSize = 0;
        }
        // The negated comparison also catches NaN. The step is only reported, not changed, because
        // ShrinkToFit makes the same test and stops by itself.
        if (!(settings.deltaSize > 0) || !std::isfinite(settings.deltaSize))
            CA_LogWarning("layout: shrink step %g makes no progress, the text is tried once",
                          settings.deltaSize);
    }
    return true;
}

void TextLayoutBox::DoLayout() {
    // Cleared before the check, so refused input gives an empty output instead of the previous
    // layout's characters.
    output_.clear();
    lineCount_ = 0;
    fits_ = true;
    shrinkTrials_ = 0;
    reportedWideChar_ = false;
    paragraphEndFlags_.clear();
    if (!CheckInput()) return;

    // Has to come after CheckInput, which may have lowered the indent and has made sure there is a
    // character.
    std::vector<LayoutChar> chars = ExpandRuns();
    LayoutLines lines;
    switch (settings.layoutRule) {
        case kLayoutSingleLine:
            LayOutSingleLine(chars, lines);
            Place(lines);
            break;
        case kLayoutWrap:
            WrapLines(chars, lines);
            Place(lines);
            break;
        case kLayoutShrinkToFit:
            // Each trial breaks and places its own lines, so the local lines stay empty and Place
            // is not called here.
            ShrinkToFit(chars);
            break;
        default:
            break;
    }
}

void TextLayoutBox::Place(LayoutLines& lines) {
    if (settings.readDirection == kReadHorizontal)
        PlaceHorizontal(lines);
    else if (settings.readDirection == kReadVertical)
        PlaceVertical(lines);
    // Line breaking appends its flags, so leftovers would shift the flags of the next breaking
    // against its lines. After a row limit has dropped lines there are more flags than lines, and
    // this removes the surplus too.
    paragraphEndFlags_.clear();
}

// Talks to the measurer through its fields: inputs are written, MeasureChar runs, results are read
// back before the next character overwrites them. The measurer must be set; callers that skip
// CheckInput have to see to that themselves.
void TextLayoutBox::Measure(LayoutChar& ch) {
    QV_CharSize& m = *measurer;
    m.code = ch.code;
    // Most neighbouring characters share a font, and comparing first spares assigning the same
    // name again.
    if (m.fontName != ch.fontName) m.fontName = ch.fontName;
    m.fontSize = ch.fontSize;
    m.weight = ch.weight;
    m.italic = ch.italic;
    m.MeasureChar();
    ch.advance = m.advance;
    ch.emSize = m.emSize;
    ch.ascent = m.ascent;
    ch.descent = m.descent;
    ch.glyphIndex = m.glyphIndex;
    // With OFDCharSize the boxes stay in thousandths of an em while advance, ascent and descent
    // are scaled: at size 4 a width of 500 gives an advance of 2, but a box edge of 500 stays 500.
    ch.fontBox = m.fontBox;
    ch.glyphBox = m.glyphBox;
}

// For the rectangle 10, 20, 110, 50 a row has 100 to fill and a column 30.
float TextLayoutBox::AvailableLength() const {
    if (settings.readDirection == kReadHorizontal) return settings.right - settings.left;
    if (settings.readDirection == kReadVertical) return settings.bottom - settings.top;
    return 0;
}

float TextLayoutBox::LengthAlongLine(const LayoutChar& ch) const {
    if (settings.readDirection == kReadHorizontal) return ch.advance;
    if (settings.readDirection == kReadVertical) return ch.ascent + ch.descent;
    return 0;
}

}  // namespace quire
