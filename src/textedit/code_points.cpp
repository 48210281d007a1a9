/*
 * Converts between UTF-16 text and Unicode code points, putting U+FFFD in place of values that
 * cannot stand alone.
 */
#include "src/textedit/code_points.h"

namespace quire {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

void AppendCodePoint(CCA_WString& text, uint32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacement;
    std::u16string& out = text.str();
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
        return;
    }
    // For U+1F600 the rest is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten bits,
    // 0x200, give 0xDE00.
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

std::vector<uint32_t> CodePointsOf(const CCA_WString& text) {
    const std::u16string& s = text.str();
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        // The bounds test comes before the read of the next unit, so a high surrogate at the end
        // of the text counts as unpaired.
        if (IsHigh(u) && i + 1 < s.size() && IsLow(s[i + 1])) {
            out.push_back(0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) +
                          (static_cast<uint32_t>(s[i + 1]) - 0xDC00));
            ++i;
        } else {
            out.push_back(IsHigh(u) || IsLow(u) ? kReplacement : u);
        }
    }
    return out;
}

}  // namespace quire
