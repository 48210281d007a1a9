// JPEG 2000 through OpenJPEG, from memory: JP2 files and bare codestreams. The codestream's
// size marker is read here first and checked against the limits before OpenJPEG sees it,
// since OpenJPEG allocates its tile and component tables from it as it reads the header;
// strict mode makes a cut codestream fail rather than decode in part.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/ca_codec_base.h"
#include "platform/base/ca_limits.h"

namespace {

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The codestream of a JP2 file (its top-level "jp2c" box), or the bytes themselves when they
// are a bare codestream; empty when there is none.
std::basic_string_view<uint8_t> Codestream(const std::vector<uint8_t>& bytes) {
    const uint8_t* d = bytes.data();
    const size_t n = bytes.size();
    if (n >= 2 && d[0] == 0xFF && d[1] == 0x4F) return {d, n};
    for (size_t at = 0; at + 8 <= n;) {
        uint64_t length = U32(d + at);
        size_t header = 8;
        if (length == 1) {
            if (at + 16 > n) break;
            length = uint64_t(U32(d + at + 8)) << 32 | U32(d + at + 12);
            header = 16;
        } else if (length == 0) {
            length = n - at;  // the last box runs to the end
        }
        if (length < header || length > n - at) break;
        if (std::memcmp(d + at + 4, "jp2c", 4) == 0)
            return {d + at + header, static_cast<size_t>(length - header)};
        at += static_cast<size_t>(length);
    }
    return {};
}

// Refuses, before OpenJPEG reads it, a size marker that would make the header alone take
// more memory than the picture: an image area past the pixel limit, components other than
// the one, three or four that are drawn, or more tiles than the area justifies (each costs
// OpenJPEG some kilobytes of tables; a thousand small ones are let through, then one per
// 64 x 64 pixels).
bool CheckSize(std::basic_string_view<uint8_t> cs, std::string& why) {
    constexpr size_t kFixed = 4 + 38;  // SOC, SIZ marker and length, fields up to Csiz
    if (cs.size() < kFixed + 3 || U16(cs.data()) != 0xFF4F || U16(cs.data() + 2) != 0xFF51) {
        why = "no size marker at the start of the codestream";
        return false;
    }
    const uint8_t* s = cs.data() + 6;  // after Lsiz
    const uint32_t x1 = U32(s + 2), y1 = U32(s + 6), x0 = U32(s + 10), y0 = U32(s + 14);
    const uint32_t tw = U32(s + 18), th = U32(s + 22), tx0 = U32(s + 26), ty0 = U32(s + 30);
    const uint16_t comps = U16(s + 34);
    if (x1 <= x0 || y1 <= y0 || tw == 0 || th == 0 || tx0 > x0 || ty0 > y0) {
        why = "bad image or tile area";
        return false;
    }
    const uint64_t pixels = uint64_t(x1 - x0) * (y1 - y0);
    if (pixels > CA_GetLimit(CA_Limit::ImagePixels)) {
        why = std::to_string(x1 - x0) + " x " + std::to_string(y1 - y0) +
              " pixels, more than the limit of " +
              std::to_string(CA_GetLimit(CA_Limit::ImagePixels));
        return false;
    }
    if (comps != 1 && comps != 3 && comps != 4) {
        why = std::to_string(comps) + " components";
        return false;
    }
    const uint64_t tiles =
        ((uint64_t(x1) - tx0 + tw - 1) / tw) * ((uint64_t(y1) - ty0 + th - 1) / th);
    if (tiles > 1024 + pixels / 4096) {
        why = std::to_string(tiles) + " tiles for " + std::to_string(pixels) + " pixels";
        return false;
    }
    return true;
}

struct Source {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T n, void* user) {
    Source* s = static_cast<Source*>(user);
    if (s->pos >= s->size) return static_cast<OPJ_SIZE_T>(-1);
    const size_t k = std::min<size_t>(n, s->size - s->pos);
    std::memcpy(buffer, s->data + s->pos, k);
    s->pos += k;
    return k;
}

OPJ_OFF_T Skip(OPJ_OFF_T n, void* user) {
    Source* s = static_cast<Source*>(user);
    if (n < 0) {
        const size_t back = std::min<size_t>(static_cast<size_t>(-n), s->pos);
        s->pos -= back;
        return -static_cast<OPJ_OFF_T>(back);
    }
    const size_t k = std::min<size_t>(static_cast<size_t>(n), s->size - s->pos);
    s->pos += k;
    return static_cast<OPJ_OFF_T>(k);
}

OPJ_BOOL Seek(OPJ_OFF_T at, void* user) {
    Source* s = static_cast<Source*>(user);
    if (at < 0 || static_cast<uint64_t>(at) > s->size) return OPJ_FALSE;
    s->pos = static_cast<size_t>(at);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// One open codec over the bytes, its header read.
struct Opened {
    Source source;
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~Opened() {
        if (image) opj_image_destroy(image);
        if (stream) opj_stream_destroy(stream);
        if (codec) opj_destroy_codec(codec);
    }
    bool Open(const std::vector<uint8_t>& bytes) {
        source = {bytes.data(), bytes.size()};
        const bool bare = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0x4F;
        codec = opj_create_decompress(bare ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
        if (!codec) return false;
        opj_set_error_handler(codec, Quiet, nullptr);
        opj_set_warning_handler(codec, Quiet, nullptr);
        opj_set_info_handler(codec, Quiet, nullptr);
        opj_dparameters_t params;
        opj_set_default_decoder_parameters(&params);
        if (!opj_setup_decoder(codec, &params)) return false;
        opj_decoder_set_strict_mode(codec, OPJ_TRUE);
        stream = opj_stream_create(64 * 1024, OPJ_TRUE);
        if (!stream) return false;
        opj_stream_set_user_data(stream, &source, nullptr);
        opj_stream_set_user_data_length(stream, source.size);
        opj_stream_set_read_function(stream, Read);
        opj_stream_set_skip_function(stream, Skip);
        opj_stream_set_seek_function(stream, Seek);
        return opj_read_header(stream, codec, &image) && image;
    }
};

uint8_t To8(OPJ_INT32 v, const opj_image_comp_t& c) {
    if (c.sgnd) v += 1 << (c.prec - 1);
    if (c.prec > 8) v >>= (c.prec - 8);
    if (c.prec < 8) v = v * 255 / ((1 << c.prec) - 1);
    return static_cast<uint8_t>(std::clamp<OPJ_INT32>(v, 0, 255));
}

class Jp2Decoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_JP2; }

protected:
    bool ReadHeader() override {
        std::string why;
        if (!CheckSize(Codestream(bytes_), why)) return Fail("bad header: " + why);
        Opened o;
        if (!o.Open(bytes_)) return Fail("bad header");
        if (o.image->x1 <= o.image->x0 || o.image->y1 <= o.image->y0 ||
            o.image->x1 - o.image->x0 > 0x7FFFFFFF || o.image->y1 - o.image->y0 > 0x7FFFFFFF)
            return Fail("bad image area");
        width_ = static_cast<int32_t>(o.image->x1 - o.image->x0);
        height_ = static_cast<int32_t>(o.image->y1 - o.image->y0);
        return true;
    }
    std::unique_ptr<CCA_Dib> DecodePixels() override;
};

std::unique_ptr<CCA_Dib> Jp2Decoder::DecodePixels() {
    Opened o;
    if (!o.Open(bytes_) || !opj_decode(o.codec, o.stream, o.image) ||
        !opj_end_decompress(o.codec, o.stream)) {
        Fail("damaged data");
        return nullptr;
    }
    const opj_image_t& im = *o.image;
    const uint32_t n = im.numcomps;
    if (n == 0 || n > 4 || n == 2) {
        Fail(std::to_string(n) + " components");
        return nullptr;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const opj_image_comp_t& c = im.comps[i];
        if (!c.data || c.prec < 1 || c.prec > 31 || c.dx == 0 || c.dy == 0 || c.w == 0 ||
            c.h == 0) {
            Fail("component " + std::to_string(i) + " is unusable");
            return nullptr;
        }
    }
    std::unique_ptr<CCA_Dib> dib = NewBitmap(CA_DIB_BGRA32);
    if (!dib) return nullptr;
    const bool ycc = im.color_space == OPJ_CLRSPC_SYCC && n >= 3;
    // A sample of component i under pixel (x, y), its subsampling followed.
    auto at = [&](uint32_t i, int x, int y) {
        const opj_image_comp_t& c = im.comps[i];
        const uint32_t cx = std::min<uint32_t>(static_cast<uint32_t>(x) / c.dx, c.w - 1);
        const uint32_t cy = std::min<uint32_t>(static_cast<uint32_t>(y) / c.dy, c.h - 1);
        return To8(c.data[static_cast<size_t>(cy) * c.w + cx], c);
    };
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = dib->GetScanline(y);
        for (int x = 0; x < width_; ++x, row += 4) {
            int r = at(0, x, y), g = r, b = r;
            if (n >= 3) {
                g = at(1, x, y);
                b = at(2, x, y);
                if (ycc) {
                    const double yy = r, cb = g - 128.0, cr = b - 128.0;
                    r = std::clamp(static_cast<int>(yy + 1.402 * cr + 0.5), 0, 255);
                    g = std::clamp(static_cast<int>(yy - 0.344136 * cb - 0.714136 * cr + 0.5), 0,
                                   255);
                    b = std::clamp(static_cast<int>(yy + 1.772 * cb + 0.5), 0, 255);
                }
            }
            row[0] = static_cast<uint8_t>(b);
            row[1] = static_cast<uint8_t>(g);
            row[2] = static_cast<uint8_t>(r);
            row[3] = n == 4 ? at(3, x, y) : 255;
        }
    }
    return dib;
}

}  // namespace

std::unique_ptr<ICA_ImageDecoder> CA_CreateJp2Decoder() {
    return std::make_unique<Jp2Decoder>();
}
