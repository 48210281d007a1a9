// BMP, read by hand: every offset and count from the file is checked against the file's
// size before it is used, in 64-bit arithmetic.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/base/ca_codec_base.h"

namespace {

// Values of the header's compression field; ReadHeader refuses any value not listed here.
constexpr uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitfields = 3, kAlphaBitfields = 6;

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift, because p[3] << 24 on a plain int could run into the
    // sign bit. Reading byte by byte also works at any alignment and on any host byte order.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// One colour channel described by a bit mask.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // Splits a mask into a shift and a maximum: 0x7C00 gives shift 10 and max 31. A run of ones
    // plus one shares no bit with itself, so 0x1F passes, while 0x5 fails because 5 & 6 is 4. A
    // zero mask is accepted and means the channel is absent.
    bool Set(uint32_t m) {
        mask = m;
        if (!m) return true;
        shift = std::countr_zero(m);
        const uint32_t bits = m >> shift;
        if ((bits & (bits + 1)) != 0) return false;  // not one run of ones
        max = bits;
        return true;
    }
    // Scales the channel to 0..255, rounding down: in a 5-bit channel 31 becomes 255 and 16
    // becomes 131. The test for an absent channel also keeps max, which would be 0, out of the
    // division.
    uint8_t Get(uint32_t v) const {
        if (!mask) return 0;
        // In 64 bits: a channel wider than 24 bits would overflow the scaling.
        return static_cast<uint8_t>(uint64_t((v & mask) >> shift) * 255 / max);
    }
};

// ReadHeader does the validation and leaves its results in the fields; DecodePixels then indexes
// the file without repeating the checks, so a new layout needs its bounds tested in ReadHeader.
// Run-length data is the exception, as its extent is known only while decoding.
class BmpDecoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_BMP; }

protected:
    bool ReadHeader() override;
    std::unique_ptr<CCA_Dib> DecodePixels() override;

private:
    bool DecodeRle(CCA_Dib* dib);

    // Kept in 64 bits so that adding a row or data size to it cannot wrap.
    uint64_t data_offset_ = 0;
    int bpp_ = 0;
    uint32_t compression_ = kRGB;
    bool top_down_ = false;
    // Entries are 0xAARRGGBB with alpha forced to 0xFF. It may hold fewer colours than the bit
    // depth allows.
    std::vector<uint32_t> palette_;
    Channel red_, green_, blue_, alpha_;
};

bool BmpDecoder::ReadHeader() {
    const uint8_t* d = bytes_.data();
    const uint64_t size = bytes_.size();
    // 14 bytes of file header plus the smallest info header, 12 bytes; this covers the reads at
    // offsets 10 and 14 below.
    if (size < 14 + 12) return Fail("header is truncated");
    data_offset_ = U32(d + 10);
    const uint32_t header = U32(d + 14);
    if (header != 12 && (header < 40 || header > 1024))
        return Fail("unknown header size " + std::to_string(header));
    if (14 + uint64_t(header) > size) return Fail("header is truncated");
    const uint8_t* h = d + 14;
    int64_t width = 0, height = 0;
    uint32_t colours_used = 0;
    int palette_entry = 4;
    if (header == 12) {
        width = U16(h + 4);
        height = U16(h + 6);
        bpp_ = U16(h + 10);
        palette_entry = 3;
    } else {
        width = static_cast<int32_t>(U32(h + 4));
        // The height is signed: a negative one marks rows stored from the top down.
        height = static_cast<int32_t>(U32(h + 8));
        bpp_ = U16(h + 14);
        compression_ = U32(h + 16);
        x_dpi_ = CA_DpiFromPerMetre(static_cast<int32_t>(U32(h + 24)));
        y_dpi_ = CA_DpiFromPerMetre(static_cast<int32_t>(U32(h + 28)));
        colours_used = U32(h + 32);
    }
    // INT32_MIN is refused because its negation does not fit the 32-bit height_.
    if (width <= 0 || height == 0 || height == INT32_MIN) return Fail("bad size");
    top_down_ = height < 0;
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height < 0 ? -height : height);

    switch (bpp_) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return Fail("unsupported bit depth " + std::to_string(bpp_));
    }
    const bool rle = compression_ == kRLE8 || compression_ == kRLE4;
    if ((compression_ == kRLE8 && bpp_ != 8) || (compression_ == kRLE4 && bpp_ != 4))
        return Fail("run-length coding does not match the bit depth");
    if ((compression_ == kBitfields || compression_ == kAlphaBitfields) && bpp_ != 16 && bpp_ != 32)
        return Fail("bit fields need 16 or 32 bits per pixel");
    if (compression_ != kRGB && !rle && compression_ != kBitfields &&
        compression_ != kAlphaBitfields)
        return Fail("unsupported compression " + std::to_string(compression_));
    if (rle && top_down_) return Fail("run-length data cannot be top-down");

    // The palette follows the header and, after a 40-byte header, the masks: with three masks it
    // starts at 14 + 40 + 12 = 66.
    uint64_t palette_at = 14 + uint64_t(header);
    if (compression_ == kBitfields || compression_ == kAlphaBitfields) {
        // The masks follow a 40-byte header, or sit inside a longer one.
        const uint64_t masks = compression_ == kAlphaBitfields ? 4 : 3;
        const uint64_t at = header == 40 ? palette_at : 14 + 40;
        if (at + masks * 4 > size) return Fail("bit masks are truncated");
        if (!red_.Set(U32(d + at)) || !green_.Set(U32(d + at + 4)) || !blue_.Set(U32(d + at + 8)))
            return Fail("bit masks are not contiguous");
        // An alpha mask is read if the compression calls for one or the header is long enough to
        // contain it. In the second case the earlier header check already covers the read, as 54 +
        // 12 + 4 equals 14 + 56.
        if ((masks == 4 || header >= 56) && !alpha_.Set(U32(d + at + 12)))
            return Fail("alpha mask is not contiguous");
        if (header == 40) palette_at += masks * 4;
    } else if (bpp_ == 16) {
        // 16-bit pixels without masks hold five bits per channel, with the top bit unused.
        red_.Set(0x7C00);
        green_.Set(0x03E0);
        blue_.Set(0x001F);
    }
    if (bpp_ <= 8) {
        const uint64_t most = 1ull << bpp_;
        // A count of 0 means the full palette, and a larger count than the depth can index is
        // capped: 1000 colours at 8 bits are read as 256.
        const uint64_t count = colours_used == 0 ? most : std::min<uint64_t>(colours_used, most);
        if (palette_at + count * palette_entry > size) return Fail("palette is truncated");
        palette_.resize(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* p = d + palette_at + i * palette_entry;
            palette_[i] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    }
    // DecodeRle also depends on this, since it starts reading at this offset.
    if (data_offset_ >= size) return Fail("pixel data is missing");
    if (!rle) {
        // Rows are padded to whole 32-bit words: 5 pixels at 24 bits take 15 bytes and are stored
        // in 16. Three such rows need 16 * 2 + 15 = 47 bytes.
        const uint64_t stride = ((uint64_t(width_) * bpp_ + 31) / 32) * 4;
        // Tested by division, so that the product below cannot overflow.
        if (stride > (uint64_t(1) << 62) / uint64_t(height_)) return Fail("size out of range");
        // The last row need not carry its padding.
        const uint64_t needed =
            stride * (uint64_t(height_) - 1) + (uint64_t(width_) * bpp_ + 7) / 8;
        if (data_offset_ + needed > size) return Fail("pixel data is truncated");
    }
    return true;
}

std::unique_ptr<CCA_Dib> BmpDecoder::DecodePixels() {
    // 16-bit and 24-bit images become BGR24, and 4-bit ones are widened to one index per byte.
    CA_DibFormat format = CA_DIB_BGR24;
    if (bpp_ == 1)
        format = CA_DIB_1BPP_PALETTE;
    else if (bpp_ <= 8)
        format = CA_DIB_8BPP_PALETTE;
    else if (bpp_ == 32)
        format = alpha_.mask ? CA_DIB_BGRA32 : CA_DIB_BGRX32;
    std::unique_ptr<CCA_Dib> dib = NewBitmap(format);
    if (!dib) return nullptr;
    if (dib->IsPalette()) dib->SetPalette(palette_.data(), static_cast<int>(palette_.size()));
    if (compression_ == kRLE8 || compression_ == kRLE4) {
        // Pixels that the run-length data skips keep index 0 from the zero-filled bitmap.
        if (!DecodeRle(dib.get())) return nullptr;
        return dib;
    }
    const uint64_t stride = ((uint64_t(width_) * bpp_ + 31) / 32) * 4;
    const uint8_t* base = bytes_.data() + data_offset_;
    const bool masked = compression_ == kBitfields || compression_ == kAlphaBitfields || bpp_ == 16;
    for (int32_t y = 0; y < height_; ++y) {
        // Bottom-up files store the last row first: with 3 rows, bitmap row 0 comes from file row
        // 2.
        const int32_t file_row = top_down_ ? y : height_ - 1 - y;
        const uint8_t* src = base + stride * static_cast<uint64_t>(file_row);
        uint8_t* dst = dib->GetScanline(y);
        if (bpp_ == 1 || bpp_ == 8 || (bpp_ == 24) || (bpp_ == 32 && !masked)) {
            // Copies only the bytes that hold pixels, since the last row in the file may lack its
            // padding.
            std::memcpy(dst, src, (static_cast<size_t>(width_) * bpp_ + 7) / 8);
            // Without an alpha mask the file's fourth byte is not alpha, so it is overwritten as
            // opaque.
            if (bpp_ == 32)
                for (int32_t x = 0; x < width_; ++x)
                    dst[x * 4 + 3] = 0xFF;
        } else if (bpp_ == 4) {
            // The left pixel of each pair is in the high four bits.
            for (int32_t x = 0; x < width_; ++x)
                dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        } else {
            const int step = bpp_ / 8;
            for (int32_t x = 0; x < width_; ++x) {
                const uint32_t v = step == 2 ? U16(src + x * 2) : U32(src + x * 4);
                uint8_t* p = dst + x * (format == CA_DIB_BGR24 ? 3 : 4);
                p[0] = blue_.Get(v);
                p[1] = green_.Get(v);
                p[2] = red_.Get(v);
                if (format != CA_DIB_BGR24) p[3] = alpha_.mask ? alpha_.Get(v) : 0xFF;
            }
        }
    }
    return dib;
}

// Run-length data, bottom-up: runs and escapes, each checked against the data and the
// picture. Pixels a run would put outside the picture are dropped.
bool BmpDecoder::DecodeRle(CCA_Dib* dib) {
    const uint8_t* p = bytes_.data() + data_offset_;
    const uint8_t* end = bytes_.data() + bytes_.size();
    const bool four = compression_ == kRLE4;
    int64_t x = 0, row = 0;  // row counts from the bottom
    // Moves x on even when nothing is drawn, so later codes stay in step with the file.
    auto put = [&](uint8_t index) {
        if (x < width_ && row < height_)
            dib->GetScanline(static_cast<int32_t>(height_ - 1 - row))[x] = index;
        ++x;
    };
    while (true) {
        if (end - p < 2) return Fail("run-length data is truncated");
        const uint8_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // Only the pixels inside the row cost work: a hostile run cannot spin.
            const int64_t visible = std::min<int64_t>(count, std::max<int64_t>(0, width_ - x));
            for (int64_t i = 0; i < visible; ++i)
                put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            x += count - visible;
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of picture
            return true;
        } else if (value == 2) {  // move right and up
            // The skipped pixels are not written. The offsets are unsigned bytes, so the position
            // never moves back.
            if (end - p < 2) return Fail("run-length data is truncated");
            x += p[0];
            row += p[1];
            p += 2;
        } else {  // a literal run of value pixels, padded to a 16-bit boundary
            // Two 4-bit pixels share a byte: 5 pixels take 3 bytes, padded to 4. All the padded
            // bytes must be present before any are read.
            const int64_t bytes = four ? (value + 1) / 2 : value;
            const int64_t padded = (bytes + 1) & ~int64_t(1);
            if (end - p < padded) return Fail("run-length data is truncated");
            const int64_t visible = std::min<int64_t>(value, std::max<int64_t>(0, width_ - x));
            for (int64_t i = 0; i < visible; ++i)
                put(four ? ((i & 1) ? (p[i >> 1] & 0x0F) : (p[i >> 1] >> 4)) : p[i]);
            x += value - visible;
            p += padded;
        }
        // Only the escapes change row, so runs need no such test. Data that fills the last row and
        // ends its line is accepted without an end-of-picture code.
        if (row >= height_) return true;  // everything after is outside the picture
    }
}

}  // namespace

std::unique_ptr<ICA_ImageDecoder> CA_CreateBmpDecoder() {
    return std::make_unique<BmpDecoder>();
}
