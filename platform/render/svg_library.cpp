#include "platform/render/svg_library.h"

#include <mutex>

#include "platform/base/ca_log.h"
#include "platform/base/ca_system_library.h"

const CA_SvgLibrary* CA_LoadSvgLibrary() {
    static CA_SvgLibrary library;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr const char* kLibrary = "librsvg-2.so.2";
        // Kept for the life of the process: handles and their types belong to it.
        void* handle = CA_OpenSystemLibrary(kLibrary, "SVG objects cannot be drawn");
        if (!handle) return;
        // glib's and gobject's calls are found among librsvg's own dependencies.
        loaded = CA_FindCall(handle, "rsvg_handle_new_from_data", library.newFromData) &&
                 CA_FindCall(handle, "rsvg_handle_render_document", library.renderDocument) &&
                 CA_FindCall(handle, "g_error_free", library.errorFree) &&
                 CA_FindCall(handle, "g_object_unref", library.objectUnref);
        if (!loaded) CA_LogError("SVG objects cannot be drawn: %s lacks a call", kLibrary);
    });
    return loaded ? &library : nullptr;
}
