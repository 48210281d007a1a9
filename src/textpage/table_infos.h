// Table infos from the ruled tables of a page: rows and cells (a cell split by inner rules
// holding a nested table), the text areas that lie in each cell, and those areas in reading
// order.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_page.h"
#include "src/textpage/tp_table_info.h"

namespace quire {

// Where an area lies against the page's tables.
enum TPTablePosition : int32_t {
    TP_ABOVE_TABLES = 0,
    TP_BELOW_TABLES = 1,
    TP_LEFT_OF_TABLES = 2,
    TP_RIGHT_OF_TABLES = 3,
    TP_IN_TABLE_CELL = 4,
    TP_AMONG_TABLES = 5,
};

// Appends one table info per ruling table of the page's block, in block order; cells under
// 0.5 mm in either direction are left out. A table whose box contains another table's box
// (edges included) gets its containment flag and receives no areas.
void BuildTableInfos(CPB_TextPage& page);
// Adds the rows the boxes form to the table, topmost first. Nesting deeper than a document
// draws makes the innermost split cells plain cells.
void BuildTableRows(std::vector<CCA_GRect> boxes, CPB_TableInfo& table, int depth = 0);
// Sorts the boxes by top and moves those of the topmost row (boxes whose tops lie more than
// 0.5 above the row's growing bottom) into row; the rest stay, sorted.
void TakeTableRow(std::vector<CCA_GRect>& boxes, std::vector<CCA_GRect>& row);

// Where the area lies; for an area that a cell of a table without the containment flag
// takes, the area is added to that cell, gets kind 4, and the result is TP_IN_TABLE_CELL.
int32_t LocateAreaAmongTables(const CPB_TextPage& page, CPB_TextArea& area);
// Adds the area to the first cell of the table (or of a nested table) that takes it: the
// area lies in the cell, or sticks out of it by less than half its own size on every side.
bool AssignAreaToTableCell(const CPB_TextPage& page, CPB_TableInfo& table, CPB_TextArea& area);
// Appends the areas of the table's cells, row by row and cell by cell, each cell's areas in
// reading order and with fresh paragraphs.
void BuildCellAreas(const CPB_TextPage& page, const CPB_TableInfo& table,
                    std::vector<CPB_TextArea*>& out);

// Every area that a cell of the page's table infos holds.
void CollectCellAreas(const CPB_TextPage& page, std::unordered_set<const CPB_TextArea*>& out);

}  // namespace quire
