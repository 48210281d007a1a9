#include "src/textpage/table_rebuild.h"

#include <memory>
#include <unordered_map>

#include "src/textpage/area_merge.h"
#include "src/textpage/area_split.h"
#include "src/textpage/paragraphs.h"
#include "src/textpage/reading_order.h"
#include "src/textpage/table_infos.h"

namespace quire {
namespace {

using AreaRefs = std::vector<CPB_TextArea*>;

// Moves the areas that lie wholly above or wholly left of the table from among to out,
// both keeping their order.
void TakeAreasBeforeTable(const CPB_TableInfo& table, AreaRefs& among, AreaRefs& out) {
    const CCA_GRect t = table.GetRect();
    AreaRefs stay;
    for (CPB_TextArea* area : among) {
        const CCA_GRect a = area->GetRect();
        (a.bottom < t.top || a.right < t.left ? out : stay).push_back(area);
    }
    among = std::move(stay);
}

}  // namespace

void RebuildLayoutAroundTables(CPB_TextPage& page, std::vector<CCA_GRect>&) {
    // The page's areas are taken over as they are: a copy of each with its lines would be
    // the same area, and the old ones go right after.
    TPAreaList copies = std::move(page.areas);
    page.areas.clear();
    for (auto& area : copies) {
        area->kind = TP_AREA_BODY;
        if (area->lines.empty()) area->rect = CCA_GRect();
        area->RecomputeRect();
    }
    TPAreaList extra;
    extra.push_back(std::make_unique<CPB_TextArea>());
    SplitAreasLoop(page, extra, 3.0f);
    for (auto& area : extra)
        copies.push_back(std::move(area));
    if (page.param.IsMerge) RegroupAreasAroundTables(page, copies);
    page.tableInfos.clear();
    BuildTableInfos(page);

    AreaRefs above, below, left, right, among, order;
    std::unordered_map<CPB_TextArea*, std::unique_ptr<CPB_TextArea>> owned;
    owned.reserve(copies.size());
    for (auto& area : copies) {
        CPB_TextArea* a = area.get();
        owned.emplace(a, std::move(area));
        // An area without text has no place in a cell.
        const int32_t position = page.tableInfos.empty() || a->lines.empty()
                                     ? TP_ABOVE_TABLES
                                     : LocateAreaAmongTables(page, *a);
        switch (position) {
            case TP_ABOVE_TABLES:
                above.push_back(a);
                break;
            case TP_BELOW_TABLES:
                below.push_back(a);
                break;
            case TP_LEFT_OF_TABLES:
                left.push_back(a);
                break;
            case TP_RIGHT_OF_TABLES:
                right.push_back(a);
                break;
            case TP_AMONG_TABLES:
                among.push_back(a);
                break;
            default:
                break;  // held by a cell
        }
    }
    auto appendOrdered = [&](AreaRefs& group) {
        OrderAreasForReading(page, group);
        for (CPB_TextArea* a : group) {
            BuildParagraphs(*a);
            order.push_back(a);
        }
    };
    appendOrdered(above);
    appendOrdered(left);
    OrderAreasForReading(page, among);
    for (size_t i = 0; i < page.tableInfos.size(); ++i) {
        if (i > 0) TakeAreasBeforeTable(*page.tableInfos[i], among, order);
        BuildCellAreas(page, *page.tableInfos[i], order);
    }
    for (CPB_TextArea* a : among) {
        BuildParagraphs(*a);
        order.push_back(a);
    }
    appendOrdered(right);
    appendOrdered(below);

    page.areas.reserve(order.size());
    for (CPB_TextArea* a : order) {
        auto it = owned.find(a);
        if (it == owned.end() || !it->second) continue;  // never twice
        page.areas.push_back(std::move(it->second));
    }
}

}  // namespace quire
