// SVG objects: the SVG file of the object's resource drawn by librsvg into the object's
// boundary. The handle gets no base file, so that a reference to another file or a URL in
// the SVG resolves to nothing (librsvg loads only data: URLs without one); files over the
// SvgBytes limit and files librsvg refuses are skipped with a log line.
#include <cairo.h>

#include <string>
#include <string_view>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/render/render_drawer.h"
#include "platform/render/render_svg.h"
#include "platform/render/svg_library.h"

namespace {

// Markup whose first element is an SVG one (any prefix), after a BOM, the XML declaration,
// comments or a doctype.
bool LooksLikeSvg(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '<') return false;
    for (size_t at = text.find('<', first); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        const char next = at + 1 < text.size() ? text[at + 1] : 0;
        if (next == '?' || next == '!') continue;
        const size_t end = text.find_first_of(" \t\r\n/>", at + 1);
        const std::string_view name = text.substr(
            at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
        const size_t colon = name.find(':');
        return (colon == std::string_view::npos ? name : name.substr(colon + 1)) == "svg";
    }
    return false;
}

}  // namespace

bool CA_DrawSvg(cairo_t* cr, std::string_view bytes, double width, double height,
                std::string& why) {
    if (bytes.size() > CA_GetLimit(CA_Limit::SvgBytes)) {
        why = std::to_string(bytes.size()) + " bytes of SVG, more than the limit";
        return false;
    }
    if (!LooksLikeSvg(bytes)) {
        why = "not SVG";
        return false;
    }
    const CA_SvgLibrary* svg = CA_LoadSvgLibrary();
    if (!svg) {
        why = "librsvg cannot be loaded";
        return false;
    }
    GError* error = nullptr;
    RsvgHandle* handle =
        svg->newFromData(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error);
    if (!handle) {
        why = error ? error->message : "unreadable SVG";
        if (error) svg->errorFree(error);
        return false;
    }
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    // Drawn into a group of the viewport's size, so that a failure half-way shows nothing and
    // leaves the caller's context as it was.
    cairo_push_group(cr);
    const RsvgRectangle viewport = {0, 0, width, height};
    const bool drawn = svg->renderDocument(handle, cr, &viewport, &error);
    cairo_pop_group_to_source(cr);
    if (drawn)
        cairo_paint(cr);
    else
        why = error ? error->message : "cannot be drawn";
    if (error) svg->errorFree(error);
    cairo_restore(cr);
    svg->objectUnref(handle);
    return drawn;
}

void CA_PageDrawer::DrawSvg(const COFD_SvgObject& svg, const CCA_Matrix& m) {
    const uint32_t id = svg.GetResourceID();
    const CCA_GRect& box = svg.GetBoundary();
    const double bw = box.Width(), bh = box.Height();
    if (!resources_ || id == 0 || !(bw > 0 && bh > 0)) return;
    std::string bytes;
    if (!resources_->MediaFile(id, bytes)) {
        CA_LogWarning("render: SVG object %u: resource %u cannot be read, skipped", svg.GetID(),
                      id);
        return;
    }
    // The boundary's own space: the CTM of an SVG object places nothing the viewport does not.
    const CCA_Matrix boundary = svg.GetCTM().Inverted() * m;
    cairo_save(cr_);
    std::string why;
    if (SetMatrix(boundary)) {
        const double alpha = svg.GetAlpha() / 255.0;
        if (alpha < 1.0) cairo_push_group(cr_);
        if (!CA_DrawSvg(cr_, bytes, bw, bh, why))
            CA_LogWarning("render: SVG object %u: %s, skipped", svg.GetID(), why.c_str());
        if (alpha < 1.0) {
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, alpha);
        }
    }
    cairo_restore(cr_);
}
