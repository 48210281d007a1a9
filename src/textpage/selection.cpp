/*
 * Turns a selection, given as a rectangle, two points or a range of text positions, into boxes to
 * highlight. The point path filters areas and then lines against a selection box, takes lines that
 * are selected whole, and cuts the others at the selection's ends through LinePartBetweenPoints.
 * The text-range path first runs one of the geometric selections, collects the lines its boxes
 * touch, and then measures the range along those lines' formatted text. Areas and lines exist only
 * after parsing, so the two outermost entry points parse the page when needed.
 */
#include "src/textpage/selection.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "src/textpage/line_positions.h"
#include "src/textpage/text_export.h"
#include "src/textpage/tp_geometry.h"
#include "src/textpage/tp_page.h"

namespace quire {
namespace {

// An open end means the selection runs on without a limit on that side. Only x is read, so (-1,
// -1) is open and so is a point exactly on x = 0.
bool IsOpen(const CCA_GPoint& p) {
    return p.x <= 0;
}

CCA_GRect BoxOf(const CCA_GPoint& a, const CCA_GPoint& b) {
    CCA_GRect r(a.x, a.y, b.x, b.y);
    r.Normalize();
    return r;
}

// Edges that only touch count as overlapping, here and in OverlapsInY.
bool OverlapsInX(const CCA_GRect& a, const CCA_GRect& b) {
    return a.left <= b.right && b.left <= a.right;
}
bool OverlapsInY(const CCA_GRect& a, const CCA_GRect& b) {
    return a.top <= b.bottom && b.top <= a.bottom;
}

// The first box replaces the default zero one instead of being united with it. While the result is
// still empty, the next box replaces it again.
void Widen(CCA_GRect& box, bool& empty, const CCA_GRect& r) {
    if (empty) {
        box = r;
        empty = box.IsEmpty();
    } else {
        box.Union(r);
    }
}

// Whether line L of area A is selected whole between p0 and p1 (selection box s).
bool SelectedWhole(const CPB_TextLine& l, const CCA_GRect& a, const CCA_GRect& s,
                   const CCA_GPoint& p0, const CCA_GPoint& p1) {
    const bool horizontal = l.direction == 0;
    const CCA_GRect& r = l.rect;
    const bool p0In = a.Contains(p0);
    const bool p1In = a.Contains(p1);
    // The drag began in this area and left it on the right. With a selection from y 10 to 50, a
    // horizontal line from 20 to 30 is whole, while one from 5 to 15 fails here and in the last
    // test, and is left to be cut.
    if (p0In && p1.x > a.right &&
        (horizontal ? s.top < r.top && r.bottom < s.bottom : r.bottom < p1.y))
        return true;
    // With only p1 inside, lines that end before it are whole. With both ends outside, overlapping
    // the area is enough, whatever the line's own position.
    if (!p0In && p1In) {
        if (horizontal ? r.bottom < p1.y : r.right < p1.x) return true;
    } else if (!p0In && !p1In && RectsOverlap(s, a)) {
        return true;
    }
    // Also reached when a case above did not accept the line: it is whole if the selection covers
    // its extent across the reading direction.
    return horizontal ? s.top <= r.top && r.bottom <= s.bottom
                      : s.left <= r.left && r.right <= s.right;
}

}  // namespace

void LinePartBetweenPoints(const CPB_TextLine& line, CCA_GPoint from, CCA_GPoint to,
                           std::vector<CCA_GRect>& out) {
    const bool horizontal = line.direction == 0;
    // The ends are swapped below only when both are closed, because an open end's coordinate is a
    // marker and not a position to compare.
    const bool fromClosed = !IsOpen(from);
    const bool toClosed = !IsOpen(to);
    // A drag against the reading direction selects the same characters as one with it.
    if (fromClosed && toClosed) {
        if (horizontal && from.x > to.x) std::swap(from.x, to.x);
        if (!horizontal && from.y > to.y) std::swap(from.y, to.y);
    }
    CCA_GRect box;
    bool empty = true;
    for (const TPCharacterData* c : line.chars) {
        const CCA_GRect& r = c->rect;
        if (r.IsEmpty()) continue;
        bool taken = false;
        if (horizontal) {
            // A character is taken whole as soon as the range touches it: from 12 to 30 includes
            // one spanning 10 to 14 and one spanning 28 to 33.
            if (fromClosed && toClosed)
                taken = from.x <= r.right && r.left <= to.x;
            else if (fromClosed)
                taken = from.x <= r.right;
            else
                taken = r.left <= to.x;
        } else {
            if (fromClosed && toClosed)
                taken = from.y <= r.bottom && r.top <= to.y;
            else if (from.y > 0)
                taken = from.y <= r.bottom;
            else
                taken = r.top <= to.y;
        }
        if (taken) Widen(box, empty, r);
    }
    // A line yields at most one box, which also covers the gaps between the taken characters.
    if (!empty) out.push_back(box);
}

void CPB_TextPage::GetSelectRectsInRect(const CCA_GRect& rect, std::vector<CCA_GRect>& out) {
    for (const auto& area : areas) {
        if (!RectsOverlap(area->rect, rect)) continue;
        for (const auto& line : area->lines) {
            if (rect.Contains(line->rect)) {
                out.push_back(line->rect);
                continue;
            }
            CCA_GRect box;
            bool empty = true;
            for (const TPCharacterData* c : line->chars)
                if (RectsOverlap(c->rect, rect)) Widen(box, empty, c->rect);
            // The box is still all zero when no character overlapped, and then nothing is added.
            if (!(box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0))
                out.push_back(box);
        }
    }
}

void CPB_TextPage::GetSelectRectsBetweenPoints(const CCA_GPoint& p0, const CCA_GPoint& p1,
                                               std::vector<CCA_GRect>& out) {
    const bool openStart = IsOpen(p0);
    const bool openEnd = IsOpen(p1);
    // An open start is replaced by the page origin and an open end by the page's far corner, so
    // the overlap tests below can treat all cases alike.
    CCA_GRect s;
    if (openStart && openEnd)
        s = CCA_GRect();
    else if (openStart)
        s = BoxOf({0, 0}, p1);
    else if (openEnd)
        s = BoxOf(p0, {pageWidth, pageHeight});
    else
        s = BoxOf(p0, p1);
    for (const auto& area : areas) {
        const CCA_GRect& a = area->rect;
        bool inRange = false;
        if (openStart)
            inRange = a.top < p1.y;
        else if (openEnd)
            inRange = a.bottom > p0.y;
        else
            inRange = a.top <= std::max(p0.y, p1.y) && a.bottom >= std::min(p0.y, p1.y);
        // The box limits columns as well: with an open end, an area lying wholly to the left of p0
        // is left out even when it is lower on the page.
        if (!inRange || !OverlapsInX(a, s)) continue;
        for (const auto& line : area->lines) {
            const CPB_TextLine& l = *line;
            if (!OverlapsInY(l.rect, s)) continue;
            // Horizontal lines skip this test, since a short line between the two ends belongs to
            // the selection even if it stops before the box begins.
            if (l.direction != 0 && !OverlapsInX(l.rect, s)) continue;
            if (SelectedWhole(l, a, s, p0, p1)) {
                out.push_back(l.rect);
                continue;
            }
            // Cut the line at the selection's ends, the upper end first.
            CCA_GPoint from = p0, to = p1;
            // An open end must not take part: its y of -1 would compare as the upper end and
            // reverse the selection.
            const bool swapped = !openStart && !openEnd && p1.y < p0.y;
            if (swapped) std::swap(from, to);
            const CCA_GPoint open(-1, -1);
            if (l.rect.Contains(from)) {
                LinePartBetweenPoints(l, from, l.rect.Contains(to) ? to : open, out);
                continue;
            }
            // The upper end may lie just off the line's box and still hit a character. It then
            // moves to that character's corner and the test is repeated; from is a copy made for
            // this line, so the next line starts from the original point.
            const CCA_GRect hit = GetCharRectAtPoint(from, 1.0f);
            if (!hit.IsEmpty()) {
                from = CCA_GPoint(hit.left, hit.top);
                if (l.rect.Contains(from)) {
                    LinePartBetweenPoints(l, from, l.rect.Contains(to) ? to : open, out);
                    continue;
                }
            }
            if (l.rect.Contains(to)) {
                LinePartBetweenPoints(l, open, to, out);
                continue;
            }
            const CCA_GRect& r = l.rect;
            // Neither end is in the line, so it counts only if an end is level with it and beyond
            // it. For a line spanning x 10 to 100 and y 20 to 30, a downward drag ending at (120,
            // 25) takes it, and so does an upward drag ending at (5, 25).
            const bool whole =
                l.direction == 0
                    ? (!swapped && to.y >= r.top && to.y <= r.bottom && to.x > r.right) ||
                          (swapped && from.y >= r.top && from.y <= r.bottom && from.x < r.left)
                    : (!swapped && to.x >= r.left && to.x <= r.right && to.y > r.bottom) ||
                          (swapped && from.x >= r.left && from.x <= r.right && from.y < r.top);
            if (whole) out.push_back(r);
        }
    }
}

void CPB_TextPage::GetSelectRectsFromPoint(const CCA_GPoint& point, std::vector<CCA_GRect>& out) {
    GetSelectRectsBetweenPoints(point, CCA_GPoint(-1, -1), out);
}

void CPB_TextPage::GetSelectRectsToPoint(const CCA_GPoint& point, std::vector<CCA_GRect>& out) {
    GetSelectRectsBetweenPoints(CCA_GPoint(-1, -1), point, out);
}

bool LineRangeRect(const CPB_TextLine& line, int from, int to, CCA_GRect& out) {
    return PositionRangeRect(
        line.GetCharCount(), line.insertedPositions, from, to,
        [&line](int i) { return line.chars[static_cast<size_t>(i)]->rect; },
        [&line] { return line.GetCharSpacing(); }, out);
}

void CPB_TextPage::GetTextRangeRects(const TextRangeQuery& q, int mode,
                                     std::vector<CCA_GRect>& out) {
    if (!IsParsed()) Parse(nullptr);
    std::vector<CCA_GRect> rects;
    if (mode == 1)
        GetSelectRectsInRect(BoxOf(q.startPoint, q.endPoint), rects);
    else
        GetSelectRectsBetweenPoints(q.startPoint, q.endPoint, rects);
    std::vector<SelectedLine> lines;
    SelectLinesInRects(lines, *this, rects, TP_SEL_START, q.bodyOnly != 0);
    CCA_WString text;
    std::set<int32_t> positions;
    WriteLinesAsText(text, lines, false, positions);
    int lo = std::min(q.start, q.end);
    int hi = std::max(q.start, q.end);
    const int length = text.GetLength();
    // Takes off the recorded positions before lo, and those up to and including hi. With positions
    // 3 and 7, a range of 5 to 7 becomes 4 to 5.
    if (lo >= 0 && hi < length && !positions.empty()) {
        lo -= static_cast<int>(std::distance(positions.begin(), positions.lower_bound(lo)));
        hi -= static_cast<int>(std::distance(positions.begin(), positions.upper_bound(hi)));
    } else {
        lo = q.start;
        hi = q.end;
    }
    // pos is where the current line starts in the joined text. For lines of 10 and 8 characters
    // and a range of 4 to 12, the first gives positions 4 to 9 and the second 0 to 2.
    int pos = 0;
    for (const SelectedLine& e : lines) {
        CPB_TextLine& l = *e.line;
        // Called for its effect on the line: the length read next and the inserted positions
        // LineRangeRect uses must come from the same formatting.
        l.GetFormattedText(false);
        const int len = l.formattedText.GetLength();
        CCA_GRect r;
        if (pos < lo) {
            if (lo < pos + len) {
                if (hi < pos + len) {
                    if (LineRangeRect(l, lo - pos, hi - pos, r)) out.push_back(r);
                    break;
                }
                if (LineRangeRect(l, lo - pos, len - 1, r)) out.push_back(r);
            }
        } else if (hi < pos) {
            break;
        } else if (hi < pos + len) {
            if (LineRangeRect(l, 0, hi - pos, r)) out.push_back(r);
        } else {
            out.push_back(l.rect);
        }
        pos += len;
    }
}

// Mode 1 uses only rect and any other mode only the two points. A null page gives an empty result.
PageSelection PageSelectionRects(CPB_TextPage* page, const CCA_GRect& rect, const CCA_GPoint& p0,
                                 const CCA_GPoint& p1, int mode) {
    PageSelection result;
    if (!page) return result;
    if (!page->IsParsed()) page->Parse(nullptr);
    if (mode == 1)
        page->GetSelectRectsInRect(rect, result.rects);
    else
        page->GetSelectRectsBetweenPoints(p0, p1, result.rects);
    return result;
}

}  // namespace quire
