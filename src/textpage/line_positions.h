// Positions of a line's plain formatted text (its characters with the spaces the writer put
// in, at insertedPositions) mapped back to the characters, over any form that keeps a line's
// character boxes: the line itself, or the text a searcher keeps of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>

#include "platform/base/ca_geometry.h"

namespace quire {

// Maps two positions to character indexes; false, with both unchanged, when either lies
// outside the text.
inline bool ClampPositionRange(int64_t charCount, const std::set<int32_t>& positions,
                               int32_t& start, int32_t& end) {
    const int64_t total = charCount + static_cast<int64_t>(positions.size());
    const int32_t lo = std::min(start, end);
    const int32_t hi = std::max(start, end);
    if (lo < 0 || hi >= total) return false;
    if (positions.empty()) return true;
    start = lo - static_cast<int32_t>(std::distance(positions.begin(), positions.lower_bound(lo)));
    end = hi - static_cast<int32_t>(std::distance(positions.begin(), positions.upper_bound(hi)));
    return true;
}

// The union of the boxes of positions from..to; box(i) is character i's box, spacing() the
// line's mean spacing. False, with out untouched, when either position lies outside the text.
template <class BoxOf, class SpacingOf>
bool PositionRangeRect(int count, const std::set<int32_t>& positions, int from, int to,
                       const BoxOf& boxOf, const SpacingOf& spacingOf, CCA_GRect& out) {
    const int64_t total = static_cast<int64_t>(count) + static_cast<int64_t>(positions.size());
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    if (count == 0 || lo < 0 || hi >= total) return false;
    int a = lo - static_cast<int>(std::distance(positions.begin(), positions.lower_bound(lo)));
    int b = hi - static_cast<int>(std::distance(positions.begin(), positions.upper_bound(hi)));
    const bool mapped = !positions.empty() && (a != lo || b != hi);
    if (!mapped) {
        a = lo;
        b = hi;
    }
    a = std::clamp(a, 0, count - 1);
    const auto box = [&](int i) {
        CCA_GRect r = boxOf(i);
        r.Normalize();
        return r;
    };
    CCA_GRect r = box(a);
    for (int i = a + 1; i <= std::min(b, count - 1); ++i)
        r.Union(box(i));
    if (mapped) {
        // A range that begins or ends on a synthetic space covers the space.
        const float spacing = spacingOf();
        if (positions.count(from) && a >= 1) r.left = box(a - 1).right + spacing;
        if (positions.count(to) && b + 1 >= 0 && b < count - 1) r.right = box(b + 1).left - spacing;
    }
    out = r;
    return true;
}

}  // namespace quire
