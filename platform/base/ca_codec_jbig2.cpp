// JBIG2 files through jbig2dec: the first page. The page information segment gives the size,
// checked against the pixel limit before any region is decoded; every allocation the decoder
// makes counts against a budget of the same order, so that a region larger than its page
// cannot take the memory.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/ca_codec_base.h"
#include "platform/base/ca_limits.h"

// Last, and its empty definition of inline taken back: it would strip the keyword from
// every header after it.
#include <jbig2.h>
#undef inline

namespace {

uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Counts what the decoder holds; each block carries its size in front.
struct Budget {
    Jbig2Allocator base;
    size_t used = 0;
    size_t cap = 0;
};

void* Alloc(Jbig2Allocator* a, size_t size) {
    Budget* b = reinterpret_cast<Budget*>(a);
    if (size > b->cap - b->used) return nullptr;
    auto* p = static_cast<size_t*>(std::malloc(size + sizeof(max_align_t)));
    if (!p) return nullptr;
    *p = size;
    b->used += size;
    return reinterpret_cast<uint8_t*>(p) + sizeof(max_align_t);
}

void Free(Jbig2Allocator* a, void* q) {
    if (!q) return;
    Budget* b = reinterpret_cast<Budget*>(a);
    auto* p = reinterpret_cast<size_t*>(static_cast<uint8_t*>(q) - sizeof(max_align_t));
    b->used -= *p;
    std::free(p);
}

void* Realloc(Jbig2Allocator* a, void* q, size_t size) {
    if (!q) return Alloc(a, size);
    auto* p = reinterpret_cast<size_t*>(static_cast<uint8_t*>(q) - sizeof(max_align_t));
    const size_t old = *p;
    void* n = Alloc(a, size);
    if (!n) return nullptr;
    std::memcpy(n, q, old < size ? old : size);
    Free(a, q);
    return n;
}

void Quiet(void*, const char*, Jbig2Severity, uint32_t) {}

// The largest whole factor, up to 8, by which the page can shrink and still cover the target;
// 1 for the whole page or no target.
uint32_t Factor(int32_t width, int32_t height, int32_t targetWidth, int32_t targetHeight) {
    if (targetWidth <= 0 || targetHeight <= 0) return 1;
    for (uint32_t f = 8; f > 1; --f)
        if ((static_cast<uint32_t>(width) + f - 1) / f >= static_cast<uint32_t>(targetWidth) &&
            (static_cast<uint32_t>(height) + f - 1) / f >= static_cast<uint32_t>(targetHeight))
            return f;
    return 1;
}

// The grey of a block of n pixels of which black are black: the share of white in it.
uint8_t Grey(uint32_t black, uint32_t n) {
    return static_cast<uint8_t>(255 - (black * 255 + n / 2) / n);
}

// The page in grey, each pixel the share of white in its factor x factor block of bits (1 is
// black), for a factor that does not divide a byte; null without memory. Scans are mostly
// paper, so white bytes are skipped whole.
std::unique_ptr<CCA_Dib> ReduceByBits(const Jbig2Image& page, uint32_t factor,
                                      CA_DibFormat format) {
    const uint32_t w = (page.width + factor - 1) / factor, h = (page.height + factor - 1) / factor;
    std::unique_ptr<CCA_Dib> dib =
        CCA_Dib::CreateFilled(static_cast<int32_t>(w), static_cast<int32_t>(h), format, 0xFF);
    if (!dib) return nullptr;
    std::vector<uint32_t> black(w);
    std::vector<uint32_t> column(page.width);
    for (uint32_t x = 0; x < page.width; ++x)
        column[x] = x / factor;
    const uint32_t lastW = page.width - (w - 1) * factor;
    for (uint32_t oy = 0; oy < h; ++oy) {
        std::fill(black.begin(), black.end(), 0u);
        const uint32_t y0 = oy * factor, y1 = std::min(page.height, y0 + factor);
        bool ink = false;
        for (uint32_t y = y0; y < y1; ++y) {
            const uint8_t* src = page.data + static_cast<size_t>(y) * page.stride;
            for (uint32_t byte = 0; byte * 8 < page.width; ++byte) {
                // Only the set bits; those past the width are padding.
                for (unsigned bits = src[byte]; bits; bits &= bits - 1) {
                    const uint32_t x = byte * 8 + 7 - static_cast<uint32_t>(__builtin_ctz(bits));
                    if (x >= page.width) continue;
                    ++black[column[x]];
                    ink = true;
                }
            }
        }
        if (!ink) continue;
        uint8_t* row = dib->GetScanline(static_cast<int32_t>(oy));
        const uint32_t rows = y1 - y0;
        for (uint32_t ox = 0; ox < w; ++ox, row += 4) {
            if (!black[ox]) continue;
            row[0] = row[1] = row[2] = Grey(black[ox], rows * (ox + 1 == w ? lastW : factor));
        }
    }
    return dib;
}

// The same for a factor of 1, 2, 4 or 8, whose blocks split bytes evenly: a table gives each
// byte's count of black bits in each of its 8 / Factor blocks, one count a byte of a word, so
// that the rows of a block add up a byte of bits at a time.
template <uint32_t Factor>
std::unique_ptr<CCA_Dib> ReduceByBytes(const Jbig2Image& page, CA_DibFormat format) {
    constexpr uint32_t kLanes = 8 / Factor;
    static const auto kCounts = [] {
        std::array<uint64_t, 256> counts{};
        for (uint32_t byte = 0; byte < 256; ++byte)
            for (uint32_t bit = 0; bit < 8; ++bit)
                if (byte & (0x80u >> bit)) counts[byte] += uint64_t(1) << (8 * (bit / Factor));
        return counts;
    }();
    const uint32_t w = (page.width + Factor - 1) / Factor, h = (page.height + Factor - 1) / Factor;
    std::unique_ptr<CCA_Dib> dib =
        CCA_Dib::Create(static_cast<int32_t>(w), static_cast<int32_t>(h), format);
    if (!dib) return nullptr;
    const uint32_t bytes = (page.width + 7) / 8;
    // Bits past the width are padding.
    const uint8_t lastMask = static_cast<uint8_t>(0xFF00u >> (page.width - (bytes - 1) * 8));
    const uint32_t lastW = page.width - (w - 1) * Factor;
    std::vector<uint64_t> sums(bytes);
    // The pixel of a whole block by its count of black bits.
    std::array<uint32_t, Factor * Factor + 1> whole;
    for (uint32_t black = 0; black <= Factor * Factor; ++black)
        whole[black] = 0xFF000000u | Grey(black, Factor * Factor) * 0x010101u;
    for (uint32_t oy = 0; oy < h; ++oy) {
        const uint32_t y0 = oy * Factor, y1 = std::min(page.height, y0 + Factor);
        std::fill(sums.begin(), sums.end(), uint64_t(0));
        for (uint32_t y = y0; y < y1; ++y) {
            const uint8_t* src = page.data + static_cast<size_t>(y) * page.stride;
            for (uint32_t b = 0; b + 1 < bytes; ++b)
                sums[b] += kCounts[src[b]];
            sums[bytes - 1] += kCounts[src[bytes - 1] & lastMask];
        }
        const uint32_t rows = y1 - y0;
        auto* out = reinterpret_cast<uint32_t*>(dib->GetScanline(static_cast<int32_t>(oy)));
        // Whole blocks by the table; those of the last byte and the last rows, which the width
        // and height may cut short, one by one.
        uint32_t ox = 0;
        if (rows == Factor) {
            for (uint32_t b = 0; b + 1 < bytes; ++b, ox += kLanes) {
                const uint64_t sum = sums[b];
                for (uint32_t lane = 0; lane < kLanes; ++lane)
                    out[ox + lane] = whole[(sum >> (8 * lane)) & 0xFF];
            }
        }
        for (; ox < w; ++ox) {
            const uint32_t black =
                static_cast<uint32_t>(sums[ox / kLanes] >> (8 * (ox % kLanes))) & 0xFF;
            const uint32_t n = rows * (ox + 1 == w ? lastW : Factor);
            out[ox] = 0xFF000000u | Grey(black, n) * 0x010101u;
        }
    }
    return dib;
}

std::unique_ptr<CCA_Dib> Reduce(const Jbig2Image& page, uint32_t factor, CA_DibFormat format) {
    switch (factor) {
        case 1:
            return ReduceByBytes<1>(page, format);
        case 2:
            return ReduceByBytes<2>(page, format);
        case 4:
            return ReduceByBytes<4>(page, format);
        case 8:
            return ReduceByBytes<8>(page, format);
        default:
            return ReduceByBits(page, factor, format);
    }
}

class Jbig2Decoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_JB2; }

protected:
    bool ReadHeader() override;
    std::unique_ptr<CCA_Dib> DecodePixels() override;

private:
    bool CheckRegions();
};

// One segment of a sequential file: its type and its data.
struct Segment {
    uint8_t type;
    const uint8_t* data;
    size_t length;
};

// Calls visit for each segment of a sequential file, in order, until it returns false or the
// segments end; false with why when the headers cannot be read to the end of the data. A
// generic region of unknown length ends, as jbig2dec finds its end, at its end marker and the
// row count after it.
template <class Visit>
bool ForEachSegment(const std::vector<uint8_t>& bytes, std::string& why, Visit&& visit) {
    const uint8_t* d = bytes.data();
    const size_t n = bytes.size();
    if (n < 9) {
        why = "header is truncated";
        return false;
    }
    const uint8_t flags = d[8];
    if (!(flags & 1)) {
        why = "only sequential files are read";
        return false;
    }
    size_t pos = flags & 2 ? 9 : 13;
    while (pos + 11 <= n) {
        const uint32_t number = U32(d + pos);
        const uint8_t segFlags = d[pos + 4];
        size_t at = pos + 5;
        uint32_t referred = d[at] >> 5;
        if (referred == 7) {
            why = "long lists of referred segments are not read";
            return false;
        }
        at += 1;
        at += referred * (number <= 256 ? 1 : number <= 65536 ? 2 : 4);
        at += segFlags & 0x40 ? 4 : 1;
        if (at + 4 > n) break;
        uint64_t length = U32(d + at);
        at += 4;
        const uint8_t type = segFlags & 0x3F;
        if (length == 0xFFFFFFFF) {
            // Only an immediate generic region may leave its length open: up to its end
            // marker (0x00 0x00 for MMR data, else 0xFF 0xAC) and the row count after it.
            if ((type != 38 && type != 39) || at + 18 > n) break;
            const bool mmr = d[at + 17] & 1;
            const uint8_t marker[2] = {static_cast<uint8_t>(mmr ? 0x00 : 0xFF),
                                       static_cast<uint8_t>(mmr ? 0x00 : 0xAC)};
            const uint8_t* end =
                std::search(d + at + 18, d + n, std::begin(marker), std::end(marker));
            if (end == d + n || static_cast<size_t>(d + n - end) < 6) break;
            length = static_cast<uint64_t>(end + 6 - (d + at));
        }
        if (length > n - at) length = n - at;  // a segment cut short: what there is of it
        if (!visit(Segment{type, d + at, static_cast<size_t>(length)})) return true;
        pos = at + static_cast<size_t>(length);
    }
    return true;
}

// Walks the segment headers of a sequential file to its first page information.
bool Jbig2Decoder::ReadHeader() {
    std::string why;
    bool found = false;
    const bool read = ForEachSegment(bytes_, why, [&](const Segment& s) {
        if (s.type != 48) return true;
        if (s.length < 19) {
            why = "page information is truncated";
            return false;
        }
        const uint32_t w = U32(s.data), h = U32(s.data + 4);
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
            why = "page of unknown or bad size";
            return false;
        }
        width_ = static_cast<int32_t>(w);
        height_ = static_cast<int32_t>(h);
        found = true;
        return false;
    });
    if (found) return true;
    return Fail(read && why.empty() ? "no page information" : why);
}

// The region segments, each opening with its region's width and height: text (4, 6, 7),
// halftone (20, 22, 23), generic (36, 38, 39) and generic refinement (40, 42, 43).
bool IsRegion(uint8_t type) {
    constexpr uint8_t kRegions[] = {4, 6, 7, 20, 22, 23, 36, 38, 39, 40, 42, 43};
    return std::find(std::begin(kRegions), std::end(kRegions), type) != std::end(kRegions);
}

// What jbig2dec would decode in vain, refused before anything is: a region of more pixels than
// its page (all but the page's share of it is clipped away, yet each pixel is decoded, for
// seconds), and a text region that places more symbols than the page has pixels (it decodes
// past the end of its data when there are none left, and can only spin).
bool Jbig2Decoder::CheckRegions() {
    const uint64_t pixels = static_cast<uint64_t>(width_) * static_cast<uint64_t>(height_);
    std::string why;
    ForEachSegment(bytes_, why, [&](const Segment& s) {
        if (!IsRegion(s.type) || s.length < 17) return true;  // jbig2dec refuses a short one
        const uint64_t area = static_cast<uint64_t>(U32(s.data)) * U32(s.data + 4);
        if (area > pixels) {
            why = "a region of " + std::to_string(area) + " pixels on a page of " +
                  std::to_string(pixels);
            return false;
        }
        if (s.type != 4 && s.type != 6 && s.type != 7) return true;
        if (s.length < 19) return true;
        const uint16_t flags = static_cast<uint16_t>(s.data[17] << 8 | s.data[18]);
        const bool huffman = flags & 1, refine = flags & 2, refineTemplate = flags & 0x8000;
        const size_t at = 19 + (huffman ? 2 : 0) + (refine && !refineTemplate ? 4 : 0);
        if (at + 4 > s.length) return true;
        const uint32_t instances = U32(s.data + at);
        if (instances <= pixels) return true;
        why = "a text region places " + std::to_string(instances) + " symbols on a page of " +
              std::to_string(pixels) + " pixels";
        return false;
    });
    return why.empty() || Fail(why);
}

std::unique_ptr<CCA_Dib> Jbig2Decoder::DecodePixels() {
    if (!CheckRegions()) return nullptr;
    Budget budget;
    budget.base = {Alloc, Free, Realloc};
    // The page's bits several times over, for regions, dictionaries and their tables.
    const uint64_t pageBytes = (static_cast<uint64_t>(width_) + 7) / 8 * height_;
    budget.cap = static_cast<size_t>(pageBytes * 8 + (64u << 20));
    Jbig2Ctx* ctx =
        jbig2_ctx_new(&budget.base, static_cast<Jbig2Options>(0), nullptr, Quiet, nullptr);
    if (!ctx) {
        Fail("no decoder");
        return nullptr;
    }
    std::unique_ptr<CCA_Dib> dib;
    Jbig2Image* page = nullptr;
    // Only a page whose end arrived: a cut file fails rather than giving half a page.
    if (jbig2_data_in(ctx, bytes_.data(), bytes_.size()) < 0 || !(page = jbig2_page_out(ctx))) {
        Fail("damaged or incomplete data");
    } else if (page->width != static_cast<uint32_t>(width_) ||
               page->height != static_cast<uint32_t>(height_)) {
        Fail("the page is not the size its header gives");
    } else {
        // Opaque either way: the filler of BGRX is written as the alpha of BGRA.
        const CA_DibFormat format = askedFormat_ == CA_DIB_BGRX32 ? CA_DIB_BGRX32 : CA_DIB_BGRA32;
        dib = Reduce(*page, Factor(width_, height_, targetWidth_, targetHeight_), format);
        if (!dib) Fail("no memory for the bitmap");
    }
    if (page) jbig2_release_page(ctx, page);
    jbig2_ctx_free(ctx);
    return dib;
}

}  // namespace

std::unique_ptr<ICA_ImageDecoder> CA_CreateJbig2Decoder() {
    return std::make_unique<Jbig2Decoder>();
}
