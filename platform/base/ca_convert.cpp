/*
 * Converts text between the Unicode encodings one code point at a time, and to and from the local
 * code page through iconv. A decoder reads a code point at an index and moves the index on, an
 * encoder appends one, and UTF-32 is read or written directly. The first bad unit empties the
 * output and ends the call. The code page name is shared by all threads: it is copied out under
 * its mutex before iconv runs, so a change affects later calls only.
 */
#include "platform/base/ca_convert.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// D800..DFFF exist only as halves of UTF-16 pairs, so neither the UTF-8 decoder nor the encoders
// accept one as a code point.
bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decodes one UTF-8 sequence at in[i]; advances i. Returns false on any malformed input.
bool DecodeUTF8(std::string_view in, size_t& i, char32_t& cp) {
    // Needs i < in.size(). On failure i stays where it was, though cp may already hold a partial
    // value.
    const auto b0 = static_cast<unsigned char>(in[i]);
    int extra;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        // min is the smallest code point that needs this many bytes. The bytes C0 AF decode to
        // 0x2F, which is below 0x80, so the check at the end refuses them as overlong.
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else
        return false;
    // The lead byte and all its followers must fit: a three-byte sequence with two bytes left
    // gives 2 <= 2 and fails before anything past the end is read.
    if (in.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(in[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > kMaxCodePoint || IsSurrogate(cp)) return false;
    i += extra + 1;
    return true;
}

bool EncodeUTF8(char32_t cp, std::string& out) {
    // Checked before the first append, so a refused code point adds nothing to out.
    if (cp > kMaxCodePoint || IsSurrogate(cp)) return false;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
}

bool DecodeUTF16(std::u16string_view in, size_t& i, char32_t& cp) {
    const char16_t u = in[i];
    if (u < 0xD800 || u > 0xDFFF) {
        cp = u;
        ++i;
        return true;
    }
    // A low half that comes first, or a high half at the very end, has no partner and fails with i
    // unmoved.
    if (u > 0xDBFF || i + 1 >= in.size()) return false;
    const char16_t low = in[i + 1];
    if (low < 0xDC00 || low > 0xDFFF) return false;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00);
    i += 2;
    return true;
}

bool EncodeUTF16(char32_t cp, std::u16string& out) {
    if (cp > kMaxCodePoint || IsSurrogate(cp)) return false;
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // What remains fits in 20 bits: the upper ten go into the high half, the lower ten into
        // the low half.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return true;
}

template <typename Out>
bool Fail(Out& out) {
    out.clear();
    return false;
}

std::mutex g_code_page_mutex;
std::string g_code_page = "GB18030";

// Runs iconv over the whole input; with substitute set, an unconvertible character becomes
// '?' instead of failing.
bool Iconv(const std::string& to, const std::string& from, std::string_view in, std::string& out,
           bool substitute) {
    out.clear();
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    // The buffer is reused on every pass, so its size affects the number of passes and not the
    // result. The extra 16 bytes leave room when the input is empty.
    std::string buffer(in.size() * 4 + 16, '\0');
    bool ok = true;
    while (src_left > 0) {
        char* dst = buffer.data();
        size_t dst_left = buffer.size();
        const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        // Appended before the result is examined: when iconv stops at an error, it has already
        // converted the characters before it and moved src past them.
        out.append(buffer.data(), buffer.size() - dst_left);
        if (r != static_cast<size_t>(-1)) continue;
        // A full buffer is no failure; it has just been emptied into out, and the next pass goes
        // on from src.
        if (errno == E2BIG) continue;
        // This branch reads the source as UTF-8, so substitute may be set only when from is UTF-8.
        if (errno == EILSEQ && substitute) {
            // Skip one whole UTF-8 character of the source and put '?' in its place.
            size_t i = static_cast<size_t>(src - in.data());
            char32_t cp;
            if (!DecodeUTF8(in, i, cp)) {
                ok = false;
                break;
            }
            const size_t skipped = i - static_cast<size_t>(src - in.data());
            src += skipped;
            src_left -= skipped;
            out += '?';
            continue;
        }
        // Whatever else stops iconv, such as a character cut off at the end of the input, fails
        // the whole conversion.
        ok = false;
        break;
    }
    if (ok) {
        // Stateful code pages (the ISO-2022 family) end in a shift back to their initial
        // state; without it the last characters would read as something else.
        char* dst = buffer.data();
        size_t dst_left = buffer.size();
        if (iconv(cd, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) ok = false;
        out.append(buffer.data(), buffer.size() - dst_left);
    }
    iconv_close(cd);
    if (!ok) out.clear();
    return ok;
}

}  // namespace

bool CA_UTF8ToUTF16(std::string_view in, std::u16string& out) {
    out.clear();
    // Enough for any valid input: a UTF-8 sequence of one to three bytes becomes one unit, and one
    // of four bytes becomes two.
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!DecodeUTF8(in, i, cp) || !EncodeUTF16(cp, out)) return Fail(out);
    }
    return true;
}

bool CA_UTF16ToUTF8(std::u16string_view in, std::string& out) {
    out.clear();
    // One unit needs at most three bytes, and a surrogate pair needs four for its two units, so
    // this is an upper bound.
    out.reserve(in.size() * 3);
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!DecodeUTF16(in, i, cp) || !EncodeUTF8(cp, out)) return Fail(out);
    }
    return true;
}

bool CA_UTF8ToUTF32(std::string_view in, std::u32string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!DecodeUTF8(in, i, cp)) return Fail(out);
        out += cp;
    }
    return true;
}

bool CA_UTF32ToUTF8(std::u32string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size() * 3);
    for (char32_t cp : in)
        if (!EncodeUTF8(cp, out)) return Fail(out);
    return true;
}

bool CA_UTF16ToUTF32(std::u16string_view in, std::u32string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!DecodeUTF16(in, i, cp)) return Fail(out);
        out += cp;
    }
    return true;
}

bool CA_UTF32ToUTF16(std::u32string_view in, std::u16string& out) {
    out.clear();
    out.reserve(in.size());
    for (char32_t cp : in)
        if (!EncodeUTF16(cp, out)) return Fail(out);
    return true;
}

bool CA_SetLocalCodePage(const char* iconv_name) {
    if (!iconv_name || !*iconv_name) return false;
    // A trial open finds out whether iconv knows the name before the setting is touched.
    iconv_t cd = iconv_open(iconv_name, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    std::lock_guard lock(g_code_page_mutex);
    g_code_page = iconv_name;
    return true;
}

std::string CA_GetLocalCodePage() {
    std::lock_guard lock(g_code_page_mutex);
    return g_code_page;
}

bool CA_UTF8ToLocal(std::string_view utf8, std::string& out) {
    // Only the verdict matters here; the UTF-32 text is dropped. It makes DecodeUTF8's rules
    // decide what is valid, rather than those of the iconv in use.
    std::u32string check;
    if (!CA_UTF8ToUTF32(utf8, check)) {
        out.clear();
        return false;
    }
    return Iconv(CA_GetLocalCodePage(), "UTF-8", utf8, out, true);
}

bool CA_LocalToUTF8(std::string_view local, std::string& out) {
    // No substitution in this direction: bytes that are invalid in the code page fail the call and
    // leave out empty.
    return Iconv("UTF-8", CA_GetLocalCodePage(), local, out, false);
}

CCA_WString CA_UTF8ToWide(std::string_view utf8) {
    return CCA_WString::FromUTF8(utf8);
}
CCA_String CA_WideToUTF8(const CCA_WString& wide) {
    return wide.ToUTF8();
}
