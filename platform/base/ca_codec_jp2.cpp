// JPEG 2000 through OpenJPEG, from memory: JP2 files and bare codestreams. The header gives
// the size, checked against the pixel limit before any tile is decoded; strict mode makes a
// cut codestream fail rather than decode in part.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "platform/base/ca_codec_base.h"

namespace {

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
