/*
 * Reduces a page's text areas to fewer, larger ones. One path gathers all the text above the ruled
 * tables into one area and all the text below into another, or the whole list into one when there
 * are no tables. The other joins neighbouring one-character areas in pairs. Merged areas receive
 * clones of the lines, because the areas they came from are destroyed.
 */
#include "src/textpage/area_merge.h"

#include <algorithm>
#include <cmath>

#include "src/textpage/ruling_table.h"
#include "src/textpage/table_infos.h"

namespace quire {
namespace {

constexpr float kMaxSingleCharDistance = 4.0f;  // in widths of the first character's area

bool SingleChar(const CPB_TextArea& area) {
    return area.lines.size() == 1 && area.lines.front()->chars.size() == 1;
}

bool Mergeable(const CPB_TextArea& a, const CPB_TextArea& b) {
    if (!SingleChar(a) || !SingleChar(b)) return false;
    if (a.lines.front()->direction != b.lines.front()->direction) return false;
    const CCA_GRect& A = a.rect;
    const CCA_GRect& B = b.rect;
    // Direction 0 needs vertical spans that meet and a horizontal gap of at most four widths of a:
    // width 10 allows 40 but not 41. Other directions swap the axes.
    if (a.lines.front()->direction == 0)
        return !(A.top > B.bottom) && !(B.top > A.bottom) &&
               B.left - A.right <= kMaxSingleCharDistance * std::fabs(A.right - A.left);
    return !(A.left > B.right) && !(B.left > A.right) &&
           B.top - A.bottom <= kMaxSingleCharDistance * std::fabs(A.bottom - A.top);
}

}  // namespace

// Leaves the list empty in every case, and returns null when its areas held no line.
std::unique_ptr<CPB_TextArea> MergeAreasIntoOne(TPAreaList& areas) {
    auto merged = std::make_unique<CPB_TextArea>();
    for (auto& area : areas) {
        for (const auto& line : area->lines)
            merged->AddLine(CloneTextLine(line.get()));
        area.reset();
    }
    areas.clear();
    if (merged->lines.empty()) return nullptr;
    return merged;
}

void RegroupAreasAroundTables(const CPB_TextPage& page, TPAreaList& areas) {
    std::vector<CCA_GRect> tables;
    if (page.rulingBlock) GetRulingTableRects(*page.rulingBlock, tables);
    if (tables.empty()) {
        auto one = MergeAreasIntoOne(areas);
        if (one) areas.push_back(std::move(one));
        return;
    }
    // One span covers all the tables: with tables at 100 to 200 and 300 to 400, an area between
    // them stays separate, as does one that only touches the span.
    float t0 = tables.front().top, t1 = tables.front().bottom;
    for (const CCA_GRect& t : tables) {
        t0 = std::min(t0, t.top);
        t1 = std::max(t1, t.bottom);
    }
    TPAreaList above, below, band;
    for (auto& area : areas) {
        if (area->rect.bottom < t0)
            above.push_back(std::move(area));
        else if (area->rect.top > t1)
            below.push_back(std::move(area));
        else
            band.push_back(std::move(area));
    }
    auto top = MergeAreasIntoOne(above);
    auto bottom = MergeAreasIntoOne(below);
    // The list ends up with the kept areas first, then the text above, then the text below, not in
    // page order.
    if (top) band.push_back(std::move(top));
    if (bottom) band.push_back(std::move(bottom));
    areas = std::move(band);
}

void MergeSingleLineAreas(CPB_TextPage& page) {
    TPAreaList& areas = page.areas;
    TPAreaList result;
    result.reserve(areas.size());
    // The table infos point at the areas their cells hold, and a cell's text stays its own:
    // those areas are neither merged nor dropped.
    std::unordered_set<const CPB_TextArea*> held;
    CollectCellAreas(page, held);
    auto isHeld = [&](const std::unique_ptr<CPB_TextArea>& area) {
        return !held.empty() && held.count(area.get()) != 0;
    };
    for (size_t i = 0; i < areas.size(); ++i) {
        std::unique_ptr<CPB_TextArea>& a = areas[i];
        const bool last = i + 1 == areas.size();
        // Stopping at the last area keeps areas[i + 1] in range; that area is kept even when it
        // has no lines.
        if (a->lines.size() >= 2 || last || isHeld(a)) {
            // Moving the pointer leaves the area at its address, so what the table infos point at
            // stays valid.
            result.push_back(std::move(a));
            continue;
        }
        if (a->lines.empty()) {
            a.reset();
            continue;
        }
        std::unique_ptr<CPB_TextArea>& b = areas[i + 1];
        if (!isHeld(b) && Mergeable(*a, *b)) {
            auto merged = std::make_unique<CPB_TextArea>();
            merged->AddLine(CloneTextLine(a->lines.front().get()));
            merged->AddLine(CloneTextLine(b->lines.front().get()));
            result.push_back(std::move(merged));
            a.reset();
            b.reset();
            // The second area is now null and must be stepped over. The merged one is not tested
            // again: A, B, C, D, each close to the next, become AB and CD.
            ++i;
            continue;
        }
        result.push_back(std::move(a));
    }
    areas = std::move(result);
}

}  // namespace quire
