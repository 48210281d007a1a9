/*
 * Keeps a block of lines together with its box, paragraphs and kind. An area owns its lines while
 * the paragraphs hold bare pointers to them, so a copy has to redirect those pointers. Adding a
 * line grows the box at once; a line box changed afterwards reaches the area only through
 * RecomputeRect.
 */
#include "src/textpage/tp_area.h"

#include <unordered_map>

namespace quire {

CPB_TextLine* CPB_TextParagraph::GetLine(int index) const {
    if (index < 0 || index >= GetLineCount()) return nullptr;
    return lines[static_cast<size_t>(index)];
}

CPB_TextArea::CPB_TextArea(const CPB_TextArea& other) {
    *this = other;
}

CPB_TextArea& CPB_TextArea::operator=(const CPB_TextArea& other) {
    if (this == &other) return *this;
    // The new lines and paragraphs are built in locals first, so an exception while copying leaves
    // this area as it was.
    std::vector<std::unique_ptr<CPB_TextLine>> newLines;
    // Leads from each source line to its copy. The copies sit on the heap, so these addresses stay
    // valid when newLines is moved into the area.
    std::unordered_map<const CPB_TextLine*, CPB_TextLine*> copies;
    newLines.reserve(other.lines.size());
    for (const auto& line : other.lines) {
        newLines.push_back(std::make_unique<CPB_TextLine>(*line));
        copies[line.get()] = newLines.back().get();
    }
    std::vector<std::unique_ptr<CPB_TextParagraph>> newParagraphs;
    for (const auto& paragraph : other.paragraphs) {
        auto copy = std::make_unique<CPB_TextParagraph>();
        copy->rect = paragraph->rect;
        for (CPB_TextLine* line : paragraph->lines) {
            auto found = copies.find(line);
            copy->lines.push_back(found != copies.end() ? found->second : line);
        }
        newParagraphs.push_back(std::move(copy));
    }
    lines = std::move(newLines);
    paragraphs = std::move(newParagraphs);
    rect = other.rect;
    kind = other.kind;
    return *this;
}

CPB_TextParagraph* CPB_TextArea::GetParagraph(int index) const {
    if (index < 0 || index >= GetParagraphCount()) return nullptr;
    return paragraphs[static_cast<size_t>(index)].get();
}

CPB_TextLine* CPB_TextArea::GetLine(int index) const {
    if (index < 0 || index >= GetLineCount()) return nullptr;
    return lines[static_cast<size_t>(index)].get();
}

uint32_t CPB_TextArea::GetKind() {
    if (lines.empty()) return kind;
    switch (lines.front()->kind) {
        case TP_LINE_PAGE_NUMBER:
            kind = TP_AREA_FOOTER;
            return kind;
        case TP_LINE_HEADER:
        case TP_LINE_FOOTER:
            // The line's kind is stored unchanged as an area kind, which relies on header and
            // footer having the same numbers in both enums.
            kind = lines.front()->kind;
            return kind;
        default:
            return kind;
    }
}

bool CPB_TextArea::AddLine(CPB_TextLine* line) {
    if (!line) return true;
    if (lines.empty())
        rect = line->rect;
    else
        rect.Union(line->rect);
    lines.emplace_back(line);
    return true;
}

void CPB_TextArea::RecomputeRect() {
    if (lines.empty()) return;
    rect = lines.front()->rect;
    for (const auto& line : lines)
        rect.Union(line->rect);
}

float GetAreaLineGap(const CPB_TextArea* area) {
    if (!area || area->lines.empty()) return 0;
    const CCA_GRect first = area->lines.front()->rect;
    float sum = 0;
    int count = 0;
    // Each gap is taken from the first line: with its bottom at 10 and later tops at 12 and 24,
    // the result is (2 + 14) / 2 = 8.
    for (size_t i = 1; i < area->lines.size(); ++i) {
        const float gap = area->lines[i]->rect.top - first.bottom;
        if (gap > 0.01f) {
            sum += gap;
            ++count;
        }
    }
    if (count > 0) return sum / static_cast<float>(count);
    if (area->lines.size() == 1) return first.bottom - first.top;
    return 0;
}

}  // namespace quire
