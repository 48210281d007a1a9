// Text that comes from a file, made safe to print: a title, a name or a page's text can hold
// terminal control sequences (ESC ] 0; ... BEL retitles a terminal, ESC [ 2J clears it), and
// none of them may reach the user's terminal as they are.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

namespace quire_tool {

// For one field of text output: C0 controls (line ends and tabs included), DEL and bytes that
// are not UTF-8 become "\xHH" ("\t", "\n", "\r" for those three), C1 controls "\u0080" to
// "\u009f". Everything else, Chinese included, stays as it is.
std::string Shown(std::string_view utf8);

// For a page's text: line feeds and form feeds stay, every other control character and every
// byte that is not UTF-8 becomes U+FFFD.
std::string PrintableText(std::string_view utf8);

// A JSON string value for text from a file: bytes that are not UTF-8 become U+FFFD.
Json::Value JsonText(std::string_view utf8);

// The JSON document, indented, UTF-8, with every control character inside its strings
// escaped (jsoncpp escapes C0 only; DEL and C1 are escaped here too).
std::string WriteJson(const Json::Value& root);

}  // namespace quire_tool
