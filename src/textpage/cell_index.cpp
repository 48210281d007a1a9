/*
 * Sorts boxes into a square grid of buckets and answers which ones may lie near a query box. The
 * constructor enters each box in every bucket it covers, and Near collects the buckets the query
 * covers; both use Range, so they agree on bucket borders. The index only refers to the caller's
 * list, which must outlive it and stay unchanged.
 */
#include "src/textpage/cell_index.h"

#include <algorithm>
#include <cmath>

namespace quire {
namespace {

constexpr int kMaxBucketsPerSide = 64;

}  // namespace

TPCellIndex::TPCellIndex(const std::vector<CCA_GRect>& boxes) : boxes_(boxes) {
    if (boxes_.empty()) return;
    bounds_ = boxes_.front();
    for (const CCA_GRect& b : boxes_)
        bounds_.Union(b);
    // Ten boxes give a 4 by 4 grid; from 4096 boxes on it stays at 64 by 64.
    const int side =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes_.size())))), 1,
                   kMaxBucketsPerSide);
    columns_ = rows_ = side;
    const float w = bounds_.right - bounds_.left;
    const float h = bounds_.bottom - bounds_.top;
    // A box list that is not finite (it never is from the detector) gets one bucket.
    if (!(std::isfinite(w) && std::isfinite(h))) columns_ = rows_ = 1;
    // A step of 1 for a flat extent avoids dividing by zero in Range.
    stepX_ = w > 0 ? w / static_cast<float>(columns_) : 1.0f;
    stepY_ = h > 0 ? h / static_cast<float>(rows_) : 1.0f;
    buckets_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
    for (size_t i = 0; i < boxes_.size(); ++i) {
        int x0, x1, y0, y1;
        Range(boxes_[i].left, boxes_[i].right, bounds_.left, stepX_, columns_, x0, x1);
        Range(boxes_[i].top, boxes_[i].bottom, bounds_.top, stepY_, rows_, y0, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                buckets_[static_cast<size_t>(y) * static_cast<size_t>(columns_) +
                         static_cast<size_t>(x)]
                    .push_back(static_cast<uint32_t>(i));
    }
}

void TPCellIndex::Range(float lo, float hi, float origin, float step, int count, int& first,
                        int& last) const {
    auto bucket = [&](float v) {
        const double k = std::floor((static_cast<double>(v) - origin) / step);
        if (!(k >= 0)) return 0;  // NaN too
        // A value on the far edge of the bounds would give k = count, one past the end, so it is
        // held to the last bucket.
        return static_cast<int>(std::min<double>(k, count - 1));
    };
    first = bucket(std::min(lo, hi));
    // The bucket of a coordinate grows with it, so boxes that overlap share a bucket.
    last = bucket(std::max(lo, hi));
}

void TPCellIndex::Near(const CCA_GRect& query, std::vector<uint32_t>& out) const {
    if (boxes_.empty()) return;
    if (query.left > bounds_.right || query.right < bounds_.left || query.top > bounds_.bottom ||
        query.bottom < bounds_.top)
        return;
    int x0, x1, y0, y1;
    Range(query.left, query.right, bounds_.left, stepX_, columns_, x0, x1);
    Range(query.top, query.bottom, bounds_.top, stepY_, rows_, y0, y1);
    // The caller's earlier entries in out stay untouched; only the part from start on is sorted.
    const size_t start = out.size();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const auto& bucket = buckets_[static_cast<size_t>(y) * static_cast<size_t>(columns_) +
                                          static_cast<size_t>(x)];
            out.insert(out.end(), bucket.begin(), bucket.end());
        }
    // A box that spans several buckets was added more than once, and unique removes only adjacent
    // repeats, so the sort must come first.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(start), out.end()), out.end());
}

}  // namespace quire
