// The plain value records of a page's layout that callers keep after the page is gone, and
// the range query of the selection boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/textpage/tp_records.h"

namespace quire {

struct TPLineData {
    uint32_t direction = 0;  // 0 horizontal, 90 vertical
    CCA_GRect rect;
    std::vector<TPCharacterData> chars;  // copies, in line order
    CCA_WString text;
};

struct TPParagraphData {
    std::vector<TPLineData> lines;
    CCA_GRect rect;
};

struct TPAreaData {
    std::vector<TPParagraphData> paragraphs;
    CCA_GRect rect;
};

// A range of positions in the plain text of a selection, and the selection it is counted in.
struct TextRangeQuery {
    CCA_GPoint startPoint;  // first corner of the rectangle, or the start point
    CCA_GPoint endPoint;    // second corner, or the end point
    int32_t start = 0;      // first position (the pair may come in either order)
    int32_t end = 0;        // last position
    uint8_t bodyOnly = 0;   // only body lines take part
};

}  // namespace quire
