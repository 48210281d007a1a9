#include "src/textpage/reading_order.h"

#include <algorithm>
#include <unordered_map>

#include "src/textpage/tp_geometry.h"

namespace quire {
namespace {

struct LineBand {
    std::vector<CPB_TextLine*> lines;
    CCA_GRect rect;
};

// Takes the area's lines out in the groups' order and puts them back.
void Reassemble(CPB_TextArea& area, const std::vector<LineBand>& groups) {
    std::unordered_map<CPB_TextLine*, std::unique_ptr<CPB_TextLine>> owned;
    for (auto& line : area.lines)
        owned[line.get()] = std::move(line);
    area.lines.clear();
    for (const LineBand& group : groups)
        for (CPB_TextLine* line : group.lines)
            area.lines.push_back(std::move(owned[line]));
    area.RecomputeRect();
}

// Areas whose first line is this short are labels or page numbers: they neither open nor
// close a two-column region.
constexpr int kMinRegionLineText = 4;

}  // namespace

void OrderLinesInArea(CPB_TextArea& area, bool rightToLeft) {
    if (area.lines.empty()) return;
    if (area.lines.front()->direction != 0) {
        OrderVerticalLinesInArea(area, rightToLeft);
        return;
    }
    std::vector<LineBand> rows;
    for (const auto& owned : area.lines) {
        CPB_TextLine* line = owned.get();
        const CCA_GRect& r = line->rect;
        LineBand* row = nullptr;
        for (LineBand& candidate : rows) {
            const CCA_GRect& g = candidate.rect;
            if ((r.top >= g.top && r.top <= g.bottom) || (g.top >= r.top && g.top <= r.bottom)) {
                row = &candidate;
                break;
            }
        }
        if (row) {
            row->lines.push_back(line);
            row->rect.Union(r);
        } else {
            rows.push_back({{line}, r});
        }
    }
    for (LineBand& row : rows)
        std::sort(row.lines.begin(), row.lines.end(), LineLeftAscending);
    std::sort(rows.begin(), rows.end(),
              [](const LineBand& a, const LineBand& b) { return a.rect.top < b.rect.top; });
    Reassemble(area, rows);
}

void OrderVerticalLinesInArea(CPB_TextArea& area, bool rightToLeft) {
    if (area.lines.empty()) return;
    std::vector<LineBand> columns;
    for (const auto& owned : area.lines) {
        CPB_TextLine* line = owned.get();
        const CCA_GRect& r = line->rect;
        const double fifth = 0.2 * static_cast<double>(r.right - r.left);
        LineBand* column = nullptr;
        for (LineBand& candidate : columns) {
            const CCA_GRect& g = candidate.rect;
            if ((r.left >= g.left && g.right - r.left >= fifth) ||
                (g.left >= r.left && r.right - g.left >= fifth)) {
                column = &candidate;
                break;
            }
        }
        if (column) {
            column->lines.push_back(line);
            column->rect.Union(r);
        } else {
            columns.push_back({{line}, r});
        }
    }
    for (LineBand& column : columns)
        std::sort(column.lines.begin(), column.lines.end(), LineTopAscending);
    if (rightToLeft)
        std::sort(columns.begin(), columns.end(),
                  [](const LineBand& a, const LineBand& b) { return a.rect.left > b.rect.left; });
    else
        std::sort(columns.begin(), columns.end(),
                  [](const LineBand& a, const LineBand& b) { return a.rect.left < b.rect.left; });
    Reassemble(area, columns);
}

void CutBandIntoColumns(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas) {
    std::sort(areas.begin(), areas.end(), AreaLeftAscending);
    const size_t n = areas.size();
    if (n == 0) return;
    size_t pivot = 0;
    for (size_t i = 1; i < n; ++i) {
        const CCA_GRect& a = areas[i]->rect;
        const CCA_GRect& p = areas[pivot]->rect;
        if (a.bottom - a.top > p.bottom - p.top) pivot = i;
    }
    const float pl = areas[pivot]->rect.left;
    const float pr = areas[pivot]->rect.right;
    std::vector<CPB_TextArea*> groups[3];  // left, middle, right
    for (CPB_TextArea* area : areas) {
        if (area->rect.left < pl)
            groups[0].push_back(area);
        else if (area->rect.right > pr)
            groups[2].push_back(area);
        else
            groups[1].push_back(area);
    }
    std::vector<CPB_TextArea*> result;
    result.reserve(n);
    for (auto& group : {&groups[0], &groups[1], &groups[2]}) {
        if (group->empty()) continue;
        if (group->size() == n)
            std::sort(group->begin(), group->end(),
                      page.param.IsRightToLeft ? AreaLeftDescending : AreaLeftAscending);
        else
            CutAreasIntoBands(page, *group);
        result.insert(result.end(), group->begin(), group->end());
    }
    areas = std::move(result);
}

void CutAreasIntoBands(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas) {
    std::sort(areas.begin(), areas.end(), AreaTopAscending);
    std::vector<CPB_TextArea*> result;
    result.reserve(areas.size());
    std::vector<CPB_TextArea*> band;
    CCA_GRect bandRect;
    auto close = [&]() {
        if (band.empty()) return;
        CutBandIntoColumns(page, band);
        result.insert(result.end(), band.begin(), band.end());
        band.clear();
    };
    for (CPB_TextArea* area : areas) {
        if (!band.empty() && area->rect.top < bandRect.bottom) {
            band.push_back(area);
            bandRect.Union(area->rect);
            continue;
        }
        close();
        band.push_back(area);
        bandRect = area->rect;
    }
    close();
    areas = std::move(result);
}

void OrderAreasForReading(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas) {
    if (areas.empty()) return;
    std::sort(areas.begin(), areas.end(), AreaTopAscending);

    // The span of the body text, and its middle.
    bool anyBody = false;
    float L = 0, R = 0, B = 0;
    for (CPB_TextArea* area : areas) {
        if (area->GetKind() != TP_AREA_BODY) continue;
        const CCA_GRect& r = area->rect;
        if (!anyBody) {
            L = r.left;
            R = r.right;
            B = r.bottom;
            anyBody = true;
        } else {
            L = std::min(L, r.left);
            R = std::max(R, r.right);
            B = std::max(B, r.bottom);
        }
    }
    const float mid = (L + R) * 0.5f;

    // A two-column region opens where two areas side by side on either side of the middle
    // overlap vertically, and closes at the next area across the middle when it has run for
    // more than two line gaps.
    auto insideCell = [&](float x, float y) {
        for (const CCA_GRect& cell : page.cellRects)
            if (cell.Contains(x, y)) return true;
        return false;
    };
    CCA_GRect prev = areas[0]->rect;
    bool inRegion = false, ended = false;
    float start = 0, end = 0, gStart = 0;
    for (size_t k = 1; k < areas.size(); ++k) {
        CPB_TextArea* a = areas[k];
        if (!a->lines.empty() && a->lines.front()->text.GetLength() < kMinRegionLineText) continue;
        const CCA_GRect& r = a->rect;
        if (inRegion && r.left < mid && mid < r.right) {
            const float g = GetAreaLineGap(a);
            if (prev.bottom - start > 2.0f * g) {
                end = prev.bottom;
                ended = true;
                break;
            }
            inRegion = false;
        } else if (!inRegion) {
            const bool opposite =
                (r.right < mid && mid < prev.left) || (prev.right < mid && mid < r.left);
            if (r.top < prev.bottom && opposite && !insideCell(prev.left, prev.top)) {
                inRegion = true;
                start = prev.top;
                gStart = GetAreaLineGap(a);
            }
        }
        prev = r;
    }
    if (inRegion && !ended) end = B;

    if (!inRegion || end - start < 2 * gStart) {
        CutAreasIntoBands(page, areas);
        return;
    }
    std::vector<CPB_TextArea*> above, left, right, below;
    for (CPB_TextArea* area : areas) {
        const CCA_GRect& r = area->rect;
        if (r.bottom < start) {
            above.push_back(area);
        } else if (r.top <= end) {
            area->kind = TP_AREA_TWO_COLUMN;
            (r.right >= mid ? right : left).push_back(area);
        } else {
            below.push_back(area);
        }
    }
    OrderAreasForReading(page, left);
    OrderAreasForReading(page, right);
    OrderAreasForReading(page, below);
    CutAreasIntoBands(page, above);
    areas.clear();
    for (auto* part : {&above, &left, &right, &below})
        areas.insert(areas.end(), part->begin(), part->end());
}

void OrderAreasForReading(const CPB_TextPage& page, TPAreaList& areas) {
    std::vector<CPB_TextArea*> order;
    order.reserve(areas.size());
    std::unordered_map<CPB_TextArea*, std::unique_ptr<CPB_TextArea>> owned;
    for (auto& area : areas) {
        order.push_back(area.get());
        owned[area.get()] = std::move(area);
    }
    OrderAreasForReading(page, order);
    areas.clear();
    for (CPB_TextArea* area : order)
        areas.push_back(std::move(owned[area]));
}

}  // namespace quire
