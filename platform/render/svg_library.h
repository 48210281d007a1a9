// librsvg, loaded the first time an SVG object is drawn: it brings glib, gio, pango,
// harfbuzz, ICU and libxml2 with it, which would cost every process that maps them at start,
// SVG or not. The library is linked against none of them.
#pragma once

#include <librsvg/rsvg.h>

struct CA_SvgLibrary {
    decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
};

// The loaded library, or null when it cannot be loaded (logged once; SVG objects are then
// not drawn). Thread-safe.
const CA_SvgLibrary* CA_LoadSvgLibrary();
