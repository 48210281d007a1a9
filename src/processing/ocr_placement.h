// The writers of recognised text that quire::OFDPage's placement operations share.
#pragma once

#include "platform/api/ig_types.h"
#include "platform/base/ca_geometry.h"

namespace quire {

// One text object per line of a result whose lines are all turned (90, 180 or 270 degrees)
// in a new "OCR" layer bounded by imageRect; toPage maps the result's pixels to millimetres
// (a, d, e, f). Lines without characters or at another angle are left out (logged). False
// when the page takes no layer.
bool WriteTurnedLines(IG_Page* page, IG_OCRResult* result, const CCA_GRect& imageRect,
                      const CCA_Matrix& toPage, bool visible);

}  // namespace quire
