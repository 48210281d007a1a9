// The boxes of a selection on one page, for the page's own slots and the document's walk
// over pages.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_line.h"

namespace quire {

class CPB_TextPage;

struct PageSelection {
    std::vector<CCA_GRect> rects;
    int pageIndex = -1;  // filled by the caller
};

// At most one box: the union of the line's characters between the points; a point whose x
// is not above 0 is open (the line's start as from, its end as to).
void LinePartBetweenPoints(const CPB_TextLine& line, CCA_GPoint from, CCA_GPoint to,
                           std::vector<CCA_GRect>& out);
// The box of positions from..to of the line's plain formatted text; false, with out
// untouched, when either lies outside it.
bool LineRangeRect(const CPB_TextLine& line, int from, int to, CCA_GRect& out);
// The page's boxes for rectangle rect (mode 1) or between p0 and p1 (any other mode); the
// page is analysed first when it is not. A null page gives none.
PageSelection PageSelectionRects(CPB_TextPage* page, const CCA_GRect& rect, const CCA_GPoint& p0,
                                 const CCA_GPoint& p1, int mode);

}  // namespace quire
