#include "platform/base/ca_zip_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct ReaderSource {
    CA_ReaderPtr reader;
    uint64_t size = 0;
    uint64_t position = 0;
    zip_error_t error;
};

zip_int64_t ReaderCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* ctx = static_cast<ReaderSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            ctx->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            if (ctx->position >= ctx->size) return 0;
            const uint64_t want = std::min<uint64_t>(length, ctx->size - ctx->position);
            const int64_t got = ctx->reader->ReadBlock(data, static_cast<int64_t>(ctx->position),
                                                       static_cast<int64_t>(want));
            if (got < 0) {
                zip_error_set(&ctx->error, ZIP_ER_READ, EIO);
                return -1;
            }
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
            zip_error_fini(&ctx->error);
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

// libzip reads the central directory and each local header in pieces of a few dozen bytes;
// a window of read-ahead turns those into one system call per window, as stdio would.
constexpr uint64_t kWindow = 64 * 1024;

struct FdSource {
    int fd = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    std::vector<uint8_t> window;  // bytes [window_start, window_start + window.size())
    uint64_t window_start = 0;
    zip_error_t error;
};

// pread until count bytes are in or the file ends; -1 on an error.
int64_t ReadAt(int fd, uint8_t* out, uint64_t count, uint64_t offset) {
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

zip_int64_t FdCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* ctx = static_cast<FdSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            ctx->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const uint64_t want =
                std::min<uint64_t>(length, ctx->size - std::min(ctx->size, ctx->position));
            auto* out = static_cast<uint8_t*>(data);
            const uint64_t at = ctx->position;
            const bool in_window =
                at >= ctx->window_start && at + want <= ctx->window_start + ctx->window.size();
            if (!in_window && want < kWindow / 4) {
                ctx->window.resize(kWindow);
                const int64_t n = ReadAt(ctx->fd, ctx->window.data(), kWindow, at);
                if (n < 0) {
                    ctx->window.clear();
                    zip_error_set(&ctx->error, ZIP_ER_READ, errno);
                    return -1;
                }
                ctx->window.resize(static_cast<size_t>(n));
                ctx->window_start = at;
            }
            if (at >= ctx->window_start && at + want <= ctx->window_start + ctx->window.size()) {
                if (want) std::memcpy(out, ctx->window.data() + (at - ctx->window_start), want);
                ctx->position += want;
                return static_cast<zip_int64_t>(want);
            }
            const int64_t n = ReadAt(ctx->fd, out, want, at);
            if (n < 0) {
                zip_error_set(&ctx->error, ZIP_ER_READ, errno);
                return -1;
            }
            ctx->position += static_cast<uint64_t>(n);
            return n;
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
            ::close(ctx->fd);
            zip_error_fini(&ctx->error);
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

}  // namespace

zip_source_t* CA_CreateZipSourceFromFd(int fd, uint64_t size, zip_error_t* error) {
    if (fd < 0) {
        zip_error_set(error, ZIP_ER_INVAL, 0);
        return nullptr;
    }
    auto* ctx = new FdSource;
    ctx->fd = fd;
    ctx->size = size;
    zip_error_init(&ctx->error);
    zip_source_t* source = zip_source_function_create(FdCallback, ctx, error);
    if (!source) {
        ::close(fd);
        zip_error_fini(&ctx->error);
        delete ctx;
    }
    return source;
}

zip_source_t* CA_CreateZipSourceFromReader(CA_ReaderPtr reader, zip_error_t* error) {
    if (!reader || reader->GetSize() < 0) {
        zip_error_set(error, ZIP_ER_INVAL, 0);
        return nullptr;
    }
    auto* ctx = new ReaderSource;
    ctx->size = static_cast<uint64_t>(reader->GetSize());
    ctx->reader = std::move(reader);
    zip_error_init(&ctx->error);
    zip_source_t* source = zip_source_function_create(ReaderCallback, ctx, error);
    if (!source) {
        zip_error_fini(&ctx->error);
        delete ctx;
    }
    return source;
}
