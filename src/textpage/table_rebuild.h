// The re-forming of the page's areas around its ruled tables, after the main builder. The
// areas are put into reading order; the tables' own infos and cell areas come with the
// table passes, so until then every area is text outside the tables.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Replaces the page's area list: each area as a body area (kind 3), regrouped around the
// table band when the page's IsMerge is set, in reading order, with fresh paragraphs.
void RebuildLayoutAroundTables(CPB_TextPage& page, std::vector<CCA_GRect>& boxes);

}  // namespace quire
