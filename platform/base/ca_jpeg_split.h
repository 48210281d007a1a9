// A JPEG decoded by two decompressors at once, each writing its share of the rows. The JPEG
// decoder splits large sequential files this way by itself; this entry sets the cut, so that
// tests can hold any cut to the pixels of one decompressor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_dib.h"

// bytes decoded at eighths/8 of their size (1 to 8) into a new bitmap of format (CA_DIB_BGR24,
// CA_DIB_BGRX32 or CA_DIB_BGRA32, opaque), the rows from cut on by a second decompressor (cut 0
// or past the last row: one alone); null with *error (when given) on damaged data.
std::unique_ptr<CCA_Dib> CA_DecodeJpegSplit(const std::vector<uint8_t>& bytes, unsigned eighths,
                                            CA_DibFormat format, uint32_t cut,
                                            std::string* error = nullptr);
