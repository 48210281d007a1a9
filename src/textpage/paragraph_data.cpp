// The page's layout as plain records, and the boxes that show what the ruling-line
// detector worked with.
#include <algorithm>

#include "src/textpage/table_cells.h"
#include "src/textpage/tp_page.h"

namespace quire {
namespace {

// The limit applies to each of the two segment lists on its own, so up to 2000 segment boxes can
// come out; path boxes are not limited.
constexpr size_t kMaxDisplayedSegments = 1000;

}  // namespace

// Appends to out without clearing it. Characters are copied by value, so the records do not point
// into the page's character list. It does not start the analysis: a page not yet parsed gives only
// the areas it already holds.
void CPB_TextPage::GetParagraphData(std::vector<TPAreaData>& out) const {
    for (const auto& area : areas) {
        TPAreaData a;
        a.rect = area->rect;
        for (const auto& paragraph : area->paragraphs) {
            TPParagraphData p;
            p.rect = paragraph->rect;
            for (const CPB_TextLine* line : paragraph->lines) {
                if (!line) continue;
                TPLineData l;
                l.direction = line->direction;
                l.rect = line->rect;
                l.text = line->text;
                l.chars.reserve(line->chars.size());
                for (const TPCharacterData* c : line->chars)
                    l.chars.push_back(*c);
                p.lines.push_back(std::move(l));
            }
            a.paragraphs.push_back(std::move(p));
        }
        out.push_back(std::move(a));
    }
}

void CPB_TextPage::GetRulingDisplayRects(std::vector<CCA_GRect>& out) const {
    CollectCellRects(*this, out);
    if (rulingBlock) {
        const auto& kept = rulingBlock->segments;
        for (size_t i = 0; i < std::min(kept.size(), kMaxDisplayedSegments); ++i) {
            const RulingSegment& s = kept[i];
            // The padding gives a flat segment some thickness and tells the kinds apart: 0.1 for a
            // used one, 0.2 for an unused one, 0.3 for the remaining ones below. A used segment
            // from (10, 50) to (90, 50) becomes 10, 50, 90.1, 50.1.
            const float d = s.used ? 0.1f : 0.2f;
            out.emplace_back(s.x1, s.y1, s.x2 + d, s.y2 + d);
        }
        const auto& remaining = rulingBlock->remainingSegments;
        for (size_t i = 0; i < std::min(remaining.size(), kMaxDisplayedSegments); ++i) {
            const RulingSegment& s = remaining[i];
            out.emplace_back(s.x1, s.y1, s.x2 + 0.3f, s.y2 + 0.3f);
        }
    }
    // Boxes from each point to the next, not normalised, closing back to the first.
    for (const TPPathData& path : paths) {
        const auto& p = path.points;
        // A path without points still gets a small box at the origin.
        if (p.empty()) {
            out.emplace_back(0.0f, 0.0f, 0.5f, 0.5f);
            continue;
        }
        // A path of n points gives n boxes: three points make two here and the closing one after
        // the loop. A single point makes only the closing one, 0.5 by 0.5.
        for (size_t k = 1; k < p.size(); ++k)
            out.emplace_back(p[k - 1].x, p[k - 1].y, p[k].x + 0.5f, p[k].y + 0.5f);
        out.emplace_back(p.back().x, p.back().y, p.front().x + 0.5f, p.front().y + 0.5f);
    }
}

}  // namespace quire
