// Fitting a path object's Boundary to a new path: the path's box grown by what its stroke
// covers (half the line width on every side, square caps by half the diagonal, and miter
// corners up to the miter limit).
#pragma once

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_line_style.h"
#include "platform/base/ca_path.h"

namespace quire {

struct FittedPath {
    CCA_GRect boundary;  // in the space of the old Boundary's corner's parent (page space)
    CCA_Path path;       // relative to the new Boundary's corner
};

// path is relative to origin, the current Boundary's corner. Miter corner candidates that
// are not finite (zero-length or parallel segments) are dropped.
FittedPath FitPathToBoundary(const CCA_Path& path, const CCA_GPoint& origin, float lineWidth,
                             CA_LineCap cap, CA_LineJoin join, float miterLimit);

}  // namespace quire
