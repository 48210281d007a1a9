// Blend modes: what is drawn under one goes into a group of its own, composited as one
// (group transparency), then painted onto the backdrop with the mode's operator.
#include <cairo.h>

#include "platform/render/render_drawer.h"

namespace {

bool OperatorOf(CA_BlendMode mode, cairo_operator_t& op) {
    static const cairo_operator_t kOperators[] = {
        CAIRO_OPERATOR_MULTIPLY,       CAIRO_OPERATOR_SCREEN,     CAIRO_OPERATOR_OVERLAY,
        CAIRO_OPERATOR_DARKEN,         CAIRO_OPERATOR_LIGHTEN,    CAIRO_OPERATOR_COLOR_DODGE,
        CAIRO_OPERATOR_COLOR_BURN,     CAIRO_OPERATOR_HARD_LIGHT, CAIRO_OPERATOR_SOFT_LIGHT,
        CAIRO_OPERATOR_DIFFERENCE,     CAIRO_OPERATOR_EXCLUSION,  CAIRO_OPERATOR_HSL_HUE,
        CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR,  CAIRO_OPERATOR_HSL_LUMINOSITY,
    };
    if (mode < CA_BLEND_MULTIPLY || mode > CA_BLEND_LUMINOSITY) return false;
    op = kOperators[mode - CA_BLEND_MULTIPLY];
    return true;
}

}  // namespace

bool CA_PageDrawer::BeginBlend(CA_BlendMode mode) {
    if (mode == CA_BLEND_NORMAL) return false;
    cairo_operator_t op;
    if (!OperatorOf(mode, op)) {
        Note("blend modes of unknown codes");
        return false;
    }
    cairo_push_group(cr_);
    return true;
}

void CA_PageDrawer::EndBlend(CA_BlendMode mode) {
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    OperatorOf(mode, op);
    cairo_pop_group_to_source(cr_);
    cairo_save(cr_);
    cairo_set_operator(cr_, op);
    cairo_paint(cr_);
    cairo_restore(cr_);
}
