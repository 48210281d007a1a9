// GIF, read by hand: the first frame, placed on the logical screen. Every block length is
// checked against the data, and the LZW decoder checks every code against its table.
#include <array>
#include <cstring>

#include "platform/base/ca_codec_base.h"

namespace {

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// What ReadHeader keeps of the first image for DecodePixels. The position and size are relative to
// the logical screen, and transparent stays -1, which no 8-bit index equals, when no colour is
// transparent.
struct Frame {
    uint32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int transparent = -1;
    std::vector<uint32_t> palette;  // 0xAARRGGBB
    int min_code_size = 0;
    std::vector<uint8_t> data;  // the LZW stream, sub-blocks joined
};

// ReadHeader walks the blocks up to the first image and gathers its compressed data; DecodePixels
// expands that with Lzw and places it on the screen.
class GifDecoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_GIF; }

protected:
    bool ReadHeader() override;
    std::unique_ptr<CCA_Dib> DecodePixels() override;

private:
    bool Lzw(const Frame& frame, std::vector<uint8_t>& indices);
    Frame frame_;
};

// Does no bounds check: the caller must have made sure that count * 3 bytes are present.
std::vector<uint32_t> ReadPalette(const uint8_t* p, int count) {
    std::vector<uint32_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[i] =
            0xFF000000u | (uint32_t(p[i * 3]) << 16) | (uint32_t(p[i * 3 + 1]) << 8) | p[i * 3 + 2];
    return out;
}

bool GifDecoder::ReadHeader() {
    const uint8_t* d = bytes_.data();
    const size_t size = bytes_.size();
    if (size < 13) return Fail("header is truncated");
    uint32_t screen_w = U16(d + 6), screen_h = U16(d + 8);
    const uint8_t flags = d[10];
    size_t pos = 13;
    std::vector<uint32_t> global;
    if (flags & 0x80) {
        // The low three bits give the table size as a power of two, from 2 entries for 0 to 256
        // for 7.
        const int count = 2 << (flags & 7);
        if (pos + size_t(count) * 3 > size) return Fail("colour table is truncated");
        global = ReadPalette(d + pos, count);
        pos += size_t(count) * 3;
    }
    // Drops the data and transparency of an earlier load, as the sub-blocks below are appended to
    // frame_.data.
    frame_ = Frame();
    // Skips a run of sub-blocks; false when the data ends inside it.
    auto skip_blocks = [&]() {
        while (true) {
            if (pos >= size) return false;
            const uint8_t n = d[pos++];
            if (n == 0) return true;
            if (pos + n > size) return false;
            pos += n;
        }
    };
    while (true) {
        if (pos >= size) return Fail("no image in the file");
        const uint8_t kind = d[pos++];
        if (kind == 0x3B) return Fail("no image in the file");
        if (kind == 0x21) {
            if (pos >= size) return Fail("extension is truncated");
            const uint8_t label = d[pos++];
            // Covers the length byte, the four data bytes and the terminator. pos is left on the
            // length byte, so skip_blocks passes over this extension like the others.
            if (label == 0xF9 && pos + 6 <= size && d[pos] == 4) {
                if (d[pos + 1] & 1) frame_.transparent = d[pos + 4];
            }
            if (!skip_blocks()) return Fail("extension is truncated");
            continue;
        }
        if (kind != 0x2C) return Fail("unknown block " + std::to_string(kind));
        if (pos + 9 > size) return Fail("image descriptor is truncated");
        frame_.left = U16(d + pos);
        frame_.top = U16(d + pos + 2);
        frame_.width = U16(d + pos + 4);
        frame_.height = U16(d + pos + 6);
        const uint8_t image_flags = d[pos + 8];
        pos += 9;
        frame_.interlaced = image_flags & 0x40;
        if (image_flags & 0x80) {
            const int count = 2 << (image_flags & 7);
            if (pos + size_t(count) * 3 > size) return Fail("colour table is truncated");
            frame_.palette = ReadPalette(d + pos, count);
            pos += size_t(count) * 3;
        } else {
            // The global table is used only when the image brings none of its own.
            frame_.palette = global;
        }
        if (frame_.palette.empty()) return Fail("no colour table");
        if (pos >= size) return Fail("image data is missing");
        frame_.min_code_size = d[pos++];
        // With 11 the clear code is 2048 and codes start at 12 bits, the widest the decoder reads,
        // so the initial codes still fit the 4096-entry table.
        if (frame_.min_code_size < 1 || frame_.min_code_size > 11) return Fail("bad LZW code size");
        while (true) {
            if (pos >= size) return Fail("image data is truncated");
            const uint8_t n = d[pos++];
            if (n == 0) break;
            if (pos + n > size) return Fail("image data is truncated");
            // Codes may straddle sub-blocks, so the pieces are joined into one stream before
            // decoding.
            frame_.data.insert(frame_.data.end(), d + pos, d + pos + n);
            pos += n;
        }
        break;
    }
    if (frame_.width == 0 || frame_.height == 0) return Fail("empty image");
    // A screen too small for its frame (or of no size at all) grows to hold it.
    width_ = static_cast<int32_t>(std::max(screen_w, frame_.left + frame_.width));
    height_ = static_cast<int32_t>(std::max(screen_h, frame_.top + frame_.height));
    return true;
}

bool GifDecoder::Lzw(const Frame& frame, std::vector<uint8_t>& out) {
    // The frame lies within the screen, whose size LoadOwned has already held to the pixel limit,
    // so this allocation is bounded too.
    const size_t total = size_t(frame.width) * frame.height;
    out.assign(total, 0);
    const int clear = 1 << frame.min_code_size;
    const int end_code = clear + 1;
    // A table entry is a string stored as an earlier code plus one last byte. Codes below clear
    // stand for themselves.
    std::array<uint16_t, 4096> prefix{};
    std::array<uint8_t, 4096> suffix{};
    std::array<uint8_t, 4097> stack{};
    for (int i = 0; i < clear && i < 4096; ++i)
        suffix[i] = static_cast<uint8_t>(i);
    int code_size = frame.min_code_size + 1;
    // The two codes after the literals are reserved: with a minimum size of 2, clear is 4, the end
    // code is 5 and the first new string is 6.
    int next = clear + 2;
    int prev = -1;
    uint8_t first = 0;
    size_t written = 0;
    uint64_t bit_pos = 0;
    const uint64_t bits = uint64_t(frame.data.size()) * 8;
    const uint8_t* data = frame.data.data();

    while (written < total) {
        if (bit_pos + code_size > bits) break;
        int code = 0;
        // Codes are packed from the lowest bit up and may cross byte boundaries.
        for (int i = 0; i < code_size; ++i, ++bit_pos)
            code |= ((data[bit_pos >> 3] >> (bit_pos & 7)) & 1) << i;
        if (code == clear) {
            code_size = frame.min_code_size + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (code == end_code) break;
        // The first code after a clear has no predecessor to extend, so it must be a literal and
        // adds no table entry.
        if (prev < 0) {
            if (code >= clear) return Fail("bad LZW code");
            out[written++] = static_cast<uint8_t>(code);
            prev = code;
            first = static_cast<uint8_t>(code);
            continue;
        }
        int in = code;
        int depth = 0;
        // With a minimum size of 2, the codes 4, 1, 6 reach this case: 6 is not yet stored, so it
        // expands to prev's string, 1, followed by its first byte, 1.
        if (code == next) {  // the string being defined: prev's string and its first byte
            stack[depth++] = first;
            in = prev;
        } else if (code > next) {
            return Fail("bad LZW code");
        }
        // Each entry's prefix is a smaller code than the entry itself, so the walk ends at a
        // literal. It yields the string backwards, hence the stack.
        while (in >= clear) {
            if (depth >= 4096) return Fail("bad LZW chain");
            stack[depth++] = suffix[in];
            in = prefix[in];
        }
        stack[depth++] = static_cast<uint8_t>(in);
        first = static_cast<uint8_t>(in);
        // The last string may be longer than the space left; the surplus is dropped.
        while (depth > 0 && written < total)
            out[written++] = stack[--depth];
        // A full table adds no more strings, and codes stay 12 bits wide until a clear code.
        if (next < 4096) {
            prefix[next] = static_cast<uint16_t>(prev);
            suffix[next] = first;
            ++next;
            // Codes widen once next no longer fits: after entry 7 is stored, next is 8 and 3-bit
            // codes become 4-bit.
            if (next == (1 << code_size) && code_size < 12) ++code_size;
        }
        prev = code;
    }
    // Reached with too few pixels when the bits run out or the end code comes early; a partial
    // picture is not returned.
    if (written < total) return Fail("image data is truncated");
    return true;
}

std::unique_ptr<CCA_Dib> GifDecoder::DecodePixels() {
    std::vector<uint8_t> indices;
    if (!Lzw(frame_, indices)) return nullptr;
    std::unique_ptr<CCA_Dib> dib = NewBitmap(CA_DIB_BGRA32);
    if (!dib) return nullptr;
    // Interlaced rows arrive in four passes: every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1.
    static const uint32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    uint32_t pass = 0, row = 0;
    for (uint32_t i = 0; i < frame_.height; ++i) {
        uint32_t y = i;
        if (frame_.interlaced) {
            // A loop, because short frames skip whole passes: at height 3, pass 1 would start at
            // row 4 and is passed over. At height 10 the rows arrive as 0, 8, 4, 2, 6, 1, 3, 5, 7,
            // 9.
            while (pass < 4 && row >= frame_.height) {
                ++pass;
                row = pass < 4 ? kStart[pass] : 0;
            }
            y = row;
            row += kStep[pass];
        }
        uint8_t* dst =
            dib->GetScanline(static_cast<int32_t>(frame_.top + y)) + size_t(frame_.left) * 4;
        // Source rows are read in file order even when interlaced; only the destination row
        // changes.
        const uint8_t* src = indices.data() + size_t(i) * frame_.width;
        for (uint32_t x = 0; x < frame_.width; ++x, dst += 4) {
            const uint8_t index = src[x];
            if (index == frame_.transparent) continue;  // stays clear
            // An index beyond the colour table is drawn as opaque black, so a short palette does
            // not fail the image.
            const uint32_t argb =
                index < frame_.palette.size() ? frame_.palette[index] : 0xFF000000u;
            dst[0] = argb & 0xFF;
            dst[1] = (argb >> 8) & 0xFF;
            dst[2] = (argb >> 16) & 0xFF;
            dst[3] = 0xFF;
        }
    }
    return dib;
}

}  // namespace

std::unique_ptr<ICA_ImageDecoder> CA_CreateGifDecoder() {
    return std::make_unique<GifDecoder>();
}
