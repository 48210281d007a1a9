/*
 * Averages the gaps between neighbouring runs and characters in one pass, then takes a share of
 * the mean character width off each average. Gaps run from edge to edge in stored order, so
 * overlapping boxes count as negative, and no character gap reaches from one run into the next.
 */
#include "src/textedit/paragraph_metrics.h"

#include <cmath>
#include <limits>

namespace quire {
namespace {

constexpr double kCharSpaceShare = 0.142;
constexpr double kLineSpaceShare = 0.05;

// The whole characters of width in offset, within an int32's range.
int32_t IndentOf(float offset, float width) {
    // Written as a negation so that a NaN width is turned away too. An offset of 25 over a width
    // of 10 gives 2.
    if (!(width > 0)) return 0;
    const double n = std::trunc(static_cast<double>(offset) / width);
    if (!std::isfinite(n) || n <= 0) return 0;
    // Casting a double beyond int32's range is undefined, so it is capped first.
    return n >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(n);
}

float MeanOr(double sum, int count) {
    return static_cast<float>(count > 0 ? sum / count : sum);
}

}  // namespace

ParagraphMetrics MeasureParagraphMetrics(const CC_TextParagraphData& lines) {
    ParagraphMetrics out;
    bool indentTaken = false;
    double lineGaps = 0, charGaps = 0, widths = 0;
    int lineGapCount = 0, charGapCount = 0, charCount = 0;
    const TextRunRecord* previous = nullptr;
    for (const TextRunRecord& run : lines.runs) {
        if (!indentTaken && !run.chars.empty()) {
            const CCA_GRect& first = run.chars.front().rect;
            out.indent = IndentOf(run.rect.left - lines.rect.left, first.right - first.left);
            indentTaken = true;
        }
        if (previous) {
            lineGaps += run.rect.top - previous->rect.bottom;
            ++lineGapCount;
        }
        previous = &run;
        for (size_t k = 0; k < run.chars.size(); ++k) {
            const CCA_GRect& c = run.chars[k].rect;
            if (k > 0) {
                charGaps += c.left - run.chars[k - 1].rect.right;
                ++charGapCount;
            }
            widths += c.right - c.left;
            ++charCount;
        }
    }
    const double meanWidth = charCount > 0 ? widths / charCount : 0;
    // Characters 10 wide with a mean gap of 2 give 2 - 1.42 = 0.58. Without gaps the sum is 0,
    // which leaves minus the share.
    out.charSpace =
        MeanOr(charGaps, charGapCount) - static_cast<float>(kCharSpaceShare * meanWidth);
    out.lineSpace =
        MeanOr(lineGaps, lineGapCount) - static_cast<float>(kLineSpaceShare * meanWidth);
    return out;
}

}  // namespace quire
