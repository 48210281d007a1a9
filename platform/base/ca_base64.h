// Base64 of the standard alphabet with "=" padding, as OFD parts and JSON options carry binary
// data (images, seeds, digests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/ca_string.h"

// The padded Base64 text of size bytes at data, without line breaks. Null data with a size
// gives an empty text.
CCA_String CA_Base64Encode(const void* data, size_t size);
inline CCA_String CA_Base64Encode(const std::vector<uint8_t>& bytes) {
    return CA_Base64Encode(bytes.data(), bytes.size());
}

// Decodes padded Base64. White space (line breaks inside XML text, spaces) is skipped; a
// character outside the alphabet, missing padding or data after the padding make it return
// false with out empty.
bool CA_Base64Decode(std::string_view text, std::vector<uint8_t>& out);
