// JBIG2 files written by code for the codec tests and the scanned-page benchmark: a sequential
// file of one page holding one immediate generic region, whose MMR data is CCITT G4 (T.6)
// coded, and the G4 data of a whole bitmap written by libtiff. Header-only, so that the
// benchmarks use it without the test support library.
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quire_test {

inline void Jbig2Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// A segment of one byte of page association, referring to no other segment.
inline void Jbig2Segment(std::vector<uint8_t>& out, uint32_t number, uint8_t type, uint8_t page,
                         const std::vector<uint8_t>& data) {
    Jbig2Put32(out, number);
    out.push_back(type);
    out.push_back(0);
    out.push_back(page);
    Jbig2Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// A sequential file of one page; the region may be larger than the page it lies on.
inline std::vector<uint8_t> Jbig2File(uint32_t pageW, uint32_t pageH, uint32_t regionW,
                                      uint32_t regionH, const std::vector<uint8_t>& mmr) {
    std::vector<uint8_t> out = {0x97, 'J', 'B', '2', 0x0D, 0x0A, 0x1A, 0x0A, 0x01};
    Jbig2Put32(out, 1);  // pages
    std::vector<uint8_t> info;
    Jbig2Put32(info, pageW);
    Jbig2Put32(info, pageH);
    Jbig2Put32(info, 0);
    Jbig2Put32(info, 0);
    info.push_back(0);  // flags
    info.push_back(0);  // no striping
    info.push_back(0);
    Jbig2Segment(out, 0, 48, 1, info);
    std::vector<uint8_t> region;
    Jbig2Put32(region, regionW);
    Jbig2Put32(region, regionH);
    Jbig2Put32(region, 0);
    Jbig2Put32(region, 0);
    region.push_back(0);  // combined by OR
    region.push_back(1);  // MMR
    region.insert(region.end(), mmr.begin(), mmr.end());
    Jbig2Segment(out, 1, 38, 1, region);  // immediate generic region
    Jbig2Segment(out, 2, 49, 1, {});      // end of page
    Jbig2Segment(out, 3, 51, 0, {});      // end of file
    return out;
}

// A TIFF file held in memory, for libtiff's client calls.
struct TiffMemory {
    std::vector<uint8_t> bytes;
    uint64_t at = 0;

    static tmsize_t Read(thandle_t h, void* data, tmsize_t n) {
        auto* m = static_cast<TiffMemory*>(h);
        const uint64_t left = m->at < m->bytes.size() ? m->bytes.size() - m->at : 0;
        const uint64_t take = std::min<uint64_t>(left, static_cast<uint64_t>(n));
        std::memcpy(data, m->bytes.data() + m->at, take);
        m->at += take;
        return static_cast<tmsize_t>(take);
    }
    static tmsize_t Write(thandle_t h, void* data, tmsize_t n) {
        auto* m = static_cast<TiffMemory*>(h);
        if (m->at + n > m->bytes.size()) m->bytes.resize(m->at + n);
        std::memcpy(m->bytes.data() + m->at, data, static_cast<size_t>(n));
        m->at += n;
        return n;
    }
    static toff_t Seek(thandle_t h, toff_t off, int whence) {
        auto* m = static_cast<TiffMemory*>(h);
        m->at = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->at + off : m->bytes.size() + off;
        return m->at;
    }
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes.size(); }
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}
    TIFF* Open(const char* mode) {
        at = 0;
        return TIFFClientOpen("memory", mode, this, Read, Write, Seek, Close, Size, Map, Unmap);
    }
};

// The G4 data of 1-bit rows (1 is black, the most significant bit leftmost), ended by the
// end-of-block code; empty when libtiff refuses.
inline std::vector<uint8_t> G4Encode(const uint8_t* bits, uint32_t width, uint32_t height,
                                     size_t stride) {
    TiffMemory file;
    TIFF* out = file.Open("w");
    if (!out) return {};
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, height);
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y)
        ok = TIFFWriteScanline(out, const_cast<uint8_t*>(bits + y * stride), y, 0) == 1;
    TIFFClose(out);
    if (!ok) return {};
    TIFF* in = file.Open("r");
    if (!in) return {};
    std::vector<uint8_t> g4(static_cast<size_t>(TIFFRawStripSize(in, 0)));
    const tmsize_t n = TIFFReadRawStrip(in, 0, g4.data(), static_cast<tmsize_t>(g4.size()));
    TIFFClose(in);
    if (n <= 0) return {};
    g4.resize(static_cast<size_t>(n));
    return g4;
}

}  // namespace quire_test
