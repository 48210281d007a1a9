// Hands a path's figures to Cairo in the context's current space.
#pragma once

#include <cairo.h>

#include "platform/base/ca_path.h"

// Adds to the current path without clearing it. Cairo transforms points as they arrive, so the
// matrix must be set beforehand.
inline void CA_CairoAppendPath(cairo_t* cr, const CCA_Path& path) {
    const std::vector<CA_PathPoint>& pts = path.Points();
    for (size_t i = 0; i < pts.size(); ++i) {
        const CA_PathPoint& p = pts[i];
        if (p.IsMoveTo()) {
            cairo_move_to(cr, p.x, p.y);
        } else if (p.IsLineTo()) {
            cairo_line_to(cr, p.x, p.y);
        } else if (p.IsBezierTo() && i + 2 < pts.size()) {
            cairo_curve_to(cr, p.x, p.y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
            // Moves to the curve's end point, whose flag the close test below reads: a curve at 4
            // uses 4, 5 and 6.
            i += 2;
        } else {
            continue;
        }
        if (pts[i].ClosesFigure()) cairo_close_path(cr);
    }
}
