#include "platform/base/ca_convert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Text that crosses every UTF-8 length: ASCII, Latin, CJK (BMP), CJK Extension B and emoji
// (outside the BMP), and a private-use plane code point at the very top.
const std::string kMixed = "OFD é 中文 𠀀𪚥 😀 \xF4\x8F\xBF\xBF";

TEST(Convert, RoundTripsBetweenEveryPairOfEncodings) {
    std::u16string u16;
    std::u32string u32;
    std::string back;
    ASSERT_TRUE(CA_UTF8ToUTF16(kMixed, u16));
    ASSERT_TRUE(CA_UTF8ToUTF32(kMixed, u32));
    EXPECT_EQ(u32.size(), 15u);
    EXPECT_EQ(u16.size(), 15u + 4u);  // four characters outside the BMP take a pair each
    EXPECT_EQ(u32[6], U'中');
    EXPECT_EQ(u32[9], U'\U00020000');
    EXPECT_EQ(u32[14], U'\U0010FFFF');

    ASSERT_TRUE(CA_UTF16ToUTF8(u16, back));
    EXPECT_EQ(back, kMixed);
    ASSERT_TRUE(CA_UTF32ToUTF8(u32, back));
    EXPECT_EQ(back, kMixed);
    std::u32string u32_from16;
    ASSERT_TRUE(CA_UTF16ToUTF32(u16, u32_from16));
    EXPECT_EQ(u32_from16, u32);
    std::u16string u16_from32;
    ASSERT_TRUE(CA_UTF32ToUTF16(u32, u16_from32));
    EXPECT_EQ(u16_from32, u16);

    EXPECT_EQ(CA_WideToUTF8(CA_UTF8ToWide(kMixed)), kMixed);
    ASSERT_TRUE(CA_UTF8ToUTF16("", u16));
    EXPECT_TRUE(u16.empty());
}

TEST(Convert, InvalidUtf8FailsWithEmptyOutput) {
    const char* bad[] = {
        "\x80",              // lone continuation byte
        "a\xC3",             // truncated two-byte sequence
        "\xE4\xB8",          // truncated three-byte sequence
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xF0\x82\x82\xAC",  // overlong, four bytes
        "\xED\xA0\x80",      // a surrogate encoded in UTF-8
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
        "\xE4\x41\xAD",  // continuation byte missing in the middle
    };
    for (const char* text : bad) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        std::u16string u16 = u"stale";
        std::u32string u32 = U"stale";
        EXPECT_FALSE(CA_UTF8ToUTF16(text, u16));
        EXPECT_TRUE(u16.empty());
        EXPECT_FALSE(CA_UTF8ToUTF32(text, u32));
        EXPECT_TRUE(u32.empty());
        EXPECT_TRUE(CCA_WString::FromUTF8(text).IsEmpty());
        std::string local = "stale";
        EXPECT_FALSE(CA_UTF8ToLocal(text, local));
        EXPECT_TRUE(local.empty());
    }
}

TEST(Convert, UnpairedSurrogatesAndOutOfRangeCodePointsFail) {
    const std::u16string bad16[] = {
        {u'a', static_cast<char16_t>(0xD800)},  // high surrogate at the end
        {static_cast<char16_t>(0xDC00), u'a'},  // lone low surrogate
        {static_cast<char16_t>(0xD83D), u'x'},  // high followed by a non-low unit
        {static_cast<char16_t>(0xD83D), static_cast<char16_t>(0xD83D)},
    };
    for (const auto& text : bad16) {
        std::string utf8 = "stale";
        std::u32string u32 = U"stale";
        EXPECT_FALSE(CA_UTF16ToUTF8(text, utf8));
        EXPECT_TRUE(utf8.empty());
        EXPECT_FALSE(CA_UTF16ToUTF32(text, u32));
        EXPECT_TRUE(u32.empty());
        EXPECT_TRUE(CCA_WString(text).ToUTF8().IsEmpty());
    }
    const std::u32string bad32[] = {{U'a', static_cast<char32_t>(0xD800)},
                                    {static_cast<char32_t>(0x110000)},
                                    {static_cast<char32_t>(0xFFFFFFFF)}};
    for (const auto& text : bad32) {
        std::string utf8 = "stale";
        std::u16string u16 = u"stale";
        EXPECT_FALSE(CA_UTF32ToUTF8(text, utf8));
        EXPECT_TRUE(utf8.empty());
        EXPECT_FALSE(CA_UTF32ToUTF16(text, u16));
        EXPECT_TRUE(u16.empty());
    }
}

class LocalCodePage : public testing::Test {
protected:
    void TearDown() override { ASSERT_TRUE(CA_SetLocalCodePage("GB18030")); }
};

TEST_F(LocalCodePage, Gb18030ConvertsChineseTextBothWays) {
    ASSERT_EQ(CA_GetLocalCodePage(), "GB18030");
    const struct {
        const char* utf8;
        std::string gb;
    } cases[] = {
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"宋体 OFD", "\xCB\xCE\xCC\xE5 OFD"},
        {"，", "\xA3\xAC"},
        {"€", "\xA2\xE3"},
        // Outside the BMP GB18030 uses four-byte sequences, so nothing is lost.
        {"𠀀", "\x95\x32\x82\x36"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string local, back;
        ASSERT_TRUE(CA_UTF8ToLocal(c.utf8, local));
        EXPECT_EQ(local, c.gb);
        ASSERT_TRUE(CA_LocalToUTF8(local, back));
        EXPECT_EQ(back, c.utf8);
    }
    // A long text goes through more than one conversion buffer.
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "页面";
    std::string local, back;
    ASSERT_TRUE(CA_UTF8ToLocal(many, local));
    EXPECT_EQ(local.size(), 20000u);
    ASSERT_TRUE(CA_LocalToUTF8(local, back));
    EXPECT_EQ(back, many);
}

TEST_F(LocalCodePage, InvalidLocalBytesFail) {
    std::string out = "stale";
    EXPECT_FALSE(CA_LocalToUTF8("\xD6", out));  // a lead byte with nothing after it
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(CA_LocalToUTF8("\x81\x20", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(LocalCodePage, UnknownNamesAreRefusedAndNarrowPagesSubstitute) {
    EXPECT_FALSE(CA_SetLocalCodePage("NO-SUCH-CODEPAGE"));
    EXPECT_FALSE(CA_SetLocalCodePage(""));
    EXPECT_FALSE(CA_SetLocalCodePage(nullptr));
    EXPECT_EQ(CA_GetLocalCodePage(), "GB18030");

    ASSERT_TRUE(CA_SetLocalCodePage("ISO-8859-1"));
    std::string out;
    ASSERT_TRUE(CA_UTF8ToLocal("é中😀x", out));
    EXPECT_EQ(out, "\xE9??x");  // one '?' per character, whatever its length
}

}  // namespace
