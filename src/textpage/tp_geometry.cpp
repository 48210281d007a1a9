#include "src/textpage/tp_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
namespace {

// A float's order as an unsigned integer's (both zeros alike), shifted up to make room for
// a position below it.
uint64_t OrderKey(float value, uint32_t position) {
    if (value == 0) value = 0;  // -0 sorts with +0, as < has them
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t order = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return (static_cast<uint64_t>(order) << 32) | position;
}

// From this many characters on (a whole page's, in the first passes) a radix sort beats
// comparisons.
constexpr size_t kRadixFrom = 256;

// Sorts keys made by OrderKey from positions 0..n-1 in order. Positions are unique and
// ascending, so a stable sort on the order bits alone gives what sorting the whole keys
// gives: four stable passes of one byte each, from the lowest.
void RadixSortByOrder(std::vector<uint64_t>& keys) {
    thread_local std::vector<uint64_t> scratch;
    scratch.resize(keys.size());
    for (int shift = 32; shift < 64; shift += 8) {
        size_t count[257] = {};
        for (const uint64_t k : keys)
            ++count[((k >> shift) & 0xFF) + 1];
        // All keys share this byte: the pass would leave them as they are.
        if (count[((keys[0] >> shift) & 0xFF) + 1] == keys.size()) continue;
        for (size_t b = 1; b < 257; ++b)
            count[b] += count[b - 1];
        for (const uint64_t k : keys)
            scratch[count[(k >> shift) & 0xFF]++] = k;
        keys.swap(scratch);
    }
}

}  // namespace

void SortCharsByEdge(std::vector<TPCharacterData*>& chars, TPEdge edge) {
    const size_t n = chars.size();
    if (n < 2) return;
    // Scratch kept per thread: text pages are laid out on several at once.
    thread_local std::vector<uint64_t> keys;
    thread_local std::vector<TPCharacterData*> sorted;
    keys.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const CCA_GRect& r = chars[i]->rect;
        keys[i] = OrderKey(edge == TPEdge::Left ? r.left : r.top, static_cast<uint32_t>(i));
    }
    if (std::is_sorted(keys.begin(), keys.end())) return;
    if (n < kRadixFrom)
        std::sort(keys.begin(), keys.end());
    else
        RadixSortByOrder(keys);
    sorted.resize(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = chars[static_cast<uint32_t>(keys[i])];
    chars.swap(sorted);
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
