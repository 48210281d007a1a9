/*
 * Encodes, recognises, loads and decodes images held in memory and compares the pixels. Most
 * pictures are drawn by a helper, encoded with CA_EncodeImage and read back through Load, which
 * goes from signature to decoder to header; Decode then gives the pixels. BMP and GIF files are
 * assembled byte by byte, so that exact depths, run lengths and codes can be tested, and some
 * encoded files are patched or cut to provoke failures. A decoder must have loaded an image before
 * it can decode, and a target size is set between these two steps.
 */
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <tiffio.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_limits.h"
#include "tests/support/paths.h"
#include "tests/support/scan_images.h"

namespace {

// A small picture with a gradient, so that decoding errors show up as wrong pixels.
std::unique_ptr<CCA_Dib> Picture(CA_DibFormat format, int w = 16, int h = 9, bool corners = true) {
    // The picture is drawn in 32 bits whatever the format asked for, and converted at the end.
    // Both sides must be at least 2, because the gradients divide by w - 1 and h - 1.
    auto dib = CCA_Dib::Create(w, h, CA_DIB_BGRA32);
    // Red grows with x and green with y, from 0 to 255, over a constant blue. At the default
    // width, x = 1 gives red 255 / 15 = 17, so a shift by a single column is visible.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib->SetPixel(x, y,
                          0xFF000000u | (uint32_t(x * 255 / (w - 1)) << 16) |
                              (uint32_t(y * 255 / (h - 1)) << 8) | 0x40);
    if (corners) {  // a clear pixel and a half-clear one
        dib->SetPixel(0, 0, 0x00000000u);
        dib->SetPixel(1, 0, 0x80FF0000u);
    }
    // The explicit move is needed because dib is an operand of the conditional here, not the plain
    // name of a local being returned, and a unique_ptr cannot be copied.
    return format == CA_DIB_BGRA32 ? std::move(dib) : dib->CloneConvert(format);
}

// Null means either that no decoder exists for the signature or that the header was refused. The
// local reader pointer is gone when this returns, while callers decode afterwards, so the decoder
// must itself keep what it needs from LoadImage.
std::unique_ptr<ICA_ImageDecoder> Load(const std::vector<uint8_t>& bytes) {
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
    auto decoder = CCA_CodecFactory::Get()->CreateImageDecoder(CA_GetImageFormat(reader.get()));
    if (!decoder || !decoder->LoadImage(reader.get(), 1)) return nullptr;
    return decoder;
}

// Gives the largest difference in any of the four channels, alpha included; 0 means identical
// pixels. The loops follow the size of a, so b must be at least as large. The bytes become int
// before the subtraction, since unsigned values would wrap when q is the larger.
int MaxChannelDiff(const CCA_Dib& a, const CCA_Dib& b) {
    int worst = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const uint32_t p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            for (int s = 0; s < 32; s += 8)
                worst = std::max(worst, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
        }
    return worst;
}

TEST(CodecTest, RecognisesFormatsBySignature) {
    struct Case {
        std::string bytes;
        CA_ImageFormat format;
    };
    // Signatures with NUL bytes are built with an explicit length, because a plain literal would
    // end at the first NUL and lose the rest. The two letters BM alone are too little for a BMP,
    // while the same letters with 30 bytes behind them are enough.
    const Case cases[] = {
        {"\x89PNG\r\n\x1a\n....", CA_IMAGE_PNG},
        {"\xFF\xD8\xFF\xE0", CA_IMAGE_JPG},
        {"GIF89a..", CA_IMAGE_GIF},
        {std::string("II*\0", 4), CA_IMAGE_TIF},
        {std::string("MM\0*", 4), CA_IMAGE_TIF},
        {"BM" + std::string(30, '\0'), CA_IMAGE_BMP},
        {"\x97JB2\r\n\x1a\n", CA_IMAGE_JB2},
        {std::string("\0\0\0\x0CjP  \r\n\x87\n", 12), CA_IMAGE_JP2},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), CA_IMAGE_WEBP},
        {"BM", CA_IMAGE_UNKNOWN},
        {"<?xml", CA_IMAGE_UNKNOWN},
        {"", CA_IMAGE_UNKNOWN},
    };
    for (const Case& c : cases) {
        CA_ReaderPtr reader(
            ICA_StreamReader::CreateMemoryStreamReaderCopy(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(CA_GetImageFormat(reader.get()), c.format) << CA_ImageFormatName(c.format);
    }
    EXPECT_EQ(CA_GetImageFormat(static_cast<ICA_StreamReader*>(nullptr)), CA_IMAGE_UNKNOWN);
    EXPECT_STREQ(CA_ImageFormatName(CA_IMAGE_JPG), "JPG");
    // The numbering has a gap: 10 has a name and 9 has none.
    EXPECT_STREQ(CA_ImageFormatName(10), "ESL");
    EXPECT_STREQ(CA_ImageFormatName(9), "UNKNOWN");
    // A format with a name need not have a codec: ESL has no decoder, and JB2 can be decoded but
    // not encoded.
    EXPECT_TRUE(CCA_CodecFactory::Get()->CreateImageDecoder(CA_IMAGE_JB2));
    EXPECT_FALSE(CCA_CodecFactory::Get()->CreateImageDecoder(CA_IMAGE_ESL));
    EXPECT_FALSE(CCA_CodecFactory::Get()->CreateImageEncoder(CA_IMAGE_JB2));
}

TEST(CodecTest, PngRoundTripKeepsEveryPixelOfEveryFormat) {
    for (CA_DibFormat format :
         {CA_DIB_BGRA32, CA_DIB_BGRX32, CA_DIB_BGR24, CA_DIB_8BPP_PALETTE, CA_DIB_1BPP_PALETTE}) {
        SCOPED_TRACE(format);
        auto picture = Picture(format);
        std::vector<uint8_t> png;
        ASSERT_TRUE(CA_EncodeImage(picture.get(), CA_IMAGE_PNG, png));
        auto decoder = Load(png);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->GetWidth(), 16);
        EXPECT_EQ(decoder->GetHeight(), 9);
        // The second argument asks for a pixel layout, and 0 leaves the choice to the decoder.
        std::unique_ptr<CCA_Dib> back(decoder->Decode(0, 0, 0));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->HasAlpha(), format == CA_DIB_BGRA32);
        // Colours lost in turning the gradient into a palette do not count, because the comparison
        // is with the picture after that conversion.
        EXPECT_EQ(MaxChannelDiff(*picture, *back), 0);
    }
}

TEST(CodecTest, JpegRoundTripIsCloseAndReadsTheResolution) {
    // The two corner pixels are left out: a hard step between neighbours is what lossy coding
    // keeps worst, and it would strain the limit of 12 below.
    auto picture = Picture(CA_DIB_BGR24, 64, 48, false);
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(CA_EncodeImage(picture.get(), CA_IMAGE_JPG, jpg, 95));
    // Density: units 1 (dots per inch), 300 x 150, in the JFIF header the encoder wrote.
    ASSERT_EQ(std::memcmp(jpg.data() + 6, "JFIF", 4), 0);
    jpg[13] = 1;
    // Densities are stored high byte first, so 300 becomes 1 and 44.
    jpg[14] = 300 >> 8, jpg[15] = 300 & 0xFF;
    jpg[16] = 0, jpg[17] = 150;
    auto decoder = Load(jpg);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->GetXResolution(), 300);
    EXPECT_EQ(decoder->GetYResolution(), 150);
    std::unique_ptr<CCA_Dib> back(decoder->Decode(0, CA_DIB_BGRA32, 0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetFormat(), CA_DIB_BGRA32);
    EXPECT_LE(MaxChannelDiff(*picture, *back), 12);
    EXPECT_FALSE(decoder->Decode(1, 0, 0));  // only the first frame exists

    std::vector<uint8_t> grey;
    ASSERT_TRUE(CA_EncodeImage(Picture(CA_DIB_8BPP_PALETTE).get(), CA_IMAGE_JPG, grey));
    EXPECT_TRUE(CA_DecodeImage(grey.data(), grey.size()));
    // Quality ends at 100, so 101 is refused rather than clamped.
    EXPECT_FALSE(CA_EncodeImage(picture.get(), CA_IMAGE_JPG, grey, 101));
}

TEST(CodecTest, JpegDecodesAtTheLeastScaleThatCoversTheTarget) {
    // Quadrants of flat colour, so that a reduced picture can be checked at their middles.
    auto picture = CCA_Dib::Create(64, 48, CA_DIB_BGR24);
    // The left half is red above green, the right half blue above black, each quadrant 32 x 24.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture->SetPixel(x, y,
                              x < 32 ? (y < 24 ? 0xFFFF0000u : 0xFF00FF00u)
                                     : (y < 24 ? 0xFF0000FFu : 0xFF000000u));
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(CA_EncodeImage(picture.get(), CA_IMAGE_JPG, jpg, 95));
    // This one decoder is used again for all cases below, while its first decode, without a
    // target, serves as the reference for whole size.
    auto whole = Load(jpg);
    ASSERT_TRUE(whole);
    std::unique_ptr<CCA_Dib> full(whole->Decode(0, 0, 0));
    ASSERT_TRUE(full);

    struct Case {
        int32_t targetW, targetH, w, h;
    };
    // The result is n eighths of 64 x 48, that is 8n x 6n, with the least n that covers both
    // sides. For 8 x 13 the width needs n = 1 but the height needs n = 3, as 2 gives 12 rows, so
    // the picture is 24 x 18. A zero on either side turns the target off.
    const Case cases[] = {
        {16, 12, 16, 12},                     // two eighths exactly
        {17, 12, 24, 18},                     // one pixel more takes the next eighth
        {8, 13, 24, 18},                      // the taller side decides
        {1, 1, 8, 6},                         // never below one eighth
        {63, 48, 64, 48},                     // nearly whole is whole
        {64, 48, 64, 48}, {500, 20, 64, 48},  // never above the image
        {0, 0, 64, 48},                       // no target
        {0, 20, 64, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetW) + " x " + std::to_string(c.targetH));
        auto decoder = Load(jpg);
        ASSERT_TRUE(decoder);
        decoder->SetTargetSize(c.targetW, c.targetH);
        std::unique_ptr<CCA_Dib> back(decoder->Decode(0, 0, 0));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetWidth(), c.w);
        EXPECT_EQ(back->GetHeight(), c.h);
        EXPECT_EQ(decoder->GetWidth(), 64);  // the header keeps the image's own size
        // A decoder decodes again, after the first decode took the header it read.
        whole->SetTargetSize(c.targetW, c.targetH);
        std::unique_ptr<CCA_Dib> again(whole->Decode(0, 0, 0));
        ASSERT_TRUE(again);
        ASSERT_EQ(again->GetWidth(), c.w);
        EXPECT_EQ(MaxChannelDiff(*again, *back), 0);
        // Starting from true shows, in the whole-size cases, that the call really writes false.
        bool reduced = true;
        std::unique_ptr<CCA_Dib> direct =
            CA_DecodeImage(jpg.data(), jpg.size(), c.targetW, c.targetH, &reduced);
        ASSERT_TRUE(direct);
        EXPECT_EQ(direct->GetWidth(), c.w);
        EXPECT_EQ(reduced, c.w < 64);
        if (c.w == 64) {
            // Whole size takes the very same decoding, pixel for pixel.
            EXPECT_EQ(MaxChannelDiff(*full, *back), 0);
            continue;
        }
        // These are the middles of the quadrants in the reduced picture. At 24 x 18 they are x = 6
        // and 18, y = 4 and 13, matching x = 16 and 48, y = 12 and 36 in the source. Being away
        // from the colour edges, they bear a fixed tolerance of 24 even at one eighth.
        const int qx[2] = {c.w / 4, c.w * 3 / 4}, qy[2] = {c.h / 4, c.h * 3 / 4};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const uint32_t want = picture->GetPixel(i * 32 + 16, j * 24 + 12);
                const uint32_t got = back->GetPixel(qx[i], qy[j]);
                for (int s = 0; s < 24; s += 8)
                    EXPECT_NEAR(int((got >> s) & 0xFF), int((want >> s) & 0xFF), 24)
                        << "quadrant " << i << "," << j;
            }
    }
    // Formats that cannot scale while decoding ignore the target.
    std::vector<uint8_t> png;
    ASSERT_TRUE(CA_EncodeImage(picture.get(), CA_IMAGE_PNG, png));
    bool reduced = true;
    std::unique_ptr<CCA_Dib> fromPng = CA_DecodeImage(png.data(), png.size(), 8, 6, &reduced);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->GetWidth(), 64);
    EXPECT_FALSE(reduced);
}

// A CMYK JPEG: cyan across, magenta down, a little yellow, the right half lighter in black.
std::vector<uint8_t> CmykJpeg(int w, int h) {
    // Four samples per pixel lie side by side, so pixel (1, 0) starts at index 4. As with the
    // other gradient, both sides must be at least 2 for the divisions below.
    std::vector<uint8_t> samples(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &samples[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
            p[2] = 0x40;
            p[3] = x < w / 2 ? 0xFF : 0xC0;
        }
    return quire_test::JpegOfSamples(samples.data(), w, h, static_cast<size_t>(w) * 4, 4, JCS_CMYK,
                                     0, 95);
}

TEST(CodecTest, JpegWritesTheAskedOpaqueLayoutWithTheSamePixels) {
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(CA_EncodeImage(Picture(CA_DIB_BGR24, 64, 48, false).get(), CA_IMAGE_JPG, rgb));
    for (const auto& [name, jpg] : {std::pair{"YCbCr", rgb}, std::pair{"CMYK", CmykJpeg(64, 48)}})
        for (int32_t target : {0, 16}) {
            SCOPED_TRACE(std::string(name) + ", target " + std::to_string(target));
            auto plain = Load(jpg);
            ASSERT_TRUE(plain);
            // Target 0 decodes at whole size. Target 16 needs two eighths for the width but three
            // for the height, so 64 x 48 becomes 24 x 18 and the reduced path is compared as well.
            plain->SetTargetSize(target, target);
            std::unique_ptr<CCA_Dib> want(plain->Decode(0, 0, 0));
            ASSERT_TRUE(want);
            EXPECT_EQ(want->GetFormat(), CA_DIB_BGR24);
            for (const CA_DibFormat format : {CA_DIB_BGRX32, CA_DIB_BGRA32}) {
                auto decoder = Load(jpg);
                decoder->SetTargetSize(target, target);
                std::unique_ptr<CCA_Dib> got(decoder->Decode(0, format, 0));
                ASSERT_TRUE(got);
                EXPECT_EQ(got->GetFormat(), format);
                ASSERT_EQ(got->GetWidth(), want->GetWidth());
                ASSERT_EQ(got->GetHeight(), want->GetHeight());
                int wrong = 0;
                for (int y = 0; y < got->GetHeight(); ++y)
                    for (int x = 0; x < got->GetWidth(); ++x) {
                        // Both rows begin with blue, green and red, but a pixel takes 4 bytes in
                        // one and 3 in the other. The fourth byte must be 0xFF even when an alpha
                        // layout was asked for, because a JPEG has no transparency. Mismatches are
                        // counted so that a bad decode gives one failure, not thousands.
                        const uint8_t* g = got->GetScanline(y) + x * 4;
                        const uint8_t* w = want->GetScanline(y) + x * 3;
                        wrong += g[0] != w[0] || g[1] != w[1] || g[2] != w[2] || g[3] != 0xFF;
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
}

// A BMP file assembled field by field.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bpp, uint32_t compression,
                         const std::vector<uint32_t>& palette, const std::vector<uint8_t>& pixels,
                         int32_t ppm = 3780) {
    // The pixels go in as given, so callers pad each row to a multiple of 4 bytes themselves.
    // Numbers are written low byte first.
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) { out.push_back(v & 0xFF), out.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // The pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry; with three entries they start at 66.
    const uint32_t offset = 14 + 40 + uint32_t(palette.size()) * 4;
    out.push_back('B'), out.push_back('M');
    u32(offset + uint32_t(pixels.size())), u32(0), u32(offset);
    // A negative height, which marks rows stored from the top down, keeps its bit pattern through
    // the cast to unsigned.
    u32(40), u32(uint32_t(width)), u32(uint32_t(height)), u16(1), u16(bpp), u32(compression);
    u32(uint32_t(pixels.size())), u32(uint32_t(ppm)), u32(uint32_t(ppm)),
        u32(uint32_t(palette.size())), u32(0);
    // Written low byte first, an entry 0x00RRGGBB comes out as blue, green, red and a zero, the
    // order a BMP palette has.
    for (uint32_t c : palette)
        u32(c);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST(CodecTest, BmpDepthsOrientationsAndRunLengths) {
    // 2 x 2, 24 bits, bottom-up: the first row in the file is the bottom one.
    auto bmp24 =
        Bmp(2, 2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0, /**/ 255, 0, 0, 255, 255, 255, 0, 0});
    // Each row is 6 bytes of blue, green, red triples and 2 of padding. The first row, red then
    // green, therefore belongs at y = 1.
    auto decoder = Load(bmp24);
    ASSERT_TRUE(decoder);
    // The default of 3780 dots per metre times 0.0254 metres per inch is 96.01, which reads as 96.
    EXPECT_EQ(decoder->GetXResolution(), 96);
    std::unique_ptr<CCA_Dib> dib(decoder->Decode(0, 0, 0));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(0, 1), 0xFFFF0000u);
    EXPECT_EQ(dib->GetPixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(dib->GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(dib->GetPixel(1, 0), 0xFFFFFFFFu);

    // Top-down 8-bit palette.
    auto bmp8 = Bmp(3, -1, 8, 0, {0x000000, 0xFF0000, 0x00FF00}, {2, 1, 0, 0});
    // The three indices 2, 1, 0 are followed by one byte of padding, and index 2 is the green
    // entry.
    dib = CA_DecodeImage(bmp8.data(), bmp8.size());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetFormat(), CA_DIB_8BPP_PALETTE);
    EXPECT_EQ(dib->GetPixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(dib->GetPixel(1, 0), 0xFFFF0000u);

    // 4-bit, 1-bit and 16-bit (5-5-5) rows.
    auto bmp4 = Bmp(3, 1, 4, 0, {0x000000, 0x0000FF}, {0x10, 0x10, 0, 0});
    // The high half of a byte is the left pixel: 0x10 0x10 gives the indices 1, 0, 1 and an unused
    // 0.
    dib = CA_DecodeImage(bmp4.data(), bmp4.size());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(dib->GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(dib->GetPixel(2, 0), 0xFF0000FFu);
    auto bmp1 = Bmp(9, 1, 1, 0, {0x000000, 0xFFFFFF}, {0xA0, 0x80, 0, 0});
    // The highest bit is the leftmost pixel. 0xA0 starts 1, 0, 1, and the ninth pixel is the top
    // bit of the second byte.
    dib = CA_DecodeImage(bmp1.data(), bmp1.size());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetFormat(), CA_DIB_1BPP_PALETTE);
    EXPECT_EQ(dib->GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dib->GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(dib->GetPixel(8, 0), 0xFFFFFFFFu);
    auto bmp16 = Bmp(1, 1, 16, 0, {}, {0x00, 0x7C, 0, 0});
    // The bytes make 0x7C00, which has all five red bits set and must widen to a full 255.
    dib = CA_DecodeImage(bmp16.data(), bmp16.size());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(0, 0), 0xFFFF0000u);

    // 32-bit bit fields (the masks sit where a palette would) with a 28-bit red channel.
    auto fields = Bmp(2, 1, 32, 3, {0xFFFFFFF0, 0x0000000C, 0x00000003},
                      {0xFF, 0xFF, 0xFF, 0xFF, /**/ 0x0C, 0x00, 0x00, 0x80});
    // The second pixel is 0x8000000C. Its red is 0x8000000 out of 0xFFFFFFF, just over half, and
    // becomes 0x7F; green is 3 out of 3 and blue is 0. Scaling 28 bits by 255 takes 36 bits, so a
    // 32-bit product would overflow.
    dib = CA_DecodeImage(fields.data(), fields.size());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dib->GetPixel(1, 0), 0xFF7FFF00u);

    // RLE8: a run, a literal run, end of line, a run that overflows the row, end of picture.
    auto rle = Bmp(4, 2, 8, 1, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                   {2, 1, 0, 3, 2, 3, 2, 0, 0, 0, 200, 3, 0, 1});
    // The first row is two pixels of index 1, then a literal of 2, 3, 2 with a padding byte to
    // keep an even length. That makes five pixels for a width of four, so the last is dropped. The
    // run of 200 likewise fills the second row and no more.
    dib = CA_DecodeImage(rle.data(), rle.size());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(0, 1), 0xFFFF0000u);  // bottom row first
    EXPECT_EQ(dib->GetPixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(dib->GetPixel(3, 1), 0xFF0000FFu);
    EXPECT_EQ(dib->GetPixel(3, 0), 0xFF0000FFu);
}

// A 3 x 2 GIF with a global palette, a transparent index and a hand-packed LZW stream.
std::vector<uint8_t> Gif(bool truncate = false) {
    // Width 3 and height 2 are stored low byte first, and 0x81 announces a global palette of four
    // colours, the 12 bytes below.
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0x81, 0, 0};
    const uint8_t palette[12] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    g.insert(g.end(), palette, palette + 12);
    const uint8_t gce[] = {0x21, 0xF9, 4, 1, 0, 0, 3, 0};  // index 3 is transparent
    g.insert(g.end(), gce, gce + sizeof(gce));
    // The final 2 is the minimum LZW code size. Values 0 to 3 are then colours, which makes 4 the
    // clear code and 5 the end code.
    const uint8_t desc[] = {0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0, 2};
    g.insert(g.end(), desc, desc + sizeof(desc));
    // Codes: clear 4, then 1 2 0 1 3 2, then end 5. They are 3 bits wide until the table
    // reaches 8 entries (after the third data code), then 4.
    const int codes[] = {4, 1, 2, 0, 1, 3, 2, 5};
    const int widths[] = {3, 3, 3, 3, 4, 4, 4, 4};
    std::vector<uint8_t> packed;
    uint32_t acc = 0;
    int nbits = 0;
    // Codes are packed from the lowest bit up: each goes above the bits still waiting, and full
    // bytes leave from the bottom. Codes 4, 1 and the low two bits of 2 make the first byte, 0x8C.
    // The 28 bits in all need the flush after the loop for the last four.
    for (size_t i = 0; i < std::size(codes); ++i) {
        acc |= uint32_t(codes[i]) << nbits;
        nbits += widths[i];
        while (nbits >= 8)
            packed.push_back(acc & 0xFF), acc >>= 8, nbits -= 8;
    }
    if (nbits) packed.push_back(acc & 0xFF);
    // The cut comes before the length byte is written, so the blocks stay well formed and just the
    // codes run out.
    if (truncate) packed.resize(1);
    g.push_back(static_cast<uint8_t>(packed.size()));
    g.insert(g.end(), packed.begin(), packed.end());
    // An empty block ends the image data, and 0x3B ends the file.
    g.push_back(0);
    g.push_back(0x3B);
    return g;
}

TEST(CodecTest, GifFirstFrameWithTransparency) {
    const std::vector<uint8_t> gif = Gif();
    auto decoder = Load(gif);
    ASSERT_TRUE(decoder);
    std::unique_ptr<CCA_Dib> dib(decoder->Decode(0, 0, 0));
    // Checked before the pointer, so that a failed decode shows the decoder's message before the
    // assertion stops the test.
    EXPECT_EQ(decoder->GetLastError(), "");
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetWidth(), 3);
    EXPECT_EQ(dib->GetHeight(), 2);
    EXPECT_EQ(dib->GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dib->GetPixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(dib->GetPixel(2, 0), 0xFF000000u);
    EXPECT_EQ(dib->GetPixel(0, 1), 0xFFFF0000u);
    // Alpha alone is compared, leaving open which colour lies under a clear pixel.
    EXPECT_EQ(dib->GetPixel(1, 1) >> 24, 0u);  // transparent
    EXPECT_EQ(dib->GetPixel(2, 1), 0xFF00FF00u);
}

TEST(CodecTest, TiffThroughLibtiffFromMemory) {
    // The sample is written to a temporary file by libtiff and then read into a vector, so the
    // decoder itself works from memory.
    const std::string path = quire_test::TempDir() + "/p.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(tif);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    uint8_t rows[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};
    for (uint32_t y = 0; y < 2; ++y)
        ASSERT_EQ(TIFFWriteScanline(tif, rows[y], y, 0), 1);
    // Closing writes out what libtiff still holds, including the directory, so the file must be
    // closed before it is read.
    TIFFClose(tif);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});

    auto decoder = Load(bytes);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->GetXResolution(), 200);
    std::unique_ptr<CCA_Dib> dib(decoder->Decode(0, 0, 0));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dib->GetPixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(dib->GetPixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(dib->GetPixel(1, 1), 0xFFFFFFFFu);

    // The first 20 bytes keep the TIFF signature, so the format is still recognised and the
    // failure comes from what is missing after it.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 20);
    EXPECT_FALSE(CA_DecodeImage(cut.data(), cut.size()));
}

// Sets a PNG's IHDR size and mends the chunk's CRC, so that only the size is a lie.
std::vector<uint8_t> ForgePngSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    // PNG numbers are stored high byte first. After the 8-byte signature and the 4-byte length,
    // the chunk type is at 12, the width at 16, the height at 20 and the CRC at 29.
    auto be = [&](size_t at, uint32_t v) {
        png[at] = v >> 24, png[at + 1] = (v >> 16) & 0xFF, png[at + 2] = (v >> 8) & 0xFF,
        png[at + 3] = v & 0xFF;
    };
    be(16, w);
    be(20, h);
    // The CRC covers the 4 type bytes and 13 data bytes, so it must be computed after both sizes
    // are in place. With a stale CRC the file could be refused for that reason instead of its
    // size.
    be(29, libdeflate_crc32(0, png.data() + 12, 17));
    return png;
}

TEST(CodecTest, RefusesForgedSizesAndTruncatedData) {
    std::vector<uint8_t> png, jpg;
    ASSERT_TRUE(CA_EncodeImage(Picture(CA_DIB_BGR24, 64, 64).get(), CA_IMAGE_PNG, png));
    ASSERT_TRUE(CA_EncodeImage(Picture(CA_DIB_BGR24, 64, 64).get(), CA_IMAGE_JPG, jpg));

    // Sizes whose pixel count passes the limit fail at load, before any pixel memory.
    EXPECT_FALSE(Load(ForgePngSize(png, 100000, 100000)));
    std::vector<uint8_t> big_jpg = jpg;
    // The search starts after the two-byte start marker, and its bound keeps the last write, at i
    // + 8, inside the vector. Height and width both become 65535, over four thousand million
    // pixels together.
    for (size_t i = 2; i + 9 < big_jpg.size(); ++i)
        if (big_jpg[i] == 0xFF && big_jpg[i + 1] == 0xC0) {  // SOF0: height, width at +5, +7
            big_jpg[i + 5] = big_jpg[i + 6] = big_jpg[i + 7] = big_jpg[i + 8] = 0xFF;
            break;
        }
    EXPECT_FALSE(Load(big_jpg));
    EXPECT_FALSE(Load(Bmp(1000000, 1000000, 24, 0, {}, {0, 0, 0, 0})));
    std::vector<uint8_t> big_gif = Gif();
    // Bytes 6 to 9 are the width and height of the GIF's screen, two bytes each.
    big_gif[6] = big_gif[7] = big_gif[8] = big_gif[9] = 0xFF;
    EXPECT_FALSE(Load(big_gif));
    {
        // The inner block confines the small limit: the 64 x 64 pictures loaded further down have
        // 4096 pixels and would otherwise fail too.
        CA_ScopedLimit small(CA_Limit::ImagePixels, 1000);
        EXPECT_FALSE(Load(png));  // 64 x 64 over a limit of 1000
    }

    // Data that ends early fails to decode rather than giving a half picture.
    for (const auto& [label, whole] : {std::pair{"png", png}, std::pair{"jpg", jpg}}) {
        SCOPED_TRACE(label);
        // Six tenths of the file keep the header but lose part of the pixel data, so loading
        // succeeds and the failure appears in Decode.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() * 6 / 10);
        auto decoder = Load(cut);
        ASSERT_TRUE(decoder);  // the header is whole
        EXPECT_FALSE(decoder->Decode(0, 0, 0));
        EXPECT_FALSE(decoder->GetLastError().IsEmpty());
    }
    // Twenty bytes end right after the width, so here the header itself is incomplete.
    EXPECT_FALSE(CA_DecodeImage(png.data(), 20));
    const std::vector<uint8_t> short_gif = Gif(true);
    EXPECT_FALSE(CA_DecodeImage(short_gif.data(), short_gif.size()));
    auto short_bmp = Bmp(4, 4, 24, 0, {}, std::vector<uint8_t>(20, 0));
    // Four rows of 12 bytes need 48 and there are 20. Unlike the cut PNG and JPEG, this is already
    // refused at load.
    EXPECT_FALSE(Load(short_bmp));
    // A run-length picture without its end mark.
    auto no_end = Bmp(4, 2, 8, 1, {0, 0}, {2, 1});
    // The data stops after one run of two pixels, with neither the rest of the rows nor an end
    // code.
    EXPECT_FALSE(CA_DecodeImage(no_end.data(), no_end.size()));
    std::unique_ptr<ICA_ImageDecoder> idle =
        CCA_CodecFactory::Get()->CreateImageDecoder(CA_IMAGE_PNG);
    EXPECT_FALSE(idle->Decode(0, 0, 0));  // nothing loaded
    EXPECT_EQ(idle->LoadImage(nullptr, 1), 0);
}

}  // namespace
