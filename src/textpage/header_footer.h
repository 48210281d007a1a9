// Running heads, running feet and page numbers; overprinted duplicate characters.
#pragma once

#include "src/textpage/tp_area.h"
#include "src/textpage/tp_page.h"

namespace quire {

// Stamps every line of the areas with its line kind and rebuilds the list: the body lines
// of each area (areas left without body lines are dropped), then one area of footer and
// page-number lines, then one area of header lines. Only the page height is read.
void SplitHeaderFooter(const CPB_TextPage& page, TPAreaList& areas);

// For each line of the page not yet filtered: keeps all characters as the unfiltered ones
// and drops each character that a later copy of it overprints. Text and box stay.
void RemoveDuplicateChars(CPB_TextPage& page);

}  // namespace quire
