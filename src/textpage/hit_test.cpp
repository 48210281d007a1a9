// Point and rectangle queries of an analysed page. None analyses the page: on a page
// without areas they find nothing.
#include <algorithm>
#include <cmath>

#include "src/textpage/spacing.h"
#include "src/textpage/tp_char_class.h"
#include "src/textpage/tp_geometry.h"
#include "src/textpage/tp_page.h"

namespace quire {
namespace {

CCA_GRect UnionOf(const CCA_GRect& a, const CCA_GRect& b) {
    CCA_GRect r = a;
    r.Union(b);
    return r;
}

// The outer box of the word's last character in the walking direction, with the word's
// vertical extent; empty when the first character already ends the walk.
CCA_GRect FindWordAtChar(const CPB_TextLine& line, int index, bool backward, uint32_t code) {
    // The class of the starting character decides what belongs to the word; each character walked
    // over is classified with that class as context, and the first to differ ends the walk.
    const int32_t cls = ClassifyCodePoint(code, -1);
    const int step = backward ? -1 : 1;
    const float cw = line.GetCharSize();
    const float spacing = line.GetCharSpacing();
    const int count = line.GetCharCount();
    CCA_GRect box;
    bool empty = true;
    for (int k = index; k >= 0 && k < count; k += step) {
        const TPCharacterData& c = *line.chars[static_cast<size_t>(k)];
        if (ClassifyCodePoint(c.code, cls) != cls) break;
        if (c.rect.IsEmpty()) break;
        if (empty) {
            box = c.rect;
            empty = false;
            continue;
        }
        float gap = 0;
        // Gaps are measured only for directions 0 and 90. On any other line just a change of
        // class, an empty box or the end of the line stops the word from growing.
        bool measured = true;
        if (line.direction == 0)
            gap = backward ? box.left - c.rect.right : c.rect.left - box.right;
        else if (line.direction == 90)
            gap = backward ? box.top - c.rect.bottom : c.rect.top - box.bottom;
        else
            measured = false;
        // A gap that counts as a space leaves the box as it is, and the next gap is measured from
        // that same box, not from the skipped character: with box.right at 30, characters starting
        // at 45 and 52 give gaps of 15 and 22.
        if (measured && NeedSpaceBetweenMeasured(spacing, gap, cw, cls) > 0) continue;
        // The sides are replaced, not united, so that the next gap starts at the newest character;
        // only top and bottom grow over the word.
        box.left = c.rect.left;
        box.right = c.rect.right;
        box.top = std::min(box.top, c.rect.top);
        box.bottom = std::max(box.bottom, c.rect.bottom);
    }
    return empty ? CCA_GRect() : box;
}

}  // namespace

void CPB_TextPage::GetCharsInRect(const CCA_GRect& rect,
                                  std::vector<const TPCharacterData*>& out) const {
    for (const auto& area : areas) {
        // Skips whole areas cheaply; the test that decides is made per character, whose box the
        // rectangle must contain. Matches are appended, and out is not cleared.
        if (!RectsOverlap(area->rect, rect)) continue;
        for (const auto& line : area->lines)
            for (const TPCharacterData* c : line->chars)
                if (rect.Contains(c->rect)) out.push_back(c);
    }
}

// Besides returning the box of the first character touched, a hit stores its advance, its spacing
// and the left edge of its line in the page, which is why this query is not const. A miss leaves
// the values of the previous hit in place.
CCA_GRect CPB_TextPage::GetCharRectAtPoint(const CCA_GPoint& p, float tolerance) {
    // Only a negative tolerance is replaced by 0.01; zero is used as given and shrinks the query
    // box to the point.
    const float t = tolerance < 0 ? 0.01f : tolerance;
    const CCA_GRect q(p.x - t, p.y - t, p.x + t, p.y + t);
    for (const auto& area : areas) {
        for (const auto& line : area->lines) {
            if (!RectsOverlap(line->rect, q)) continue;
            const std::vector<TPCharacterData*>& chars = line->chars;
            for (size_t i = 0; i < chars.size(); ++i) {
                const CCA_GRect& c = chars[i]->rect;
                if (!RectsOverlap(c, q)) continue;
                const bool nextUsable = i + 1 < chars.size() && !chars[i + 1]->rect.IsEmpty();
                // Reaches to the far edge of the next character, so it spans both: boxes 10 to 18
                // and 20 to 28 give 18. Without a usable neighbour it is the character's own
                // width.
                hitCharAdvance =
                    nextUsable ? chars[i + 1]->rect.right - c.left : std::fabs(c.right - c.left);
                if (i == 0) {
                    hitCharSpacing = hitCharAdvance;
                } else if (i == 1) {
                    hitCharSpacing = 2 * std::fabs(chars[0]->rect.right - chars[0]->rect.left);
                } else {
                    const CCA_GRect& a = chars[i - 2]->rect;
                    const CCA_GRect& b = chars[i - 1]->rect;
                    // From the third character on, this is the extent of the two characters before
                    // the hit, gap included; the cases above stand in where two such characters do
                    // not exist.
                    hitCharSpacing = line->direction == 0 ? b.right - a.left : b.bottom - a.top;
                }
                hitLineLeft = line->rect.left;
                return c;
            }
        }
    }
    return {};
}

CCA_GRect CPB_TextPage::GetWordAtPoint(const CCA_GPoint& p) const {
    for (const auto& area : areas) {
        for (const auto& line : area->lines) {
            if (!line->rect.Contains(p)) continue;
            const int count = line->GetCharCount();
            int index = -1;
            if (line->direction == 0 || line->direction == 90) {
                for (int i = 0; i < count; ++i) {
                    const CCA_GRect& r = line->chars[static_cast<size_t>(i)]->rect;
                    // The first character ending at or beyond the point is taken, so a point in a
                    // gap belongs to the character after it: with boxes 10 to 18 and 22 to 30, x =
                    // 20 picks the second. This relies on characters stored in ascending position.
                    if (line->direction == 0 ? p.x <= r.right : p.y <= r.bottom) {
                        index = i;
                        break;
                    }
                }
            } else if (count > 0) {
                index = 0;
            }
            if (index < 0) continue;
            const TPCharacterData& hit = *line->chars[static_cast<size_t>(index)];
            const CCA_GRect b = FindWordAtChar(*line, index, true, hit.code);
            const CCA_GRect f = FindWordAtChar(*line, index, false, hit.code);
            const CCA_GRect& c = hit.rect;
            // Both walks start at the hit character, so b supplies the left edge and f the right
            // one. An empty walk falls back to the hit's own edge.
            CCA_GRect result(b.IsEmpty() ? c.left : b.left, c.top, f.IsEmpty() ? c.right : f.right,
                             c.bottom);
            for (const CCA_GRect* part : {&b, &f}) {
                if (part->IsEmpty()) continue;
                result.top = std::min(result.top, part->top);
                result.bottom = std::max(result.bottom, part->bottom);
            }
            return result;
        }
    }
    return {};
}

void CPB_TextPage::GetLineRects(std::vector<CCA_GRect>& out) const {
    for (const auto& area : areas)
        for (const auto& line : area->lines)
            out.push_back(line->rect);
}

CCA_GRect CPB_TextPage::GetCharsRectFromPoint(const CCA_GPoint& p, int n, int direction) const {
    if (n < 1) return {};
    for (const auto& area : areas) {
        for (const auto& line : area->lines) {
            const CCA_GRect& lr = line->rect;
            // The second test also accepts a point up to half a character size past the end of the
            // line, where a caret after the last character is placed, and any point to the left of
            // the line at its height.
            const bool qualifies = lr.Contains(p) || (lr.top < p.y && p.y < lr.bottom &&
                                                      p.x < lr.right + 0.5f * line->GetCharSize());
            const int count = line->GetCharCount();
            if (!qualifies || count == 0) continue;
            const auto box = [&](int i) { return line->chars[static_cast<size_t>(i)]->rect; };
            // The caret lies before character i, or after the last one.
            int i = 0;
            bool after = false;
            if (line->direction == 0) {
                i = count - 1;
                after = true;
                for (int k = 0; k < count; ++k) {
                    // The middle of a character decides the side: for a box from 10 to 20, x = 15
                    // puts the caret before it and x = 16 moves on to the next one.
                    if (p.x <= (box(k).left + box(k).right) / 2) {
                        i = k;
                        after = false;
                        break;
                    }
                }
            } else if (line->direction == 90) {
                i = -1;
                for (int k = 0; k < count && i < 0; ++k)
                    if (p.y <= box(k).bottom) i = k;
                if (i < 0) continue;
            }
            // Forward from the caret, cut off at the end of the line: caret before character 2 and
            // n = 3 covers 2 to 4. Only the two end boxes are united, so a taller character
            // between them does not enlarge the result.
            if (direction == 1) return UnionOf(box(i), box(std::min(i + n - 1, count - 1)));
            if (after) return UnionOf(box(i), box(std::max(i - std::max(n, 2) + 1, 0)));
            // Nothing precedes the caret on this line, and the query does not go on to the
            // previous line.
            if (i == 0) return {};
            // Backward from the caret: before character 5 with n = 3 this covers 2 to 4, cut off
            // at the start of the line.
            return UnionOf(box(i - 1), box(std::max(i - n, 0)));
        }
    }
    return {};
}

CCA_GPoint CPB_TextPage::GetNextLinePoint(const CCA_GPoint& p) const {
    std::vector<const CPB_TextLine*> lines;
    for (const auto& area : areas)
        for (const auto& line : area->lines)
            lines.push_back(line.get());
    // Lines of all areas are mixed here, so the next line may belong to another area. The stable
    // sort keeps lines that compare equal in area order.
    std::stable_sort(lines.begin(), lines.end(), LineTopAscending);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]->rect.Contains(p)) continue;
        const float bottom = lines[i]->rect.bottom;
        // Sorted by top, so the first later line below this one is found by bisection.
        const auto next = std::upper_bound(
            lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end(), bottom,
            [](float value, const CPB_TextLine* line) { return value < line->rect.top; });
        // A line beside this one does not count, since its top must lie below this line's bottom:
        // after a line from 100 to 110, one at 105 is passed over and one at 112 is taken. If
        // nothing lies below, the loop tries any other line containing the point.
        if (next != lines.end()) return {(*next)->rect.left, (*next)->rect.top};
    }
    return {};
}

CCA_GRect CPB_TextPage::GetTextBoundingRect(bool bodyOnly) const {
    const float w = meanCharWidth;
    CCA_GRect box;
    bool any = false;
    for (const auto& area : areas) {
        const CCA_GRect& r = area->rect;
        // With a mean width of 5 on a page 600 wide, a lone line narrower than 30 is left out if
        // it ends before 35 or starts after 565.
        if (area->lines.size() == 1 && r.right - r.left < 6 * w &&
            (r.right < 7 * w || r.left > pageWidth - 7 * w))
            continue;  // a short note in the left or right margin
        for (const auto& line : area->lines) {
            if (bodyOnly && line->kind != TP_LINE_BODY) continue;
            if (!any)
                box = line->rect;
            else
                box.Union(line->rect);
            any = true;
        }
    }
    // CollectLineBoundsBetweenPoints uses the corners of this box as start and end points, and the
    // padding puts them just outside the outermost lines. It is added even when no line was taken.
    box.Inflate(0.01f, 0.01f);
    return box;
}

}  // namespace quire
