// The main layout builder and its two line builders.
#include <algorithm>
#include <cmath>
#include <memory>

#include "src/textpage/area_merge.h"
#include "src/textpage/area_split.h"
#include "src/textpage/baseline_runs.h"
#include "src/textpage/cell_index.h"
#include "src/textpage/header_footer.h"
#include "src/textpage/layout_driver.h"
#include "src/textpage/line_split.h"
#include "src/textpage/paragraphs.h"
#include "src/textpage/table_cells.h"
#include "src/textpage/tp_char_class.h"
#include "src/textpage/tp_geometry.h"
#include "src/textpage/vertical_passes.h"

namespace quire {
namespace {

// Gives null for a candidate without characters. The sort works on a copy of the pointers, so the
// candidate keeps its own order; being stable, it leaves characters that compare equal in the
// order they came. Direction 0 sorts by left edge, any other value by top edge.
std::unique_ptr<CPB_TextLine> MakeLine(const TPLineCandidate& candidate, uint32_t direction) {
    if (candidate.chars.empty()) return nullptr;
    std::vector<TPCharacterData*> chars = candidate.chars;
    std::stable_sort(chars.begin(), chars.end(),
                     direction == 0 ? CharLeftAscending : CharTopAscending);
    auto line = std::make_unique<CPB_TextLine>();
    line->direction = direction;
    line->chars.reserve(chars.size());
    for (TPCharacterData* c : chars)
        line->AddChar(c);
    return line;
}

// 1 forces horizontal and 2 forces vertical; with any other value the character itself decides.
bool IsVerticalFor(const TPCharacterData& c, int32_t forced) {
    if (forced == 1) return false;
    if (forced == 2) return true;
    return IsVerticalChar(c);
}

void AppendWithParagraphs(CPB_TextPage& page, TPAreaList& areas) {
    for (auto& area : areas) {
        BuildParagraphs(*area);
        page.areas.push_back(std::move(area));
    }
    // The moved-from entries are null by now, and BuildPageLayout uses the same list again for the
    // vertical text.
    areas.clear();
}

}  // namespace

void BuildHorizontalLines(CPB_TextPage&, TPAreaList& out, const TPCandidateList& candidates,
                          const std::vector<CCA_GRect>& cellRects, uint32_t direction) {
    // The result lines up with cellRects: area i holds the lines of cell i, and the lines outside
    // every cell go to one more area at the end. Three cells give areas 0 to 2 and the remainder
    // as area 3. Areas that get no line stay in the list, so the indexes hold.
    out.clear();
    for (size_t i = 0; i < cellRects.size(); ++i)
        out.push_back(std::make_unique<CPB_TextArea>());
    auto remainder = std::make_unique<CPB_TextArea>();
    const TPCellIndex index(cellRects);
    std::vector<uint32_t> scratch;
    for (const TPLineCandidate& candidate : candidates) {
        // MakeLine would give null here, and BuildParagraphs reads an area's lines without a null
        // test.
        if (candidate.chars.empty()) continue;
        // A line inside several cells (tables that overlap) goes to the innermost one only,
        // so that no text is in two areas.
        const int cell = SmallestAcceptedCell(
            index, candidate.rect, scratch,
            [&](const CCA_GRect& box) { return box.Contains(candidate.rect); });
        (cell < 0 ? remainder : out[static_cast<size_t>(cell)])
            ->AddLine(MakeLine(candidate, direction));
    }
    out.push_back(std::move(remainder));
}

void BuildVerticalLines(CPB_TextPage&, CPB_TextArea& area, const TPCandidateList& candidates,
                        uint32_t direction) {
    for (const TPLineCandidate& candidate : candidates)
        if (auto line = MakeLine(candidate, direction)) area.AddLine(std::move(line));
}

// Lays out the horizontal characters first and then the vertical ones, so the page's areas end up
// in that order. Candidates and lines hold pointers into page.chars, so that vector must not grow,
// shrink or be reordered while they are in use.
void BuildPageLayout(CPB_TextPage& page) {
    TPLineCandidate horizontal, vertical;
    double widthSum = 0;
    int widthCount = 0;
    for (TPCharacterData& c : page.chars) {
        // The passes sort by box edges, and a NaN edge has no place in a sort order. The
        // page's constructor already leaves such characters out; records put in by other
        // means are held to the same rule here.
        if (!std::isfinite(c.rect.left) || !std::isfinite(c.rect.top) ||
            !std::isfinite(c.rect.right) || !std::isfinite(c.rect.bottom))
            continue;
        // Punctuation is left out of the mean width only; it is still laid out. Two letters 10 and
        // 12 wide with a comma 3 wide give 11, not 8.33.
        if (!IsCodePointInSet(g_TextPunctuation, c.code)) {
            widthSum += c.rect.right - c.rect.left;
            ++widthCount;
        }
        (IsVerticalFor(c, page.param.ForceCharDirection) ? vertical : horizontal)
            .chars.push_back(&c);
    }
    // A page with nothing but punctuation keeps the mean width it had.
    if (widthCount > 0) page.meanCharWidth = static_cast<float>(widthSum / widthCount);
    page.pathCount = static_cast<int32_t>(page.paths.size());
    page.passCounter = 0;

    // Each direction starts as a single candidate holding all its characters, which the passes
    // below then split.
    TPCandidateList horizontals{std::move(horizontal)};
    TPCandidateList verticals{std::move(vertical)};
    TPAreaList areas;

    CollectCellRects(page, page.buildCellRects);
    AssignCharsToTableCells(page, horizontals, page.buildCellRects);
    // A false result ends the whole build before any area is added, the vertical text included.
    if (!SplitLinesLoop(page, horizontals)) return;
    SplitLinesByGapClasses(page, horizontals);
    JoinRuns(page, horizontals);
    // The cells must have been collected by now: the same rectangles that guided the assignment of
    // characters decide here which area a line joins.
    BuildHorizontalLines(page, areas, horizontals, page.buildCellRects, 0);
    SplitHeaderFooter(page, areas);
    SplitAreasByRules(page, areas, page.buildCellRects);
    SplitAreasLoop(page, areas, 3.0f);
    if (page.param.IsMerge) RegroupAreasAroundTables(page, areas);
    AppendWithParagraphs(page, areas);
    ++page.passCounter;

    SplitVerticalLines(page, verticals);
    areas.push_back(std::make_unique<CPB_TextArea>());
    // The list was emptied by AppendWithParagraphs, so front() is the area just added. A direction
    // of 90 makes MakeLine order the characters from top to bottom.
    BuildVerticalLines(page, *areas.front(), verticals, 90);
    SplitVerticalAreas(page, areas);
    AppendWithParagraphs(page, areas);
}

}  // namespace quire
