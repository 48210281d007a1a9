#include "platform/render/svg_library.h"

#include "platform/base/ca_system_library.h"

namespace {

// glib's and gobject's calls are found among librsvg's own dependencies.
bool Bind(void* handle, CA_SvgLibrary& l) {
    return CA_FindCall(handle, "rsvg_handle_new_from_data", l.newFromData) &&
           CA_FindCall(handle, "rsvg_handle_render_document", l.renderDocument) &&
           CA_FindCall(handle, "g_error_free", l.errorFree) &&
           CA_FindCall(handle, "g_object_unref", l.objectUnref);
}

}  // namespace

// Kept for the life of the process: handles and their types belong to it.
const CA_SvgLibrary* CA_LoadSvgLibrary() {
    return CA_LoadSystemLibrary<CA_SvgLibrary, Bind>("librsvg-2.so.2",
                                                     "SVG objects cannot be drawn");
}
