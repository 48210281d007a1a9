// Lower-case hexadecimal text of a byte run, as digests and identifiers are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Appends to `out` after one reservation, so that a secret's text leaves no stale copies behind.
inline void CA_AppendHexLower(std::string& out, const uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.reserve(out.size() + size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
}

inline std::string CA_HexLower(const uint8_t* bytes, size_t size) {
    std::string hex;
    CA_AppendHexLower(hex, bytes, size);
    return hex;
}
