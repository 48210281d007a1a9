// Columns of lines aligned on both edges inside an area.
#pragma once

#include <vector>

#include "src/textpage/tp_area.h"

namespace quire {

// Lines that share a right edge, grown from the first line's; key is the group's right edge.
struct LineGroup {
    float key = 0;
    std::vector<CPB_TextLine*> lines;  // not owned
};

// Adds the line to the first group whose key lies strictly left of the line's right edge by
// less than 0.8 character sizes (the key moves to that edge), or opens a new group.
void GroupLinesByRightEdge(std::vector<LineGroup>& groups, CPB_TextLine* line);

// Looks for four or more lines aligned on both edges and stacked at most a character size
// apart. On success sets position just right of their right edge and returns true; else
// returns false and leaves position alone.
bool FindAlignedColumn(const CPB_TextArea& area, float& position);

}  // namespace quire
