#include "src/textpage/text_tables.h"

#include <algorithm>
#include <cmath>

#include "src/textpage/tp_geometry.h"

namespace quire {
namespace {

constexpr size_t kMinColumns = 3;
constexpr float kRowGap = 0.5f;  // in line heights

bool TableLineTopAscending(const CPB_TextLine* a, const CPB_TextLine* b) {
    return a->GetRect().top < b->GetRect().top;
}
bool TableLineLeftAscending(const CPB_TextLine* a, const CPB_TextLine* b) {
    return a->GetRect().left < b->GetRect().left;
}

// The lines of the band from top down to y: walking from first, lines ending above top are
// passed over and the walk stops at the first line starting below y. lowest is the bottom
// of the last band line that ends below y, when one does.
std::vector<CPB_TextLine*> Band(const std::vector<CPB_TextLine*>& lines, size_t first, float top,
                                float y, bool& endsBelow, float& lowest) {
    std::vector<CPB_TextLine*> band;
    endsBelow = false;
    for (size_t i = first; i < lines.size(); ++i) {
        const CCA_GRect r = lines[i]->GetRect();
        if (r.bottom < top) continue;
        if (r.top > y) break;
        band.push_back(lines[i]);
        if (r.bottom > y) {
            endsBelow = true;
            lowest = r.bottom;
        }
    }
    return band;
}

// Lines that span two columns end the table, so a column holds a line only when the line
// stays clear of its neighbours.
bool ReachesNeighbour(const std::vector<CCA_GRect>& columns, size_t c, const CCA_GRect& m) {
    const bool hasNext = c + 1 < columns.size();
    const bool hasPrev = c > 0;
    return (hasNext && m.right >= columns[c + 1].left) ||
           (hasPrev && m.left <= columns[c - 1].right);
}

float TallestLine(const std::vector<CPB_TextLine*>& lines) {
    float tallest = 0;
    for (const CPB_TextLine* m : lines)
        tallest = std::max(tallest, m->GetRect().bottom - m->GetRect().top);
    return tallest;
}

bool DetectAt(const CPB_TextLine& L, const std::vector<CPB_TextLine*>& lines, float tallest,
              std::vector<CCA_GRect>& columns, float& bottom, float& top) {
    const CCA_GRect l = L.GetRect();
    const float t = l.top;
    const float h = std::fabs(l.bottom - l.top) * 0.5f;
    float Y = l.bottom + h;
    // Lines sorted by top that end above t start above it: the band walk starts at the first
    // line that could reach t, found by the tallest line's height (and a little more, for
    // rounding; the walk tests each line itself).
    const float reach = t - tallest - 0.01f * (1 + std::fabs(t));
    const size_t first = static_cast<size_t>(
        std::lower_bound(lines.begin(), lines.end(), reach,
                         [](const CPB_TextLine* m, float v) { return m->GetRect().top < v; }) -
        lines.begin());
    bool endsBelow = false;
    float lowest = 0;
    std::vector<CPB_TextLine*> band = Band(lines, first, t, Y, endsBelow, lowest);
    if (band.size() < kMinColumns) return false;
    if (endsBelow) {
        Y = lowest + h;
        band = Band(lines, first, t, Y, endsBelow, lowest);
    }
    std::stable_sort(band.begin(), band.end(), TableLineLeftAscending);
    std::vector<CCA_GRect> found;
    CCA_GRect open = band.front()->GetRect();
    for (size_t i = 1; i < band.size(); ++i) {
        const CCA_GRect r = band[i]->GetRect();
        if (r.left > open.right) {
            found.push_back(open);
            open = r;
        } else if (r.right > open.right) {
            open.right = r.right;
        }
    }
    found.push_back(open);
    if (found.size() < kMinColumns) return false;

    top = t;
    bottom = 0;
    const size_t below = static_cast<size_t>(
        std::lower_bound(lines.begin(), lines.end(), Y,
                         [](const CPB_TextLine* m, float v) { return m->GetRect().top < v; }) -
        lines.begin());
    bool broken = false;
    float breakTop = 0;
    size_t filled = 0;
    for (size_t c = 0; c < found.size(); ++c) {
        bool any = false;
        for (size_t i = below; i < lines.size(); ++i) {
            const CCA_GRect m = lines[i]->GetRect();
            // Sorted by top: once lines start below the breaking line none can end above it.
            if (broken && m.top > breakTop) break;
            if (broken && m.bottom > breakTop) continue;
            if (!(found[c].left <= m.right && m.left <= found[c].right)) continue;
            if (ReachesNeighbour(found, c, m)) {
                broken = true;
                breakTop = m.top;
                continue;
            }
            any = true;
            bottom = std::max(bottom, m.bottom);
        }
        if (any) ++filled;
    }
    columns = std::move(found);
    return filled > columns.size() / 2 && filled > 1;
}

}  // namespace

std::unique_ptr<CPB_TableInfo> BuildTableInfo(const std::vector<CPB_TextLine*>& lines,
                                              const std::vector<CCA_GRect>& columns, float bottom,
                                              float top) {
    std::vector<CPB_TextLine*> mine;
    for (CPB_TextLine* m : lines) {
        const CCA_GRect r = m->GetRect();
        if (r.bottom >= top && r.top <= bottom) mine.push_back(m);
    }
    std::stable_sort(mine.begin(), mine.end(), TableLineTopAscending);
    auto table = std::make_unique<CPB_TableInfo>();
    std::vector<CPB_TextLine*> row;
    float R = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
        const CCA_GRect r = mine[i]->GetRect();
        if (i > 0 && r.top >= R + kRowGap * (r.bottom - r.top)) {
            AddTableRow(*table, row, columns);
            row.clear();
        }
        row.push_back(mine[i]);
        R = i == 0 ? r.bottom : std::max(R, r.bottom);
    }
    AddTableRow(*table, row, columns);
    return table;
}

void AddTableRow(CPB_TableInfo& table, const std::vector<CPB_TextLine*>& rowLines,
                 const std::vector<CCA_GRect>& columns) {
    // A line that crosses a column edge would land in every cell whose edge it crosses; it
    // goes to the one it overlaps most, so that no text is in two cells.
    std::vector<std::vector<CPB_TextLine*>> cells(columns.size());
    for (CPB_TextLine* m : rowLines) {
        const CCA_GRect r = m->GetRect();
        int best = -1;
        float bestOverlap = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            const CCA_GRect& col = columns[c];
            const bool crossesLeft = r.left <= col.left && col.left <= r.right;
            const bool crossesRight = r.left <= col.right && col.right <= r.right;
            const bool within = col.left <= r.left && r.right <= col.right;
            if (!crossesLeft && !crossesRight && !within) continue;
            const float overlap = std::min(r.right, col.right) - std::max(r.left, col.left);
            if (best < 0 || overlap > bestOverlap) {
                best = static_cast<int>(c);
                bestOverlap = overlap;
            }
        }
        if (best >= 0) cells[static_cast<size_t>(best)].push_back(m);
    }
    auto row = std::make_unique<CPB_TableLineInfo>();
    for (auto& lines : cells) {
        if (lines.empty()) continue;
        auto cell = std::make_unique<CPB_TableColumnInfo>();
        cell->rect = lines.front()->GetRect();
        for (CPB_TextLine* m : lines)
            cell->rect.Union(m->GetRect());
        cell->children = std::move(lines);
        AddTableChild(*row, std::move(cell));
    }
    if (!row->children.empty()) AddTableChild(table, std::move(row));
}

void CPB_TextPage::GetTextTables(std::vector<CPB_TableInfo*>& out) const {
    std::vector<CPB_TextLine*> lines;
    for (const auto& area : areas)
        for (const auto& line : area->lines)
            lines.push_back(line.get());
    if (lines.size() <= kMinColumns) return;
    std::stable_sort(lines.begin(), lines.end(), TableLineTopAscending);
    CCA_GRect U;
    bool found = false;
    std::vector<CCA_GRect> columns;
    const float tallest = TallestLine(lines);
    for (CPB_TextLine* L : lines) {
        if (found && RectsOverlap(L->GetRect(), U)) continue;
        float bottom = 0, top = 0;
        columns.clear();
        if (!DetectAt(*L, lines, tallest, columns, bottom, top)) continue;
        std::unique_ptr<CPB_TableInfo> table = BuildTableInfo(lines, columns, bottom, top);
        if (!found)
            U = table->rect;
        else
            U.Union(table->rect);
        found = true;
        out.push_back(table.release());
    }
}

}  // namespace quire
