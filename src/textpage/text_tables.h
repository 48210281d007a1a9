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
