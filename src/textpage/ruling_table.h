// Tables drawn with ruling lines: the segments found in a page's path records, the tables
// they form and each table's grid of cells.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_records.h"

namespace quire {

// (x1, y1) is the end with the smaller coordinate along the segment.
struct RulingSegment {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    uint32_t color = 0;  // ARGB
    float width = 0;
    uint8_t used = 0;

    // Vertical when it runs more along y than along x. A rule drawn a few hundredths of a
    // millimetre off the vertical is still a column rule, and a zero-length one counts as
    // horizontal, like the frame borders it stands for.
    bool IsVertical() const { return std::fabs(x2 - x1) < std::fabs(y2 - y1); }
    friend bool operator==(const RulingSegment&, const RulingSegment&) = default;
};

// Grid indexes are inclusive.
struct RulingCell {
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t lastRow = 0;
    int32_t lastColumn = 0;
    CCA_GRect rect;
    friend bool operator==(const RulingCell&, const RulingCell&) = default;
};

struct RulingTable {
    std::vector<RulingSegment> segments;
    // rowLines[i][k]: row edge i is drawn over the interval between column edges k and k+1;
    // columnLines[j][k]: column edge j is drawn between row edges k and k+1.
    std::vector<std::vector<uint8_t>> rowLines;
    std::vector<std::vector<uint8_t>> columnLines;
    std::vector<float> columnEdges;  // ascending
    std::vector<float> rowEdges;     // ascending
    std::vector<RulingCell> cells;
    std::vector<CCA_GRect> cellRects;
};

struct RulingTableBlock {
    std::vector<RulingSegment> segments;  // as found in the paths
    int32_t tableCount = 0;
    std::vector<RulingTable> tables;
    std::vector<RulingSegment> remainingSegments;
};

class RulingTableDetector {
public:
    std::vector<RulingSegment> segments;
    int32_t tableCount = 0;
    std::vector<RulingTable> tables;
    std::vector<RulingSegment> remainingSegments;
    std::vector<RulingSegment> scratch;
};

// Above this many segments a page gets no tables.
inline constexpr size_t kMaxRulingSegments = 1000;

// Finds the page's ruled tables. Always true.
bool DetectRulingTables(RulingTableDetector& detector, const std::vector<TPPathData>& paths);
void ExportRulingTables(const RulingTableDetector& detector, RulingTableBlock& block);
// One box per table: the union of its cell boxes, (0, 0, 0, 0) for a table without cells.
void GetRulingTableRects(const RulingTableBlock& block, std::vector<CCA_GRect>& out);

// The steps of the detection, each usable on its own.
// Appends the segments of one path; a path with a curve or a slanted stroke adds none.
void SegmentsFromPath(const TPPathData& path, std::vector<RulingSegment>& out);
// Adds a top and a bottom border across the vertical segments' extent where none is drawn.
void CompleteTableFrame(std::vector<RulingSegment>& segments);
// Sorts, merges collinear neighbours and snaps the ends of the segments onto each other.
void NormalizeSegments(std::vector<RulingSegment>& segments);
// Appends the tables the segments form.
void BuildRulingTables(std::vector<RulingSegment> segments, std::vector<RulingTable>& tables);
// The grid and cells of one table from its segments; false when there is no grid.
bool BuildTableGrid(RulingTable& table);

// Normalisation order: horizontal segments by y1, x1, x2, then vertical ones by x1, y1, y2.
bool SegmentOrder(const RulingSegment& a, const RulingSegment& b);
// Cells by their first row, then their first column.
bool CellIndexLess(const RulingCell& a, const RulingCell& b);
// Same orientation, constant coordinates at most 0.5 apart, ranges overlapping or within 0.5.
bool SegmentsMergeable(const RulingSegment& a, const RulingSegment& b);
// The segment spanning both, on the mean constant coordinate, with a's colour, width and mark.
RulingSegment MergeTwoSegments(const RulingSegment& a, const RulingSegment& b);
// The merge step alone. Pairs merge in the order of a scan that compares each segment with
// every later one and starts over after each merge; this gives that result without the
// restarts.
void MergeSegments(std::vector<RulingSegment>& segments);

}  // namespace quire
