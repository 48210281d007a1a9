// Character classes, the character-class strings the layout passes and writers test
// against, and the UTF-16 / UTF-32 conversions of the text page library.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/ca_string.h"
#include "src/textpage/tp_records.h"

namespace quire {

// The class strings are constant data: read-only from start-up on, shared by every thread.
extern const std::u16string_view g_CjkPunctuation;
extern const std::u16string_view g_LatinSentenceChars;
extern const std::u16string_view g_DigitPageChars;
extern const std::u16string_view g_BreakPunctuation;
extern const std::u16string_view g_SeparatorChars;
extern const std::u16string_view g_PageNumberChars;
extern const std::u16string_view g_QuoteStopChars;
extern const std::u16string_view g_NarrowChars;
extern const std::u16string_view g_TextPunctuation;
extern const std::u16string_view g_SentenceEndChars;
extern const std::u16string_view g_CommaOpenChars;
extern const std::u16string_view g_OpeningChars;
extern const std::u16string_view g_NumberPunctChars;
extern const std::u16string_view g_AsciiLetters;

enum TPCharClass : int32_t {
    TP_CHAR_LATIN = 0,
    TP_CHAR_DIGIT = 1,
    TP_CHAR_PUNCTUATION = 2,
    TP_CHAR_CJK = 3,
    TP_CHAR_ARABIC = 4,
    TP_CHAR_MONGOLIAN = 5,
    TP_CHAR_OTHER = 7,
};

// The class of one UTF-16 unit. Mode 0 counts '-' as a letter (it joins words); mode 1 is
// the writers' mode. A null pointer is class 7.
int32_t ClassifyChar(const char16_t* unit, int mode);
// The class of a character by its code point: one beyond the Basic Multilingual Plane is one
// character of class 7, never two units classified apart.
int32_t ClassifyCodePoint(uint32_t code, int mode);

// The class strings the layout passes ask about for every character, one bit each.
enum TPClassSet : uint8_t {
    TP_SET_PUNCT = 1,         // g_TextPunctuation
    TP_SET_BREAK = 2,         // g_BreakPunctuation
    TP_SET_SEPARATOR = 4,     // g_SeparatorChars
    TP_SET_QUOTE_STOP = 8,    // g_QuoteStopChars
    TP_SET_LATIN = 16,        // g_LatinSentenceChars
    TP_SET_DIGIT_PAGE = 32,   // g_DigitPageChars
    TP_SET_PAGE_NUMBER = 64,  // g_PageNumberChars
    TP_SET_CJK_PUNCT = 128,   // g_CjkPunctuation
};
// For each unit of the basic plane, the bits of the class strings that hold it; made when
// the library is built.
extern const std::array<uint8_t, 0x10000> g_ClassSetTable;
// IsCodePointInSet for the string of one set bit. No string holds a surrogate, so a
// character beyond the basic plane (or a lone surrogate) is in none.
inline bool IsInClassSet(TPClassSet set, uint32_t code) {
    return code <= 0xFFFF && (g_ClassSetTable[code] & set) != 0;
}

// True when the UTF-16 form of the code point (one unit or a surrogate pair) occurs in set.
bool IsCodePointInSet(std::u16string_view set, uint32_t code);
bool IsCharInSet(const CCA_WString& set, const TPCharacterData& c);

// Appends n code points as UTF-16. Values beyond U+10FFFF cannot be written in UTF-16 and
// become U+FFFD; a lone surrogate value is appended as it is. n < 1 appends nothing.
void AppendCodePointsUtf16(const uint32_t* codes, int n, CCA_WString& out);
void AppendCodePointUtf16(uint32_t code, std::u16string& out);

// Appends the code points of n units; n == -1 or n < 1 or a null pointer appends nothing.
// A surrogate pair becomes its code point, any other unit (a lone surrogate too) itself.
void DecodeUtf16ToCodePoints(const char16_t* units, int n, std::vector<uint32_t>& out);

}  // namespace quire
