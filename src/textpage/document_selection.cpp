/*
 * Turns two page positions into selection boxes per page, and those boxes into text or HTML. The
 * box walk gets each text page through the caller's getter, for which GetIGTextPageNoOptions has
 * the right signature, and leaves out a page when the getter returns null. The text function runs
 * that walk first, then fetches the same pages again by the index stored in each entry, gathers
 * their lines into one list and writes that list in a single pass.
 */
#include "src/textpage/document_selection.h"

#include <algorithm>
#include <set>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_log.h"
#include "src/textpage/text_export.h"
#include "src/textpage/tp_page.h"

namespace quire {

IG_TextPage* GetIGTextPageNoOptions(int pageIndex, IG_Document* document) {
    if (!document) {
        CA_LogError("GetIGTextPage doc null error ,pageindex:%d", pageIndex);
        return nullptr;
    }
    IG_Page* page = document->LoadPage(pageIndex);
    if (!page || !page->LoadSuccessed()) {
        CA_LogError("GetIGTextPage page null error ,pageindex:%d", pageIndex);
        return nullptr;
    }
    // The text page reads the model page's content itself; the layer wrappers that
    // ParseContent makes are not needed for it.
    return page->TextPage(page->TextPageParseParam());
}

std::vector<PageSelection> CollectLineBoundsBetweenPoints(const G_SelectPoint& from,
                                                          const G_SelectPoint& to,
                                                          GetTextPageFunc get,
                                                          IG_Document* document, int mode) {
    std::vector<PageSelection> result;
    const CCA_GPoint p0(from.x, from.y), p1(to.x, to.y);
    if (from.pageIndex == to.pageIndex) {
        auto* page = static_cast<CPB_TextPage*>(get(from.pageIndex, document));
        if (!page) return result;
        // Min and max put the box in order whichever point comes first, while p0 and p1 go on
        // unswapped: from (50, 80) to (10, 20) gives the box 10, 20, 50, 80.
        const CCA_GRect r(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x),
                          std::max(p0.y, p1.y));
        result.push_back(PageSelectionRects(page, r, p0, p1, mode));
        result.back().pageIndex = from.pageIndex;
        return result;
    }
    // Pages outside the document give no entry: the walk need not visit them, whatever
    // indexes the caller passes.
    const int last = std::min(to.pageIndex, document ? document->PageCount() - 1 : -1);
    // A walk from page -2 to page 9 of a five-page document visits 0 to 4, and each of them is
    // taken whole, since none equals from's or to's index. A null document makes last -1, so
    // nothing is visited.
    for (int p = std::max(from.pageIndex, 0); p <= last; ++p) {
        auto* page = static_cast<CPB_TextPage*>(get(p, document));
        if (!page) continue;
        // False keeps headers and footers in the box, so a selection running over a page break
        // includes them here; bodyOnly is applied later, when the lines are picked.
        const CCA_GRect b = page->GetTextBoundingRect(false);
        const CCA_GPoint topLeft(b.left, b.top), bottomRight(b.right, b.bottom);
        if (p == from.pageIndex)
            result.push_back(PageSelectionRects(page, CCA_GRect(p0.x, p0.y, b.right, b.bottom), p0,
                                                bottomRight, mode));
        else if (p == to.pageIndex)
            result.push_back(
                PageSelectionRects(page, CCA_GRect(b.left, b.top, p1.x, p1.y), topLeft, p1, mode));
        else
            result.push_back(PageSelectionRects(page, b, topLeft, bottomRight, mode));
        result.back().pageIndex = p;
    }
    return result;
}

CCA_WString CollectTextBetweenPoints(const G_SelectPoint& from, const G_SelectPoint& to,
                                     GetTextPageFunc get, IG_Document* document, bool html,
                                     bool bodyOnly) {
    std::vector<PageSelection> pages = CollectLineBoundsBetweenPoints(from, to, get, document, 0);
    std::vector<SelectedLine> lines;
    for (PageSelection& entry : pages) {
        auto* page = static_cast<CPB_TextPage*>(get(entry.pageIndex, document));
        if (page) SelectLinesInRects(lines, *page, entry.rects, TP_SEL_START, bodyOnly);
    }
    CCA_WString text;
    std::set<int32_t> positions;
    WriteLinesAsText(text, lines, html, positions);
    return text;
}

}  // namespace quire
