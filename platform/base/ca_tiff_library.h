// libtiff, opened the first time a TIFF picture is decoded: it brings its own compressors
// (LERC, JBIG, Zstandard, LZMA) with it, which would cost every process that maps them at
// start, TIFF or not. The library is linked against none of them.
#pragma once

#include <tiffio.h>

struct CA_TiffLibrary {
    decltype(&TIFFOpenOptionsAlloc) openOptionsAlloc = nullptr;
    decltype(&TIFFOpenOptionsFree) openOptionsFree = nullptr;
    decltype(&TIFFOpenOptionsSetErrorHandlerExtR) openOptionsSetErrorHandler = nullptr;
    decltype(&TIFFOpenOptionsSetWarningHandlerExtR) openOptionsSetWarningHandler = nullptr;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) openOptionsSetMaxSingleMemAlloc = nullptr;
    decltype(&TIFFClientOpenExt) clientOpenExt = nullptr;
    decltype(&TIFFClose) close = nullptr;
    decltype(&TIFFGetField) getField = nullptr;
    decltype(&TIFFGetFieldDefaulted) getFieldDefaulted = nullptr;
    decltype(&TIFFRGBAImageOK) rgbaImageOK = nullptr;
    decltype(&TIFFReadRGBAImageOriented) readRGBAImageOriented = nullptr;
};

// The loaded library, or null when it cannot be loaded (logged once; TIFF pictures then do not
// decode). Thread-safe.
const CA_TiffLibrary* CA_LoadTiffLibrary();
