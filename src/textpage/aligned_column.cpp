/*
 * Searches an area for a stack of lines that agree on both their left and right edges. The lines
 * are sorted and grouped by right edge, then each group is walked from top to bottom, counting
 * neighbours that match on both sides. The first group to reach the count gives the position.
 */
#include "src/textpage/aligned_column.h"

#include <algorithm>
#include <cmath>

#include "src/textpage/tp_geometry.h"

namespace quire {

void GroupLinesByRightEdge(std::vector<LineGroup>& groups, CPB_TextLine* line) {
    if (!line) return;
    const float cs = line->GetCharSize();
    const float right = line->rect.right;
    for (LineGroup& group : groups) {
        // The key moves with each line taken, so a group can drift: at size 10, key 100 takes 105
        // and then 112.
        if (std::fabs(right - group.key) < 0.8f * cs && right > group.key) {
            group.key = right;
            group.lines.push_back(line);
            return;
        }
    }
    groups.push_back({right, {line}});
}

bool FindAlignedColumn(const CPB_TextArea& area, float& position) {
    std::vector<CPB_TextLine*> lines;
    lines.reserve(area.lines.size());
    for (const auto& line : area.lines)
        lines.push_back(line.get());
    std::sort(lines.begin(), lines.end(), LineLeftAscending);
    std::vector<LineGroup> groups;
    for (CPB_TextLine* line : lines)
        GroupLinesByRightEdge(groups, line);

    // Three aligned pairs (not necessarily neighbours in the stack) make a column.
    constexpr int kMinAlignedPairs = 3;
    for (const LineGroup& group : groups) {
        std::vector<CPB_TextLine*> stack = group.lines;
        std::sort(stack.begin(), stack.end(), LineTopAscending);
        int aligned = 0;
        for (size_t i = 1; i < stack.size(); ++i) {
            const CCA_GRect& prev = stack[i - 1]->rect;
            const CCA_GRect& cur = stack[i]->rect;
            const float s = stack[i]->GetCharSize();
            // The gap has no lower bound, so overlapping lines pass too. A pair that fails does
            // not reset the count.
            if (std::fabs(cur.right - prev.right) < 0.8f * s &&
                std::fabs(cur.left - prev.left) < 0.8f * s && cur.top - prev.bottom < s)
                ++aligned;
            if (aligned >= kMinAlignedPairs) {
                // The key is the group's largest right edge: 112 with size 10 gives 113.
                position = group.key + 0.1f * s;
                return true;
            }
        }
    }
    return false;
}

}  // namespace quire
