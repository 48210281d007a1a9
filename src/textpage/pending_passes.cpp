/*
 * Empties the cell list, leaves candidates and areas untouched, and gathers a vertical area's
 * lines into one paragraph that borrows them from the area.
 */
#include "src/textpage/pending_passes.h"

#include <memory>

namespace quire {

void CollectCellRects(const CPB_TextPage&, std::vector<CCA_GRect>& out) {
    out.clear();
}

void AssignCharsToTableCells(CPB_TextPage&, TPCandidateList&, const std::vector<CCA_GRect>&) {}

void SplitVerticalLines(CPB_TextPage&, TPCandidateList&) {}

void SplitVerticalAreas(CPB_TextPage&, TPAreaList&) {}

int32_t BuildVerticalParagraphs(CPB_TextArea& area) {
    area.paragraphs.clear();
    auto paragraph = std::make_unique<CPB_TextParagraph>();
    for (const auto& line : area.lines) {
        if (paragraph->lines.empty())
            paragraph->rect = line->rect;
        else
            paragraph->rect.Union(line->rect);
        // The area keeps ownership; the paragraph's raw pointers are valid only while those lines
        // live.
        paragraph->lines.push_back(line.get());
    }
    area.paragraphs.push_back(std::move(paragraph));
    return 0;
}

}  // namespace quire
