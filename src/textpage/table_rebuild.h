// The re-forming of the page's areas around its ruled tables, after the main builder: the
// tables' infos are built, each area that lies in a table cell goes into that cell, and the
// page is laid out again as text above the tables, text left of them, the tables cell by
// cell with the text between them, the rest of the text among them, text right of them and
// text below them, each group in reading order.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Replaces the page's area list (every area afresh, kind 3, or 4 for one in a cell),
// regrouped around the table band first when the page's IsMerge is set, and fills the
// page's table infos. The box list is not used.
void RebuildLayoutAroundTables(CPB_TextPage& page, std::vector<CCA_GRect>& boxes);

}  // namespace quire
