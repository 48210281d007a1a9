// A system library opened the first time it is needed, so that a process that never needs it
// does not pay at start for mapping it and everything it brings. It is found by its name on
// the system's own library path, as the linker would have found it, and kept for the life of
// the process.
#pragma once

#include <dlfcn.h>

// The library's handle, or null when it cannot be opened (logged after `what`, which says what
// then cannot be done).
void* CA_OpenSystemLibrary(const char* soname, const char* what);

// Points out at the library's call of that name; false when it has none.
template <typename Function>
bool CA_FindCall(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}
