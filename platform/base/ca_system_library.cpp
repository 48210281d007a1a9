/*
 * Wraps dlopen so that unresolved symbols fail at once and the failure is logged.
 */
#include "platform/base/ca_system_library.h"

#include "platform/base/ca_log.h"

void* CA_OpenSystemLibrary(const char* soname, const char* what) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    // dlerror names the library.
    if (!library) CA_LogError("%s: %s", what, dlerror());
    return library;
}
