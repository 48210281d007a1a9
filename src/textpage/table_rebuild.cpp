#include "src/textpage/table_rebuild.h"

#include <memory>

#include "src/textpage/area_merge.h"
#include "src/textpage/area_split.h"
#include "src/textpage/paragraphs.h"
#include "src/textpage/reading_order.h"

namespace quire {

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
    // Without table infos every area lies above the tables.
    OrderAreasForReading(page, copies);
    for (auto& area : copies) {
        BuildParagraphs(*area);
        page.areas.push_back(std::move(area));
    }
}

}  // namespace quire
