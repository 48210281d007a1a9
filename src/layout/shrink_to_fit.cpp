// Shrink to fit (layout rule 2): the text is wrapped and placed at its own sizes, then at
// sizes lowered step by step, until it fits the rectangle and the row limit or reaches the
// smallest size.
#include <cmath>

#include "platform/base/ca_log.h"
#include "src/layout/text_layout_box.h"

namespace quire {

namespace {

// The smallest size, ignoring differences within the tolerance.
float SmallestSize(const std::vector<LayoutChar>& chars) {
    float smallest = chars.front().fontSize;
    for (const LayoutChar& ch : chars)
        if (smallest - ch.fontSize > kLayoutTolerance) smallest = ch.fontSize;
    return smallest;
}

}  // namespace

void TextLayoutBox::ShrinkToFit(const std::vector<LayoutChar>& chars) {
    if (chars.empty()) return;
    const float delta = settings.deltaSize;
    const float floorSize = settings.minFontSize;
    // A step that is not above 0 never reaches the floor: the first trial stands.
    const bool canShrink = std::isfinite(delta) && delta > 0;

    std::vector<LayoutChar> trial = chars;
    float smallest = SmallestSize(trial);
    bool atFloor = false;
    for (;;) {
        fits_ = true;
        ++shrinkTrials_;
        const bool again = TryShrinkStep(trial, smallest);
        if (!again || atFloor || !canShrink) break;
        if (shrinkTrials_ >= kMaxShrinkTrials) {
            CA_LogWarning("layout: shrinking stopped after %d trials at the size %g", shrinkTrials_,
                          smallest);
            break;
        }
        bool moved = false;
        bool shrinkable = false;
        for (LayoutChar& ch : trial) {
            // A character already smaller than the floor keeps its size: raising it to the
            // floor would make the text larger than it came in.
            if (floorSize - ch.fontSize > kLayoutTolerance) continue;
            shrinkable = true;
            float size = ch.fontSize - delta;
            if (floorSize - size > kLayoutTolerance) {
                size = floorSize;
                atFloor = true;
            }
            moved = moved || size != ch.fontSize;
            ch.fontSize = size;
        }
        if (!shrinkable) {
            CA_LogInfo("layout: the text is already smaller than the floor %g, not shrunk",
                       floorSize);
            break;
        }
        if (!moved && !atFloor) {
            // The step is lost in the precision of the sizes: every further trial would
            // repeat this one.
            CA_LogWarning("layout: shrink step %g is too small for the size %g, shrinking stopped",
                          delta, smallest);
            break;
        }
        smallest = SmallestSize(trial);
    }
    if (!fits_) CA_LogInfo("layout: the text does not fit its rectangle at the size %g", smallest);
    if (settings.maxRow > 0 && lineCount_ > settings.maxRow)
        CA_LogInfo("layout: %d lines exceed the row limit %d, the lines after it are not shown",
                   lineCount_, settings.maxRow);
}

bool TextLayoutBox::TryShrinkStep(const std::vector<LayoutChar>& chars, float smallest) {
    output_.clear();
    lineCount_ = 0;
    paragraphEndFlags_.clear();
    LayoutLines lines;
    WrapLines(chars, lines);
    if (settings.maxRow > 0 && lines.size() > static_cast<size_t>(settings.maxRow))
        lines.resize(static_cast<size_t>(settings.maxRow));
    Place(lines);
    if (!fits_) return true;
    if (!settings.reduceSize) return !(settings.maxRow == 0 || lineCount_ <= settings.maxRow);
    return !(lineCount_ == 1 || std::fabs(smallest - settings.minFontSize) < kLayoutTolerance);
}

}  // namespace quire
