// Text as the editing code counts it: one code point per character and per position, so
// that a text code's characters and its positions always match.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ca_string.h"

namespace quire {

// Appends the code point as UTF-16; a value that is not a Unicode scalar value (a
// surrogate, or beyond U+10FFFF) becomes U+FFFD.
void AppendCodePoint(CCA_WString& text, uint32_t code);
// The code points of the text; an unpaired surrogate becomes U+FFFD.
std::vector<uint32_t> CodePointsOf(const CCA_WString& text);

}  // namespace quire
