/*
 * Cuts a list of text areas into smaller blocks by moving their lines into newly made areas.
 * SplitAreasByRules cuts at ruling segments, while SplitAreasLoop drives the other passes and goes
 * round again as long as the number of areas grows. The passes built on Rebuild get the lines of
 * one old area at a time and decide which new area each line goes to. A line that has moved leaves
 * a null slot behind, so a pass measures first and moves lines last.
 */
#include "src/textpage/area_split.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "src/textpage/aligned_column.h"

namespace quire {
namespace {

using Lines = std::vector<std::unique_ptr<CPB_TextLine>>;

// The old areas give up their lines to the new ones: a pass destroys the old areas right
// after, so handing a line over gives what a copy would, without the copy.
void SortLines(Lines& lines, bool byTop) {
    std::stable_sort(lines.begin(), lines.end(), [byTop](const auto& a, const auto& b) {
        return byTop ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
    });
}

CPB_TextArea* NewArea(TPAreaList& out) {
    out.push_back(std::make_unique<CPB_TextArea>());
    return out.back().get();
}

// The common frame: split(old lines, new list) fills the new list from one old area.
template <typename Split>
void Rebuild(TPAreaList& areas, Split split) {
    TPAreaList out;
    out.reserve(areas.size());
    // The old areas live until the assignment below, as split works on their lines in place. For
    // an old area without lines Group makes nothing, while Whole makes an empty area.
    for (auto& old : areas)
        split(old->lines, out);
    areas = std::move(out);
}

float MeanLineHeight(const Lines& lines) {
    float sum = 0;
    for (const auto& line : lines)
        sum += line->rect.bottom - line->rect.top;
    return !lines.empty() && sum > 0 ? sum / static_cast<float>(lines.size()) : sum;
}

// Lines in order, each either joining the newest area or starting one.
template <typename Joins>
void Group(Lines& lines, TPAreaList& out, Joins joins) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // The test for i == 0 keeps the lines of two old areas apart and avoids out.back() on an
        // empty list. When joins runs, the lines before i have already moved away, so it may read
        // l[i] and the newest area but not l[i - 1].
        if (i == 0 || !joins(*out.back(), lines, i)) NewArea(out);
        out.back()->AddLine(std::move(lines[i]));
    }
}

void Whole(Lines& lines, TPAreaList& out) {
    CPB_TextArea* area = NewArea(out);
    for (auto& line : lines)
        area->AddLine(std::move(line));
}

// Appends the area only when it holds a line.
void AppendFilled(std::unique_ptr<CPB_TextArea> area, TPAreaList& out) {
    if (!area->lines.empty()) out.push_back(std::move(area));
}

}  // namespace

int UnionRect(CCA_GRect& out, const CCA_GRect& a, const CCA_GRect& b) {
    // The new box is complete before it is assigned, so out may be the same object as a or b.
    out = CCA_GRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom));
    return 1;
}

void SplitAreasByLineGaps(const CPB_TextPage&, TPAreaList& areas) {
    Rebuild(areas, [](Lines& lines, TPAreaList& out) {
        SortLines(lines, true);
        const float mh = MeanLineHeight(lines);
        Group(lines, out, [mh](const CPB_TextArea& area, const Lines& l, size_t i) {
            // With a mean height of 10 and the area's bottom at 100, a line whose top is at 120
            // still joins and one at 121 starts a new area.
            return l[i]->rect.top - area.rect.bottom <= 2 * mh;
        });
    });
}

void SplitAreasByColumnGaps(const CPB_TextPage&, TPAreaList& areas) {
    Rebuild(areas, [](Lines& lines, TPAreaList& out) {
        SortLines(lines, false);
        // Character sizes of the sorted lines, taken before the lines move on.
        std::vector<float> sizes;
        sizes.reserve(lines.size());
        for (const auto& line : lines)
            sizes.push_back(line->GetCharSize());
        Group(lines, out, [&sizes](const CPB_TextArea& area, const Lines& l, size_t i) {
            const float s = sizes[i], sp = sizes[i - 1];
            // Sizes 10 and 12 give 11, so a gutter of up to 22 joins; sizes 10 and 30 differ more
            // than twofold and give the smaller one, so the limit is 20.
            const float size = s / sp > 2.0f || sp / s > 2.0f ? std::min(s, sp) : (s + sp) * 0.5f;
            return l[i]->rect.left - area.rect.right <= 2 * size;
        });
    });
}

void SplitAreasByGapFactor(const CPB_TextPage&, TPAreaList& areas, float factor) {
    const float f = std::max(factor, 1.2f);
    Rebuild(areas, [f](Lines& lines, TPAreaList& out) {
        const float mh = lines.empty() ? 0.0f : MeanLineHeight(lines);
        SortLines(lines, true);
        float largest = 0;
        double sum = 0;
        int count = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            const float g = lines[i]->rect.top - lines[i - 1]->rect.bottom;
            largest = std::max(largest, g);
            // Overlaps and gaps of three mean heights or more stay out of the mean, so that one
            // wide gap does not raise the threshold it is measured against.
            if (g > 0 && g < 3 * mh) {
                sum += g;
                ++count;
            }
        }
        const float m = count > 0 ? static_cast<float>(sum / count) : 0.0f;
        float t = f * m;
        // This can only apply to a factor above 3: with factor 4, mean gap 5 and largest gap 16, t
        // is 20 and drops to 15.9, so that the largest gap still cuts.
        if (largest > 3 * m && t > largest) t = largest - 0.1f;
        if (t > largest || lines.size() < 2 || (largest - m) / mh < 0.2f) {
            Whole(lines, out);
            return;
        }
        Group(lines, out, [t](const CPB_TextArea& area, const Lines& l, size_t i) {
            return l[i]->rect.top - area.rect.bottom <= t;
        });
    });
}

void SplitTwoColumnBlock(const CPB_TextPage&, TPAreaList& areas) {
    Rebuild(areas, [](Lines& lines, TPAreaList& out) {
        if (lines.empty()) {
            NewArea(out);
            return;
        }
        float minL = lines[0]->rect.left, maxR = lines[0]->rect.right, maxB = lines[0]->rect.bottom;
        for (const auto& line : lines) {
            minL = std::min(minL, line->rect.left);
            maxR = std::max(maxR, line->rect.right);
            maxB = std::max(maxB, line->rect.bottom);
        }
        const float mid = (minL + maxR) * 0.5f;
        std::vector<size_t> order(lines.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&lines](size_t a, size_t b) {
            return lines[a]->rect.top < lines[b]->rect.top;
        });
        bool started = false;
        int k = 0;
        float startTop = 0, endBottom = maxB;
        for (size_t i = 1; i < order.size(); ++i) {
            const CCA_GRect& prev = lines[order[i - 1]]->rect;
            const CCA_GRect& cur = lines[order[i]]->rect;
            if (!started) {
                const bool sideBySide =
                    prev.bottom > cur.top &&
                    ((prev.right < mid && mid < cur.left) || (cur.right < mid && mid < prev.left));
                if (!sideBySide) continue;
                started = true;
                startTop = prev.top;
                // k counts the lines of the run: 1 for prev here, and the increment below adds
                // cur. Later lines need not pair up, they only must not cross mid.
                k = 1;
            }
            if (cur.left < mid && mid < cur.right) {
                endBottom = prev.bottom;
                break;
            }
            ++k;
        }
        // Take two lines at height 10 to 20, one from x 0 to 40 and one from 60 to 100, a third at
        // 25 to 35 from 0 to 40, and a wide one from 0 to 100 with its top at 50. Then mid is 50,
        // k reaches 3, and the wide line ends the run with endBottom at 35 and goes below.
        if (!started || k < 3) {
            Whole(lines, out);
            return;
        }
        auto above = std::make_unique<CPB_TextArea>(), below = std::make_unique<CPB_TextArea>();
        auto left = std::make_unique<CPB_TextArea>(), right = std::make_unique<CPB_TextArea>();
        for (size_t i : order) {
            const CCA_GRect r = lines[i]->rect;
            // The order of the tests matters: the right column takes whatever the others leave,
            // including a line across mid that shares some of the run's height.
            CPB_TextArea* to = r.bottom < startTop ? above.get()
                               : r.top > endBottom ? below.get()
                               : r.right < mid     ? left.get()
                                                   : right.get();
            to->AddLine(std::move(lines[i]));
        }
        AppendFilled(std::move(above), out);
        AppendFilled(std::move(below), out);
        AppendFilled(std::move(left), out);
        AppendFilled(std::move(right), out);
    });
}

void SplitAreasAtAlignedColumn(const CPB_TextPage&, TPAreaList& areas) {
    TPAreaList out;
    out.reserve(areas.size());
    for (auto& old : areas) {
        if (old->lines.empty()) continue;
        // x starts at the area's left edge. If the search leaves it there, the right edge of each
        // line reaches x, all lines go to the right area and the old area stays in one piece.
        float x = old->rect.left;
        FindAlignedColumn(*old, x);
        auto left = std::make_unique<CPB_TextArea>(), right = std::make_unique<CPB_TextArea>();
        for (auto& line : old->lines) {
            // A line that straddles x goes right; the left area gets only lines that end before x.
            CPB_TextArea* to = x <= line->rect.right ? right.get() : left.get();
            to->AddLine(std::move(line));
        }
        AppendFilled(std::move(left), out);
        AppendFilled(std::move(right), out);
    }
    areas = std::move(out);
}

void SplitShortLineAreas(const CPB_TextPage&, TPAreaList& areas) {
    Rebuild(areas, [](Lines& lines, TPAreaList& out) {
        SortLines(lines, true);
        bool whole = false;
        for (size_t i = 1; i < lines.size() && !whole; ++i) {
            const CPB_TextLine& prev = *lines[i - 1];
            const CPB_TextLine& cur = *lines[i];
            // Lines overlap here only if cur starts strictly inside prev, so short lines with
            // equal tops still get separate areas.
            whole = prev.text.size() > 3 || cur.text.size() > 3 ||
                    (prev.rect.top < cur.rect.top && cur.rect.top < prev.rect.bottom);
        }
        if (whole) {
            Whole(lines, out);
            return;
        }
        for (auto& line : lines)
            NewArea(out)->AddLine(std::move(line));
    });
}

void SplitAreasByRules(const CPB_TextPage& page, TPAreaList& areas,
                       const std::vector<CCA_GRect>& cellRects) {
    // A rule inside a cell (one not as high as the page) cuts nothing. Whether any cell
    // spans a height is answered from the cells sorted by top with the running lowest
    // bottom, not by walking every cell for every rule: a dense grid has thousands.
    std::vector<std::pair<float, float>> spans;  // (top, bottom)
    for (const CCA_GRect& r : cellRects)
        if (std::fabs(page.pageHeight - (r.bottom - r.top)) >= 0.5f)
            spans.push_back({r.top, r.bottom});
    std::sort(spans.begin(), spans.end());
    std::vector<float> lowest(spans.size());
    for (size_t i = 0; i < spans.size(); ++i)
        lowest[i] = i == 0 ? spans[i].second : std::max(lowest[i - 1], spans[i].second);
    // Cells (10, 50), (20, 30) and (60, 90) give lowest = 50, 50, 90. For y = 40 two cells start
    // above it and 50 > 40, so it is inside; for y = 55 the same two give 50, so it is not. Only
    // heights count, so a rule beside a cell is spared too.
    auto inTable = [&](float y) {
        const size_t k = static_cast<size_t>(std::lower_bound(spans.begin(), spans.end(), y,
                                                              [](const std::pair<float, float>& s,
                                                                 float v) { return s.first < v; }) -
                                             spans.begin());
        return k > 0 && lowest[k - 1] > y;
    };
    for (const RulingSegment& s : page.rulingSegments) {
        if (s.IsVertical()) continue;
        const float y = s.y1;
        if (inTable(y)) continue;
        auto cuts = [&](const CPB_TextArea& area) {
            const CCA_GRect a = area.GetRect();
            return a.top < y && y < a.bottom && s.x1 <= a.left && a.right <= s.x2;
        };
        if (std::none_of(areas.begin(), areas.end(), [&](const auto& a) { return cuts(*a); }))
            continue;
        TPAreaList out;
        out.reserve(areas.size() + 1);
        for (auto& area : areas) {
            if (!cuts(*area)) {
                out.push_back(std::move(area));
                continue;
            }
            auto upper = std::make_unique<CPB_TextArea>(), lower = std::make_unique<CPB_TextArea>();
            for (auto& line : area->lines) {
                // A line that the rule runs through, or touches at its bottom, goes to the lower
                // area.
                CPB_TextArea* to = y <= line->rect.bottom ? lower.get() : upper.get();
                to->AddLine(std::move(line));
            }
            AppendFilled(std::move(upper), out);
            AppendFilled(std::move(lower), out);
        }
        areas = std::move(out);
    }
}

void SplitAreasLoop(const CPB_TextPage& page, TPAreaList& areas, float factor) {
    // The loop nests: a cut by the gap factor runs the whole loop again on the list before
    // the outer loop goes on with the first factor. Nesting is bounded only by the number
    // of lines, so the nested runs live on a stack of frames rather than the call stack.
    enum Phase { kLineAndColumnGaps, kGapFactors, kSideBySide, kShortLines };
    struct Frame {
        float factor;
        Phase phase;
    };
    std::vector<Frame> frames{{factor, kLineAndColumnGaps}};
    while (!frames.empty()) {
        const size_t top = frames.size() - 1;
        float f = frames[top].factor;
        Phase phase = frames[top].phase;
        bool nested = false;
        while (!nested && phase != kShortLines) {
            const size_t before = areas.size();
            switch (phase) {
                case kLineAndColumnGaps:
                    SplitAreasByLineGaps(page, areas);
                    SplitAreasByColumnGaps(page, areas);
                    // The gap passes drop areas without lines, so the count can also fall; only
                    // growth calls for another round.
                    if (areas.size() <= before) phase = kGapFactors;
                    break;
                case kGapFactors:
                    if (!(f > 1.2f)) {
                        phase = kSideBySide;
                        break;
                    }
                    SplitAreasByGapFactor(page, areas, f);
                    f -= 0.2f;
                    if (areas.size() > before) {
                        // Once the nested run is finished, this frame resumes at factor 3.0, not
                        // at the lowered f, since the list it goes on with has changed.
                        frames[top] = {3.0f, kGapFactors};
                        frames.push_back({3.0f, kLineAndColumnGaps});
                        nested = true;
                    }
                    break;
                case kSideBySide:
                    SplitTwoColumnBlock(page, areas);
                    SplitAreasAtAlignedColumn(page, areas);
                    // Going back keeps f, which is no longer above 1.2 by now, so this frame tries
                    // no more gap factors.
                    phase = areas.size() > before ? kLineAndColumnGaps : kShortLines;
                    break;
                case kShortLines:
                    break;
            }
        }
        if (nested) continue;
        // This ends every frame, nested ones too, so an outer frame goes on with a list in which
        // short lines are already apart.
        SplitShortLineAreas(page, areas);
        frames.pop_back();
    }
}

}  // namespace quire
