// Cutting normalised ruling segments into tables, and the detector's driver.
#include <algorithm>
#include <cmath>
#include <utility>

#include "src/textpage/ruling_table.h"
#include "src/textpage/tp_log.h"

namespace quire {
namespace {

constexpr float kMinFrameSize = 2.0f;
constexpr float kEdgeTolerance = 0.5f;  // a rule ending this close to the frame belongs to it
constexpr float kOverhang = 2.0f;       // a rule reaching further beyond the frame is cut there
// Frame searches on hostile input (many crossing rules that never close a frame) are
// bounded; a real page stays far below this.
constexpr long kFrameSearchBudget = 20'000'000;

struct Frame {
    size_t top, left, right, bottom;  // indexes into the sorted segments
};

class FrameFinder {
public:
    FrameFinder(const std::vector<RulingSegment>& s, size_t firstVertical, long& budget)
        : s_(s), firstVertical_(firstVertical), budget_(budget) {}

    bool Find(size_t t, Frame& frame) {
        const RulingSegment& T = s_[t];
        auto touches = [&](const RulingSegment& v) {
            return v.y1 <= T.y1 && T.y1 <= v.y2 && T.x1 <= v.x1 && v.x1 <= T.x2;
        };
        const size_t n = s_.size();
        for (size_t l = firstVertical_; l < n; ++l) {
            if (--budget_ < 0) return false;
            if (!touches(s_[l])) continue;
            const RulingSegment& L = s_[l];
            for (size_t r = n - 1; r > l; --r) {
                if (--budget_ < 0) return false;
                if (!touches(s_[r])) continue;
                const RulingSegment& R = s_[r];
                for (size_t b = firstVertical_; b-- > t + 1;) {
                    if (--budget_ < 0) return false;
                    const RulingSegment& B = s_[b];
                    if (B.x1 <= L.x1 && B.y1 <= L.y2 && R.x1 <= B.x2 && B.y1 <= R.y2) {
                        frame = {t, l, r, b};
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    const std::vector<RulingSegment>& s_;
    size_t firstVertical_;
    long& budget_;
};

RulingSegment WithX(RulingSegment s, float x1, float x2) {
    s.x1 = x1;
    s.x2 = x2;
    return s;
}

RulingSegment WithY(RulingSegment s, float y1, float y2) {
    s.y1 = y1;
    s.y2 = y2;
    return s;
}

// Splits the sorted segments into the frame's table and the rest.
void CutByFrame(const std::vector<RulingSegment>& s, const Frame& f,
                std::vector<RulingSegment>& table, std::vector<RulingSegment>& rest) {
    const float top = s[f.top].y1;
    const float bottom = s[f.bottom].y1;
    const float left = s[f.left].x1;
    const float right = s[f.right].x1;
    table.reserve(s.size() / 2);
    rest.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        RulingSegment seg = s[i];
        if (i >= f.top && i < f.bottom) {
            if (seg.x2 < left - kEdgeTolerance || seg.x1 > right + kEdgeTolerance) {
                rest.push_back(seg);
                continue;
            }
            if (seg.x1 < left - kOverhang) {
                rest.push_back(WithX(seg, seg.x1, left));
                seg.x1 = left;
            }
            if (seg.x2 > right + kOverhang) {
                rest.push_back(WithX(seg, right, seg.x2));
                seg.x2 = right;
            }
            table.push_back(seg);
        } else if (i == f.bottom) {
            rest.push_back(seg);
            table.push_back(WithX(seg, std::max(seg.x1, left), std::min(seg.x2, right)));
        } else if (i > f.left && i < f.right) {
            if (!(top <= seg.y2 + kEdgeTolerance && seg.y1 - bottom <= kEdgeTolerance)) {
                rest.push_back(seg);
                continue;
            }
            if (seg.y1 < top - kOverhang) {
                rest.push_back(WithY(seg, seg.y1, top));
                seg.y1 = top;
            }
            if (seg.y2 > bottom + kOverhang) {
                rest.push_back(WithY(seg, bottom, seg.y2));
                seg.y2 = bottom;
            }
            table.push_back(seg);
        } else if (i == f.left) {
            // What reaches beyond the frame may be the edge of a neighbouring table above or
            // below, so it stays in the search.
            if (seg.y1 < top - kOverhang) rest.push_back(WithY(seg, seg.y1, top));
            if (seg.y2 > bottom + kOverhang) rest.push_back(WithY(seg, bottom, seg.y2));
            table.push_back(WithY(seg, std::max(seg.y1, top), std::min(seg.y2, bottom)));
        } else if (i == f.right) {
            rest.push_back(seg);
            table.push_back(WithY(seg, std::max(seg.y1, top), std::min(seg.y2, bottom)));
        } else {
            rest.push_back(seg);
        }
    }
}

}  // namespace

namespace {

struct SearchState {
    long budget = kFrameSearchBudget;
    bool stopped = false;
    void Stop(const char* why) {
        if (!stopped) TPLogWarning("ruling-table search stopped early: %s", why);
        stopped = true;
    }
};

// A frame whose rules inside never cut it into cells is one cell; a nested search depth
// beyond this would need rules inside rules inside rules that no document draws.
constexpr int kMaxNestedSearch = 32;

void SearchTables(std::vector<RulingSegment> segments, std::vector<RulingTable>& tables,
                  SearchState& state, int depth) {
    // Every table takes at least its top edge's middle out of the search, so the loop ends;
    // the bound only guards against input that keeps feeding cut pieces back.
    size_t rounds = 4 * segments.size() + 16;
    while (!state.stopped) {
        if (rounds-- == 0) {
            state.Stop("the rules do not settle");
            return;
        }
        NormalizeSegments(segments);
        const size_t firstVertical = static_cast<size_t>(
            std::find_if(segments.begin(), segments.end(),
                         [](const RulingSegment& s) { return s.IsVertical(); }) -
            segments.begin());
        FrameFinder finder(segments, firstVertical, state.budget);
        Frame frame{};
        bool found = false;
        for (size_t t = 0; t < firstVertical && !found; ++t) {
            Frame candidate{};
            if (!finder.Find(t, candidate)) {
                if (state.budget < 0) break;
                continue;
            }
            const float height = segments[candidate.bottom].y1 - segments[candidate.top].y1;
            const float width = segments[candidate.right].x1 - segments[candidate.left].x1;
            if (height >= kMinFrameSize && width >= kMinFrameSize) {
                frame = candidate;
                found = true;
            }
        }
        if (state.budget < 0) {
            state.Stop("too many crossing rules");
            return;
        }
        if (!found) return;
        RulingTable table;
        std::vector<RulingSegment> rest;
        CutByFrame(segments, frame, table.segments, rest);
        segments = std::move(rest);
        if (!BuildTableGrid(table)) continue;
        if (table.cells.size() != 1 || depth >= kMaxNestedSearch) {
            tables.push_back(std::move(table));
            continue;
        }
        // One cell: whatever is drawn inside does not reach the frame. Look for tables among
        // those rules without the frame's top and left edges; only when there are none is
        // the frame itself a table, a box of one cell.
        const CCA_GRect& cell = table.cells[0].rect;
        std::vector<RulingSegment> inner;
        for (const RulingSegment& seg : table.segments)
            if (!(std::fabs(seg.x1 - cell.left) <= kEdgeTolerance &&
                  std::fabs(seg.y1 - cell.top) <= kEdgeTolerance))
                inner.push_back(seg);
        const size_t before = tables.size();
        SearchTables(std::move(inner), tables, state, depth + 1);
        if (tables.size() == before) tables.push_back(std::move(table));
    }
}

}  // namespace

void BuildRulingTables(std::vector<RulingSegment> segments, std::vector<RulingTable>& tables) {
    SearchState state;
    SearchTables(std::move(segments), tables, state, 0);
}

bool DetectRulingTables(RulingTableDetector& detector, const std::vector<TPPathData>& paths) {
    detector.segments.clear();
    detector.tables.clear();
    detector.remainingSegments.clear();
    detector.tableCount = 0;
    for (const TPPathData& path : paths)
        SegmentsFromPath(path, detector.segments);
    if (detector.segments.size() > kMaxRulingSegments) {
        TPLogTrace("%zu ruling segments: the page gets no ruled tables", detector.segments.size());
        detector.remainingSegments = std::move(detector.segments);
        detector.segments.clear();
        return true;
    }
    std::vector<RulingSegment> completed = detector.segments;
    CompleteTableFrame(completed);
    BuildRulingTables(completed, detector.tables);
    detector.tableCount = static_cast<int32_t>(detector.tables.size());
    detector.remainingSegments = std::move(completed);
    return true;
}

void ExportRulingTables(const RulingTableDetector& detector, RulingTableBlock& block) {
    block.segments = detector.segments;
    block.tableCount = detector.tableCount;
    block.tables = detector.tables;
    block.remainingSegments = detector.remainingSegments;
}

void GetRulingTableRects(const RulingTableBlock& block, std::vector<CCA_GRect>& out) {
    for (const RulingTable& table : block.tables) {
        CCA_GRect box;
        for (size_t i = 0; i < table.cellRects.size(); ++i) {
            if (i == 0)
                box = table.cellRects[0];
            else
                box.Union(table.cellRects[i]);
        }
        out.push_back(box);
    }
}

}  // namespace quire
