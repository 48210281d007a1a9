#include "src/layout/char_classes.h"

#include <algorithm>
#include <array>

namespace quire {

namespace {

// Read-only tables: shared by every layout without a lock.
constexpr std::array<char16_t, 13> kLineStartForbidden = {
    u',', u'，', u':', u'：', u'.', u'。', u'?', u'？', u')', u'）', u'、', u'>', u'》'};
constexpr std::array<char16_t, 6> kLineEndForbidden = {u'<', u'{', u'[', u'(', u'（', u'《'};

template <size_t N>
bool InSet(const std::array<char16_t, N>& set, uint32_t code) {
    // Whole code points are compared: matching by the low 16 bits alone would treat
    // ideographs of the supplementary planes, such as U+2002C, as commas.
    return std::find(set.begin(), set.end(), code) != set.end();
}

}  // namespace

bool IsWordChar(uint32_t code) {
    if (code >= 0xFE70 && code < 0xFF00) return true;
    if (code >= 0xFE30) return false;
    if (code <= 32 || code == 45) return false;
    if (code >= 0xFE00 && code <= 0xFE0F) return false;
    if (code >= 0x2E80 && code < 0xFB00) return false;
    return true;
}

bool IsBreakWhitespace(uint32_t code) {
    return code >= 9 && code <= 13;
}

bool IsCjkIdeograph(uint32_t code) {
    return code >= 0x4E00 && code < 0x9FA6;
}

bool IsLineStartForbidden(uint32_t code) {
    return InSet(kLineStartForbidden, code);
}

bool IsLineEndForbidden(uint32_t code) {
    return InSet(kLineEndForbidden, code);
}

}  // namespace quire
