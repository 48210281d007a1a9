#include "platform/base/ca_png_fast.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One compressor per thread and level: making one allocates its tables.
libdeflate_compressor* CompressorFor(int level) {
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor;
    thread_local int compressorLevel = -1;
    if (!compressor || compressorLevel != level) {
        compressor.reset(libdeflate_alloc_compressor(level));
        compressorLevel = compressor ? level : -1;
    }
    return compressor.get();
}

// A buffer that grows without clearing what it will overwrite anyway.
struct Scratch {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    uint8_t* Get(size_t bytes) {
        if (bytes > size) {
            data.reset(new (std::nothrow) uint8_t[bytes]);
            size = data ? bytes : 0;
        }
        return data.get();
    }
};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    PutU32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

// Indexes the pixels by a palette of at most 256 colours into rows of one byte each (with the
// filter byte in front); false as soon as a 257th colour turns up. Pages of text in one ink
// over white mostly fit, and a third of the bytes deflate three times faster.
bool IndexColours(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                  uint8_t* rows, std::vector<uint32_t>& palette) {
    constexpr uint32_t kSlots = 1024;  // open addressing, well under half full
    uint32_t keys[kSlots];
    uint8_t values[kSlots];
    std::memset(keys, 0xFF, sizeof keys);  // 0xFFFFFFFF is no 24-bit colour
    palette.clear();
    uint32_t last = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = pixels + static_cast<int64_t>(y) * stride;
        uint8_t* out = rows + static_cast<size_t>(y) * (static_cast<size_t>(width) + 1);
        *out++ = 0;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const uint32_t c = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            if (c != last) {
                uint32_t slot = (c * 2654435761u) >> 22;
                while (keys[slot] != c && keys[slot] != 0xFFFFFFFFu)
                    slot = (slot + 1) & (kSlots - 1);
                if (keys[slot] != c) {
                    if (palette.size() == 256) return false;
                    keys[slot] = c;
                    values[slot] = static_cast<uint8_t>(palette.size());
                    palette.push_back(c);
                }
                last = c;
                lastIndex = values[slot];
            }
            out[x] = lastIndex;
        }
    }
    return true;
}

}  // namespace

bool CA_EncodePngRows(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                      int channels, int level, std::vector<uint8_t>& out) {
    out.clear();
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        stride < static_cast<int64_t>(width) * channels)
        return false;
    if (level < 1) level = 1;
    if (level > 12) level = 12;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    const size_t filteredSize = (rowBytes + 1) * static_cast<size_t>(height);
    // PNG chunk lengths are 31-bit.
    if (filteredSize / static_cast<size_t>(height) != rowBytes + 1 || filteredSize > 0x7FFFFFFFu)
        return false;
    thread_local Scratch filteredScratch, packedScratch;
    uint8_t* filtered = filteredScratch.Get(filteredSize);
    if (!filtered) return false;
    // No filter: a rendered page is mostly flat areas, which deflate finds as they are, and
    // measured on invoice pages neither "Sub" nor "Up" made the data smaller or faster to pack.
    std::vector<uint32_t> palette;
    const size_t indexedSize = (static_cast<size_t>(width) + 1) * static_cast<size_t>(height);
    const bool indexed =
        channels == 3 && IndexColours(pixels, width, height, stride, filtered, palette);
    const size_t dataSize = indexed ? indexedSize : filteredSize;
    if (!indexed) {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* dst = filtered + static_cast<size_t>(y) * (rowBytes + 1);
            dst[0] = 0;
            std::memcpy(dst + 1, pixels + static_cast<int64_t>(y) * stride, rowBytes);
        }
    }
    libdeflate_compressor* compressor = CompressorFor(level);
    if (!compressor) return false;
    const size_t bound = libdeflate_zlib_compress_bound(compressor, dataSize);
    uint8_t* packed = packedScratch.Get(bound);
    if (!packed) return false;
    const size_t written = libdeflate_zlib_compress(compressor, filtered, dataSize, packed, bound);
    if (written == 0) return false;
    try {
        out.reserve(written + 64);
    } catch (const std::bad_alloc&) {
        return false;
    }
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);
    uint8_t header[13];
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    header[0] = w >> 24, header[1] = w >> 16, header[2] = w >> 8, header[3] = w;
    header[4] = h >> 24, header[5] = h >> 16, header[6] = h >> 8, header[7] = h;
    header[8] = 8;                                    // bits per channel
    header[9] = indexed ? 3 : channels == 4 ? 6 : 2;  // palette, RGBA or RGB
    header[10] = header[11] = header[12] = 0;
    PutChunk(out, "IHDR", header, sizeof header);
    if (indexed) {
        std::vector<uint8_t> entries;
        for (uint32_t c : palette)
            entries.insert(entries.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        PutChunk(out, "PLTE", entries.data(), entries.size());
    }
    PutChunk(out, "IDAT", packed, written);
    PutChunk(out, "IEND", nullptr, 0);
    return true;
}
