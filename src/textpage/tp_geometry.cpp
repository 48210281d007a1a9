#include "src/textpage/tp_geometry.h"

#include <algorithm>
#include <cmath>

#include "src/textpage/tp_table_info.h"

namespace quire {

int IntersectOverlappingRects(CCA_GRect& out, const CCA_GRect& a, const CCA_GRect& b) {
    const bool inX = (a.right - a.left) + (b.right - b.left) >=
                     std::fabs((b.left + b.right) - (a.left + a.right));
    const bool inY = (a.bottom - a.top) + (b.bottom - b.top) >=
                     std::fabs((b.top + b.bottom) - (a.top + a.bottom));
    if (!inX || !inY) return 0;
    out = CCA_GRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom));
    return 1;
}

bool AreaLeftAscending(const CPB_TextArea* a, const CPB_TextArea* b) {
    return a->rect.left < b->rect.left;
}
bool AreaLeftDescending(const CPB_TextArea* a, const CPB_TextArea* b) {
    return a->rect.left > b->rect.left;
}
bool AreaTopAscending(const CPB_TextArea* a, const CPB_TextArea* b) {
    return a->rect.top < b->rect.top;
}
bool CharLeftAscending(const TPCharacterData* a, const TPCharacterData* b) {
    return a && b && a->rect.left < b->rect.left;
}
bool CharTopAscending(const TPCharacterData* a, const TPCharacterData* b) {
    return a && b && a->rect.top < b->rect.top;
}
bool LineLeftAscending(const CPB_TextLine* a, const CPB_TextLine* b) {
    return a->rect.left < b->rect.left;
}
bool LineTopAscending(const CPB_TextLine* a, const CPB_TextLine* b) {
    return a->rect.top < b->rect.top;
}

bool RectContainsRect(const CCA_GRect& a, const CCA_GRect& b) {
    return b.left >= a.left && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom;
}

void SplitLinesByBox(const CPB_TableInfo& table, TPAreaList& areas, TPAreaList& out) {
    const CCA_GRect t = table.GetRect();
    TPAreaList kept;
    for (auto& area : areas) {
        const CCA_GRect r = area->GetRect();
        if (r.bottom < t.top || r.right < t.left)
            out.push_back(std::move(area));
        else
            kept.push_back(std::move(area));
    }
    areas = std::move(kept);
}

}  // namespace quire
