// The heads of many entries at once: stored bytes read in turn, inflated on several threads.
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/base/ca_cpus.h"
#include "platform/base/ca_zip.h"

namespace {

// Below this many heads a thread costs more than it saves.
constexpr size_t kHeadsPerWorker = 128;

// What one raw inflate stream allocates (its state and a 32 KiB window), taken from memory
// the calling thread set aside: a worker that called malloc would have glibc make it an
// arena of its own, which costs more than the heads it inflates. It is left uninitialised:
// zlib sets what it reads, and the few pages a stream touches are touched by its worker, not
// one after another by the calling thread.
class StreamMemory {
public:
    StreamMemory() : bytes_(new uint8_t[kSize]) {}
    static voidpf Alloc(voidpf opaque, uInt items, uInt size) {
        auto* self = static_cast<StreamMemory*>(opaque);
        const size_t want = (static_cast<size_t>(items) * size + 15) & ~size_t{15};
        if (want > kSize - self->used_) return Z_NULL;
        void* p = self->bytes_.get() + self->used_;
        self->used_ += want;
        return p;
    }
    static void Free(voidpf, voidpf) {}

private:
    static constexpr size_t kSize = 64 * 1024;
    std::unique_ptr<uint8_t[]> bytes_;
    size_t used_ = 0;
};

// One deflated head on its way: its stored bytes, read here already (at begin in the shared
// buffer) or to be read by the worker from a plain archive.
struct PendingHead {
    size_t slot = 0;
    const CA_ZipEntryInfo* entry = nullptr;
    size_t size = 0;  // stored bytes to inflate the head from
    size_t begin = 0;
    bool unread = false;
};

// Inflates the head of one entry from its stored bytes, as ReadEntryHead would; false when
// those bytes do not make the whole head (damaged, or more of the entry is needed).
bool InflateStored(z_stream& z, const uint8_t* stored, size_t size, size_t max, std::string& out) {
    if (inflateReset(&z) != Z_OK) return false;
    out.resize(max);
    z.next_in = const_cast<Bytef*>(stored);
    z.avail_in = static_cast<uInt>(size);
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

// read_stored(head, scratch) gives the head's stored bytes (head.size of them), or null. Each
// head inflated whole is handed to take on the worker; read[slot] tells which were.
template <class ReadStored>
void InflateAll(std::vector<PendingHead>& pending, size_t max, size_t scratch_size,
                std::vector<bool>& read, const CCA_ZipArchive::HeadTaker& take,
                const ReadStored& read_stored) {
    std::atomic<size_t> next{0};
    // std::vector<bool> packs its values: each worker keeps its own answers until the end.
    std::vector<char> done(pending.size(), 0);
    const size_t workers =
        std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(CA_UsableCpuCount()),
                                             pending.size() / kHeadsPerWorker));
    std::vector<StreamMemory> memory(workers);
    std::vector<std::vector<uint8_t>> scratch(workers, std::vector<uint8_t>(scratch_size));
    std::vector<std::string> heads(workers);
    for (std::string& head : heads)
        head.reserve(max);
    auto work = [&](size_t worker) {
        z_stream z{};
        z.zalloc = &StreamMemory::Alloc;
        z.zfree = &StreamMemory::Free;
        z.opaque = &memory[worker];
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return;
        std::string& head = heads[worker];
        for (size_t i = next++; i < pending.size(); i = next++) {
            const uint8_t* stored = read_stored(pending[i], scratch[worker]);
            if (!stored || !InflateStored(z, stored, pending[i].size, max, head)) continue;
            try {
                take(pending[i].slot, head);
                done[i] = 1;
            } catch (...) {
                // Read again, and taken, on the calling thread, where a throw reaches the caller.
            }
        }
        inflateEnd(&z);
    };
    // Room for every helper first: nothing may throw once one of them runs.
    std::vector<std::thread> helpers;
    helpers.reserve(workers - 1);
    try {
        for (size_t t = 1; t < workers; ++t)
            helpers.emplace_back(work, t);
    } catch (const std::system_error&) {
        // No thread to be had: the ones there are share the work.
    }
    work(0);
    for (std::thread& t : helpers)
        t.join();
    for (size_t i = 0; i < pending.size(); ++i)
        read[pending[i].slot] = done[i] != 0;
}

}  // namespace

const uint8_t* CCA_ZipArchive::ReadStoredHead(const CA_ZipEntryInfo& entry, size_t want,
                                              std::vector<uint8_t>& scratch) const {
    // The local header and the stored bytes in one read while the header is no longer than
    // the name and a little more; a second read when it is.
    const uint64_t from = entry.local_offset;
    if (!plain_ || from >= archive_size_) return nullptr;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(scratch.size(), archive_size_ - from));
    uint64_t at = 0;
    if (n < kLocalHeader || !ReadAt(from, n, scratch.data()) ||
        !DataOffsetFrom(entry, scratch.data(), at))
        return nullptr;
    const uint64_t header = at - from;
    if (header + want <= n) return scratch.data() + header;
    return want <= scratch.size() && ReadAt(at, want, scratch.data()) ? scratch.data() : nullptr;
}

std::vector<bool> CCA_ZipArchive::ReadEntryHeads(const std::vector<int>& indices, size_t max,
                                                 const HeadTaker& take) {
    std::vector<bool> read(indices.size(), false);
    std::vector<PendingHead> pending;
    std::vector<uint8_t> stored;  // what the libzip road read, of every head
    size_t scratch_size = 0;
    {
        // A plain archive's workers read the stored bytes themselves.
        std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
        if (!plain_) lock.lock();
        for (size_t slot = 0; slot < indices.size(); ++slot) {
            const int index = indices[slot];
            if (index < 0 || index >= GetEntryCount()) continue;
            const CA_ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
            // Whole reads, stored entries and refusals take ReadEntryHead's road below.
            if (entry.size <= max || entry.encrypted || entry.method != ZIP_CM_DEFLATE) continue;
            // As much as ReadEntryHead's first piece: what it inflates from one read.
            PendingHead head{slot, &entry,
                             static_cast<size_t>(std::min<uint64_t>(std::max<size_t>(max, 256),
                                                                    entry.compressed_size)),
                             0, plain_};
            if (plain_) {
                scratch_size =
                    std::max(scratch_size, kLocalHeader + entry.name.size() + 64 + head.size);
            } else {
                zip_file_t* file = zip_fopen_index(zip_, entry.zip_index, ZIP_FL_COMPRESSED);
                if (!file) continue;
                head.begin = stored.size();
                stored.resize(head.begin + head.size);
                const zip_int64_t n = zip_fread(file, stored.data() + head.begin, head.size);
                zip_fclose(file);
                if (n <= 0) {
                    stored.resize(head.begin);
                    continue;
                }
                head.size = static_cast<size_t>(n);
                stored.resize(head.begin + head.size);
            }
            pending.push_back(head);
        }
    }
    InflateAll(pending, max, scratch_size, read, take,
               [&](const PendingHead& head, std::vector<uint8_t>& scratch) {
                   return head.unread ? ReadStoredHead(*head.entry, head.size, scratch)
                                      : stored.data() + head.begin;
               });
    // What was not had here is read as one head alone is, with its checks and its report.
    std::string head;
    for (size_t slot = 0; slot < indices.size(); ++slot) {
        if (read[slot] || !ReadEntryHead(indices[slot], max, head)) continue;
        take(slot, head);
        read[slot] = true;
    }
    return read;
}

std::vector<bool> CCA_ZipArchive::ReadEntryHeads(const std::vector<int>& indices, size_t max,
                                                 std::vector<std::string>& out) {
    // Room for every head first, so that the workers that fill them allocate nothing.
    out.assign(indices.size(), std::string());
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= 0 && indices[i] < GetEntryCount())
            out[i].reserve(static_cast<size_t>(std::min<uint64_t>(max, GetEntry(indices[i]).size)));
    return ReadEntryHeads(indices, max, [&out](size_t i, std::string_view head) {
        out[i].assign(head.data(), head.size());
    });
}
