// JPEG 2000 pictures made here with OpenJPEG's encoder, as JP2 files and bare codestreams:
// decoded losslessly to the pixels they were made from, and refused when cut short, forged
// or over the pixel limit.
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_limits.h"

namespace {

constexpr int kW = 7, kH = 5;

struct Sink {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};

OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T n, void* user) {
    Sink* s = static_cast<Sink*>(user);
    if (s->pos + n > s->bytes.size()) s->bytes.resize(s->pos + n);
    std::memcpy(s->bytes.data() + s->pos, buffer, n);
    s->pos += n;
    return n;
}
OPJ_OFF_T Skip(OPJ_OFF_T n, void* user) {
    Sink* s = static_cast<Sink*>(user);
    s->pos += static_cast<size_t>(n);
    if (s->pos > s->bytes.size()) s->bytes.resize(s->pos);
    return n;
}
OPJ_BOOL Seek(OPJ_OFF_T at, void* user) {
    static_cast<Sink*>(user)->pos = static_cast<size_t>(at);
    return OPJ_TRUE;
}

// The colour of pixel (x, y), component c of three.
int Sample(int x, int y, int c) {
    return (x * 37 + y * 11 + c * 80) % 256;
}

// A lossless picture of kW x kH with `components` components (1 grey, 3 RGB).
std::vector<uint8_t> Encode(OPJ_CODEC_FORMAT format, int components) {
    std::vector<opj_image_cmptparm_t> parms(static_cast<size_t>(components));
    for (opj_image_cmptparm_t& p : parms) {
        std::memset(&p, 0, sizeof(p));
        p.dx = p.dy = 1;
        p.w = kW;
        p.h = kH;
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), parms.data(),
                                          components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    image->x1 = kW;
    image->y1 = kH;
    for (int c = 0; c < components; ++c)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                image->comps[c].data[y * kW + x] = Sample(x, y, c);
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    params.numresolution = 2;
    opj_codec_t* codec = opj_create_compress(format);
    Sink sink;
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, Write);
    opj_stream_set_skip_function(stream, Skip);
    opj_stream_set_seek_function(stream, Seek);
    const bool ok = opj_setup_encoder(codec, &params, image) &&
                    opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    EXPECT_TRUE(ok);
    return ok ? sink.bytes : std::vector<uint8_t>();
}

TEST(Jp2CodecTest, LosslessPicturesDecodeToTheirOwnPixels) {
    struct Case {
        OPJ_CODEC_FORMAT format;
        int components;
    } cases[] = {{OPJ_CODEC_JP2, 3}, {OPJ_CODEC_J2K, 3}, {OPJ_CODEC_JP2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format * 10 + c.components);
        const std::vector<uint8_t> jp2 = Encode(c.format, c.components);
        ASSERT_FALSE(jp2.empty());
        EXPECT_EQ(CA_GetImageFormat(jp2.data(), jp2.size()), CA_IMAGE_JP2);
        std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(jp2.data(), jp2.size());
        ASSERT_NE(dib, nullptr);
        ASSERT_EQ(dib->GetWidth(), kW);
        ASSERT_EQ(dib->GetHeight(), kH);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t p = dib->GetPixel(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                const int wantG = c.components == 3 ? Sample(x, y, 1) : Sample(x, y, 0);
                const int wantB = c.components == 3 ? Sample(x, y, 2) : Sample(x, y, 0);
                wrong += r != Sample(x, y, 0) || g != wantG || b != wantB;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The main header of a bare codestream: its size marker for a w x h image in tiles of
// tw x th with that many 8-bit components, one coding style and one quantisation.
std::vector<uint8_t> MainHeader(uint32_t w, uint32_t h, uint32_t tw, uint32_t th,
                                uint16_t components) {
    std::vector<uint8_t> out = {0xFF, 0x4F, 0xFF, 0x51};
    auto u16 = [&out](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    };
    auto u32 = [&](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    };
    u16(38 + 3u * components);
    u16(0);
    for (uint32_t v : {w, h, 0u, 0u, tw, th, 0u, 0u})
        u32(v);
    u16(components);
    for (int c = 0; c < components; ++c)
        out.insert(out.end(), {7, 1, 1});
    out.insert(out.end(), {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 5, 4, 4, 0, 1});
    out.insert(out.end(), {0xFF, 0x5C, 0, 4, 0x40, 0x40});
    out.insert(out.end(), {0xFF, 0x90, 0, 10, 0, 0, 0, 0, 0, 14, 0, 1, 0xFF, 0x93, 0xFF, 0xD9});
    return out;
}

// Whether the header is taken: LoadImage reads and checks it, nothing is decoded.
bool Load(const std::vector<uint8_t>& bytes) {
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
    auto decoder = CCA_CodecFactory::Get()->CreateImageDecoder(CA_IMAGE_JP2);
    return decoder && decoder->LoadImage(reader.get(), 1) == 1;
}

TEST(Jp2CodecTest, RefusesCutForgedAndOversizedPictures) {
    for (OPJ_CODEC_FORMAT format : {OPJ_CODEC_JP2, OPJ_CODEC_J2K}) {
        SCOPED_TRACE(format);
        const std::vector<uint8_t> whole = Encode(format, 3);
        ASSERT_GT(whole.size(), 100u);
        for (size_t keep : {whole.size() - 3, whole.size() * 7 / 10, size_t{40}, size_t{12}}) {
            SCOPED_TRACE(keep);
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + keep);
            EXPECT_EQ(CA_DecodeImage(cut.data(), cut.size()), nullptr);
        }
        // Noise after the signature.
        std::vector<uint8_t> noise = whole;
        for (size_t i = 12; i < noise.size(); ++i)
            noise[i] = static_cast<uint8_t>(i * 131);
        EXPECT_EQ(CA_DecodeImage(noise.data(), noise.size()), nullptr);
        // A whole picture over the pixel limit is refused at load, before decoding.
        CA_ScopedLimit small(CA_Limit::ImagePixels, kW * kH - 1);
        EXPECT_EQ(CA_DecodeImage(whole.data(), whole.size()), nullptr);
    }
    // Size markers whose tables alone would take gigabytes are refused before OpenJPEG reads
    // them: components beyond the four that are drawn, tiles far smaller than the area needs.
    EXPECT_TRUE(Load(MainHeader(4096, 4096, 4096, 4096, 3)));
    EXPECT_FALSE(Load(MainHeader(4096, 4096, 4096, 4096, 1024)));
    EXPECT_FALSE(Load(MainHeader(4080, 4080, 16, 16, 3)));
    EXPECT_TRUE(Load(MainHeader(4096, 4096, 64, 64, 3)));
}

}  // namespace
