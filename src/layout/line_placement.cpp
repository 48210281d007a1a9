// Placement: every character of a line list gets its position and joins the output. Rows
// run top to bottom with characters left to right; columns run left to right with
// characters top to bottom.
#include <algorithm>
#include <cmath>

#include "src/layout/text_layout_box.h"

namespace quire {

namespace {

// The extra gap between lines (or columns) that spreads them over the available length.
// When they do not all fit, they are spread over the ones that fit from the start.
float DistributedGap(const std::vector<float>& sizes, float available, float lineSpace,
                     float total) {
    const size_t count = sizes.size();
    const float spacing = static_cast<float>(count - 1) * lineSpace;
    float extra = (available - spacing - total) / static_cast<float>(count - 1);
    if (extra < kLayoutTolerance) {
        float sum = sizes[0];
        size_t fitting = sum <= available ? 1 : 0;
        for (size_t j = 1; fitting == j && j < count; ++j) {
            const float next = sum + lineSpace + sizes[j];
            if (next > available) break;
            sum = next;
            ++fitting;
        }
        extra = fitting > 1 ? (available - sum) / static_cast<float>(fitting - 1) : 0;
    }
    return extra;
}

// The start of the first line (or column) for an alignment across lines.
float StartOffset(int32_t align, float available, float total, float spacing, size_t count) {
    float start = 0;
    switch (align) {
        case kAlignCentre:
            start = (available - total - spacing) * 0.5f;
            break;
        case kAlignEnd:
            start = available - spacing - total;
            break;
        case kAlignJustify:
        case kAlignJustifyKeepParagraphEnds:
            start = count < 2 ? (available - total - spacing) * 0.5f : available - spacing - total;
            break;
        default:
            break;
    }
    return std::max(0.0f, start);
}

// Where each line (row or column) begins across the lines: the block of lines aligned as a
// whole, or, for a distributing alignment of more than one line, spread by an extra gap.
struct CrossAxisPlan {
    bool distribute = false;
    float start = 0;
    float extra = 0;
    // acc: the sizes and line spaces of the lines before line l.
    float Offset(size_t l, float acc) const {
        return distribute ? static_cast<float>(l) * extra + acc : start + acc;
    }
};

// The plan across lines whose size across (a row's height, a column's width) is `size`.
CrossAxisPlan PlanCrossAxis(const std::vector<LineMetrics>& metrics, float LineMetrics::*size,
                            float available, float lineSpace, int32_t align) {
    const size_t count = metrics.size();
    CrossAxisPlan plan;
    if (count == 0) return plan;
    std::vector<float> sizes(count);
    float total = 0;
    for (size_t l = 0; l < count; ++l)
        total += sizes[l] = metrics[l].*size;
    const float spacing = static_cast<float>(count - 1) * lineSpace;
    plan.distribute =
        (align == kAlignJustify || align == kAlignJustifyKeepParagraphEnds) && count > 1;
    plan.start = StartOffset(align, available, total, spacing, count);
    if (plan.distribute) plan.extra = DistributedGap(sizes, available, lineSpace, total);
    return plan;
}

// What placing rows and placing columns both start from: the lines' metrics, the size of the
// rectangle and where each line begins across the lines. Rows stack down the height by the
// vertical alignment; columns stack across the width by the horizontal one.
struct PlacementFrame {
    std::vector<LineMetrics> metrics;
    float width = 0;
    float height = 0;
    CrossAxisPlan across;
};

PlacementFrame FrameLines(const TextLayoutBox& box, const LayoutLines& lines, bool columns) {
    const TextLayoutSettings& s = box.settings;
    PlacementFrame frame;
    frame.metrics = box.MeasureLines(lines);
    frame.width = s.right - s.left;
    frame.height = s.bottom - s.top;
    frame.across = columns ? PlanCrossAxis(frame.metrics, &LineMetrics::columnWidth, frame.width,
                                           s.lineSpace, s.horizontalAlign)
                           : PlanCrossAxis(frame.metrics, &LineMetrics::height, frame.height,
                                           s.lineSpace, s.verticalAlign);
    return frame;
}

}  // namespace

std::vector<LineMetrics> TextLayoutBox::MeasureLines(const LayoutLines& lines) const {
    const float charSpace = settings.charSpace;
    const bool vertical = settings.readDirection == kReadVertical;
    std::vector<LineMetrics> metrics(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        const LayoutLine& line = lines[l];
        LineMetrics& m = metrics[l];
        float maxAdvance = 0;
        float sumAdvance = 0;
        float sumHeight = 0;
        for (const LayoutChar& ch : line) {
            m.maxAscent = std::max(m.maxAscent, ch.ascent);
            m.maxDescent = std::max(m.maxDescent, ch.descent);
            maxAdvance = std::max(maxAdvance, ch.advance);
            sumAdvance += ch.advance;
            sumHeight += ch.ascent + ch.descent;
        }
        const float gaps = line.empty() ? 0 : static_cast<float>(line.size() - 1) * charSpace;
        if (vertical) {
            // An empty column is as wide as the character measured last.
            m.columnWidth = line.empty() ? (measurer ? measurer->advance : 0) : maxAdvance;
            m.columnTextLength = sumHeight;
            m.columnLength = sumHeight + gaps;
        } else if (settings.readDirection == kReadHorizontal) {
            // An empty line is as high as the character measured last.
            m.height = line.empty() ? (measurer ? measurer->ascent + measurer->descent : 0)
                                    : m.maxAscent + m.maxDescent;
            m.textWidth = sumAdvance;
            m.width = sumAdvance + gaps;
        }
    }
    return metrics;
}

void TextLayoutBox::Emit(const LayoutChar& ch) {
    output_.push_back(ch);
    if (settings.layoutRule != kLayoutShrinkToFit || !measurer) return;
    const CCA_GRect box = measurer->GetGlyphBox(ch, CCA_GPoint(settings.left, settings.top));
    if (box.right - settings.right > kLayoutTolerance ||
        box.bottom - settings.bottom > kLayoutTolerance ||
        settings.left - box.left > kLayoutTolerance || settings.top - box.top > kLayoutTolerance)
        fits_ = false;
}

void TextLayoutBox::PlaceHorizontal(LayoutLines& lines) {
    const PlacementFrame rows = FrameLines(*this, lines, false);
    const float W = rows.width;
    const float charSpace = settings.charSpace;
    const size_t L = lines.size();

    const int32_t ha = settings.horizontalAlign;
    float acc = 0;
    for (size_t l = 0; l < L; ++l) {
        LayoutLine& line = lines[l];
        const LineMetrics& m = rows.metrics[l];
        const float y = rows.across.Offset(l, acc) + m.maxAscent;
        float x = 0;
        switch (ha) {
            case kAlignCentre:
                x = (W - m.width) * 0.5f;
                break;
            case kAlignEnd:
                x = W - m.width;
                break;
            case kAlignJustify:
            case kAlignJustifyKeepParagraphEnds:
                // A layout of one line is centred, not stretched.
                if (L == 1) x = (W - m.width) * 0.5f;
                break;
            default:
                break;
        }
        x = std::max(0.0f, x);

        // Lines missing a flag (placed without line breaking) count as paragraph ends.
        const bool paragraphEnd = l >= paragraphEndFlags_.size() || paragraphEndFlags_[l] != 0;
        const bool justified = L > 1 && (ha == kAlignJustify ||
                                         (ha == kAlignJustifyKeepParagraphEnds && !paragraphEnd));
        const size_t n = line.size();
        // A line of one character has no gap to stretch and starts at the left edge.
        const float gap = justified && n > 1
                              ? (W - m.textWidth - static_cast<float>(n - 1) * charSpace) /
                                    static_cast<float>(n - 1)
                              : 0;
        for (size_t c = 0; c < n; ++c) {
            LayoutChar& ch = line[c];
            ch.x = x;
            ch.y = y;
            if (!ch.indentPlaceholder) Emit(ch);
            if (justified) {
                x += gap + ch.advance;
                if (std::fabs(charSpace) > kLayoutTolerance) x += charSpace;
            } else {
                x += ch.advance + charSpace;
            }
        }
        acc += m.height + settings.lineSpace;
    }
    paragraphEndFlags_.clear();
}

void TextLayoutBox::PlaceVertical(LayoutLines& lines) {
    const PlacementFrame columns = FrameLines(*this, lines, true);
    const float H = columns.height;
    const float charSpace = settings.charSpace;
    const size_t L = lines.size();

    const int32_t va = settings.verticalAlign;
    float acc = 0;
    for (size_t l = 0; l < L; ++l) {
        LayoutLine& column = lines[l];
        const LineMetrics& m = columns.metrics[l];
        const size_t n = column.size();
        const float x = columns.across.Offset(l, acc);
        float y = m.maxAscent;
        if (va == kAlignCentre || (va == kAlignJustify && n == 1))
            y = (H - m.columnLength) * 0.5f + m.maxAscent;
        else if (va == kAlignEnd)
            y = H - m.columnLength + m.maxAscent;
        y = std::max(m.maxAscent, y);
        // A column of one character has no gap to spread.
        const float spread =
            va == kAlignJustify && n > 1 ? (H - m.columnLength) / static_cast<float>(n - 1) : 0;
        for (size_t c = 0; c < n; ++c) {
            LayoutChar& ch = column[c];
            ch.x = x;
            ch.y = y;
            if (!ch.indentPlaceholder) Emit(ch);
            y += ch.emSize + charSpace + spread;
        }
        acc += m.columnWidth + settings.lineSpace;
    }
    paragraphEndFlags_.clear();
}

}  // namespace quire
