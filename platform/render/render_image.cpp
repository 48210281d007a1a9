// Image objects: the decoded resource (or its substitution when it cannot be decoded) drawn
// into the unit square of content space, through its mask image's luminance when it has one,
// inside its border.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ofd/content/ofd_image_object.h"
#include "platform/render/render_drawer.h"

namespace {

// Coverage from a mask image: white shows the image, black hides it.
cairo_surface_t* LuminanceMask(cairo_surface_t* image) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_surface_flush(image);
    cairo_surface_flush(mask);
    const uint8_t* src = cairo_image_surface_get_data(image);
    uint8_t* dst = cairo_image_surface_get_data(mask);
    const int srcStride = cairo_image_surface_get_stride(image);
    const int dstStride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y) {
        // Premultiplied BGRA: the weighted sum is already scaled by the pixel's alpha (and a
        // scan's opaque RGB24 has none to scale by).
        const uint8_t* s = src + static_cast<ptrdiff_t>(y) * srcStride;
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * dstStride;
        for (int x = 0; x < w; ++x, s += 4)
            d[x] = static_cast<uint8_t>((s[2] * 77u + s[1] * 150u + s[0] * 29u + 128u) >> 8);
    }
    cairo_surface_mark_dirty(mask);
    return mask;
}

void RoundedRect(cairo_t* cr, double w, double h, double rx, double ry) {
    rx = std::clamp(std::isfinite(rx) ? rx : 0.0, 0.0, w / 2);
    ry = std::clamp(std::isfinite(ry) ? ry : 0.0, 0.0, h / 2);
    cairo_new_path(cr);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, 0, 0, w, h);
        return;
    }
    // Quarter ellipses: arcs of a unit circle scaled to the radii.
    const double pi = 3.14159265358979323846;
    const double corners[4][3] = {
        {w - rx, ry, -pi / 2}, {w - rx, h - ry, 0}, {rx, h - ry, pi / 2}, {rx, ry, pi}};
    for (const auto& c : corners) {
        cairo_save(cr);
        cairo_translate(cr, c[0], c[1]);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, c[2], c[2] + pi / 2);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

// Device pixels along one side of the unit square the image fills; 0 (decode whole) when the
// matrix is unusable.
int32_t CoverSide(float dx, float dy) {
    const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    if (!std::isfinite(length) || length <= 0 || length > 1.0e9) return 0;
    // A decoding up to one pixel short of the drawn size still covers it: that stretch is
    // below what filtering shows, and a 300 DPI scan of a page drawn at 150 DPI falls a
    // pixel short, since the page's size in pixels is rounded up.
    return std::max<int32_t>(1, static_cast<int32_t>(std::ceil(length)) - 1);
}

}  // namespace

cairo_surface_t* CA_RenderResources::ImageMask(uint32_t id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = imageMasks_.find(id);
    if (it != imageMasks_.end()) return it->second ? cairo_surface_reference(it->second) : nullptr;
    cairo_surface_t* image = Image(id);
    cairo_surface_t* mask = image ? LuminanceMask(image) : nullptr;
    if (image) cairo_surface_destroy(image);
    return Keep(imageMasks_, id, mask);
}

void CA_PageDrawer::DrawImage(const COFD_ImageObject& image, const CCA_Matrix& m) {
    if (!resources_ || image.GetResourceID() == 0) return;
    const COFD_ImageBorder* border = image.GetBorder();
    // The border lies on the boundary, in the boundary's own space.
    const CCA_Matrix boundary = image.GetCTM().Inverted() * m;
    const double bw = image.GetBoundary().Width(), bh = image.GetBoundary().Height();
    const bool framed = border && bw > 0 && bh > 0 && SetMatrix(boundary);
    cairo_save(cr_);
    if (framed) {
        // The image keeps inside its border's rounded corners.
        RoundedRect(cr_, bw, bh, border->horizontalCornerRadius, border->verticalCornerRadius);
        cairo_identity_matrix(cr_);
        cairo_clip(cr_);
    }
    const int32_t coverW = CoverSide(m.a, m.b), coverH = CoverSide(m.c, m.d);
    cairo_surface_t* surface = resources_->Image(image.GetResourceID(), coverW, coverH);
    // The substitution stands in for an image that cannot be read or decoded.
    if (!surface && image.GetSubstitution() != 0 &&
        image.GetSubstitution() != image.GetResourceID())
        surface = resources_->Image(image.GetSubstitution(), coverW, coverH);
    const int w = surface ? cairo_image_surface_get_width(surface) : 0;
    const int h = surface ? cairo_image_surface_get_height(surface) : 0;
    if (w > 0 && h > 0 && SetMatrix(m)) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, 0, 0, 1, 1);
        cairo_clip(cr_);
        cairo_scale(cr_, 1.0 / w, 1.0 / h);
        cairo_set_source_surface(cr_, surface, 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr_);
        // Edges pad rather than fade into transparency.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        const cairo_filter_t filter =
            switches_ & CA_RENDER_NEAREST_IMAGES ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD;
        cairo_pattern_set_filter(pattern, filter);
        const double alpha = image.GetAlpha() / 255.0;
        cairo_surface_t* mask =
            image.GetImageMask() ? resources_->ImageMask(image.GetImageMask()) : nullptr;
        if (mask) {
            // The mask is stretched over the same unit square, whatever its size.
            const int mw = cairo_image_surface_get_width(mask);
            const int mh = cairo_image_surface_get_height(mask);
            cairo_push_group(cr_);
            cairo_paint_with_alpha(cr_, alpha);
            cairo_pop_group_to_source(cr_);
            cairo_scale(cr_, static_cast<double>(w) / mw, static_cast<double>(h) / mh);
            cairo_pattern_t* coverage = cairo_pattern_create_for_surface(mask);
            cairo_pattern_set_extend(coverage, CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(coverage, filter);
            cairo_mask(cr_, coverage);
            cairo_pattern_destroy(coverage);
        } else if (alpha >= 1.0) {
            cairo_paint(cr_);
        } else {
            cairo_paint_with_alpha(cr_, alpha);
        }
        if (mask) cairo_surface_destroy(mask);
    }
    if (surface) cairo_surface_destroy(surface);
    cairo_restore(cr_);
    if (framed && SetMatrix(boundary)) {
        RoundedRect(cr_, bw, bh, border->horizontalCornerRadius, border->verticalCornerRadius);
        cairo_save(cr_);
        const bool colored =
            border->borderColor
                ? SetSource(border->borderColor.get(), image.GetAlpha() / 255.0)
                : (cairo_set_source_rgba(cr_, 0, 0, 0, image.GetAlpha() / 255.0), true);
        if (colored) {
            CA_StrokeStyle style;
            style.width = border->GetLineWidth();
            style.dashOffset = border->dashOffset;
            style.dashes = border->dashPattern;
            ApplyStroke(style, boundary);
            cairo_stroke_preserve(cr_);
        }
        cairo_restore(cr_);
        cairo_new_path(cr_);
    }
}
