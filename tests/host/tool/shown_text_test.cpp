// Text from a file as the tool prints it: terminal control sequences, line ends and bytes that
// are not UTF-8 never reach the terminal as they are, in the text and the JSON forms alike,
// while the text itself (Chinese included) is kept.
#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>
#include <string>

#include "host/tool/shown_text.h"

namespace {

using quire_tool::JsonText;
using quire_tool::PrintableText;
using quire_tool::Shown;
using quire_tool::WriteJson;

struct Case {
    const char* name;
    std::string in;
    std::string shown;      // one field of text output
    std::string printable;  // a page's text
    bool utf8 = true;       // well-formed: JSON carries it exactly
};

// U+FFFD, what a page's text holds in place of a control character.
const std::string R = "\uFFFD";

const Case kCases[] = {
    {"plain and Chinese", "发票号码 No. 12", "发票号码 No. 12", "发票号码 No. 12"},
    {"a retitle and a clear", "T\x1b]0;owned\x07\x1b[2J", "T\\x1b]0;owned\\x07\\x1b[2J",
     "T" + R + "]0;owned" + R + R + "[2J"},
    {"line ends and tabs", "a\nb\r\tc\f", "a\\nb\\r\\tc\\x0c", "a\nb" + R + R + "c\f"},
    {"DEL and a C1 control (CSI)", "x\x7fy\u009b2J", "x\\x7fy\\u009b2J", "x" + R + "y" + R + "2J"},
    {"a NUL", std::string("a\0b", 3), "a\\x00b", "a" + R + "b"},
    {"a lone 8-bit CSI byte",
     "a\x9b"
     "2J",
     "a\\x9b2J", "a" + R + "2J", false},
    {"a truncated sequence", "a\xE5\x8F", "a\\xe5\\x8f", "a" + R + R, false},
    {"an overlong slash", "\xC0\xAF", "\\xc0\\xaf", R + R, false},
    {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80", R + R + R, false},
    {"an astral character", "\U0001F600", "\U0001F600", "\U0001F600"},
};

TEST(ShownText, ControlCharactersAndBrokenBytesAreEscapedTheRestKept) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(c.in), c.shown);
        EXPECT_EQ(PrintableText(c.in), c.printable);
    }
}

// Every control character inside a JSON string is an escape, so the document is safe to show
// as it is, and reads back to the text (bytes that are not UTF-8 become U+FFFD).
TEST(ShownText, JsonEscapesEveryControlCharacterAndReadsBack) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Names from a file (custom data) are keys: they go through JsonText too.
        const std::string value = JsonText(c.in).asString();
        Json::Value root(Json::objectValue);
        root[value] = JsonText(c.in);
        const std::string text = WriteJson(root);
        for (size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7f) << "raw byte at " << i;
            if (byte == 0xC2 && i + 1 < text.size()) {
                const auto next = static_cast<unsigned char>(text[i + 1]);
                EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "raw C1 control at " << i;
            }
        }
        Json::Value back;
        std::istringstream in(text);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &back, nullptr)) << text;
        EXPECT_EQ(back[value].asString(), value);
        if (c.utf8) {
            EXPECT_EQ(value, c.in) << "well-formed text is kept exactly";
        }
    }
}

}  // namespace
