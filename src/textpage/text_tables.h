// Tables without ruling lines, found in the finished layout of a parsed page: a header row
// of at least three lines side by side whose columns go on below it in lines that each stay
// within one column.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_line.h"
#include "src/textpage/tp_page.h"
#include "src/textpage/tp_table_info.h"

namespace quire {

// Whether a table starts at the header line L; lines are all the page's lines sorted by
// top. On success the columns (left to right), the table's bottom and its top are written.
bool DetectTableAtLine(const CPB_TextPage& page, const CPB_TextLine& L,
                       const std::vector<CPB_TextLine*>& lines, std::vector<CCA_GRect>& columns,
                       float& bottom, float& top);
// The table of the lines between top and bottom, cut into rows where a line starts half its
// height below the row.
std::unique_ptr<CPB_TableInfo> BuildTableInfo(const std::vector<CPB_TextLine*>& lines,
                                              const std::vector<CCA_GRect>& columns, float bottom,
                                              float top);
// Appends one row of the lines; each line goes to one cell, that of the column it overlaps
// most among those whose edge it crosses or that hold it. Empty cells and rows are left out.
void AddTableRow(CPB_TableInfo& table, const std::vector<CPB_TextLine*>& rowLines,
                 const std::vector<CCA_GRect>& columns);

}  // namespace quire
