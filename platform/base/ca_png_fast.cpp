#include "platform/base/ca_png_fast.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/base/ca_pixel_memory.h"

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

struct MemoryFree {
    void operator()(uint8_t* p) const { std::free(p); }
};

// A buffer that grows without clearing what it will overwrite anyway.
struct Scratch {
    std::unique_ptr<uint8_t, MemoryFree> data;
    size_t size = 0;
    uint8_t* Get(size_t bytes) {
        if (bytes > size) {
            data.reset();
            data.reset(static_cast<uint8_t*>(CA_AllocatePixels(bytes, false)));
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

// A palette of at most 256 colours, each colour's index found by hashing.
class PaletteIndex {
public:
    PaletteIndex() { std::memset(keys_, 0xFF, sizeof keys_); }  // 0xFFFFFFFF is no 24-bit colour

    // The colour's index, the next free one if it is new; -1 when it is new and 256 are taken.
    int Add(uint32_t c) {
        uint32_t slot = (c * 2654435761u) >> 22;
        while (keys_[slot] != c && keys_[slot] != 0xFFFFFFFFu)
            slot = (slot + 1) & (kSlots - 1);
        if (keys_[slot] != c) {
            if (colours_.size() == 256) return -1;
            keys_[slot] = c;
            values_[slot] = static_cast<uint8_t>(colours_.size());
            colours_.push_back(c);
        }
        return values_[slot];
    }
    const std::vector<uint32_t>& colours() const { return colours_; }

private:
    static constexpr uint32_t kSlots = 1024;  // open addressing, well under half full
    uint32_t keys_[kSlots];
    uint8_t values_[kSlots];
    std::vector<uint32_t> colours_;
};

// Indexes the pixels by a palette of at most 256 colours, `palette` and those it adds, into
// rows of one byte each (with the filter byte in front), or with kWrite unset only finds the
// colours; false as soon as a 257th colour turns up, or once `stop` is set (another band found
// its 257th). Pages of text in one ink over white mostly fit, and a third of the bytes deflate
// three times faster.
template <bool kWrite = true>
bool IndexColours(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                  uint8_t* rows, PaletteIndex& palette, const std::atomic<bool>* stop = nullptr) {
    uint32_t last = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (int32_t y = 0; y < height; ++y) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        const uint8_t* p = pixels + static_cast<int64_t>(y) * stride;
        uint8_t* out =
            kWrite ? rows + static_cast<size_t>(y) * (static_cast<size_t>(width) + 1) + 1 : nullptr;
        if (kWrite) out[-1] = 0;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const uint32_t c = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            if (c != last) {
                const int index = palette.Add(c);
                if (index < 0) return false;
                last = c;
                lastIndex = static_cast<uint8_t>(index);
            }
            if (kWrite) out[x] = lastIndex;
        }
    }
    return true;
}

// PNG chunk lengths are 31-bit.
constexpr size_t kMaxChunk = 0x7FFFFFFFu;

// Writes the file around its deflated image data, given in pieces (a zlib stream whole, or
// its header, bands and check value).
bool WritePng(std::vector<uint8_t>& out, int32_t width, int32_t height, int channels, bool indexed,
              const std::vector<uint32_t>& palette,
              const std::vector<std::pair<const uint8_t*, size_t>>& pieces) {
    size_t dataSize = 0;
    for (const auto& [data, size] : pieces)
        dataSize += size;
    if (dataSize > kMaxChunk) return false;
    try {
        out.reserve(dataSize + 64 + 3 * palette.size());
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
    PutU32(out, static_cast<uint32_t>(dataSize));
    const size_t typeAt = out.size();
    out.insert(out.end(), {'I', 'D', 'A', 'T'});
    uint32_t crc = libdeflate_crc32(0, out.data() + typeAt, 4);
    for (const auto& [data, size] : pieces) {
        out.insert(out.end(), data, data + size);
        crc = libdeflate_crc32(crc, data, size);
    }
    PutU32(out, crc);
    PutChunk(out, "IEND", nullptr, 0);
    return true;
}

// A band of rows [begin, end): the colours it has, then its rows made ready for deflate
// (indexed by the image's palette, or fed as they lie) and deflated.
struct Band {
    int32_t begin = 0;
    int32_t end = 0;
    bool indexed = false;
    std::vector<uint32_t> palette;
    Scratch packed;
    size_t packedSize = 0;
    uint32_t adler = 0;
    bool ok = false;
};

struct StreamEnd {
    void operator()(z_stream* zs) const {
        deflateEnd(zs);
        delete zs;
    }
};

// What a thread keeps from band to band: the palette rows of the piece of a band in hand, and
// a band's output up to its bound, before the band keeps it at its size.
struct ThreadScratch {
    Scratch rows;
    Scratch packed;
};

ThreadScratch& ThreadBuffers() {
    thread_local ThreadScratch buffers;
    return buffers;
}

// A raw deflate stream at that level, ready for new input; one per thread, kept for its next
// band: making one allocates and clears its window and tables.
z_stream* StreamFor(int level) {
    thread_local std::unique_ptr<z_stream, StreamEnd> stream;
    thread_local int streamLevel = -1;
    if (stream && streamLevel == level && deflateReset(stream.get()) == Z_OK) return stream.get();
    stream.reset();
    streamLevel = -1;
    auto* zs = new (std::nothrow) z_stream{};
    if (!zs) return nullptr;
    if (deflateInit2(zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete zs;
        return nullptr;
    }
    stream.reset(zs);
    streamLevel = level;
    return zs;
}

// Deflates one band, `size` bytes given in pieces by pieces(feed) calling feed(data, bytes) in
// order, as a raw stream that the next band continues: a sync flush ends every band but the
// last, which finishes the stream.
template <typename Pieces>
bool DeflateBand(size_t size, int level, bool last, Band& band, const Pieces& pieces) {
    z_stream* zs = StreamFor(std::min(level, 9));
    if (!zs) return false;
    // The bound leaves out the marker of a sync flush (an empty stored block).
    const size_t bound = deflateBound(zs, static_cast<uLong>(size)) + 16;
    uint8_t* packed = ThreadBuffers().packed.Get(bound);
    if (!packed) return false;
    bool ok = true;
    uint32_t adler = 1;  // of no bytes
    zs->next_out = packed;
    zs->avail_out = static_cast<uInt>(bound);
    // Within the bound deflate takes all it is given.
    pieces([&](const uint8_t* data, size_t bytes) {
        zs->next_in = const_cast<Bytef*>(data);
        zs->avail_in = static_cast<uInt>(bytes);
        ok = ok && deflate(zs, Z_NO_FLUSH) == Z_OK && zs->avail_in == 0;
        adler = libdeflate_adler32(adler, data, bytes);
    });
    const int status = ok ? deflate(zs, last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
    // A flush that filled the buffer to the last byte may have more to write.
    ok = last ? status == Z_STREAM_END : status == Z_OK && zs->avail_out > 0;
    band.packedSize = bound - zs->avail_out;
    band.adler = adler;
    if (!ok) return false;
    // The band keeps its bytes at their size; the bound, most of it never written, stays with
    // the thread for its next band.
    uint8_t* kept = band.packed.Get(band.packedSize);
    if (!kept) return false;
    std::memcpy(kept, packed, band.packedSize);
    return true;
}

// Palette rows are made this many bytes at a time and fed to deflate as they are made, in a
// buffer small enough to stay in the thread's cache: no row buffer as large as the image is
// written, or faulted in, for a page.
constexpr size_t kRowsPieceBytes = 32u << 10;

// Room kept in a thread's output buffer by PrepareThread: a band's bound, for palette bands of
// the sizes BandsFor makes and for most true-colour ones.
constexpr size_t kPreparedPackedBytes = 1u << 20;

// Bands below this many bytes of rows cost more in starting threads and lost matches than
// they save.
constexpr size_t kMinBandBytes = 128u << 10;

bool EncodeWhole(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride, int channels,
                 int level, size_t rowBytes, std::vector<uint8_t>& out) {
    const size_t filteredSize = (rowBytes + 1) * static_cast<size_t>(height);
    thread_local Scratch filteredScratch, packedScratch;
    uint8_t* filtered = filteredScratch.Get(filteredSize);
    if (!filtered) return false;
    // No filter: a rendered page is mostly flat areas, which deflate finds as they are, and
    // measured on invoice pages neither "Sub" nor "Up" made the data smaller or faster to pack.
    PaletteIndex palette;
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
    return WritePng(out, width, height, channels, indexed,
                    indexed ? palette.colours() : std::vector<uint32_t>{}, {{packed, written}});
}

// The image's size is one CA_EncodePngRows takes.
bool Acceptable(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                int channels) {
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        stride < static_cast<int64_t>(width) * channels)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    const size_t filteredSize = (rowBytes + 1) * static_cast<size_t>(height);
    return filteredSize / static_cast<size_t>(height) == rowBytes + 1 && filteredSize <= kMaxChunk;
}

// Bands are counted on the palette's rows, the smaller kind, so that a page of text is cut as
// finely as a photograph of the same size would be.
size_t IndexedSize(int32_t width, int32_t height) {
    return (static_cast<size_t>(width) + 1) * static_cast<size_t>(height);
}

}  // namespace

struct CA_PngBands::State {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int64_t stride = 0;
    int channels = 0;
    int level = 1;
    size_t rowBytes = 0;
    std::vector<Band> bands;

    mutable std::mutex mutex;
    // Steps [0, colourSteps) find the bands' colours, the next bands.size() deflate them.
    size_t colourSteps = 0;
    size_t next = 0;
    size_t coloured = 0;
    size_t deflated = 0;
    std::atomic<bool> tooMany{false};

    // Known once every band has its colours.
    bool indexed = false;
    PaletteIndex paletteIndex;
    std::vector<uint32_t> palette;
    size_t rowSize = 0;
    bool failed = false;

    size_t Steps() const { return colourSteps + bands.size(); }
    bool ReadyLocked() const {
        return next < colourSteps || (coloured == colourSteps && next < Steps());
    }

    // Each band finds a palette of its own, writing nothing: memory first touched costs more
    // than a second pass, and an image of many colours is given up as soon as one band meets
    // its 257th.
    void FindColours(Band& b) {
        PaletteIndex own;
        b.indexed = IndexColours<false>(pixels + b.begin * stride, width, b.end - b.begin, stride,
                                        nullptr, own, &tooMany);
        if (!b.indexed) tooMany = true;
        b.palette = own.colours();
    }

    // The image's palette is the bands' joined in band order, which is the order one pass over
    // the whole image would find.
    void JoinPalettes() {
        indexed = channels == 3;
        for (size_t i = 0; indexed && i < bands.size(); ++i) {
            indexed = bands[i].indexed;
            for (size_t k = 0; indexed && k < bands[i].palette.size(); ++k)
                indexed = paletteIndex.Add(bands[i].palette[k]) >= 0;
        }
        palette = paletteIndex.colours();
        if (!indexed) palette.clear();
        // Palette rows are made as each band is deflated; true-colour rows go to deflate as
        // they lie, each after its filter byte.
        rowSize = indexed ? static_cast<size_t>(width) + 1 : rowBytes + 1;
    }

    void Deflate(size_t i) {
        Band& b = bands[i];
        const size_t size = static_cast<size_t>(b.end - b.begin) * rowSize;
        const bool last = i + 1 == bands.size();
        if (!indexed) {
            static const uint8_t kNoFilter = 0;
            b.ok = DeflateBand(size, level, last, b, [&](const auto& feed) {
                for (int32_t y = b.begin; y < b.end; ++y) {
                    feed(&kNoFilter, 1);
                    feed(pixels + static_cast<int64_t>(y) * stride, rowBytes);
                }
            });
            return;
        }
        const int32_t pieceRows =
            static_cast<int32_t>(std::max<size_t>(1, kRowsPieceBytes / rowSize));
        uint8_t* piece = ThreadBuffers().rows.Get(static_cast<size_t>(pieceRows) * rowSize);
        if (!piece) return;  // no memory for them
        // The image's palette holds every colour of the band: indexing adds none.
        PaletteIndex image = paletteIndex;
        b.ok = DeflateBand(size, level, last, b, [&](const auto& feed) {
            for (int32_t y = b.begin; y < b.end; y += pieceRows) {
                const int32_t rows = std::min(pieceRows, b.end - y);
                IndexColours(pixels + y * stride, width, rows, stride, piece, image);
                feed(piece, static_cast<size_t>(rows) * rowSize);
            }
        });
    }
};

CA_PngBands::CA_PngBands(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                         int channels, int level, size_t bands)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    if (!Acceptable(pixels, width, height, stride, channels)) return;
    s.pixels = pixels;
    s.width = width;
    s.height = height;
    s.stride = stride;
    s.channels = channels;
    s.level = std::clamp(level, 1, 12);
    s.rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    const size_t count = std::clamp<size_t>(bands, 1, static_cast<size_t>(height));
    s.bands.resize(count);
    for (size_t i = 0; i < count; ++i) {
        s.bands[i].begin = static_cast<int32_t>(static_cast<int64_t>(height) * i / count);
        s.bands[i].end = static_cast<int32_t>(static_cast<int64_t>(height) * (i + 1) / count);
    }
    s.colourSteps = channels == 3 ? count : 0;
    if (s.colourSteps == 0) s.JoinPalettes();
}

CA_PngBands::~CA_PngBands() = default;

void CA_PngBands::PrepareThread(int level) {
    try {
        z_stream* zs = StreamFor(std::min(std::clamp(level, 1, 12), 9));
        ThreadScratch& buffers = ThreadBuffers();
        if (!zs || !buffers.rows.Get(kRowsPieceBytes) || !buffers.packed.Get(kPreparedPackedBytes))
            return;
        // A window's worth of bytes, which deflate copies into its window: its memory is
        // faulted in now, not in the first band. Bytes all alike pack at once.
        const size_t sampleSize = 64u << 10;
        std::vector<uint8_t> sample(sampleSize);
        zs->next_in = sample.data();
        zs->avail_in = static_cast<uInt>(sampleSize);
        zs->next_out = buffers.packed.data.get();
        zs->avail_out = static_cast<uInt>(kPreparedPackedBytes);
        deflate(zs, Z_FINISH);
    } catch (const std::bad_alloc&) {
        // The first band sets them up.
    }
}

size_t CA_PngBands::BandsFor(int32_t width, int32_t height) {
    // Bands as small as are worth their fresh window and flush: a thread held up in a band
    // (taken off its CPU on a busy machine) holds up the page for that band alone.
    if (width <= 0 || height <= 0) return 1;
    return std::clamp<size_t>(IndexedSize(width, height) / kMinBandBytes, 1,
                              static_cast<size_t>(height));
}

bool CA_PngBands::Work() {
    State& s = *state_;
    size_t step = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.ReadyLocked()) return false;
        step = s.next++;
    }
    // Out of memory fails the image, never the thread that happened to take the step.
    bool ok = true;
    try {
        if (step < s.colourSteps)
            s.FindColours(s.bands[step]);
        else
            s.Deflate(step - s.colourSteps);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!ok) s.failed = true;
    if (step >= s.colourSteps) {
        ++s.deflated;
    } else if (++s.coloured == s.colourSteps) {
        try {
            s.JoinPalettes();
        } catch (const std::bad_alloc&) {
            s.failed = true;
        }
    }
    return true;
}

bool CA_PngBands::Ready() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->ReadyLocked();
}

bool CA_PngBands::Taken() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->next >= state_->Steps();
}

bool CA_PngBands::Done() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->coloured == state_->colourSteps && state_->deflated == state_->bands.size();
}

bool CA_PngBands::Finish(std::vector<uint8_t>& out) {
    out.clear();
    State& s = *state_;
    if (s.bands.empty() || !Done() || s.failed) return false;
    // The zlib header says "fastest" or "default" as the level does; then the bands, then the
    // check value of all the rows.
    const uint8_t zlibHeader[2] = {0x78, static_cast<uint8_t>(s.level <= 1 ? 0x01 : 0x9C)};
    std::vector<std::pair<const uint8_t*, size_t>> pieces{{zlibHeader, 2}};
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& b : s.bands) {
        if (!b.ok) return false;
        pieces.emplace_back(b.packed.data.get(), b.packedSize);
        adler = adler32_combine(
            adler, b.adler, static_cast<z_off_t>(static_cast<size_t>(b.end - b.begin) * s.rowSize));
    }
    const uint8_t check[4] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                              static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
    pieces.emplace_back(check, 4);
    const bool ok = WritePng(out, s.width, s.height, s.channels, s.indexed, s.palette, pieces);
    if (!ok) out.clear();
    return ok;
}

namespace {

// Works on the image's steps until none is left to take, waiting while the others find the
// colours the rest depends on.
void WorkOnBands(CA_PngBands& image, std::mutex& mutex, std::condition_variable& changed) {
    for (;;) {
        if (image.Work()) {
            { std::lock_guard<std::mutex> lock(mutex); }
            changed.notify_all();
            continue;
        }
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return image.Ready() || image.Taken(); });
        if (!image.Ready()) return;
    }
}

// The image in `count` bands, on as many threads, the caller's among them; with no thread to
// be had the caller works alone.
bool EncodeBands(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride, int channels,
                 int level, size_t count, std::vector<uint8_t>& out) {
    CA_PngBands image(pixels, width, height, stride, channels, level, count);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread> threads;
    for (size_t i = 1; i < count; ++i) {
        try {
            threads.emplace_back([&] { WorkOnBands(image, mutex, changed); });
        } catch (const std::system_error&) {
            break;
        }
    }
    WorkOnBands(image, mutex, changed);
    for (std::thread& t : threads)
        t.join();
    return image.Finish(out);
}

}  // namespace

bool CA_EncodePngRows(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                      int channels, int level, std::vector<uint8_t>& out, int threads) {
    out.clear();
    if (!Acceptable(pixels, width, height, stride, channels)) return false;
    level = std::clamp(level, 1, 12);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    const size_t bands =
        std::min({static_cast<size_t>(std::max(threads, 1)), static_cast<size_t>(height),
                  IndexedSize(width, height) / kMinBandBytes});
    const bool ok =
        bands > 1 ? EncodeBands(pixels, width, height, stride, channels, level, bands, out)
                  : EncodeWhole(pixels, width, height, stride, channels, level, rowBytes, out);
    if (!ok) out.clear();
    return ok;
}
