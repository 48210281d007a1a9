/*
 * Runs the analysis of one text page and guards its state, so that the work is done once for a
 * given parameter. Parse stores a changed parameter, drops the old result and opens the progress
 * run around RunLayoutAnalysis; CloneAndParse does the same on a new page that gets copies of the
 * records. The steps pass their results along through the page itself: ruling tables first, then
 * the areas, then the clean-up passes over those areas. The parsed flag decides whether anything
 * runs, and ClearAnalysis resets it.
 */
#include "src/textpage/layout_driver.h"

#include <limits>
#include <memory>

#include "src/textpage/area_merge.h"
#include "src/textpage/header_footer.h"
#include "src/textpage/paragraphs.h"
#include "src/textpage/reading_order.h"
#include "src/textpage/ruling_table.h"
#include "src/textpage/table_cells.h"
#include "src/textpage/table_rebuild.h"
#include "src/textpage/tp_task_monitor.h"

// The passes compare measures that may be NaN (a ratio against an empty mean); that
// comparison is false only under IEEE rules, which fast-math gives up.
#ifdef __FAST_MATH__
#error "the text page layout needs IEEE comparisons: build without -ffast-math"
#endif
static_assert(std::numeric_limits<float>::is_iec559);

namespace quire {
namespace {

constexpr size_t kMaxPathRecords = 1000;

void ClearAnalysis(CPB_TextPage& page) {
    page.areas.clear();
    page.rulingBlock.reset();
    page.buildCellRects.clear();
    page.tableInfos.clear();
    page.parsed = 0;
}

}  // namespace

// A null p, or one asking for the same analysis, keeps the stored parameter and the areas, so a
// page already parsed returns true at once. End() is called after a cancelled run too, which pairs
// it with Start, and its result counts towards the return value.
bool CPB_TextPage::Parse(const TextpageParseParam* p) {
    if (p && !p->SameAnalysis(param)) {
        ClearAnalysis(*this);
        param.IsMerge = p->IsMerge;
        param.IsRightToLeft = p->IsRightToLeft;
        param.IsRemoveDuplicate = p->IsRemoveDuplicate;
        param.ForceCharDirection = p->ForceCharDirection;
    }
    IG_TPTaskMonitor* monitor = taskMonitor;
    if (monitor) {
        progressMax = 100;
        progressPos = 0;
        monitor->Start("textpage", "parser", 0, 100);
    }
    const bool analysed = RunLayoutAnalysis(*this);
    if (!monitor) return analysed;
    if (analysed) monitor->Step(100, "parser", -1);
    const bool ended = monitor->End();
    return analysed && ended;
}

// The caller owns the returned page. It comes back even when Parse gives false, since that result
// is not passed on.
IG_TextPage* CPB_TextPage::CloneAndParse(const TextpageParseParam* p) {
    auto clone = std::make_unique<CPB_TextPage>();
    clone->pageWidth = pageWidth;
    clone->pageHeight = pageHeight;
    clone->param.IsMerge = param.IsMerge;
    clone->param.IsRightToLeft = param.IsRightToLeft;
    clone->param.ForceCharDirection = param.ForceCharDirection;
    clone->chars = chars;
    clone->paths = paths;
    clone->pathCount = static_cast<int32_t>(paths.size());
    clone->Parse(p);
    return clone.release();
}

bool RunLayoutAnalysis(CPB_TextPage& page) {
    if (page.parsed) return true;
    page.workCounter = 0;
    page.parsed = 1;
    page.cancelled = false;
    // The detector compares segments pairwise; a page of vector art gets no tables.
    if (page.paths.size() > kMaxPathRecords) page.paths.clear();
    page.rulingBlock = std::make_unique<RulingTableBlock>();
    RulingTableDetector detector;
    DetectRulingTables(detector, page.paths);
    ExportRulingTables(detector, *page.rulingBlock);
    page.rulingSegments = detector.segments;

    BuildPageLayout(page);
    if (page.cancelled) {
        // A cancelled analysis leaves nothing half-built behind.
        ClearAnalysis(page);
        return false;
    }
    CollectCellRects(page, page.cellRects);
    std::vector<CCA_GRect> boxes;
    RebuildLayoutAroundTables(page, boxes);
    if (page.param.IsRemoveDuplicate) RemoveDuplicateChars(page);
    MergeSingleLineAreas(page);
    std::vector<CPB_TextArea*> areas;
    areas.reserve(page.areas.size());
    for (auto& area : page.areas)
        areas.push_back(area.get());
    for (CPB_TextArea* area : areas) {
        OrderLinesInArea(*area, page.param.IsRightToLeft != 0);
        BuildParagraphs(*area);
    }
    return true;
}

}  // namespace quire
