/*
 * Splits text into well-formed characters, control characters and stray bytes, and rewrites the
 * last two for a terminal or for JSON. Walk does the splitting with Decode and hands each piece to
 * a callback; Shown, PrintableText and JsonText differ only in what they put in place of the
 * rejected pieces. JsonText leaves control characters in its value, so its result must be printed
 * through WriteJson, which escapes them.
 */
#include "host/tool/shown_text.h"

#include <json/writer.h>

#include <cstdint>
#include <cstdio>

namespace quire_tool {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The code point at text[at] and its length in bytes; length 0 for a byte that does not
// start a well-formed UTF-8 sequence (overlong forms and surrogates included).
uint32_t Decode(std::string_view text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    length = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    size_t n = 0;
    uint32_t cp = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) {
        n = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before any byte past it is read.
    if (at + n > text.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // For E4 B8 AD, cp goes from 0x4 to 0x138 to 0x4E2D.
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // min catches overlong forms: C0 AF yields 0x2F, which is below 0x80. The caller must look at
    // length, since 0 is also the code point of a valid NUL.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    length = n;
    return cp;
}

bool IsControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// format must take one unsigned value; 15 characters fit, and the formats used here give at most
// 6.
std::string Hex(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Calls keep(bytes) for each well-formed character that is not a control, and
// other(code point or byte, is_byte) for the rest.
template <class Keep, class Other>
void Walk(std::string_view text, Keep keep, Other other) {
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        const uint32_t cp = Decode(text, at, length);
        if (length == 0) {
            other(static_cast<uint8_t>(text[at]), true);
            // Only one byte is skipped, so in E4 41 the E4 is reported and the "A" after it is
            // kept.
            ++at;
            continue;
        }
        if (IsControl(cp))
            other(cp, false);
        else
            keep(text.substr(at, length));
        at += length;
    }
}

}  // namespace

std::string Shown(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    Walk(
        utf8, [&](std::string_view s) { out += s; },
        [&](uint32_t value, bool is_byte) {
            if (!is_byte && value == '\n')
                out += "\\n";
            else if (!is_byte && value == '\r')
                out += "\\r";
            else if (!is_byte && value == '\t')
                out += "\\t";
            else if (is_byte || value < 0x80)
                out += Hex("\\x%02x", value);
            else
                out += Hex("\\u%04x", value);
        });
    return out;
}

std::string PrintableText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    Walk(
        utf8, [&](std::string_view s) { out += s; },
        [&](uint32_t value, bool is_byte) {
            if (!is_byte && (value == '\n' || value == '\f'))
                out += static_cast<char>(value);
            else
                out += kReplacement;
        });
    return out;
}

Json::Value JsonText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    Walk(
        utf8, [&](std::string_view s) { out += s; },
        [&](uint32_t value, bool is_byte) {
            if (is_byte) {
                out += kReplacement;
            } else if (value < 0x80) {
                out += static_cast<char>(value);  // jsoncpp escapes C0; DEL is escaped below
            } else {
                // Just U+0080 to U+009F arrive here, which take two bytes: 0x85 becomes C2 85.
                out += static_cast<char>(0xC0 | (value >> 6));
                out += static_cast<char>(0x80 | (value & 0x3F));
            }
        });
    return Json::Value(out);
}

std::string WriteJson(const Json::Value& root) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // Four digits after the decimal point: 1.23456 is written as 1.2346.
    builder["precision"] = 4;
    builder["precisionType"] = "decimal";
    // With UTF-8 left unescaped, C1 controls come out as raw byte pairs, which the loop below
    // looks for.
    builder["emitUTF8"] = true;
    const std::string raw = Json::writeString(builder, root);
    // Outside its strings a JSON text is ASCII, so DEL and the two bytes of a C1 control can
    // only stand inside one.
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<uint8_t>(raw[i]);
        if (c == 0x7F) {
            out += "\\u007f";
        } else if (c == 0xC2 && i + 1 < raw.size() && static_cast<uint8_t>(raw[i + 1]) >= 0x80 &&
                   static_cast<uint8_t>(raw[i + 1]) <= 0x9F) {
            out += Hex("\\u%04x", static_cast<uint8_t>(raw[i + 1]));
            ++i;
        } else {
            out += raw[i];
        }
    }
    return out + "\n";
}

}  // namespace quire_tool
