// Reading the seal picture out of electronic-seal signature values of both layouts, and the
// refusal of values that are cut, mis-sized, mis-typed or hold a picture that is not one.
#include <gtest/gtest.h>

#include "platform/seal/seal_image.h"
#include "platform/seal/ses_signature.h"
#include "tests/support/paths.h"
#include "tests/support/ses_builder.h"

namespace ses = quire_test::ses;

namespace {

// Passes the size along with the pointer, so zero bytes inside the binary value don't end it
// early.
bool Read(const std::string& value, SES_SealPicture& out, std::string& reason) {
    return SES_ReadSealPicture(reinterpret_cast<const uint8_t*>(value.data()), value.size(), out,
                               reason);
}

// Width and height differ (42 and 38), so swapping them would be noticed, and the picture bytes
// must come back exactly as they went in.
TEST(SealSignature, ReadsThePictureOfBothLayouts) {
    const std::string png = ses::SolidPng(4, 4, 0xFFFF0000);
    struct Case {
        const char* name;
        std::string value;
        int structure;
        int version;
    };
    const Case cases[] = {
        {"current", ses::SignatureV4(ses::Picture("PNG", png, 42, 38)), 4, 4},
        {"older", ses::SignatureV1(ses::Picture("PNG", png, 42, 38)), 1, 1},
        // Zero padding after the value, as some writers leave it.
        {"padded", ses::SignatureV4(ses::Picture("PNG", png, 42, 38)) + std::string(3, '\0'), 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picture and reason for each case, so nothing left by the one before can make a
        // check pass.
        SES_SealPicture picture;
        std::string reason;
        ASSERT_TRUE(Read(c.value, picture, reason)) << reason;
        EXPECT_EQ(picture.structure, c.structure);
        EXPECT_EQ(picture.signatureVersion, c.version);
        EXPECT_EQ(picture.type, "PNG");
        EXPECT_EQ(picture.data, png);
        EXPECT_EQ(picture.widthMM, 42);
        EXPECT_EQ(picture.heightMM, 38);
    }
}

// Starts from one value that reads correctly and spoils one thing at a time. The assertion on the
// second byte makes sure that the length really takes the two-byte form before it is altered.
TEST(SealSignature, RefusesValuesThatAreNotWellMade) {
    const std::string png = ses::SolidPng(2, 2, 0xFF0000FF);
    const std::string good = ses::SignatureV4(ses::Picture("PNG", png));
    std::string longer = good, shorter = good, inner = good;
    // The outer length (two bytes after 0x30 0x82) says one byte more, then one less.
    ASSERT_EQ(static_cast<uint8_t>(good[1]), 0x82);
    // Bytes 2 and 3 hold the outer length with the high byte first, so index 3 is its low byte.
    longer[3] = static_cast<char>(static_cast<uint8_t>(longer[3]) + 1);
    shorter[3] = static_cast<char>(static_cast<uint8_t>(shorter[3]) - 1);
    // The picture's octet string claims more bytes than its sequence holds.
    const size_t at = inner.find(png) - 1;
    inner[at] = static_cast<char>(static_cast<uint8_t>(inner[at]) + 9);
    struct Case {
        const char* name;
        std::string value;
    };
    // Trailing text is refused here, whereas the trailing zero bytes in the test above are
    // accepted. Several entries are well-formed DER with the wrong structure, so checking lengths
    // alone wouldn't catch them.
    const Case cases[] = {
        {"empty", ""},
        {"not DER", "SignedValue"},
        {"outer length too long", longer},
        {"outer length too short", shorter},
        {"inner length too long", inner},
        {"trailing data", good + "x"},
        {"a bare picture", ses::Picture("PNG", png)},
        {"picture kind not a string",
         ses::SignatureV4(ses::Seq({ses::Int(1), ses::Octets(png), ses::Int(1), ses::Int(1)}))},
        {"picture without size", ses::SignatureV4(ses::Seq({ses::IA5("PNG"), ses::Octets(png)}))},
        {"empty picture", ses::SignatureV4(ses::Picture("PNG", ""))},
        {"a sequence of nothing", ses::Seq({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SES_SealPicture picture;
        std::string reason;
        // A refusal has to give a reason and must leave no picture data behind that a caller might
        // go on to draw.
        EXPECT_FALSE(Read(c.value, picture, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(picture.data.empty());
    }
    // Every cut of a good value, of either layout, is refused.
    for (const std::string& whole : {good, ses::SignatureV1(ses::Picture("PNG", png))}) {
        // Stops one short of the full size, because the uncut value is valid. The failing length
        // is printed.
        for (size_t n = 0; n < whole.size(); ++n) {
            SES_SealPicture picture;
            std::string reason;
            ASSERT_FALSE(Read(whole.substr(0, n), picture, reason)) << n;
        }
    }
    // A size that cannot be one reads as none.
    SES_SealPicture picture;
    std::string reason;
    // -5 is negative and 1L << 40 is far beyond 32 bits. Both sizes become 0, yet the picture
    // itself is still read.
    ASSERT_TRUE(Read(ses::SignatureV4(ses::Picture("PNG", png, -5, 1L << 40)), picture, reason));
    EXPECT_EQ(picture.widthMM, 0);
    EXPECT_EQ(picture.heightMM, 0);
}

// The kind is matched without regard to case, and the bytes must then really be of that kind: PNG
// data labelled JPG is refused, not recognised by its content.
TEST(SealPicture, DecodesTheKindsItDrawsAndRefusesTheRest) {
    const std::string png = ses::SolidPng(3, 3, 0xFF00FF00);
    const std::string page = ses::RedSquarePage();
    struct Case {
        const char* name;
        std::string type;
        std::string data;
        bool drawn;
    };
    const Case cases[] = {
        {"png", "PNG", png, true},
        {"lower-case kind", "png", png, true},
        {"ofd seal", "OFD", ses::OfdSealPackage(page), true},
        {"kind and bytes disagree", "JPG", png, false},
        {"kind not drawn", "SVG", "<svg/>", false},
        {"cut png", "PNG", png.substr(0, png.size() / 2), false},
        {"ofd that is no package", "OFD", "PK not a zip", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in by hand, so decoding is tested apart from reading the signature value.
        SES_SealPicture picture;
        picture.type = c.type;
        picture.data = c.data;
        std::string reason;
        // A null result means refusal and comes with a reason; otherwise the caller owns the
        // image.
        std::unique_ptr<stampery::SealImage> image = stampery::SealImage::Decode(picture, reason);
        EXPECT_EQ(image != nullptr, c.drawn) << reason;
        if (!c.drawn) {
            EXPECT_FALSE(reason.empty());
        }
    }
}

}  // namespace
