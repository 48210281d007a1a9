// Reading order of the lines inside an area and of the areas of a page.
#pragma once

#include <vector>

#include "src/textpage/tp_area.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Horizontal text: rows top to bottom, each left to right. Vertical text (the first line is
// not horizontal): columns left to right, or right to left when asked, each top to bottom.
// The area box becomes the union of the line boxes; an area without lines is left alone.
void OrderLinesInArea(CPB_TextArea& area, bool rightToLeft);
void OrderVerticalLinesInArea(CPB_TextArea& area, bool rightToLeft);

// Reorders the areas for reading: a two-column region is read column by column (its areas
// get kind 5); everything else is cut into bands and the bands into columns. The page gives
// its cell boxes and its right-to-left flag.
void OrderAreasForReading(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas);
void OrderAreasForReading(const CPB_TextPage& page, TPAreaList& areas);
void CutAreasIntoBands(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas);
void CutBandIntoColumns(const CPB_TextPage& page, std::vector<CPB_TextArea*>& areas);

}  // namespace quire
