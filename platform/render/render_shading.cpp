// Shadings as Cairo sources: axial and radial gradients whose stops come from the segments
// (repeated or reflected by the map unit), and the two Gouraud kinds as mesh patterns.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/render/render_drawer.h"

namespace {

struct Stop {
    double t;
    CA_Rgba c;
};

bool FinitePoint(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

CA_Rgba Mix(const CA_Rgba& a, const CA_Rgba& b, double f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
            a.a + (b.a - a.a) * f};
}

// Positions a segment leaves out are spread evenly between the known ones; the rest are
// clamped to 0..1 and made non-decreasing.
std::vector<double> SegmentPositions(const std::vector<COFD_ShadingSegment>& segments) {
    const size_t n = segments.size();
    std::vector<double> pos(n, -1);
    for (size_t i = 0; i < n; ++i)
        if (segments[i].position && std::isfinite(*segments[i].position))
            pos[i] = std::clamp(static_cast<double>(*segments[i].position), 0.0, 1.0);
    if (pos[0] < 0) pos[0] = 0;
    if (pos[n - 1] < 0) pos[n - 1] = 1;
    for (size_t i = 1; i < n; ++i) {
        if (pos[i] >= 0) continue;
        size_t j = i;
        while (pos[j] < 0)
            ++j;
        for (size_t k = i; k < j; ++k)
            pos[k] = pos[i - 1] + (pos[j] - pos[i - 1]) * static_cast<double>(k - i + 1) /
                                      static_cast<double>(j - i + 1);
        i = j;
    }
    for (size_t i = 1; i < n; ++i)
        pos[i] = std::max(pos[i], pos[i - 1]);
    return pos;
}

// The stops over the whole axis: once for Direct, else one run per map unit, every other
// run backwards for Reflect, the last cut where the axis ends.
bool AxisStops(const std::vector<Stop>& run, const COFD_Shading& s, double axisLength,
               std::vector<Stop>& out) {
    out.clear();
    if (s.mapType == OFD_MAP_DIRECT || !s.mapUnit || !(*s.mapUnit > 0) ||
        !std::isfinite(*s.mapUnit) || !(axisLength > 0) || *s.mapUnit >= axisLength) {
        out = run;
        return true;
    }
    const double unit = *s.mapUnit / axisLength;
    const double runs = std::ceil(1.0 / unit);
    if (runs * static_cast<double>(run.size()) >
        static_cast<double>(CA_GetLimit(CA_Limit::ShadingParts))) {
        CA_LogWarning("render: a shading repeats %.0f times, more than the limit; not drawn", runs);
        return false;
    }
    for (int k = 0; k < static_cast<int>(runs); ++k) {
        const bool backwards = s.mapType == OFD_MAP_REFLECT && k % 2 == 1;
        for (size_t i = 0; i < run.size(); ++i) {
            const Stop& st = backwards ? run[run.size() - 1 - i] : run[i];
            const double t = (k + (backwards ? 1.0 - st.t : st.t)) * unit;
            if (t <= 1.0) {
                out.push_back({t, st.c});
                continue;
            }
            // Cut at the end of the axis, with the colour there.
            if (!out.empty() && out.back().t < 1.0) {
                const Stop& prev = out.back();
                const double f = (1.0 - prev.t) / (t - prev.t);
                out.push_back({1.0, Mix(prev.c, st.c, f)});
            }
            return true;
        }
    }
    return true;
}

// Pattern space to user space for an eccentric radial shading: circles become ellipses whose
// major axis lies at the angle, about the start point.
cairo_matrix_t EllipseMatrix(const COFD_Shading& s) {
    cairo_matrix_t e;
    cairo_matrix_init_identity(&e);
    const double ecc = s.eccentricity;
    if (!(ecc > 0) || !(ecc < 1) || !std::isfinite(s.angle)) return e;
    const double theta = std::fmod(static_cast<double>(s.angle), 360.0) * std::numbers::pi / 180.0;
    cairo_matrix_translate(&e, s.startPoint.x, s.startPoint.y);
    cairo_matrix_rotate(&e, theta);
    cairo_matrix_scale(&e, 1.0, std::sqrt(1.0 - ecc * ecc));
    cairo_matrix_rotate(&e, -theta);
    cairo_matrix_translate(&e, -s.startPoint.x, -s.startPoint.y);
    return e;
}

// Patches of no area would leave a hairline of colour along their edge.
bool HasArea(const COFD_ShadingPoint& a, const COFD_ShadingPoint& b, const COFD_ShadingPoint& c) {
    const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
    return std::fabs(cross) > 1e-9;
}

// Intersects the clip with a figure built by `figure`, keeping the current path.
template <typename Figure>
void ClipKeepingPath(cairo_t* cr, bool evenOdd, Figure figure) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    figure();
    cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, rule);
    if (path && path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// A box in user space that holds the whole clip and the point, grown by one unit.
void ReachOf(cairo_t* cr, double px, double py, double& x0, double& y0, double& x1, double& y1) {
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    x0 = std::min(x0, px) - 1;
    y0 = std::min(y0, py) - 1;
    x1 = std::max(x1, px) + 1;
    y1 = std::max(y1, py) + 1;
}

}  // namespace

bool CA_PageDrawer::SetPattern(cairo_pattern_t* pattern) {
    if (!pattern) return false;
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    return true;
}

bool CA_PageDrawer::SetSource(const COFD_Color* color, double objectAlpha) {
    if (!color) return false;
    if (const COFD_Shading* shading = color->GetShading()) {
        return SetPattern(MakeShading(*shading, objectAlpha));
    }
    if (const COFD_Pattern* pattern = color->GetPattern()) {
        return SetPattern(MakeTiling(*pattern, objectAlpha));
    }
    CA_Rgba rgba;
    if (!ToRgba(color, objectAlpha, rgba)) return false;
    cairo_set_source_rgba(cr_, rgba.r, rgba.g, rgba.b, rgba.a);
    return true;
}

cairo_pattern_t* CA_PageDrawer::MakeShading(const COFD_Shading& s, double alpha) {
    if (s.GetType() == OFD_SHADING_GOURAUD || s.GetType() == OFD_SHADING_LAGOURAUD)
        return MakeMesh(s, alpha);
    if (s.segments.size() < 2 || s.segments.size() > CA_GetLimit(CA_Limit::ShadingParts))
        return nullptr;
    const bool radial = s.GetType() == OFD_SHADING_RADIAL;
    const double x0 = s.startPoint.x, y0 = s.startPoint.y;
    const double x1 = s.endPoint.x, y1 = s.endPoint.y;
    const double r0 = s.startRadius, r1 = s.endRadius;
    if (!FinitePoint(x0, y0) || !FinitePoint(x1, y1) || !std::isfinite(r0) || !std::isfinite(r1) ||
        r0 < 0 || r1 < 0)
        return nullptr;
    const double dx = x1 - x0, dy = y1 - y0;
    const double distance = std::hypot(dx, dy);
    // An axis of no length, or two circles of no size, has nothing to spread colours over.
    if (!radial && distance < 1e-9) return nullptr;
    if (radial && r0 < 1e-9 && r1 < 1e-9) return nullptr;

    std::vector<Stop> run;
    const std::vector<double> pos = SegmentPositions(s.segments);
    for (size_t i = 0; i < s.segments.size(); ++i) {
        Stop st{pos[i], {}};
        if (!s.segments[i].color || !ToRgba(s.segments[i].color.get(), alpha, st.c)) return nullptr;
        run.push_back(st);
    }
    const double axisLength = radial ? std::max(std::fabs(r1 - r0), distance) : distance;
    std::vector<Stop> stops;
    if (!AxisStops(run, s, axisLength, stops)) return nullptr;

    cairo_pattern_t* p = radial ? cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1)
                                : cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const Stop& st : stops)
        cairo_pattern_add_color_stop_rgba(p, st.t, st.c.r, st.c.g, st.c.b, st.c.a);
    const cairo_matrix_t ellipse = radial ? EllipseMatrix(s) : cairo_matrix_t{1, 0, 0, 1, 0, 0};
    cairo_matrix_t toPattern = ellipse;
    cairo_matrix_invert(&toPattern);
    cairo_pattern_set_matrix(p, &toPattern);

    const int extend = s.extend.value_or(0);
    const bool atStart = extend == 1 || extend == 3, atEnd = extend == 2 || extend == 3;
    cairo_pattern_set_extend(p, atStart || atEnd ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    if (atStart == atEnd) return p;
    // One side extends: pad both and cut away the side that does not.
    if (!radial) {
        const double ux = dx / distance, uy = dy / distance;
        // The line the colours stop at, and the way the kept side lies from it.
        const double lx = atStart ? x1 : x0, ly = atStart ? y1 : y0;
        const double way = atStart ? -1 : 1;
        double bx0, by0, bx1, by1;
        ReachOf(cr_, lx, ly, bx0, by0, bx1, by1);
        const double reach = std::hypot(bx1 - bx0, by1 - by0);
        ClipKeepingPath(cr_, false, [&] {
            cairo_move_to(cr_, lx - uy * reach, ly + ux * reach);
            cairo_line_to(cr_, lx + uy * reach, ly - ux * reach);
            cairo_line_to(cr_, lx + uy * reach + way * ux * reach,
                          ly - ux * reach + way * uy * reach);
            cairo_line_to(cr_, lx - uy * reach + way * ux * reach,
                          ly + ux * reach + way * uy * reach);
            cairo_close_path(cr_);
        });
    } else {
        // Extended at the start only: inside the end circle; at the end only: outside the
        // start circle.
        double bx0, by0, bx1, by1;
        ReachOf(cr_, x0, y0, bx0, by0, bx1, by1);
        ClipKeepingPath(cr_, atEnd, [&] {
            if (atEnd) cairo_rectangle(cr_, bx0, by0, bx1 - bx0, by1 - by0);
            cairo_save(cr_);
            cairo_transform(cr_, &ellipse);
            cairo_new_sub_path(cr_);
            if (atStart)
                cairo_arc(cr_, x1, y1, r1, 0, 2 * std::numbers::pi);
            else
                cairo_arc(cr_, x0, y0, r0, 0, 2 * std::numbers::pi);
            cairo_restore(cr_);
        });
    }
    return p;
}

cairo_pattern_t* CA_PageDrawer::MakeMesh(const COFD_Shading& s, double alpha) {
    const std::vector<COFD_ShadingPoint>& pts = s.points;
    const bool lattice = s.GetType() == OFD_SHADING_LAGOURAUD;
    if (pts.size() < 3 || pts.size() > CA_GetLimit(CA_Limit::ShadingParts)) return nullptr;
    std::vector<CA_Rgba> colors(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        if (!FinitePoint(pts[i].x, pts[i].y) || !pts[i].color ||
            !ToRgba(pts[i].color.get(), alpha, colors[i]))
            return nullptr;
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    int patches = 0;
    // A patch of four corners, straight sides and colours blended between them; a triangle
    // is one whose fourth corner sits on its first.
    auto patch = [&](const std::array<size_t, 4>& at) {
        if (!HasArea(pts[at[0]], pts[at[1]], pts[at[2]]) &&
            !HasArea(pts[at[0]], pts[at[2]], pts[at[3]]))
            return;
        cairo_mesh_pattern_begin_patch(mesh);
        for (int n = 0; n < 4; ++n) {
            const COFD_ShadingPoint& p = pts[at[n]];
            if (n == 0)
                cairo_mesh_pattern_move_to(mesh, p.x, p.y);
            else
                cairo_mesh_pattern_line_to(mesh, p.x, p.y);
            const CA_Rgba& c = colors[at[n]];
            cairo_mesh_pattern_set_corner_color_rgba(mesh, n, c.r, c.g, c.b, c.a);
        }
        cairo_mesh_pattern_end_patch(mesh);
        ++patches;
    };
    if (lattice) {
        const size_t perRow = s.verticesPerRow >= 2 ? static_cast<size_t>(s.verticesPerRow) : 0;
        const size_t rows = perRow ? pts.size() / perRow : 0;
        for (size_t r = 0; r + 1 < rows; ++r)
            for (size_t c = 0; c + 1 < perRow; ++c) {
                const size_t a = r * perRow + c;
                patch({a, a + 1, a + perRow + 1, a + perRow});
            }
    } else {
        // Flag 0 starts a triangle of three new points; 1 joins the last two points of the
        // previous triangle, 2 its first and last. A flag that has no triangle to join, or
        // any other flag, starts afresh.
        size_t va = 0, vb = 0, vc = 0;
        bool have = false;
        for (size_t i = 0; i < pts.size();) {
            const int flag = pts[i].edgeFlag.value_or(0);
            if (have && flag == 1) {
                va = vb;
                vb = vc;
                vc = i++;
            } else if (have && flag == 2) {
                vb = vc;
                vc = i++;
            } else {
                if (i + 2 >= pts.size()) break;
                va = i;
                vb = i + 1;
                vc = i + 2;
                i += 3;
            }
            have = true;
            patch({va, vb, vc, va});
        }
    }
    if (patches == 0 || cairo_pattern_status(mesh) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(mesh);
        return nullptr;
    }
    // Outside the triangles an extended shading shows its back colour.
    CA_Rgba back;
    if (s.extend.value_or(0) == 0 || !s.backColor || !ToRgba(s.backColor.get(), alpha, back))
        return mesh;
    // A popped group, set under the matrix it was made in, lands where it was drawn.
    cairo_push_group(cr_);
    cairo_set_source_rgba(cr_, back.r, back.g, back.b, back.a);
    cairo_paint(cr_);
    cairo_set_source(cr_, mesh);
    cairo_paint(cr_);
    cairo_pattern_destroy(mesh);
    return cairo_pop_group(cr_);
}
