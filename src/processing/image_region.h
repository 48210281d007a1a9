// One picture to place on a page: a region the segmentation engine found, a table's picture
// or a whole page image, with the bitmap that shows it.
#pragma once

#include <memory>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_geometry.h"

namespace quire {

struct ImageRegion {
    int id = -1;
    CCA_GRect sourceRect;  // where the picture came from, when that is kept
    CCA_GRect box;         // millimetres, relative to the page image's corner
    CCA_Matrix matrix;     // pixels of the picture to millimetres (a and d)
    int kind = 0;          // 3 colour, 6 colour with alpha, 0 other
    std::unique_ptr<CCA_Dib> image;
    const CCA_Dib* borrowed = nullptr;  // a caller's picture the record does not own
    int regionType = -1;                // the engine's QVSDC_REGION_*, -1 for none

    const CCA_Dib* Picture() const { return image ? image.get() : borrowed; }
};

}  // namespace quire
