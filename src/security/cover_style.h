// How marked content is covered on the page and who may restore it: the record the marking,
// encrypting and restoring operations of protected segments take by value.
#pragma once

#include <cstdint>

#include "platform/base/ca_string.h"

namespace CoverEncryption {
constexpr uint32_t kBase64 = 0;  // "BASE64": encoded, not encrypted; no key
constexpr uint32_t kOec = 1;     // "OEC": through the crypto plug-in, under each user's key
}  // namespace CoverEncryption

struct CoverStyle {
    // 0 restores into the "OEC_DOM" layer, any other value into "OEC_LAYER".
    uint32_t restoreMode = 0;
    // CoverEncryption::kBase64 or kOec; any other value is refused, never taken for Base64.
    uint32_t encryptType = CoverEncryption::kBase64;
    // One key per user, in the users' order, separated by ';'.
    CCA_String keys;
    CCA_WString group;
    // Separated by ';'.
    CCA_WString users;
    uint32_t fill = 0;       // non-zero: the cover takes fillColor
    uint32_t fillColor = 0;  // 0xRRGGBB
    uint32_t stroke = 0;     // non-zero: the cover is stroked in strokeColor
    uint32_t strokeColor = 0;
    // 0 opaque to 1 invisible.
    float transparency = 0;
};

// The cover's alpha: (1 - transparency) x 255, the transparency held to [0, 1].
uint8_t CoverAlpha(const CoverStyle& style);
