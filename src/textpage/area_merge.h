// Merges of areas: around the ruled-table band, of one-character areas, and into one.
#pragma once

#include <memory>

#include "src/textpage/tp_area.h"
#include "src/textpage/tp_page.h"

namespace quire {

// One new area (kind 3) holding copies of the lines of every area, in order; null when
// there is no line. The areas are destroyed and the list left empty.
std::unique_ptr<CPB_TextArea> MergeAreasIntoOne(TPAreaList& areas);

// With ruled tables on the page: the areas in the tables' band stay as they are, the areas
// above it become one area and those below another. Without tables all become one area.
void RegroupAreasAroundTables(const CPB_TextPage& page, TPAreaList& areas);

// Joins each pair of neighbouring areas that hold one line of one character each, in the
// same direction, side by side at most four of their widths apart. Empty areas are dropped,
// except the last one. Areas that a table cell holds stay as they are, so that the page's
// table infos keep pointing at them and two cells' texts never share an area.
void MergeSingleLineAreas(CPB_TextPage& page);

}  // namespace quire
