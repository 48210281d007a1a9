// The heads of many entries at once: stored bytes read in runs of adjacent entries, inflated on
// several threads.
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/ca_cpus.h"
#include "platform/base/ca_thread_tree.h"
#include "platform/base/ca_zip.h"
#include "platform/base/ca_zip_heads.h"

namespace {

// Below this many heads a thread costs more than it saves.
constexpr size_t kHeadsPerWorker = 64;

// The stored bytes of adjacent entries are read together, this much at most at a time: one
// system call for a run of small parts instead of one for each.
constexpr size_t kRunBytes = 16 * 1024;
// Runs are what the workers take turns at: small enough to share the work out evenly.
constexpr size_t kHeadsPerRun = 16;

size_t WorkersFor(size_t heads) {
    return std::max<size_t>(
        1, std::min(static_cast<size_t>(CA_UsableCpuCount()), heads / kHeadsPerWorker));
}

// What a head thread does before its first head: its first malloc makes it a glibc arena,
// and the pages a head's parse allocates are faulted in, which on a new thread cost several
// heads' time. Freed again, they stay with the arena for the heads' own allocations.
void WarmHeadThread() {
    constexpr size_t kPieces = 3;
    constexpr size_t kPiece = 32 * 1024;  // under the size glibc maps on its own
    void* pieces[kPieces] = {};
    for (void*& piece : pieces)
        if ((piece = std::malloc(kPiece)))
            for (size_t at = 0; at < kPiece; at += 4096)
                static_cast<volatile char*>(piece)[at] = 0;  // kept: it is what the call is for
    for (void* piece : pieces)
        std::free(piece);
}

// What one raw inflate stream allocates (its state and a 32 KiB window), in one block of its
// worker's room rather than zlib's several. It is left uninitialised: zlib sets what it reads.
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

// What a worker works in, made by the worker itself: from its own arena (a crew started ahead
// has it ready), its pages touched first by the thread that uses them. The run's bytes, one
// entry's when it does not fit the run, and the head inflated.
struct WorkerRoom {
    WorkerRoom(size_t max, size_t scratch_size)
        : run(new uint8_t[kRunBytes]), scratch(scratch_size) {
        head.reserve(max);
    }
    StreamMemory memory;
    std::unique_ptr<uint8_t[]> run;
    std::vector<uint8_t> scratch;
    std::string head;
    uint64_t from = 0;  // where the run read last starts in the archive
    size_t had = 0;     // how much of it was read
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

// Heads [runs[r], runs[r + 1]) make run r. read_run(begin, end, room) reads a run's stored
// bytes into room.run, as far as it can; stored_of(i, room) then gives head i's (null when they
// cannot be had). Each head inflated whole is handed to take on the worker; read[slot] tells
// which were.
template <class ReadRun, class StoredOf>
void InflateAll(std::vector<PendingHead>& pending, const std::vector<size_t>& runs, size_t max,
                size_t scratch_size, std::vector<bool>& read, const CCA_ZipArchive::HeadTaker& take,
                CA_ThreadCrew* crew, const ReadRun& read_run, const StoredOf& stored_of) {
    std::atomic<size_t> next{0};
    // std::vector<bool> packs its values: each worker keeps its own answers until the end.
    std::vector<char> done(pending.size(), 0);
    const size_t run_count = runs.size() - 1;
    if (crew && crew->Spent()) crew = nullptr;
    size_t workers = std::min(WorkersFor(pending.size()), run_count);
    if (crew) workers = std::min(workers, crew->Size());
    auto work = [&](size_t) {
        std::optional<WorkerRoom> made;
        try {
            made.emplace(max, scratch_size);
        } catch (...) {
            return;  // the others' heads, and the calling thread's reads after, do without it
        }
        WorkerRoom& room = *made;
        z_stream z{};
        z.zalloc = &StreamMemory::Alloc;
        z.zfree = &StreamMemory::Free;
        z.opaque = &room.memory;
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return;
        for (size_t r = next++; r < run_count; r = next++) {
            read_run(runs[r], runs[r + 1], room);
            for (size_t i = runs[r]; i < runs[r + 1]; ++i) {
                const uint8_t* stored = stored_of(i, room);
                if (!stored || !InflateStored(z, stored, pending[i].size, max, room.head)) continue;
                try {
                    take(pending[i].slot, room.head);
                    done[i] = 1;
                } catch (...) {
                    // Read again, and taken, on the calling thread, where a throw reaches the
                    // caller.
                }
            }
        }
        inflateEnd(&z);
    };
    if (crew)
        crew->Run(workers, work);
    else
        CA_ThreadCrew(workers).Run(workers, work);
    for (size_t i = 0; i < pending.size(); ++i)
        read[pending[i].slot] = done[i] != 0;
}

}  // namespace

std::unique_ptr<CA_ThreadCrew> CA_StartHeadThreads(size_t heads) {
    const size_t workers = WorkersFor(heads);
    if (workers < 2) return nullptr;
    return std::make_unique<CA_ThreadCrew>(workers, &WarmHeadThread);
}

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
                                                 const HeadTaker& take, CA_ThreadCrew* crew) {
    std::vector<bool> read(indices.size(), false);
    std::vector<PendingHead> pending;
    pending.reserve(indices.size());
    // How far an entry's local header and its first want stored bytes reach, as a rule: with
    // a name no longer than its normalised one and a little more.
    auto span = [](const CA_ZipEntryInfo& entry, size_t want) {
        return kLocalHeader + entry.name.size() + 64 + want;
    };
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
                scratch_size = std::max(scratch_size, span(entry, head.size));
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
    // Runs of heads whose local headers and stored bytes lie one after another in the archive,
    // as a package's parts mostly do: each run is read at once.
    std::vector<size_t> runs = {0};
    uint64_t run_from = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        const CA_ZipEntryInfo& entry = *pending[i].entry;
        const bool joins =
            i > 0 && i - runs.back() < kHeadsPerRun &&
            (!plain_ ||
             (entry.local_offset >= run_from &&
              entry.local_offset - run_from + span(entry, pending[i].size) <= kRunBytes));
        if (i > 0 && !joins) runs.push_back(i);
        if (!joins) run_from = entry.local_offset;
    }
    runs.push_back(pending.size());
    if (!pending.empty())
        InflateAll(
            pending, runs, max, scratch_size, read, take, crew,
            [&](size_t begin, size_t end, WorkerRoom& room) {
                room.from = pending[begin].entry->local_offset;
                room.had = 0;
                if (!plain_ || end - begin < 2) return;
                // As far as the run's last head reaches.
                uint64_t to = room.from;
                for (size_t i = begin; i < end; ++i)
                    to = std::max(to, pending[i].entry->local_offset +
                                          span(*pending[i].entry, pending[i].size));
                to = std::min(to, archive_size_);
                const size_t n = to > room.from ? static_cast<size_t>(to - room.from) : 0;
                if (n <= kRunBytes && ReadAt(room.from, n, room.run.get())) room.had = n;
            },
            [&](size_t i, WorkerRoom& room) -> const uint8_t* {
                const PendingHead& head = pending[i];
                if (!head.unread) return stored.data() + head.begin;
                // A head that is not within what its run had (a local header longer than its
                // entry's name and a little more, or a read that failed) is read alone.
                const uint64_t local = head.entry->local_offset - room.from;
                uint64_t at = 0;
                if (room.had && local + kLocalHeader <= room.had &&
                    DataOffsetFrom(*head.entry, room.run.get() + local, at) &&
                    at - room.from + head.size <= room.had)
                    return room.run.get() + (at - room.from);
                return ReadStoredHead(*head.entry, head.size, room.scratch);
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
