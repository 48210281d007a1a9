// Path objects: fill by the object's rule, then stroke.
#include <cairo.h>

#include "platform/ofd/content/ofd_path_object.h"
#include "platform/render/render_drawer.h"

// The matrix goes in before the path because Cairo transforms points as they are added. An empty
// path or an unusable matrix draws nothing.
void CA_PageDrawer::DrawPath(const COFD_PathObject& path, const CCA_Matrix& m) {
    if (path.GetPath().IsEmpty() || !SetMatrix(m)) return;
    cairo_new_path(cr_);
    if (!AppendPath(path.GetPath())) {
        // Points added before the bad one are dropped, or the next drawing would begin with them.
        cairo_new_path(cr_);
        return;
    }
    cairo_set_antialias(cr_, switches_ & CA_RENDER_NO_PATH_SMOOTHING ? CAIRO_ANTIALIAS_NONE
                                                                     : CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_fill_rule(cr_, path.GetFillMode() == CA_FILL_EVENODD ? CAIRO_FILL_RULE_EVEN_ODD
                                                                   : CAIRO_FILL_RULE_WINDING);
    PaintCurrentPath(path, path.IsFill(), path.IsStroke(), m);
    cairo_new_path(cr_);
}
