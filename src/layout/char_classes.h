// Character classes the line breaker decides by, on UTF-32 code points.
#pragma once

#include <cstdint>

namespace quire {

// Characters a Latin word is made of: everything below U+FE30 except controls and the space,
// the hyphen-minus, variation selectors and the CJK block U+2E80..U+FAFF; plus the Arabic
// presentation forms U+FE70..U+FEFF. CJK ideographs, CJK punctuation and full-width forms
// are not word characters, so a line may break on either side of them.
bool IsWordChar(uint32_t code);
// Tab, line feed, vertical tab, form feed and carriage return (not the space).
bool IsBreakWhitespace(uint32_t code);
// The CJK Unified Ideographs block as far as U+9FA5.
bool IsCjkIdeograph(uint32_t code);

// Punctuation that may not begin a line: , ， : ： . 。 ? ？ ) ） 、 > 》
bool IsLineStartForbidden(uint32_t code);
// Punctuation that may not end a line: < { [ ( （ 《
bool IsLineEndForbidden(uint32_t code);

}  // namespace quire
