// Box intersection and the sort predicates the layout passes share. Every predicate is a
// strict less-than on one key; ties have no defined order.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_area.h"

namespace quire {

// Boxes that only touch overlap. On overlap writes the common box and returns 1; otherwise
// returns 0 and leaves out untouched.
int IntersectOverlappingRects(CCA_GRect& out, const CCA_GRect& a, const CCA_GRect& b);
inline bool RectsOverlap(const CCA_GRect& a, const CCA_GRect& b) {
    CCA_GRect unused;
    return IntersectOverlappingRects(unused, a, b) != 0;
}

// A group of pointers with the key (and second key) it is sorted by.
template <typename T>
struct TPKeyedGroup {
    std::vector<T*> items;
    float key = 0;
    float key2 = 0;
};

// b lies inside a, edges included.
bool RectContainsRect(const CCA_GRect& a, const CCA_GRect& b);

// A line more than a line's height (the taller of the two) below the one before it: lines
// this far apart never continue one paragraph.
inline bool FarBelow(const CCA_GRect& line, const CCA_GRect& before) {
    return line.top - before.bottom > std::max(line.bottom - line.top, before.bottom - before.top);
}

// Two lines stand in one row when their boxes share more than half of the lower one's
// height: tightly set lines whose tall signs reach into the next row are rows of their own.
inline bool InOneRow(const CCA_GRect& a, const CCA_GRect& b) {
    const float shared = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return shared > 0.5f * std::min(a.bottom - a.top, b.bottom - b.top);
}

class CPB_TableInfo;
// Moves every area wholly above the table (its bottom above the table's top) or wholly left
// of it (its right left of the table's left) from areas to out, both in their order.
void SplitLinesByBox(const CPB_TableInfo& table, TPAreaList& areas, TPAreaList& out);

bool AreaLeftAscending(const CPB_TextArea* a, const CPB_TextArea* b);
bool AreaLeftDescending(const CPB_TextArea* a, const CPB_TextArea* b);
bool AreaTopAscending(const CPB_TextArea* a, const CPB_TextArea* b);
template <typename T>
bool GroupKeyDescending(const TPKeyedGroup<T>& a, const TPKeyedGroup<T>& b) {
    return a.key > b.key;
}
template <typename T>
bool GroupKeyAscending(const TPKeyedGroup<T>& a, const TPKeyedGroup<T>& b) {
    return a.key < b.key;
}
template <typename T>
bool GroupKey2Ascending(const TPKeyedGroup<T>& a, const TPKeyedGroup<T>& b) {
    return a.key2 < b.key2;
}
inline bool RectLeftAscending(const CCA_GRect& a, const CCA_GRect& b) {
    return a.left < b.left;
}
inline bool RectTopAscending(const CCA_GRect& a, const CCA_GRect& b) {
    return a.top < b.top;
}
inline bool RectLeftAscending(const CCA_GPoint& a, const CCA_GPoint& b) {
    return a.x < b.x;
}
inline bool RectTopAscending(const CCA_GPoint& a, const CCA_GPoint& b) {
    return a.y < b.y;
}
bool CharLeftAscending(const TPCharacterData* a, const TPCharacterData* b);
bool CharTopAscending(const TPCharacterData* a, const TPCharacterData* b);
bool LineLeftAscending(const CPB_TextLine* a, const CPB_TextLine* b);
bool LineTopAscending(const CPB_TextLine* a, const CPB_TextLine* b);

}  // namespace quire
