// Tiling patterns as Cairo sources: the cell drawn once into a tile of one step (two where
// rows or columns reflect), repeated in the pattern's space.
#include <cairo.h>

#include <cmath>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/render/render_drawer.h"

namespace {

// A tile edge: whole pixels, so that repeats do not drift.
bool TileEdge(double step, double scale, int copies, int& pixels) {
    const double v = std::ceil(step * scale * copies);
    if (!std::isfinite(v) || v > 1 << 20) return false;
    pixels = std::max(1, static_cast<int>(v));
    return true;
}

}  // namespace

cairo_pattern_t* CA_PageDrawer::MakeTiling(const COFD_Pattern& pattern, double alpha) {
    const COFD_PageBlock* cell = pattern.GetCellContent();
    const double w = pattern.GetWidth(), h = pattern.GetHeight();
    const double stepX = pattern.GetXStep(), stepY = pattern.GetYStep();
    if (!cell || !(w > 0) || !(h > 0) || !(stepX > 0) || !(stepY > 0) || !std::isfinite(w) ||
        !std::isfinite(h) || !std::isfinite(stepX) || !std::isfinite(stepY))
        return nullptr;
    // Pattern space to device: through the object's space, or the page's.
    cairo_matrix_t user;
    cairo_get_matrix(cr_, &user);
    const CCA_Matrix object(static_cast<float>(user.xx), static_cast<float>(user.yx),
                            static_cast<float>(user.xy), static_cast<float>(user.yy),
                            static_cast<float>(user.x0), static_cast<float>(user.y0));
    const CCA_Matrix& base =
        pattern.GetRelativeType() == OFD_PATTERN_RELATIVE_PAGE && page_ ? *page_ : object;
    const CCA_Matrix toDevice = pattern.GetCTM() * base;
    const double sx = std::hypot(toDevice.a, toDevice.b), sy = std::hypot(toDevice.c, toDevice.d);
    const OFD_ReflectMethod reflect = pattern.GetReflectMethod();
    const bool mirrorX = reflect == OFD_REFLECT_ROW || reflect == OFD_REFLECT_ROWANDCOLUMN;
    const bool mirrorY = reflect == OFD_REFLECT_COLUMN || reflect == OFD_REFLECT_ROWANDCOLUMN;
    const int across = mirrorX ? 2 : 1, down = mirrorY ? 2 : 1;
    int tileW = 0, tileH = 0;
    if (!TileEdge(stepX, sx, across, tileW) || !TileEdge(stepY, sy, down, tileH) ||
        static_cast<uint64_t>(tileW) * static_cast<uint64_t>(tileH) >
            CA_GetLimit(CA_Limit::BitmapPixels)) {
        CA_LogWarning("render: a pattern cell is too large to draw");
        return nullptr;
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tileW, tileH);
    cairo_t* tcr = cairo_create(tile);
    // Pattern space to tile pixels, one step fitting whole pixels.
    const double kx = tileW / (stepX * across), ky = tileH / (stepY * down);
    CA_PageDrawer cellDrawer(tcr, document_, notes_, switches_);
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
            // A mirrored copy flips within its own step.
            const bool flipX = i == 1, flipY = j == 1;
            const CCA_Matrix place(static_cast<float>(flipX ? -kx : kx), 0, 0,
                                   static_cast<float>(flipY ? -ky : ky),
                                   static_cast<float>((flipX ? i + 1 : i) * stepX * kx),
                                   static_cast<float>((flipY ? j + 1 : j) * stepY * ky));
            cairo_save(tcr);
            cairo_identity_matrix(tcr);
            cairo_matrix_t pm;
            cairo_matrix_init(&pm, place.a, place.b, place.c, place.d, place.e, place.f);
            cairo_set_matrix(tcr, &pm);
            cairo_rectangle(tcr, 0, 0, w, h);
            cairo_identity_matrix(tcr);
            cairo_clip(tcr);
            cellDrawer.DrawBlock(cell, place);
            cairo_restore(tcr);
        }
    if (alpha < 1.0) {
        cairo_set_operator(tcr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_rgba(tcr, 0, 0, 0, alpha);
        cairo_paint(tcr);
    }
    cairo_destroy(tcr);
    cairo_pattern_t* source = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(source, CAIRO_FILTER_GOOD);
    // The source is locked to the space it is set in: pattern space, then tile pixels.
    cairo_matrix_t toTile;
    cairo_matrix_init(&toTile, toDevice.a, toDevice.b, toDevice.c, toDevice.d, toDevice.e,
                      toDevice.f);
    if (cairo_matrix_invert(&toTile) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(source);
        return nullptr;
    }
    // user -> device (user), device -> pattern space (toTile), pattern space -> tile pixels.
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &user, &toTile);
    cairo_matrix_t scale;
    cairo_matrix_init_scale(&scale, kx, ky);
    cairo_matrix_multiply(&m, &m, &scale);
    cairo_pattern_set_matrix(source, &m);
    return source;
}
