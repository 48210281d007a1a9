#include "platform/render/svg_library.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/base/ca_log.h"

namespace {

constexpr const char* kLibrary = "librsvg-2.so.2";

template <typename Function>
bool Find(void* handle, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr;
}

}  // namespace

const CA_SvgLibrary* CA_LoadSvgLibrary() {
    static CA_SvgLibrary library;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept for the life of the process: handles and their types belong to it.
        void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            CA_LogError("SVG objects cannot be drawn: %s", dlerror());
            return;
        }
        // glib's and gobject's calls are found among librsvg's own dependencies.
        loaded = Find(handle, "rsvg_handle_new_from_data", library.newFromData) &&
                 Find(handle, "rsvg_handle_render_document", library.renderDocument) &&
                 Find(handle, "g_error_free", library.errorFree) &&
                 Find(handle, "g_object_unref", library.objectUnref);
        if (!loaded) CA_LogError("SVG objects cannot be drawn: %s lacks a call", kLibrary);
    });
    return loaded ? &library : nullptr;
}
