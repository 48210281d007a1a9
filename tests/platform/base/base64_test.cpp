/*
 * Encodes bytes to Base64 and decodes them back, comparing with fixed pairs, with all byte values
 * and with a buffer of several megabytes. Decoding reports success by its return value and
 * delivers bytes through an output vector, which is expected to be empty after a refusal.
 */
#include "platform/base/ca_base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64, EncodesWithPaddingForEveryTailLength) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        // The tail decides the padding: "foob" leaves one byte after a full group and ends in two
        // signs, "fooba" leaves two and ends in one.
        EXPECT_EQ(CA_Base64Encode(c.plain, std::string_view(c.plain).size()), c.encoded);
        std::vector<uint8_t> back;
        ASSERT_TRUE(CA_Base64Decode(c.encoded, back));
        EXPECT_EQ(back, Bytes(c.plain));
    }
    EXPECT_EQ(CA_Base64Encode(nullptr, 4), "");
}

TEST(Base64, RoundTripsEveryByteValueAndLargeBuffers) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    std::vector<uint8_t> back;
    ASSERT_TRUE(CA_Base64Decode(CA_Base64Encode(all).view(), back));
    EXPECT_EQ(back, all);

    // Larger than one internal piece, and not a multiple of 3.
    std::vector<uint8_t> big(7 * 1024 * 1024 + 2);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 131 + 7);
    const CCA_String text = CA_Base64Encode(big);
    // Each started group of 3 bytes gives 4 characters: 4 bytes make (4 + 2) / 3 = 2 groups, so 8
    // characters.
    EXPECT_EQ(text.size(), (big.size() + 2) / 3 * 4);
    ASSERT_TRUE(CA_Base64Decode(text.view(), back));
    EXPECT_EQ(back, big);
}

TEST(Base64, SkipsWhiteSpaceFromWrappedXmlText) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(CA_Base64Decode("  Zm9v\r\n  YmFy\n", out));
    EXPECT_EQ(out, Bytes("foobar"));
}

TEST(Base64, RefusesMalformedTextWithEmptyOutput) {
    const char* bad[] = {"Zm9vYg", "Zm9v-mFy",     "Zm9v-", "Zm9v*mFy", "Zm9v\xC3\xA9",
                         "Zg=x",   "Zm9vYg==Zm9v", "Zg===", "=",        "Zm\0v"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The vector starts filled, so finding it empty proves that the failed call cleared it.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_FALSE(CA_Base64Decode(text, out));
        EXPECT_TRUE(out.empty());
    }
    std::vector<uint8_t> out{1};
    // As a plain C string this literal ends at its NUL and arrives as "Zm". The explicit length
    // passes all four characters, so the NUL itself is met.
    EXPECT_FALSE(CA_Base64Decode(std::string_view("Zm\0v", 4), out));
}

}  // namespace
