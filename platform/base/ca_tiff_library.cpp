#include "platform/base/ca_tiff_library.h"

#include <mutex>

#include "platform/base/ca_log.h"
#include "platform/base/ca_system_library.h"

const CA_TiffLibrary* CA_LoadTiffLibrary() {
    static CA_TiffLibrary library;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr const char* kName = "libtiff.so.6";
        void* handle = CA_OpenSystemLibrary(kName, "TIFF pictures cannot be decoded");
        if (!handle) return;
        CA_TiffLibrary& l = library;
        loaded = CA_FindCall(handle, "TIFFOpenOptionsAlloc", l.openOptionsAlloc) &&
                 CA_FindCall(handle, "TIFFOpenOptionsFree", l.openOptionsFree) &&
                 CA_FindCall(handle, "TIFFOpenOptionsSetErrorHandlerExtR",
                             l.openOptionsSetErrorHandler) &&
                 CA_FindCall(handle, "TIFFOpenOptionsSetWarningHandlerExtR",
                             l.openOptionsSetWarningHandler) &&
                 CA_FindCall(handle, "TIFFOpenOptionsSetMaxSingleMemAlloc",
                             l.openOptionsSetMaxSingleMemAlloc) &&
                 CA_FindCall(handle, "TIFFClientOpenExt", l.clientOpenExt) &&
                 CA_FindCall(handle, "TIFFClose", l.close) &&
                 CA_FindCall(handle, "TIFFGetField", l.getField) &&
                 CA_FindCall(handle, "TIFFGetFieldDefaulted", l.getFieldDefaulted) &&
                 CA_FindCall(handle, "TIFFRGBAImageOK", l.rgbaImageOK) &&
                 CA_FindCall(handle, "TIFFReadRGBAImageOriented", l.readRGBAImageOriented);
        if (!loaded) CA_LogError("TIFF pictures cannot be decoded: %s lacks a call", kName);
    });
    return loaded ? &library : nullptr;
}
