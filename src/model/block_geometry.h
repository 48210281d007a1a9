// Scaling and turning the content of an appearance block (an annotation's or a field's),
// whose objects are placed relative to the corner of their owner's Boundary.
#pragma once

#include "platform/api/g_values.h"
#include "platform/base/ca_geometry.h"

class COFD_PageBlock;

namespace quire {

// Applies the linear part of m to every object of the block about the point `where` of the
// content's box (G_OperateLocation_Center: its centre), then moves the content so that it
// starts at its owner's corner again. Returns the owner's new Boundary: the content's new box
// placed at boundary's corner. An empty block leaves the boundary as it is.
CCA_GRect TransformBlockContent(COFD_PageBlock* block, const CCA_GRect& boundary,
                                const CCA_Matrix& m, G_OperateLocationType where);

}  // namespace quire
