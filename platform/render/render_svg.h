// Drawing one SVG file through librsvg, for SVG objects and the image fuzz target.
#pragma once

#include <string>
#include <string_view>

typedef struct _cairo cairo_t;

// Draws the SVG fitted into the viewport (0, 0, width, height) of the context's current
// space, clipped to it. The SVG gets no base file, so a reference to another file or a URL
// resolves to nothing. False with the reason in why for a file over the SvgBytes limit, one
// that is not SVG or one librsvg refuses; nothing is drawn then and the context is as it was.
bool CA_DrawSvg(cairo_t* cr, std::string_view bytes, double width, double height, std::string& why);
