// Normalisation of ruling segments: sorting, merging collinear pieces, snapping ends.
#include <algorithm>
#include <cmath>
#include <utility>

#include "src/textpage/ruling_table.h"

namespace quire {
namespace {

constexpr float kMergeTolerance = 0.5f;
constexpr float kSnapDistance = 2.0f;

struct Range {
    float lo, hi;
};

Range AlongRange(const RulingSegment& s) {
    return s.IsVertical() ? Range{std::fmin(s.y1, s.y2), std::fmax(s.y1, s.y2)}
                          : Range{std::fmin(s.x1, s.x2), std::fmax(s.x1, s.x2)};
}

float Constant(const RulingSegment& s) {
    return s.IsVertical() ? s.x1 : s.y1;
}

// Values with their position in the list they were collected from, sorted by value, so that
// the first or last position within a distance is found without scanning the whole list.
class SnapTargets {
public:
    void Add(float value) { items_.push_back({value, static_cast<int>(items_.size())}); }
    void Seal() { std::sort(items_.begin(), items_.end()); }
    // The value with the smallest (first) or largest (last) position within kSnapDistance of
    // q; q itself when there is none.
    float Snap(float q, bool first) const {
        // The key window is a little wider than the distance so that rounding in q +/- d
        // cannot drop a value the exact test accepts.
        const float slack = kSnapDistance * 1.001f + 1e-3f;
        auto begin =
            std::lower_bound(items_.begin(), items_.end(), std::pair<float, int>(q - slack, -1));
        int best = -1;
        float value = q;
        for (auto it = begin; it != items_.end() && it->first <= q + slack; ++it) {
            if (!(std::fabs(it->first - q) <= kSnapDistance)) continue;
            if (best < 0 || (first ? it->second < best : it->second > best)) {
                best = it->second;
                value = it->first;
            }
        }
        return value;
    }

private:
    std::vector<std::pair<float, int>> items_;
};

void SnapEnds(std::vector<RulingSegment>& segments) {
    SnapTargets xs, ys;
    for (const RulingSegment& s : segments) {
        if (s.IsVertical())
            xs.Add(s.x1);
        else
            ys.Add(s.y1);
    }
    xs.Seal();
    ys.Seal();
    for (RulingSegment& s : segments) {
        if (s.IsVertical()) {
            s.y1 = ys.Snap(s.y1, true);
            s.y2 = ys.Snap(s.y2, false);
        } else {
            s.x1 = xs.Snap(s.x1, true);
            s.x2 = xs.Snap(s.x2, false);
        }
    }
}

}  // namespace

bool SegmentOrder(const RulingSegment& a, const RulingSegment& b) {
    const bool av = a.IsVertical();
    const bool bv = b.IsVertical();
    if (av != bv) return !av;
    if (!av) {
        if (a.y1 != b.y1) return a.y1 < b.y1;
        if (a.x1 != b.x1) return a.x1 < b.x1;
        return a.x2 < b.x2;
    }
    if (a.x1 != b.x1) return a.x1 < b.x1;
    if (a.y1 != b.y1) return a.y1 < b.y1;
    return a.y2 < b.y2;
}

bool SegmentsMergeable(const RulingSegment& a, const RulingSegment& b) {
    if (a.IsVertical() != b.IsVertical()) return false;
    if (!(std::fabs(Constant(a) - Constant(b)) <= kMergeTolerance)) return false;
    const Range ra = AlongRange(a);
    const Range rb = AlongRange(b);
    return rb.lo <= ra.hi + kMergeTolerance && ra.lo <= rb.hi + kMergeTolerance;
}

RulingSegment MergeTwoSegments(const RulingSegment& a, const RulingSegment& b) {
    RulingSegment m = a;
    const float ca = Constant(a);
    const float cb = Constant(b);
    const float c = ca == cb ? ca : (ca + cb) / 2;
    const Range ra = AlongRange(a);
    const Range rb = AlongRange(b);
    const float lo = std::fmin(ra.lo, rb.lo);
    const float hi = std::fmax(ra.hi, rb.hi);
    if (a.IsVertical()) {
        m.x1 = m.x2 = c;
        m.y1 = lo;
        m.y2 = hi;
    } else {
        m.y1 = m.y2 = c;
        m.x1 = lo;
        m.x2 = hi;
    }
    return m;
}

// The restarting scan merges the first mergeable pair (i, j) in scan order, then starts over.
// Before that merge no pair with its first element before i merged, and nothing changed but
// segment i, so the next pair the restarted scan meets is (p, i) for the first p < i that now
// merges with i, or else the first j' > i that merges with the new i, or else it continues
// past i exactly as before. This walks that same sequence of merges without the restarts,
// and finds partners through an index by constant coordinate instead of scanning the list.
void MergeSegments(std::vector<RulingSegment>& segments) {
    const size_t n = segments.size();
    std::vector<uint8_t> alive(n, 1);
    // Sorted (constant coordinate, position) keys per orientation. Merges are few next to
    // lookups, so a sorted vector beats a node-based set here.
    using Key = std::pair<float, size_t>;
    std::vector<Key> index[2];  // horizontal, vertical
    for (size_t k = 0; k < n; ++k)
        index[segments[k].IsVertical()].push_back({Constant(segments[k]), k});
    for (auto& keys : index)
        std::sort(keys.begin(), keys.end());
    auto erase = [&](size_t k) {
        std::vector<Key>& keys = index[segments[k].IsVertical()];
        auto it = std::lower_bound(keys.begin(), keys.end(), Key{Constant(segments[k]), k});
        if (it != keys.end() && it->second == k) keys.erase(it);
    };
    auto insert = [&](size_t k) {
        std::vector<Key>& keys = index[segments[k].IsVertical()];
        const Key key{Constant(segments[k]), k};
        keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
    };

    // The first live segment, after or before i, that merges with segment i; n when none.
    auto partner = [&](size_t i, bool after) {
        const std::vector<Key>& keys = index[segments[i].IsVertical()];
        const float c = Constant(segments[i]);
        const float slack = std::fabs(c) * 1e-6f + 1e-4f;
        size_t best = n;
        for (auto it =
                 std::lower_bound(keys.begin(), keys.end(), Key{c - kMergeTolerance - slack, 0});
             it != keys.end() && it->first <= c + kMergeTolerance + slack; ++it) {
            const size_t k = it->second;
            if (after ? k <= i : k >= i) continue;
            if (k < best && SegmentsMergeable(segments[i], segments[k])) best = k;
        }
        return best;
    };
    auto remove = [&](size_t k) {
        erase(k);
        alive[k] = 0;
    };
    auto replace = [&](size_t k, const RulingSegment& merged) {
        erase(k);
        segments[k] = merged;
        insert(k);
    };

    size_t i = 0;
    while (i < n) {
        const size_t j = partner(i, true);
        if (j >= n) {
            ++i;
            while (i < n && !alive[i])
                ++i;
            continue;
        }
        const RulingSegment merged = MergeTwoSegments(segments[i], segments[j]);
        remove(j);
        replace(i, merged);
        for (size_t p; (p = partner(i, false)) < n;) {
            const RulingSegment back = MergeTwoSegments(segments[p], segments[i]);
            remove(i);
            replace(p, back);
            i = p;
        }
    }
    size_t kept = 0;
    for (size_t k = 0; k < n; ++k)
        if (alive[k]) segments[kept++] = segments[k];
    segments.resize(kept);
}

void NormalizeSegments(std::vector<RulingSegment>& segments) {
    std::sort(segments.begin(), segments.end(), SegmentOrder);
    MergeSegments(segments);
    SnapEnds(segments);
}

}  // namespace quire
