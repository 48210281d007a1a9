/*
 * Splits vertical text into columns, areas and paragraphs. SplitVerticalLines cuts the line
 * candidates by gaps across x and then along y, and repeats while the list grows, since a cut in
 * one direction can uncover a gap in the other. SplitVerticalAreas does the same to areas with row
 * and column cuts. The passes only divide; pieces of different candidates or areas are not joined.
 * BuildVerticalParagraphs stores plain pointers to an area's lines and the splits create new
 * areas, so it has to run after them.
 */
#include "src/textpage/vertical_passes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "src/textpage/tp_char_class.h"
#include "src/textpage/tp_geometry.h"

namespace quire {
namespace {

constexpr double kTouch = 0.08;     // glyphs this close still touch
constexpr float kHairline = 0.08f;  // thinner than this: joins wherever it lies
// Share of its own width by which a Mongolian glyph must overlap the run to join it.
constexpr double kMongolianOverlap = 0.2;
// Factor on the column step after punctuation or between two Latin characters.
constexpr double kPunctStep = 1.6;
// In mean line widths: a wider gap starts a new area.
constexpr double kColumnGutter = 1.5;
// In character sizes below the area's top: a line starting lower counts as indented.
constexpr double kLowStart = 1.4;
// In character sizes above the area's bottom: a line ending higher counts as cut short.
constexpr float kEarlyEnd = 2.0f;

bool In(TPClassSet set, const TPCharacterData* c) {
    return IsInClassSet(set, c->code);
}

// The same range as in CPB_TextLine::GetScriptKind; change both together.
bool IsMongolian(const TPCharacterData* c) {
    return c->code >= 0x1800 && c->code <= 0x18AF;
}
float Width(const TPCharacterData* c) {
    return c->rect.right - c->rect.left;
}
float Height(const TPCharacterData* c) {
    return c->rect.bottom - c->rect.top;
}

// The common frame of the line passes: split(characters in order, old box, new list).
template <typename Split>
void Rebuild(TPCandidateList& candidates, Split split) {
    TPCandidateList out;
    out.reserve(candidates.size());
    for (TPLineCandidate& c : candidates) {
        // Skipping empty candidates lets the split callbacks divide by the character count.
        if (c.chars.empty()) continue;
        split(c, out);
    }
    candidates = std::move(out);
}

void Open(TPCandidateList& out, const CCA_GRect& rect, TPCharacterData* ch) {
    TPLineCandidate next;
    next.rect = rect;
    next.chars.push_back(ch);
    out.push_back(std::move(next));
}

// The joining character may push the run's right or bottom edge out; the other edges stay.
void Grow(TPLineCandidate& run, TPCharacterData* ch, float right, float bottom) {
    run.rect.right = std::max(run.rect.right, right);
    run.rect.bottom = std::max(run.rect.bottom, bottom);
    run.chars.push_back(ch);
}

// Cuts across x; wide: every script must overlap the run by a third of its width.
void SplitAcrossX(TPCandidateList& candidates, bool wide) {
    Rebuild(candidates, [wide](TPLineCandidate& c, TPCandidateList& out) {
        SortCharsByEdge(c.chars, TPEdge::Left);
        for (size_t i = 0; i < c.chars.size(); ++i) {
            TPCharacterData* ch = c.chars[i];
            const CCA_GRect& g = ch->rect;
            bool joins = false;
            if (i > 0) {
                // The first character always opens a run, so out.back() belongs to this candidate
                // and not to the one before.
                const CCA_GRect& L = out.back().rect;
                const TPCharacterData* p = c.chars[i - 1];
                const bool after = g.left >= L.left;
                // For a run ending at 100 and a glyph 12 wide, the wide pass joins up to left =
                // 96. The normal pass allows 100.08, or 97.6 for a Mongolian glyph.
                if (wide)
                    joins = after && L.right - Width(ch) / 3.0 >= g.left;
                else if (IsMongolian(ch))
                    joins = after && L.right - kMongolianOverlap * Width(ch) >= g.left;
                else
                    joins = after && L.right + kTouch >= g.left;
                // A character of this set may leave a gap of twice its width: if it is 10 wide and
                // the run ends at 100, a glyph at 118 still joins.
                joins = joins ||
                        (In(TP_SET_QUOTE_STOP, p) && after && L.right + 2.0 * Width(p) >= g.left);
                joins = joins || std::fabs(Height(ch)) < kHairline;
            }
            // A new run keeps the candidate's full height, and joining leaves its bottom edge
            // alone; the vertical pass is what cuts that direction.
            if (!joins)
                Open(out, CCA_GRect(g.left, c.rect.top, g.right, c.rect.bottom), ch);
            else
                Grow(out.back(), ch, g.right, out.back().rect.bottom);
        }
    });
}

// The largest gap along a column that still joins, from its mean glyph width W and mean gap G.
double ColumnStep(double W, double G) {
    // With W = 10, a gap G of 2 gives 12 * 1.2 = 14.4, 8 gives 4 + 10 = 14, 12 gives 12 * 1.6 =
    // 19.2, and 30 gives 10 * 2.2 = 22, so beyond twice the width the gap no longer raises the
    // step.
    double T;
    if (0.5 * W > G)
        T = (G + W) * 1.2;
    else if (W <= G)
        T = 2 * W > G ? G * 1.6 : W * 2.2;
    else
        T = G * 0.5 + W;
    return std::max(W, T);
}

// The common frame of the area passes: each old area's lines, sorted, either join the newest
// new area or open one.
template <typename Joins>
void RebuildAreas(TPAreaList& areas, bool byTop, Joins joins) {
    TPAreaList out;
    out.reserve(areas.size());
    for (auto& old : areas) {
        auto& lines = old->lines;
        if (lines.empty()) continue;
        // The stable sort keeps lines with equal edges in their earlier order.
        std::stable_sort(lines.begin(), lines.end(), [byTop](const auto& a, const auto& b) {
            return byTop ? LineTopAscending(a.get(), b.get()) : LineLeftAscending(a.get(), b.get());
        });
        // Called while the area still holds all its lines, because the column pass measures them
        // and the loop below moves them away.
        const auto context = joins(lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            // The first line always opens an area, so lines of two old areas never end up
            // together.
            if (i == 0 || !context(*out.back(), *lines[i]))
                out.push_back(std::make_unique<CPB_TextArea>());
            // The old area is destroyed right after, so its lines move instead of being copied.
            out.back()->AddLine(std::move(lines[i]));
        }
    }
    areas = std::move(out);
}

}  // namespace

void SplitLinesGapPass(CPB_TextPage&, TPCandidateList& candidates) {
    SplitAcrossX(candidates, false);
}

void SplitLinesWideGapPass(CPB_TextPage&, TPCandidateList& candidates) {
    SplitAcrossX(candidates, true);
}

void SplitLinesVerticalPass(CPB_TextPage&, TPCandidateList& candidates) {
    Rebuild(candidates, [](TPLineCandidate& c, TPCandidateList& out) {
        SortCharsByEdge(c.chars, TPEdge::Top);
        const size_t n = c.chars.size();
        double widths = 0, heights = 0;
        for (const TPCharacterData* ch : c.chars) {
            widths += std::fabs(Width(ch));
            heights += std::fabs(Height(ch));
        }
        const double W = widths / static_cast<double>(n);
        const double H = heights / static_cast<double>(n);
        double gaps = 0;
        size_t counted = 0;
        for (size_t i = 1; i < n; ++i) {
            const double d = c.chars[i]->rect.top - c.chars[i - 1]->rect.bottom;
            // Overlaps and gaps above four mean heights are left out, so that a real break does
            // not raise the mean that should reveal it. With H = W = 10, gaps of 2, 4 and 60 give
            // G = 3 and a step of 15.6, and the 60 then splits the column.
            if (d > 0 && d <= 4.0 * H) {
                gaps += d;
                ++counted;
            }
        }
        const double G = n > 1 && counted > 0 ? gaps / static_cast<double>(counted) : 0;
        const double T = ColumnStep(W, G);
        for (size_t i = 0; i < n; ++i) {
            TPCharacterData* ch = c.chars[i];
            const CCA_GRect& g = ch->rect;
            bool joins = false;
            if (i > 0) {
                const CCA_GRect& L = out.back().rect;
                const TPCharacterData* p = out.back().chars.back();
                const bool loose =
                    In(TP_SET_PUNCT, p) || (In(TP_SET_LATIN, p) && In(TP_SET_LATIN, ch));
                const double allowance = loose ? kPunctStep * T : T;
                // The gap is measured from the run's lowest edge, not from the last glyph. With a
                // step of 15.6, a loose pair may be 24.96 apart. A glyph of almost no width joins
                // wherever it lies.
                joins = (g.top >= L.top && L.bottom + allowance >= g.top) ||
                        std::fabs(static_cast<double>(Width(ch))) < kTouch;
            }
            if (!joins)
                Open(out, CCA_GRect(c.rect.left, g.top, c.rect.right, g.bottom), ch);
            else
                Grow(out.back(), ch, out.back().rect.right, g.bottom);
        }
    });
}

void SplitLinesSecondLoop(CPB_TextPage& page, TPCandidateList& candidates) {
    // Each round that goes on makes the list longer, and a list never holds more candidates
    // than characters, so the loop ends.
    for (;;) {
        ++page.passCounter;
        const size_t n = candidates.size();
        SplitLinesGapPass(page, candidates);
        SplitLinesVerticalPass(page, candidates);
        // The wide pass cuts more readily, so it waits until the two milder passes find nothing
        // more to split.
        if (candidates.size() > n) continue;
        SplitLinesWideGapPass(page, candidates);
        if (candidates.size() <= n) return;
    }
}

void SplitVerticalLines(CPB_TextPage& page, TPCandidateList& candidates) {
    const size_t count0 = candidates.size();
    SplitLinesGapPass(page, candidates);
    SplitLinesVerticalPass(page, candidates);
    if (candidates.size() > count0) {
        SplitLinesSecondLoop(page, candidates);
        return;
    }
    SplitLinesWideGapPass(page, candidates);
    // The second loop is entered only after a split; an unchanged list would give the same result
    // again.
    if (candidates.size() > count0) SplitLinesSecondLoop(page, candidates);
}

void SplitAreasByRows(CPB_TextPage&, TPAreaList& areas) {
    RebuildAreas(areas, true, [](const auto&) {
        return [](const CPB_TextArea& last, const CPB_TextLine& line) {
            // The line is compared with the whole area's box: with a bottom at 100, a line
            // starting at 100 still joins and one at 101 opens a new area.
            return !(line.rect.top - last.rect.bottom > 0);
        };
    });
}

void SplitAreasByColumns(CPB_TextPage&, TPAreaList& areas) {
    RebuildAreas(areas, false, [](const auto& lines) {
        // Lines much wider than their characters (a rotated table row) say nothing of the
        // column width.
        double sum = 0;
        int count = 0;
        for (const auto& line : lines) {
            const float w = line->rect.right - line->rect.left;
            // With characters 10 wide, a line of 30 or more is left out of the mean.
            if (w < 3.0f * line->GetCharSize()) {
                sum += w;
                ++count;
            }
        }
        // If no line qualifies the mean is 0, and any positive gap then separates columns. Widths
        // of 10, 12 and 14 give 12, so the gap has to exceed 18.
        const double mean = count >= 1 && sum > 0 ? sum / count : sum;
        return [mean](const CPB_TextArea& last, const CPB_TextLine& line) {
            return !(line.rect.left - last.rect.right > kColumnGutter * mean);
        };
    });
}

void SplitAreasSecondLoop(CPB_TextPage& page, TPAreaList& areas) {
    size_t m = areas.size();
    for (;;) {
        SplitAreasByRows(page, areas);
        SplitAreasByColumns(page, areas);
        // Areas are only divided and each keeps at least one line, so their number is bounded by
        // the lines and the loop ends.
        if (areas.size() <= m) return;
        m = areas.size();
    }
}

void SplitVerticalAreas(CPB_TextPage& page, TPAreaList& areas) {
    const size_t areas0 = areas.size();
    SplitAreasByRows(page, areas);
    SplitAreasByColumns(page, areas);
    // Another round can help because a tall line that bridged two rows may now stand in an area of
    // its own.
    if (areas.size() > areas0) SplitAreasSecondLoop(page, areas);
}

int32_t BuildVerticalParagraphs(CPB_TextArea& area) {
    area.paragraphs.clear();
    // There is always a first paragraph, so an area without lines ends up with one empty
    // paragraph.
    area.paragraphs.push_back(std::make_unique<CPB_TextParagraph>());
    for (size_t i = 0; i < area.lines.size(); ++i) {
        CPB_TextLine* line = area.lines[i].get();
        if (i > 0) {
            const CCA_GRect& prev = area.lines[i - 1]->rect;
            const CCA_GRect& r = line->rect;
            const float s = line->GetCharSize();
            // True when the two lines share no x range, whichever side the next column is on;
            // boxes that merely touch do not count.
            const bool newColumn = prev.left > r.right || r.left > prev.right;
            const bool startsLow = r.top - area.rect.top > kLowStart * s;
            const bool prevEndedEarly = area.rect.bottom - prev.bottom > kEarlyEnd * s;
            // A new column alone is just a wrapped line. With s = 10 and an area from 50 to 300, a
            // paragraph starts if this line begins below 64 or the previous one ended above 280.
            if (newColumn && (startsLow || prevEndedEarly))
                area.paragraphs.push_back(std::make_unique<CPB_TextParagraph>());
        }
        CPB_TextParagraph& paragraph = *area.paragraphs.back();
        if (paragraph.lines.empty())
            paragraph.rect = line->rect;
        else
            paragraph.rect.Union(line->rect);
        paragraph.lines.push_back(line);
    }
    return 0;
}

}  // namespace quire
