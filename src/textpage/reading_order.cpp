#include "src/textpage/reading_order.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "src/textpage/cell_index.h"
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
            if (InOneRow(r, candidate.rect)) {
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

namespace {

// The band and column cuts and the region split call each other on ever smaller lists; a
// page of thousands of areas could nest them thousands deep, so they run as tasks on an
// explicit stack. A task either finishes a list (its order is final) or replaces itself by
// tasks for its parts, pushed last part first, so the parts come out in the same order as
// the nested calls would produce them.
enum class Step { Emit, Bands, Columns, Regions };

struct Task {
    Step step;
    std::vector<CPB_TextArea*> areas;
};

using TaskStack = std::vector<Task>;

void PushParts(TaskStack& stack,
               std::initializer_list<std::pair<Step, std::vector<CPB_TextArea*>*>> parts) {
    std::vector<std::pair<Step, std::vector<CPB_TextArea*>*>> list(parts);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!it->second->empty()) stack.push_back({it->first, std::move(*it->second)});
}

// Lists often arrive already in order (a part keeps its parent's order); ties have no
// defined order, so skipping the sort then changes nothing that matters.
template <typename Less>
void SortAreas(std::vector<CPB_TextArea*>& areas, Less less) {
    if (!std::is_sorted(areas.begin(), areas.end(), less))
        std::sort(areas.begin(), areas.end(), less);
}

void SplitBand(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas, TaskStack& stack) {
    SortAreas(areas, AreaLeftAscending);
    const size_t n = areas.size();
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
    Step steps[3];
    for (int g = 0; g < 3; ++g) {
        steps[g] = Step::Bands;
        if (groups[g].size() == n) {
            // Nothing split off: the group is read across.
            std::sort(groups[g].begin(), groups[g].end(),
                      page.param.IsRightToLeft ? AreaLeftDescending : AreaLeftAscending);
            steps[g] = Step::Emit;
        }
    }
    PushParts(stack, {{steps[0], &groups[0]}, {steps[1], &groups[1]}, {steps[2], &groups[2]}});
}

void SplitIntoBands(std::vector<CPB_TextArea*>& areas, TaskStack& stack) {
    SortAreas(areas, AreaTopAscending);
    std::vector<std::vector<CPB_TextArea*>> bands;
    CCA_GRect bandRect;
    for (CPB_TextArea* area : areas) {
        if (!bands.empty() && area->rect.top < bandRect.bottom) {
            bands.back().push_back(area);
            bandRect.Union(area->rect);
            continue;
        }
        bands.push_back({area});
        bandRect = area->rect;
    }
    for (auto it = bands.rbegin(); it != bands.rend(); ++it)
        stack.push_back({Step::Columns, std::move(*it)});
}

void SplitRegions(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas, TaskStack& stack);

void RunTasks(const CPB_TextPage& page, Step first, std::vector<CPB_TextArea*>& areas) {
    std::vector<CPB_TextArea*> result;
    result.reserve(areas.size());
    TaskStack stack;
    if (!areas.empty()) stack.push_back({first, std::move(areas)});
    while (!stack.empty()) {
        Task task = std::move(stack.back());
        stack.pop_back();
        switch (task.step) {
            case Step::Emit:
                result.insert(result.end(), task.areas.begin(), task.areas.end());
                break;
            case Step::Bands:
                SplitIntoBands(task.areas, stack);
                break;
            case Step::Columns:
                SplitBand(page, task.areas, stack);
                break;
            case Step::Regions:
                SplitRegions(page, task.areas, stack);
                break;
        }
    }
    areas = std::move(result);
}

}  // namespace

void CutBandIntoColumns(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas) {
    RunTasks(page, Step::Columns, areas);
}

void CutAreasIntoBands(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas) {
    RunTasks(page, Step::Bands, areas);
}

void OrderAreasForReading(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas) {
    RunTasks(page, Step::Regions, areas);
}

namespace {

void SplitRegions(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas, TaskStack& stack) {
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
    // A dense ruled grid has thousands of cells: they are indexed once, when first asked.
    std::optional<TPCellIndex> cells;
    std::vector<uint32_t> near;
    auto insideCell = [&](float x, float y) {
        if (page.cellRects.empty()) return false;
        if (!cells) cells.emplace(page.cellRects);
        near.clear();
        cells->Near(CCA_GRect(x, y, x, y), near);
        for (uint32_t i : near)
            if (cells->Box(i).Contains(x, y)) return true;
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
        stack.push_back({Step::Bands, std::move(areas)});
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
    PushParts(stack, {{Step::Bands, &above},
                      {Step::Regions, &left},
                      {Step::Regions, &right},
                      {Step::Regions, &below}});
}

}  // namespace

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
