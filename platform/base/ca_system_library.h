// A system library opened the first time it is needed, so that a process that never needs it
// does not pay at start for mapping it and everything it brings. It is found by its name on
// the system's own library path, as the linker would have found it, and kept for the life of
// the process.
//
//   bool Bind(void* handle, CA_XLibrary& l) { return CA_FindCall(handle, "x_open", l.open); }
//   const CA_XLibrary* x = CA_LoadSystemLibrary<CA_XLibrary, Bind>("libx.so.1", "X cannot ...");
#pragma once

#include <dlfcn.h>

#include <mutex>

#include "platform/base/ca_log.h"

// The library's handle, or null when it cannot be opened (logged after `what`, which says what
// then cannot be done).
void* CA_OpenSystemLibrary(const char* soname, const char* what);

// Points out at the library's call of that name; false when it has none.
template <typename Function>
bool CA_FindCall(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}

// The library's calls, which Bind finds, loaded on the first call; null when the library cannot
// be opened or lacks one of them (logged once). Thread-safe.
template <typename Library, bool (*Bind)(void*, Library&)>
const Library* CA_LoadSystemLibrary(const char* soname, const char* what) {
    static Library library;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [&] {
        void* handle = CA_OpenSystemLibrary(soname, what);
        if (!handle) return;
        loaded = Bind(handle, library);
        if (!loaded) CA_LogError("%s: %s lacks a call", what, soname);
    });
    return loaded ? &library : nullptr;
}
