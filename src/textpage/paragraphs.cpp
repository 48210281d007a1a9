/*
 * Groups the lines of an area into paragraphs by comparing each line with the one before it and
 * with the area's edges. Paragraphs hold plain pointers to lines the area owns, so they must be
 * rebuilt when those lines change.
 */
#include "src/textpage/paragraphs.h"

#include <memory>

#include "src/textpage/tp_geometry.h"
#include "src/textpage/vertical_passes.h"

namespace quire {
namespace {

void AddToParagraph(CPB_TextParagraph& paragraph, CPB_TextLine* line) {
    if (paragraph.lines.empty())
        paragraph.rect = line->rect;
    else
        paragraph.rect.Union(line->rect);
    paragraph.lines.push_back(line);
}

}  // namespace

int32_t BuildParagraphs(CPB_TextArea& area) {
    area.paragraphs.clear();
    area.paragraphs.push_back(std::make_unique<CPB_TextParagraph>());
    for (size_t i = 0; i < area.lines.size(); ++i) {
        CPB_TextLine* line = area.lines[i].get();
        if (i == 0) {
            if (line->GetDirection() != 0) return BuildVerticalParagraphs(area);
            AddToParagraph(*area.paragraphs.back(), line);
            continue;
        }
        const CCA_GRect& prev = area.lines[i - 1]->rect;
        const float cs = line->GetCharSize();
        const bool overlap = line->rect.top <= prev.bottom;
        // With a character size of 10 and an area from 100 to 500, a line starting at 112
        // continues the paragraph and one at 120 begins a new one; a previous line ending at 485
        // counts as full, one ending at 470 does not.
        const bool notIndented = line->rect.left - area.rect.left <= 1.4f * cs || overlap;
        const bool prevFull = area.rect.right - prev.right <= 2.0f * cs || overlap;
        if (!(notIndented && prevFull) || FarBelow(line->rect, prev))
            area.paragraphs.push_back(std::make_unique<CPB_TextParagraph>());
        AddToParagraph(*area.paragraphs.back(), line);
    }
    return 0;
}

}  // namespace quire
