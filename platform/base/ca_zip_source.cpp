#include "platform/base/ca_zip_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// What libzip asks of a seekable read-only source; the kinds differ only in how they read.
struct SeekableSource {
    uint64_t size = 0;
    uint64_t position = 0;
    zip_error_t error;

    SeekableSource() { zip_error_init(&error); }
    virtual ~SeekableSource() { zip_error_fini(&error); }
    // Copies want bytes at position into out; the count read, or -1 with error set.
    virtual int64_t ReadAt(uint8_t* out, uint64_t want) = 0;
};

zip_int64_t SourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* ctx = static_cast<SeekableSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            ctx->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            if (ctx->position >= ctx->size) return 0;
            const uint64_t want = std::min<uint64_t>(length, ctx->size - ctx->position);
            int64_t got = -1;
            // Nothing may be thrown through libzip, which would be left half-way.
            try {
                got = ctx->ReadAt(static_cast<uint8_t*>(data), want);
            } catch (...) {
                zip_error_set(&ctx->error, ZIP_ER_MEMORY, 0);
            }
            if (got < 0) return -1;
            ctx->position += static_cast<uint64_t>(got);
            return got;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &ctx->error);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = ctx->size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&ctx->error, data, length);
        case ZIP_SOURCE_FREE:
            delete ctx;
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to =
                zip_source_seek_compute_offset(ctx->position, ctx->size, data, length, &ctx->error);
            if (to < 0) return -1;
            ctx->position = static_cast<uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(ctx->position);
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_SEEKABLE;
        default:
            zip_error_set(&ctx->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

struct ReaderSource final : SeekableSource {
    CA_ReaderPtr reader;
    int64_t ReadAt(uint8_t* out, uint64_t want) override {
        const int64_t got =
            reader->ReadBlock(out, static_cast<int64_t>(position), static_cast<int64_t>(want));
        if (got < 0) zip_error_set(&error, ZIP_ER_READ, EIO);
        return got;
    }
};

// pread until count bytes are in or the file ends; -1 on an error.
int64_t PreadFully(int fd, uint8_t* out, uint64_t count, uint64_t offset) {
    uint64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;  // the file shrank under us
        done += static_cast<uint64_t>(n);
    }
    return static_cast<int64_t>(done);
}

// libzip reads the central directory and each local header in pieces of a few dozen bytes;
// a window of read-ahead turns those into one system call per window, as stdio would.
constexpr uint64_t kWindow = 64 * 1024;

struct FdSource final : SeekableSource {
    int fd = -1;
    std::vector<uint8_t> window;  // bytes [window_start, window_start + window.size())
    uint64_t window_start = 0;

    ~FdSource() override {
        if (fd >= 0) ::close(fd);
    }
    bool InWindow(uint64_t at, uint64_t want) const {
        return at >= window_start && at + want <= window_start + window.size();
    }
    int64_t ReadAt(uint8_t* out, uint64_t want) override {
        const uint64_t at = position;
        if (!InWindow(at, want) && want < kWindow / 4) {
            window.resize(kWindow);
            const int64_t n = PreadFully(fd, window.data(), kWindow, at);
            if (n < 0) {
                window.clear();
                zip_error_set(&error, ZIP_ER_READ, errno);
                return -1;
            }
            window.resize(static_cast<size_t>(n));
            window_start = at;
        }
        if (InWindow(at, want)) {
            if (want) std::memcpy(out, window.data() + (at - window_start), want);
            return static_cast<int64_t>(want);
        }
        const int64_t n = PreadFully(fd, out, want, at);
        if (n < 0) zip_error_set(&error, ZIP_ER_READ, errno);
        return n;
    }
};

zip_source_t* CreateSource(std::unique_ptr<SeekableSource> ctx, zip_error_t* error) {
    zip_source_t* source = zip_source_function_create(SourceCallback, ctx.get(), error);
    if (source) ctx.release();  // freed by ZIP_SOURCE_FREE from here on
    return source;
}

}  // namespace

zip_source_t* CA_CreateZipSourceFromFd(int fd, uint64_t size, zip_error_t* error) {
    if (fd < 0) {
        zip_error_set(error, ZIP_ER_INVAL, 0);
        return nullptr;
    }
    auto ctx = std::make_unique<FdSource>();
    ctx->fd = fd;
    ctx->size = size;
    return CreateSource(std::move(ctx), error);
}

zip_source_t* CA_CreateZipSourceFromReader(CA_ReaderPtr reader, zip_error_t* error) {
    if (!reader || reader->GetSize() < 0) {
        zip_error_set(error, ZIP_ER_INVAL, 0);
        return nullptr;
    }
    auto ctx = std::make_unique<ReaderSource>();
    ctx->size = static_cast<uint64_t>(reader->GetSize());
    ctx->reader = std::move(reader);
    return CreateSource(std::move(ctx), error);
}
