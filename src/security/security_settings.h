// Installation settings of the security subsystem.
#pragma once

#include "platform/base/ca_string.h"

namespace quire {

// The salt of the business key: 32 lowercase hexadecimal characters, the "BusinessKeySalt"
// configuration value of the context kept at initialisation, else kDefaultBusinessKeySalt.
// Every installation that must open the same documents needs the same value. The salt only
// obfuscates the key (it is derived from a digest anyone can compute): it is no protection.
// False (logged, without the value) when the setting is not such a text.
bool BusinessKeySalt(CCA_String& out);

inline constexpr const char* kDefaultBusinessKeySalt = "6b3f0a9d52c84e17b0e6d1f29a7c435e";

// The key of a protected segment's copy for a user given none: made from the
// "SegmentDefaultKey" configuration value and the user's name, with a warning, when the host
// sets that value; empty (no key: an encrypted copy is then refused) when it does not. There
// is no built-in key: one in the library would open every such copy anywhere.
CCA_String SegmentDefaultKey(const CCA_WString& user);

}  // namespace quire
