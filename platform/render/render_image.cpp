// Image objects: the decoded resource drawn into the unit square of content space.
#include <cairo.h>

#include "platform/ofd/content/ofd_image_object.h"
#include "platform/render/render_drawer.h"

void CA_PageDrawer::DrawImage(const COFD_ImageObject& image, const CCA_Matrix& m) {
    if (!resources_ || image.GetResourceID() == 0) return;
    if (image.GetImageMask()) Note("image masks");
    if (image.GetBorder()) Note("image borders");
    cairo_surface_t* surface = resources_->Image(image.GetResourceID());
    if (!surface) return;
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0 || !SetMatrix(m)) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, 1, 1);
    cairo_clip(cr_);
    cairo_scale(cr_, 1.0 / w, 1.0 / h);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    // Edges pad rather than fade into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(
        pattern, switches_ & CA_RENDER_NEAREST_IMAGES ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    const double alpha = image.GetAlpha() / 255.0;
    if (alpha >= 1.0)
        cairo_paint(cr_);
    else
        cairo_paint_with_alpha(cr_, alpha);
    cairo_surface_destroy(surface);
}
