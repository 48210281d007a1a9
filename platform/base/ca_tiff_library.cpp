/*
 * Connects the table of libtiff calls to the generic loader: the first CA_LoadTiffLibrary opens
 * the library and has Bind look up each call by name, and later ones return the same table or the
 * same null.
 */
#include "platform/base/ca_tiff_library.h"

#include "platform/base/ca_system_library.h"

namespace {

bool Bind(void* handle, CA_TiffLibrary& l) {
    // The chain stops at the first name the library lacks and leaves the later pointers null; the
    // loader then hands out no table, so callers need not test single pointers.
    return CA_FindCall(handle, "TIFFOpenOptionsAlloc", l.openOptionsAlloc) &&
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
}

}  // namespace

const CA_TiffLibrary* CA_LoadTiffLibrary() {
    return CA_LoadSystemLibrary<CA_TiffLibrary, Bind>("libtiff.so.6",
                                                      "TIFF pictures cannot be decoded");
}
