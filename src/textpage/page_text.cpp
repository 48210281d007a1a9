// The page's text in reading order: whole, inside rectangles, or as character records.
#include <set>

#include "src/textpage/text_export.h"
#include "src/textpage/tp_page.h"

namespace quire {

std::vector<CCA_GRect> PageLineBoxes(CPB_TextPage& page, bool skipHeaderFooter) {
    // The line boxes come from the analysis: an unanalysed page would give an empty text
    // that looks like a page without text.
    if (!page.IsParsed()) page.Parse(nullptr);
    std::vector<CCA_GRect> boxes;
    for (const auto& area : page.areas)
        for (const auto& line : area->lines)
            if (!skipHeaderFooter || line->kind >= TP_LINE_BODY) boxes.push_back(line->rect);
    return boxes;
}

const char16_t* CPB_TextPage::GetPageText(bool html, bool skipHeaderFooter) {
    std::vector<CCA_GRect> boxes = PageLineBoxes(*this, skipHeaderFooter);
    const char16_t* text = GetTextInRects(boxes, 0, html, false);
    CCA_WString& cache = html ? htmlTextCache : plainTextCache;
    cache = text;
    return cache.c_str();
}

const char16_t* CPB_TextPage::GetTextInRects(std::vector<CCA_GRect>& rects, int, bool html,
                                             bool bodyOnly) {
    std::vector<SelectedLine> lines;
    SelectLinesInRects(lines, *this, rects, TP_SEL_START, bodyOnly);
    std::set<int32_t> positions;
    WriteLinesAsText(rectTextCache, lines, html, positions);
    return rectTextCache.c_str();
}

void CPB_TextPage::CollectPage(std::vector<TPCharacterData>& out) {
    std::vector<CCA_GRect> page{CCA_GRect(0, 0, pageWidth, pageHeight)};
    std::vector<SelectedLine> lines;
    SelectLinesInRects(lines, *this, page, TP_SEL_START, false);
    for (const SelectedLine& e : lines)
        LineCharsWithSpaces(*e.line, out);
}

}  // namespace quire
