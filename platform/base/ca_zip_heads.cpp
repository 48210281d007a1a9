// The heads of many entries at once: stored bytes read in turn, inflated on several threads.
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "platform/base/ca_cpus.h"
#include "platform/base/ca_zip.h"

namespace {

// Below this many heads a thread costs more than it saves.
constexpr size_t kHeadsPerWorker = 128;

// What one raw inflate stream allocates (its state and a 32 KiB window), taken from memory
// the calling thread set aside: a worker that called malloc would have glibc make it an
// arena of its own, which costs more than the heads it inflates.
class StreamMemory {
public:
    StreamMemory() : bytes_(64 * 1024) {}
    static voidpf Alloc(voidpf opaque, uInt items, uInt size) {
        auto* self = static_cast<StreamMemory*>(opaque);
        const size_t want = (static_cast<size_t>(items) * size + 15) & ~size_t{15};
        if (want > self->bytes_.size() - self->used_) return Z_NULL;
        void* p = self->bytes_.data() + self->used_;
        self->used_ += want;
        return p;
    }
    static void Free(voidpf, voidpf) {}

private:
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// One deflated head on its way: the stored bytes that should hold it, read already or to be
// read by the worker (from a plain archive) into the room set aside.
struct PendingHead {
    size_t slot = 0;
    std::vector<uint8_t> stored;
    const CA_ZipEntryInfo* unread = nullptr;
};

// Inflates the head of one entry from its stored bytes, as ReadEntryHead would; false when
// those bytes do not make the whole head (damaged, or more of the entry is needed).
bool InflateStored(z_stream& z, const std::vector<uint8_t>& stored, size_t max, std::string& out) {
    if (inflateReset(&z) != Z_OK) return false;
    out.resize(max);
    z.next_in = const_cast<Bytef*>(stored.data());
    z.avail_in = static_cast<uInt>(stored.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(max);
    int status = Z_OK;
    while (z.avail_out > 0 && status != Z_STREAM_END && z.avail_in > 0) {
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
    }
    const bool done =
        (status == Z_OK || status == Z_STREAM_END) && (z.avail_out == 0 || status == Z_STREAM_END);
    out.resize(done ? max - z.avail_out : 0);
    z.next_in = nullptr;
    z.avail_in = 0;
    return done;
}

template <class ReadStored>
void InflateAll(std::vector<PendingHead>& pending, size_t max, std::vector<std::string>& out,
                std::vector<bool>& read, const ReadStored& read_stored) {
    std::atomic<size_t> next{0};
    // std::vector<bool> packs its values: each worker keeps its own answers until the end.
    std::vector<char> done(pending.size(), 0);
    for (const PendingHead& head : pending)
        out[head.slot].reserve(max);
    const size_t workers =
        std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(CA_UsableCpuCount()),
                                             pending.size() / kHeadsPerWorker));
    std::vector<StreamMemory> memory(workers);
    auto work = [&](StreamMemory* own) {
        z_stream z{};
        z.zalloc = &StreamMemory::Alloc;
        z.zfree = &StreamMemory::Free;
        z.opaque = own;
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return;
        for (size_t i = next++; i < pending.size(); i = next++)
            done[i] = read_stored(pending[i]) &&
                      InflateStored(z, pending[i].stored, max, out[pending[i].slot]);
        inflateEnd(&z);
    };
    // Room for every helper first: nothing may throw once one of them runs.
    std::vector<std::thread> helpers;
    helpers.reserve(workers - 1);
    try {
        for (size_t t = 1; t < workers; ++t)
            helpers.emplace_back(work, &memory[t]);
    } catch (const std::system_error&) {
        // No thread to be had: the ones there are share the work.
    }
    work(&memory[0]);
    for (std::thread& t : helpers)
        t.join();
    for (size_t i = 0; i < pending.size(); ++i)
        read[pending[i].slot] = done[i] != 0;
}

}  // namespace

std::vector<bool> CCA_ZipArchive::ReadEntryHeads(const std::vector<int>& indices, size_t max,
                                                 std::vector<std::string>& out) {
    out.assign(indices.size(), std::string());
    std::vector<bool> read(indices.size(), false);
    std::vector<PendingHead> pending;
    // As much as ReadEntryHead's first piece: what it inflates from one read.
    auto piece = [max](const CA_ZipEntryInfo& entry) {
        return static_cast<size_t>(
            std::min<uint64_t>(std::max<size_t>(max, 256), entry.compressed_size));
    };
    {
        // A plain archive's workers read the stored bytes themselves, into room made here.
        std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
        if (!plain_) lock.lock();
        for (size_t slot = 0; slot < indices.size(); ++slot) {
            const int index = indices[slot];
            if (index < 0 || index >= GetEntryCount()) continue;
            const CA_ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
            // Whole reads, stored entries and refusals take ReadEntryHead's road below.
            if (entry.size <= max || entry.encrypted || entry.method != ZIP_CM_DEFLATE) continue;
            PendingHead head{slot, std::vector<uint8_t>(piece(entry)), &entry};
            if (!plain_) {
                zip_file_t* file = zip_fopen_index(zip_, entry.zip_index, ZIP_FL_COMPRESSED);
                if (!file) continue;
                const zip_int64_t n = zip_fread(file, head.stored.data(), head.stored.size());
                zip_fclose(file);
                if (n <= 0) continue;
                head.stored.resize(static_cast<size_t>(n));
                head.unread = nullptr;
            }
            pending.push_back(std::move(head));
        }
    }
    InflateAll(pending, max, out, read, [this](PendingHead& head) {
        uint64_t at = 0;
        return !head.unread ||
               (DataOffset(*head.unread, at) && ReadAt(at, head.stored.size(), head.stored.data()));
    });
    // What was not had here is read as one head alone is, with its checks and its report.
    for (size_t slot = 0; slot < indices.size(); ++slot)
        if (!read[slot]) read[slot] = ReadEntryHead(indices[slot], max, out[slot]);
    return read;
}
