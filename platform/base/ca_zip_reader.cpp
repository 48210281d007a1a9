// Reading zip archives: the directory checked once, entries read whole within the limits.
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_zip.h"
#include "platform/base/ca_zip_directory.h"
#include "platform/base/ca_zip_problem.h"
#include "platform/base/ca_zip_source.h"

namespace {

// Opens a zip archive from a file, a block of memory or a stream, lists its entries once, and then
// reads them whole or only their heads. File and memory archives are first tried through
// CA_ReadPlainZipDirectory, with libzip opened later if a read needs it; streams go to libzip at
// once. Both roads feed AddListed, which fills the entry list, the folder list and the name table
// that FindEntry searches. Reads hold mutex_, since the running inflated total, the libzip handle
// and the head inflater are shared by the whole archive.
std::string FoldCase(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// BuildDirectory uses this to decide whether a stored name needs converting. One byte of 0x80 or
// above sends the whole name through CA_UTF8ToUTF16; only its verdict matters and the converted
// text is dropped.
bool IsValidUTF8(std::string_view text) {
    bool ascii = true;
    for (char c : text)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return true;  // nearly every name: no conversion needed to know
    std::u16string ignored;
    return CA_UTF8ToUTF16(text, ignored);
}

// Folds libzip's codes into the few that callers tell apart. ZIP_ER_INCONS also stands for "no
// libzip handle" in OpenThroughLibzip, so that case comes out as NotAZip. A code not listed here
// counts as Corrupt.
CA_ZipErrorCode CodeForLibzip(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
            return CA_ZipErrorCode::NotAZip;
        case ZIP_ER_OPEN:
        case ZIP_ER_NOENT:
            return CA_ZipErrorCode::OpenFailed;
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            return CA_ZipErrorCode::ReadFailed;
        case ZIP_ER_CRC:
        case ZIP_ER_ZLIB:
        case ZIP_ER_EOF:
            return CA_ZipErrorCode::Corrupt;
        case ZIP_ER_COMPNOTSUPP:
            return CA_ZipErrorCode::UnsupportedMethod;
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return CA_ZipErrorCode::Encrypted;
        default:
            return CA_ZipErrorCode::Corrupt;
    }
}

libdeflate_decompressor* Inflater() {
    struct Holder {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Holder() { libdeflate_free_decompressor(d); }
    };
    // A decompressor must not be used by two threads at once, and different archives may be read
    // in parallel because each has its own mutex. One per thread avoids both a shared lock and an
    // allocation per entry; it is freed when the thread ends.
    thread_local Holder holder;
    return holder.d;
}

// Growable destinations for inflated bytes; Resize keeps what is already there.
struct VectorSink {
    std::vector<uint8_t>& v;
    uint8_t* Resize(size_t n) {
        v.resize(n);
        return v.data();
    }
    // Swapping with an empty vector gives the memory back, which clear() alone would not do; a
    // refused entry may have grown the buffer a great deal.
    void Clear() { std::vector<uint8_t>().swap(v); }
};

struct StringSink {
    std::string& s;
    uint8_t* Resize(size_t n) {
        s.resize(n);
        return reinterpret_cast<uint8_t*>(s.data());
    }
    void Clear() { std::string().swap(s); }
};

struct MallocSink {
    uint8_t* data = nullptr;
    size_t size = 0;
    ~MallocSink() { CA_FreeMemory(data); }
    uint8_t* Resize(size_t n) {
        // Shrinking only lowers size and keeps the block, so the final trim in ReadInto costs no
        // copy. When growing fails, data and size are left as they were, and the old block is
        // still freed by Clear or the destructor.
        if (n > size || n == 0) {
            auto* p = static_cast<uint8_t*>(CA_ReallocMemory(data, n));
            if (!p) return nullptr;
            data = p;
        }
        size = n;
        return data;
    }
    void Clear() {
        CA_FreeMemory(data);
        data = nullptr;
        size = 0;
    }
    // Hands the block to the caller and forgets it, so the destructor has nothing left to free.
    uint8_t* Release() {
        uint8_t* p = data;
        data = nullptr;
        size = 0;
        return p;
    }
};

// libzip's error record, released on every path.
struct LibzipError {
    zip_error_t e;
    LibzipError() { zip_error_init(&e); }
    ~LibzipError() { zip_error_fini(&e); }
    // A copy would share the record's inner pointers and finish them twice.
    LibzipError(const LibzipError&) = delete;
    LibzipError& operator=(const LibzipError&) = delete;
};

// Opens a read-only archive over source, which the archive owns from then on; a source the
// open refuses is freed. Null (with error set) when source is null or not a zip archive.
zip_t* OpenOver(zip_source_t* source, zip_error_t* error) {
    if (!source) return nullptr;
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, error);
    if (!zip) zip_source_free(source);
    return zip;
}

// Each thread keeps one buffer for stored bytes up to this size: a page's part, not a long
// document's root part, which every worker reads once.
constexpr uint64_t kScratchLimit = 16 << 10;

}  // namespace

// A raw inflate stream, reset for each head it inflates.
struct CCA_ZipArchive::HeadInflater {
    z_stream stream{};
    bool ready = false;
    std::vector<uint8_t> piece;  // stored bytes on their way in
    // Negative window bits tell zlib to expect raw deflate data with no zlib header or trailer,
    // which is how zip stores it. If this fails, ready stays false: the destructor skips
    // inflateEnd and InflateHead reports out of memory.
    HeadInflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~HeadInflater() {
        if (ready) inflateEnd(&stream);
    }
};

// At most one of the two is released. An open archive owns its source, so zip_discard frees both;
// source_ is still set only while no libzip archive has taken it over, as after a plain open whose
// reads never needed libzip.
CCA_ZipArchive::~CCA_ZipArchive() {
    if (zip_)
        zip_discard(zip_);
    else if (source_)
        zip_source_free(source_);
}

// Gives the libzip archive, opening it on first need for an archive that was listed on the plain
// road. The open is tried once: after a failure source_ stays for the destructor to free, and
// later calls return null without another attempt or warning.
zip_t* CCA_ZipArchive::GetHandle() const {
    std::call_once(handle_once_, [this] {
        if (zip_ || !source_) return;
        LibzipError zerr;
        zip_ = zip_open_from_source(source_, ZIP_RDONLY, &zerr.e);
        if (zip_)
            source_ = nullptr;  // the archive owns it now
        else
            CA_LogWarning("%s: not a readable zip archive: %s", label_.c_str(),
                          CA_LibzipErrorText(zip_error_code_zip(&zerr.e)).c_str());
    });
    return zip_;
}

// Reads exactly n bytes or fails; it works only for an archive with a descriptor or with its bytes
// in memory_. An archive from a stream has neither, so callers must know that the plain road was
// taken, as DataOffset checks through plain_.
bool CCA_ZipArchive::ReadAt(uint64_t offset, size_t n, uint8_t* out) const {
    // Written as a subtraction because offset + n could wrap round. With an archive of 100 bytes,
    // offset 90 and n 20, 20 is more than the 10 bytes left and the read is refused.
    if (offset > archive_size_ || n > archive_size_ - offset) return false;
    if (fd_ < 0) {
        if (n) std::memcpy(out, memory_.data() + offset, n);
        return true;
    }
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ends sooner than the size taken when it was opened, so the wanted
        // bytes cannot be had.
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// On success the caller owns file and must zip_fclose it. With compressed set the stored bytes
// come out as they are; otherwise libzip inflates them. The entry is opened by zip_index, its
// place in the archive, which is not its place in entries_.
bool CCA_ZipArchive::OpenThroughLibzip(const CA_ZipEntryInfo& entry, bool compressed,
                                       zip_file_t*& file, CA_ZipError* error) {
    zip_t* zip = GetHandle();
    file =
        zip ? zip_fopen_index(zip, entry.zip_index, compressed ? ZIP_FL_COMPRESSED : 0) : nullptr;
    if (file) return true;
    const int code = zip ? zip_error_code_zip(zip_get_error(zip)) : ZIP_ER_INCONS;
    return Fail(error, CodeForLibzip(code), entry.name, "cannot open: " + CA_LibzipErrorText(code));
}

bool CCA_ZipArchive::DataOffsetFrom(const CA_ZipEntryInfo& entry, const uint8_t* local,
                                    uint64_t& at) const {
    if (std::memcmp(local, "PK\3\4", 4) != 0) return false;
    // The local header repeats the name and has an extra field of its own, whose length may differ
    // from the directory's, so the data's start has to be worked out from here. Both lengths are
    // little-endian: bytes 0x2C and 0x01 give 44 + 256 = 300.
    at = entry.local_offset + kLocalHeader + (local[26] | (local[27] << 8)) +
         (local[28] | (local[29] << 8));
    return at <= archive_size_ && entry.compressed_size <= archive_size_ - at;
}

bool CCA_ZipArchive::DataOffset(const CA_ZipEntryInfo& entry, uint64_t& at) const {
    uint8_t local[kLocalHeader];
    // plain_ is tested first because ReadAt has nothing to read from in an archive opened through
    // libzip. False is no error here: the callers then fetch the entry through libzip.
    return plain_ && ReadAt(entry.local_offset, sizeof local, local) &&
           DataOffsetFrom(entry, local, at);
}

// Has three outcomes. Empty means the directory is not plain and libzip should try; false means it
// was plain but refused, with error already filled in; true means the entries are listed. Callers
// must not fall back to libzip on false, or the entry limit's refusal would be lost.
std::optional<bool> CCA_ZipArchive::OpenPlain(CA_ZipError* error) {
    CA_ZipDirectory directory;
    plain_ = CA_ReadPlainZipDirectory(
        archive_size_,
        [this](uint64_t offset, size_t n, uint8_t* out) { return ReadAt(offset, n, out); },
        directory);
    if (!plain_) return std::nullopt;
    return BuildPlainDirectory(directory, error);
}

bool CCA_ZipArchive::Fail(CA_ZipError* error, CA_ZipErrorCode code, std::string_view entry,
                          const std::string& what) const {
    return CA_ReportZipFailure(CA_LogLevel::Warning, label_.view(), error, code, entry, what);
}

std::unique_ptr<CCA_ZipArchive> CCA_ZipArchive::OpenFile(const char* path, CA_ZipError* error) {
    std::unique_ptr<CCA_ZipArchive> archive(new CCA_ZipArchive);
    archive->label_ = path ? path : "(no path)";
    if (!path || !*path) {
        archive->Fail(error, CA_ZipErrorCode::InvalidArgument, {}, "no file name");
        return nullptr;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    // Only a regular file will do: the size from fstat bounds every later read, and pread needs a
    // file that can be read at any offset.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string why = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) ::close(fd);
        archive->Fail(error, CA_ZipErrorCode::OpenFailed, {}, "cannot open: " + why);
        return nullptr;
    }
    archive->archive_size_ = static_cast<uint64_t>(st.st_size);
    if (archive->archive_size_ < sizeof(kCA_EmptyZipArchive)) {
        ::close(fd);
        archive->Fail(error, CA_ZipErrorCode::NotAZip, {}, "too short to be a zip archive");
        return nullptr;
    }
    LibzipError zerr;
    // pread keeps reading a part at two system calls, with no seeks in between.
    zip_source_t* source = CA_CreateZipSourceFromFd(fd, archive->archive_size_, &zerr.e);
    archive->source_ = source;  // the archive frees it, whatever throws, until libzip takes it
    archive->path_ = path;
    if (source) {
        archive->fd_ = fd;
        if (const std::optional<bool> opened = archive->OpenPlain(error))
            return *opened ? Finish(std::move(archive), 0, error) : nullptr;
        // The plain road is closed for this archive, so ReadAt must no longer use the descriptor;
        // from here on the bytes come through libzip.
        archive->fd_ = -1;
    }
    // OpenOver takes the source in either outcome, freeing it when the open fails. Were source_
    // still set, the destructor would free it a second time.
    archive->source_ = nullptr;
    archive->zip_ = OpenOver(source, &zerr.e);
    return Finish(std::move(archive), zip_error_code_zip(&zerr.e), error);
}

std::unique_ptr<CCA_ZipArchive> CCA_ZipArchive::OpenMemory(std::vector<uint8_t> data,
                                                           CA_ZipError* error,
                                                           CA_ZipDirectoryRoad road) {
    std::unique_ptr<CCA_ZipArchive> archive(new CCA_ZipArchive);
    archive->label_ = "(zip in memory)";
    // The bytes must be in their final place before the source is made, because
    // zip_source_buffer_create keeps a pointer to them and, with 0 as its third argument, never
    // frees them. memory_ must not change while the archive lives; the destructor's body lets go
    // of libzip before memory_ itself is destroyed.
    archive->memory_ = std::move(data);
    archive->archive_size_ = archive->memory_.size();
    if (archive->archive_size_ < sizeof(kCA_EmptyZipArchive)) {
        archive->Fail(error, CA_ZipErrorCode::NotAZip, {}, "too short to be a zip archive");
        return nullptr;
    }
    LibzipError zerr;
    zip_source_t* source =
        zip_source_buffer_create(archive->memory_.data(), archive->memory_.size(), 0, &zerr.e);
    archive->source_ = source;
    // Any tries the plain road first; another value of road goes straight to libzip, even for an
    // archive the plain reader could list.
    if (source && road == CA_ZipDirectoryRoad::Any)
        if (const std::optional<bool> opened = archive->OpenPlain(error))
            return *opened ? Finish(std::move(archive), 0, error) : nullptr;
    archive->source_ = nullptr;
    archive->zip_ = OpenOver(source, &zerr.e);
    return Finish(std::move(archive), zip_error_code_zip(&zerr.e), error);
}

std::unique_ptr<CCA_ZipArchive> CCA_ZipArchive::OpenStream(CA_ReaderPtr reader,
                                                           CA_ZipError* error) {
    std::unique_ptr<CCA_ZipArchive> archive(new CCA_ZipArchive);
    archive->label_ = "(zip stream)";
    if (!reader) {
        archive->Fail(error, CA_ZipErrorCode::InvalidArgument, {}, "no stream");
        return nullptr;
    }
    if (const CCA_String name = reader->GetFileName(); !name.IsEmpty()) archive->label_ = name;
    const int64_t size = reader->GetSize();
    if (size < static_cast<int64_t>(sizeof(kCA_EmptyZipArchive))) {
        archive->Fail(error, CA_ZipErrorCode::NotAZip, {}, "too short to be a zip archive");
        return nullptr;
    }
    archive->archive_size_ = static_cast<uint64_t>(size);
    LibzipError zerr;
    // A stream never tries the plain road, so plain_ stays false and each of its entries is read
    // through zip_.
    archive->zip_ = OpenOver(CA_CreateZipSourceFromReader(std::move(reader), &zerr.e), &zerr.e);
    return Finish(std::move(archive), zip_error_code_zip(&zerr.e), error);
}

// The last step of each open. A plain archive already has its directory; one opened by libzip gets
// it here. open_code matters only when zip_ is null, to say why the open failed. On failure the
// archive is destroyed on return, along with whatever it owns.
std::unique_ptr<CCA_ZipArchive> CCA_ZipArchive::Finish(std::unique_ptr<CCA_ZipArchive> archive,
                                                       int open_code, CA_ZipError* error) {
    if (archive->plain_) {
        if (error) *error = CA_ZipError();
        return archive;
    }
    if (!archive->zip_) {
        archive->Fail(error, CodeForLibzip(open_code), {},
                      "not a readable zip archive: " + CA_LibzipErrorText(open_code));
        return nullptr;
    }
    if (!archive->BuildDirectory(error)) return nullptr;
    if (error) *error = CA_ZipError();
    return archive;
}

namespace {

bool OverEntryLimit(uint64_t count, std::string& why) {
    // The limit itself is allowed: with a limit of 1000, an archive of 1000 entries passes and one
    // of 1001 is refused.
    if (count <= CA_GetLimit(CA_Limit::ZipEntryCount)) return false;
    why = std::to_string(count) + " entries, more than the limit of " +
          std::to_string(CA_GetLimit(CA_Limit::ZipEntryCount));
    return true;
}

}  // namespace

// Lists one entry for both directory builders. fill_stat supplies the sizes, method and time, and
// is called only for a name worth keeping. ReserveDirectory must have run first, since NameSlot
// needs a table that is not empty.
template <class FillStat>
void CCA_ZipArchive::AddListed(uint64_t index, std::string_view name, std::string& normal,
                               std::unordered_set<std::string>& folders, FillStat fill_stat) {
    const bool is_dir = !name.empty() && (name.back() == '/' || name.back() == '\\');
    const std::optional<std::string_view> normal_name = CA_NormalZipName(name, normal);
    if (!normal_name) {
        // These name the archive's own root, which needs no record, so they are passed over
        // without a warning and are not counted as refused.
        if (is_dir && (name == "/" || name == "./")) return;
        CA_LogWarning("%s: entry \"%s\" refused: absolute or climbing name", label_.c_str(),
                      std::string(name).c_str());
        refused_.emplace_back(name);
        return;
    }
    const std::string_view normalized = *normal_name;
    CA_ZipEntryInfo info;
    if (is_dir) {
        // A folder listed twice is kept once, as first seen. If its header cannot be read it is
        // still listed, just without method and time, unlike a file, which is refused.
        if (folders.emplace(normalized).second) {
            CA_ZipFolderInfo folder;
            folder.entry.name = KeepName(std::string(normalized) + '/');
            folder.entry.zip_index = index;
            if (fill_stat(info)) {
                folder.entry.method = info.method;
                folder.entry.mtime = info.mtime;
            }
            // Records how many files were listed ahead of the folder, which keeps its place among
            // them: a folder that follows two files gets 2.
            folder.before = static_cast<int>(entries_.size());
            folders_.push_back(std::move(folder));
        }
        return;
    }
    if (!fill_stat(info)) {
        CA_LogWarning("%s: entry \"%s\" has an unreadable header; skipped", label_.c_str(),
                      std::string(name).c_str());
        refused_.emplace_back(name);
        return;
    }
    const size_t slot = NameSlot(normalized);
    // The first entry of a name wins and later ones are refused, so a name always leads to the
    // same data. Names are compared after normalising, so two different spellings can collide
    // here.
    if (by_name_[slot] >= 0) {
        CA_LogWarning("%s: second entry named \"%s\" ignored", label_.c_str(),
                      std::string(normalized).c_str());
        refused_.emplace_back(name);
        return;
    }
    info.name = KeepName(normalized);
    // index counts everything in the archive, while by_name_ holds places in entries_. The two
    // part as soon as a folder or a refused entry is passed: after one folder, the first file has
    // zip_index 1 but place 0.
    info.zip_index = index;
    by_name_[slot] = static_cast<int32_t>(entries_.size());
    entries_.push_back(info);
}

void CCA_ZipArchive::ReserveDirectory(size_t count, size_t name_bytes) {
    entries_.reserve(count);
    // A power of two lets NameSlot wrap with a mask, and twice the count keeps the table at most
    // half full, so a probe always meets a free slot. Five entries give max(8, 10) = 10, rounded
    // up to 16; an empty archive gets 8.
    by_name_.assign(std::bit_ceil(std::max<size_t>(8, 2 * count)), -1);
    if (name_bytes == 0) return;
    name_blocks_.push_back(std::unique_ptr<char[]>(new char[name_bytes]));  // written as kept
    name_room_ = name_blocks_.back().get();
    name_room_left_ = name_bytes;
}

// Copies a name into storage that lives as long as the archive. Full blocks are never moved or
// resized, so the views already handed out stay valid; the unused tail of a block is simply given
// up when a new one starts.
std::string_view CCA_ZipArchive::KeepName(std::string_view name) {
    if (name.size() > name_room_left_) {
        // Only names that grew in conversion overrun the first block: later ones double.
        const size_t size = std::max({name.size(), names_kept_, size_t{256}});
        name_blocks_.push_back(std::make_unique<char[]>(size));
        name_room_ = name_blocks_.back().get();
        name_room_left_ = size;
    }
    char* kept = name_room_;
    if (!name.empty()) std::memcpy(kept, name.data(), name.size());
    name_room_ += name.size();
    name_room_left_ -= name.size();
    names_kept_ += name.size();
    return {kept, name.size()};
}

// Returns the slot that holds name or, if there is none, the free slot where it belongs, so
// AddListed and FindEntry can share it. It probes linearly; slots are never emptied, so a free one
// proves the name absent. The table must not be empty, or the mask would be meaningless.
size_t CCA_ZipArchive::NameSlot(std::string_view name) const {
    const size_t mask = by_name_.size() - 1;
    size_t at = std::hash<std::string_view>()(name) & mask;
    while (by_name_[at] >= 0 && entries_[static_cast<size_t>(by_name_[at])].name != name)
        at = (at + 1) & mask;
    return at;
}

bool CCA_ZipArchive::BuildDirectory(CA_ZipError* error) {
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    if (count < 0) return Fail(error, CA_ZipErrorCode::NotAZip, {}, "unreadable directory");
    // Checked before the names are measured and memory is reserved, so an archive claiming a vast
    // number of entries costs nothing more.
    if (std::string why; OverEntryLimit(static_cast<uint64_t>(count), why))
        return Fail(error, CA_ZipErrorCode::TooManyEntries, {}, why);
    // Names are kept as stored where they need no conversion: nearly always.
    size_t name_bytes = 0;
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* raw = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            name_bytes += std::strlen(raw);
    ReserveDirectory(static_cast<size_t>(count), name_bytes);
    std::string name, normal;  // reused: most names are too long to be kept inline
    std::unordered_set<std::string> folder_names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(zip_, index, ZIP_FL_ENC_RAW);
        if (!raw) continue;
        name.assign(raw);
        // A name that is not UTF-8 is taken to be in the local encoding; if that conversion fails,
        // libzip's own guess is used, and failing that the raw bytes stay.
        if (!IsValidUTF8(name)) {
            std::string local;
            if (CA_LocalToUTF8(name, local)) {
                name = std::move(local);
            } else if (const char* guessed = zip_get_name(zip_, index, ZIP_FL_ENC_GUESS)) {
                name = guessed;
            }
        }
        AddListed(index, name, normal, folder_names, [&](CA_ZipEntryInfo& info) {
            zip_stat_t st;
            if (zip_stat_index(zip_, index, ZIP_FL_UNCHANGED, &st) != 0) return false;
            // libzip marks which fields it could fill in; a missing one is set to 0 instead of
            // being read from the record.
            info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
            info.compressed_size = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
            info.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
            info.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
            info.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
            info.encrypted =
                (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
            return true;
        });
    }
    // One counter per listed entry, at the same index, for Account. It can be sized only once the
    // refused entries and folders have dropped out.
    inflated_.assign(entries_.size(), 0);
    return true;
}

bool CCA_ZipArchive::BuildPlainDirectory(const CA_ZipDirectory& directory, CA_ZipError* error) {
    const size_t count = directory.count;
    if (std::string why; OverEntryLimit(count, why))
        return Fail(error, CA_ZipErrorCode::TooManyEntries, {}, why);
    // A normalised name is never longer than the name as stored, a folder's slash included.
    ReserveDirectory(count, directory.name_bytes);
    std::string normal;  // reused: most names are too long to be kept inline
    std::unordered_set<std::string> folder_names;
    // Entries are stamped alike as a rule: mktime once for a run of equal stamps.
    uint32_t last_stamp = 0;
    time_t last_time = 0;
    // No stamp value could serve as "none yet", because 0 may itself be the first entry's stamp.
    bool have_time = false;
    size_t i = 0;
    directory.ForEach([&](const CA_ZipDirectoryEntry& listed) {
        // The number goes up for folders and refused entries too, so it stays the entry's place in
        // the archive, which OpenThroughLibzip needs if a read later falls back to libzip.
        AddListed(i++, listed.name, normal, folder_names, [&](CA_ZipEntryInfo& info) {
            // The date goes in the high half and the time in the low half, so one comparison
            // covers both: date 0x5821 and time 0x6000 give 0x58216000.
            const uint32_t stamp = (uint32_t{listed.dos_date} << 16) | listed.dos_time;
            if (!have_time || stamp != last_stamp) {
                last_time = static_cast<time_t>(CA_ZipDosTime(listed.dos_time, listed.dos_date));
                last_stamp = stamp;
                have_time = true;
            }
            info.size = listed.size;
            info.compressed_size = listed.compressed_size;
            info.crc = listed.crc;
            info.method = listed.method;
            info.mtime = last_time;
            info.local_offset = listed.local_offset;
            return true;
        });
    });
    inflated_.assign(entries_.size(), 0);
    return true;
}

// Tries the cheapest match first: the caller's hint, the name as given, its normalised form, and
// last a comparison that ignores ASCII case. An exact match therefore always beats one that
// differs in case. Returns -1 when nothing fits.
int CCA_ZipArchive::FindEntry(std::string_view name, int hint) const {
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    // The hint is only a guess and counts only if the entry there really has this name, so a stale
    // or out-of-range hint costs one comparison.
    if (hint >= 0 && hint < GetEntryCount() && entries_[static_cast<size_t>(hint)].name == name)
        return hint;
    if (by_name_.empty()) return -1;
    if (const int32_t exact = by_name_[NameSlot(name)]; exact >= 0) return exact;
    std::string normal;
    if (!CA_NormalizeZipName(name, normal)) return -1;
    if (const int32_t exact = by_name_[NameSlot(normal)]; exact >= 0) return exact;
    // Built only when a lookup first gets this far, as many archives never need it. call_once lets
    // several threads search the same archive at once, since FindEntry takes no lock.
    std::call_once(folded_once_, [this] {
        by_folded_name_.reserve(entries_.size());
        for (size_t i = 0; i < entries_.size(); ++i)  // the first of equal folds wins
            by_folded_name_.emplace(FoldCase(entries_[i].name), static_cast<int>(i));
    });
    auto folded = by_folded_name_.find(FoldCase(normal));
    return folded == by_folded_name_.end() ? -1 : folded->second;
}

// Charges an entry by the largest size seen for it, so reading it again is free. An entry charged
// at 100 bytes that turns out to give 150 adds only 50 more. A refusal leaves both counters as
// they were. The caller must hold mutex_.
bool CCA_ZipArchive::Account(int index, uint64_t inflated, CA_ZipError* error) {
    uint64_t& seen = inflated_[static_cast<size_t>(index)];
    if (inflated <= seen) return true;
    const uint64_t limit = CA_GetLimit(CA_Limit::ZipTotalSize);
    if (inflated_total_ + (inflated - seen) > limit)
        return Fail(error, CA_ZipErrorCode::TotalTooLarge,
                    entries_[static_cast<size_t>(index)].name,
                    "the archive inflates beyond the limit of " + std::to_string(limit) + " bytes");
    inflated_total_ += inflated - seen;
    seen = inflated;
    return true;
}

bool CCA_ZipArchive::ReadRaw(const CA_ZipEntryInfo& entry, std::vector<uint8_t>& raw,
                             CA_ZipError* error) {
    // Stored data cannot be larger than the archive around it; checking this first keeps a false
    // size from causing a huge allocation in the resize below.
    if (entry.compressed_size > archive_size_)
        return Fail(error, CA_ZipErrorCode::Corrupt, entry.name,
                    "stored size is larger than the archive");
    raw.resize(static_cast<size_t>(entry.compressed_size));
    // What is not plainly where its header says is left to libzip, and its reports.
    if (uint64_t at = 0; DataOffset(entry, at) && ReadAt(at, raw.size(), raw.data())) return true;
    zip_file_t* file = nullptr;
    if (!OpenThroughLibzip(entry, true, file, error)) return false;
    uint64_t done = 0;
    while (done < entry.compressed_size) {
        const zip_int64_t n = zip_fread(file, raw.data() + done, entry.compressed_size - done);
        if (n < 0) {
            const std::string why = zip_file_strerror(file);
            zip_fclose(file);
            raw.clear();
            return Fail(error, CA_ZipErrorCode::Corrupt, entry.name, "cannot read: " + why);
        }
        if (n == 0) break;
        done += static_cast<uint64_t>(n);
    }
    zip_fclose(file);
    if (done != entry.compressed_size) {
        raw.clear();
        return Fail(error, CA_ZipErrorCode::Corrupt, entry.name, "data is truncated");
    }
    return true;
}

// Reads one whole entry into sink, for all the whole-entry calls. The limits are applied to the
// sizes the directory claims before any data is read, and the data is then held to those sizes. It
// takes mutex_ itself, so it must not be called with the lock held.
template <class Sink>
bool CCA_ZipArchive::ReadInto(int index, Sink& sink, CA_ZipError* error) {
    if (index < 0 || index >= GetEntryCount())
        return Fail(error, CA_ZipErrorCode::InvalidArgument, {},
                    "no entry at index " + std::to_string(index));
    std::lock_guard<std::mutex> lock(mutex_);
    const CA_ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
    const std::string_view name = entry.name;
    if (entry.encrypted) return Fail(error, CA_ZipErrorCode::Encrypted, name, "entry is encrypted");

    const uint64_t cap = CA_GetLimit(CA_Limit::ZipEntrySize);
    const uint64_t ratio = CA_GetLimit(CA_Limit::ZipRatio);
    const uint64_t floor = CA_GetLimit(CA_Limit::ZipRatioFloor);
    // At least 1, so the ratio never divides by zero, and at most the archive's size, so an
    // overstated stored size cannot make the ratio look harmless.
    const uint64_t packed = std::max<uint64_t>(1, std::min(entry.compressed_size, archive_size_));
    auto too_large = [&](uint64_t n) {
        return Fail(error, CA_ZipErrorCode::TooLarge, name,
                    "inflates to more than the limit of " + std::to_string(cap) + " bytes" +
                        (n ? " (its header says " + std::to_string(n) + ")" : std::string()));
    };
    auto bomb = [&] {
        return Fail(error, CA_ZipErrorCode::Bomb, name,
                    "inflates more than " + std::to_string(ratio) + " times its stored size");
    };
    if (entry.size > cap) return too_large(entry.size);
    // Small entries up to the floor may have any ratio. The division drops the remainder: with a
    // ratio limit of 100 and 10 stored bytes, 1009 bytes still pass as 100, while 1010 make 101
    // and are refused.
    if (entry.size > floor && entry.size / packed > ratio) return bomb();
    // Charged before the data is read, so the archive's total is enforced without inflating
    // anything. The charge stays even if the read then fails.
    if (!Account(index, entry.size, error)) return false;

    if (entry.method == ZIP_CM_STORE || entry.method == ZIP_CM_DEFLATE) {
        // The directory's sizes bound the work: the data must inflate to exactly the size it
        // claims, and its CRC must match, or the entry is refused.
        // Small entries reuse one scratch buffer per thread; big ones get their own.
        thread_local std::vector<uint8_t> scratch_raw;
        std::vector<uint8_t> own_raw;
        std::vector<uint8_t>& raw = entry.compressed_size <= kScratchLimit ? scratch_raw : own_raw;
        if (!ReadRaw(entry, raw, error)) return false;
        const size_t size = static_cast<size_t>(entry.size);
        uint8_t* out = sink.Resize(size);
        // A null pointer is a failure only when bytes were asked for; an empty vector may well
        // give null.
        if (!out && size) return Fail(error, CA_ZipErrorCode::TooLarge, name, "out of memory");
        if (entry.method == ZIP_CM_STORE) {
            if (raw.size() != size) {
                sink.Clear();
                return Fail(error, CA_ZipErrorCode::Corrupt, name,
                            "stored and inflated sizes differ");
            }
            if (size) std::memcpy(out, raw.data(), size);
        } else {
            // Gives libdeflate a real address to write to when the entry is empty, since out may
            // then be null.
            uint8_t scratch = 0;
            // With no place given for the actual length, libdeflate succeeds only if the output
            // fills size exactly; too much and too little are told apart below.
            const libdeflate_result r = libdeflate_deflate_decompress(
                Inflater(), raw.data(), raw.size(), size ? out : &scratch, size, nullptr);
            if (r != LIBDEFLATE_SUCCESS) {
                sink.Clear();
                return Fail(error, CA_ZipErrorCode::Corrupt, name,
                            r == LIBDEFLATE_INSUFFICIENT_SPACE
                                ? "inflates to more than the size its header states"
                            : r == LIBDEFLATE_SHORT_OUTPUT
                                ? "inflates to less than the size its header states"
                                : "damaged compressed data");
            }
        }
        if (libdeflate_crc32(0, size ? out : nullptr, size) != entry.crc) {
            sink.Clear();
            return Fail(error, CA_ZipErrorCode::Corrupt, name, "CRC mismatch");
        }
        return true;
    }

    // Other methods go through libzip, with the limits applied to what actually comes out.
    zip_file_t* file = nullptr;
    if (!OpenThroughLibzip(entry, false, file, error)) return false;
    constexpr uint64_t kChunk = 256 * 1024;
    uint64_t have = 0;
    bool ok = true;
    while (ok) {
        // Room for one byte past the cap lets an excess show itself: with a cap of 1000, 1001
        // bytes may arrive and are refused, while an entry of exactly 1000 passes.
        const uint64_t room = std::min<uint64_t>(kChunk, cap + 1 - have);
        uint8_t* out = sink.Resize(static_cast<size_t>(have + room));
        if (!out) {
            ok = Fail(error, CA_ZipErrorCode::TooLarge, name, "out of memory");
            break;
        }
        const zip_int64_t n = zip_fread(file, out + have, room);
        if (n < 0) {
            ok = Fail(error, CA_ZipErrorCode::Corrupt, name,
                      std::string("cannot inflate: ") + zip_file_strerror(file));
            break;
        }
        if (n == 0) break;
        have += static_cast<uint64_t>(n);
        // The order decides which error is reported when several limits are passed at once.
        // Passing 0 leaves the header's size out of the message, as it was not the size at fault.
        // Account is needed only beyond the stated size, which was charged before the loop.
        if (have > cap)
            ok = too_large(0);
        else if (have > floor && have / packed > ratio)
            ok = bomb();
        else if (have > entry.size)
            ok = Account(index, have, error);
    }
    zip_fclose(file);
    if (ok && have != entry.size)
        ok = Fail(error, CA_ZipErrorCode::Corrupt, name, "inflated size differs from its header");
    if (!ok) {
        sink.Clear();
        return false;
    }
    // The buffer was grown a chunk ahead of the data, so it is cut back to what arrived. An entry
    // of 300000 bytes, delivered in full chunks, needs 524288 before this.
    sink.Resize(static_cast<size_t>(have));
    return true;
}

template <class Sink, class Out>
bool CCA_ZipArchive::ReadWhole(int index, Out& out, CA_ZipError* error) {
    // A reused buffer is only overwritten, not cleared and zero-filled again for every entry.
    Sink sink{out};
    if (!ReadInto(index, sink, error)) {
        // ReadInto can fail before it touches the sink, for instance on a bad index, and out would
        // then still hold the previous entry.
        out.clear();
        return false;
    }
    if (error) *error = CA_ZipError();
    return true;
}

bool CCA_ZipArchive::ReadEntry(int index, std::vector<uint8_t>& out, CA_ZipError* error) {
    return ReadWhole<VectorSink>(index, out, error);
}

bool CCA_ZipArchive::ReadEntry(int index, std::string& out, CA_ZipError* error) {
    return ReadWhole<StringSink>(index, out, error);
}

bool CCA_ZipArchive::ReadEntry(std::string_view name, std::vector<uint8_t>& out,
                               CA_ZipError* error) {
    const int index = FindEntry(name);
    if (index < 0) {
        out.clear();
        return Fail(error, CA_ZipErrorCode::NotFound, name, "no such entry");
    }
    return ReadEntry(index, out, error);
}

// Gives the first max bytes of an entry, for callers that need only its beginning. A head cut from
// a larger entry is not checked against the CRC, which covers the whole data, nor charged to the
// archive's total. out can be shorter than max if the data ends first, and is empty on failure.
bool CCA_ZipArchive::ReadEntryHead(int index, size_t max, std::string& out, CA_ZipError* error) {
    out.clear();
    if (index < 0 || index >= GetEntryCount())
        return Fail(error, CA_ZipErrorCode::InvalidArgument, {},
                    "no entry at index " + std::to_string(index));
    const CA_ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
    // An entry that fits is read whole, with every check a whole read makes.
    if (entry.size <= max) return ReadEntry(index, out, error);
    // Locked only from here on: ReadEntry above takes the same mutex_, which one thread cannot
    // lock twice.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string_view name = entry.name;
    if (entry.encrypted) return Fail(error, CA_ZipErrorCode::Encrypted, name, "entry is encrypted");
    if (entry.method == ZIP_CM_DEFLATE) return InflateHead(entry, max, out, error);
    // libzip inflates as it is read, so only the head's share of the data is unpacked; the
    // head is no larger than max, so no limit of the archive is at stake.
    zip_file_t* file = nullptr;
    if (!OpenThroughLibzip(entry, false, file, error)) return false;
    out.resize(max);
    size_t have = 0;
    while (have < max) {
        const zip_int64_t n = zip_fread(file, out.data() + have, max - have);
        if (n < 0) {
            const std::string why = zip_file_strerror(file);
            zip_fclose(file);
            out.clear();
            return Fail(error, CA_ZipErrorCode::Corrupt, name, "cannot inflate: " + why);
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    zip_fclose(file);
    out.resize(have);
    if (error) *error = CA_ZipError();
    return true;
}

// The caller must hold mutex_, because the inflate stream and its input buffer belong to the
// archive and are reused from one head to the next.
bool CCA_ZipArchive::InflateHead(const CA_ZipEntryInfo& entry, size_t max, std::string& out,
                                 CA_ZipError* error) {
    const std::string_view name = entry.name;
    if (!head_inflater_) head_inflater_ = std::make_unique<HeadInflater>();
    z_stream& z = head_inflater_->stream;
    if (!head_inflater_->ready || inflateReset(&z) != Z_OK)
        return Fail(error, CA_ZipErrorCode::TooLarge, name, "out of memory");
    // Stored bytes plainly where their header says are read straight; others through libzip.
    uint64_t own_at = 0;
    const bool own = DataOffset(entry, own_at);
    zip_file_t* file = nullptr;
    if (!own && !OpenThroughLibzip(entry, true, file, error)) return false;
    // The stored bytes are read in pieces of the head's size: deflate never needs much more
    // input than the output it gives, so a head rarely takes more than one or two.
    std::vector<uint8_t>& piece = head_inflater_->piece;
    // Never below 256 bytes unless the entry itself is smaller: max 100 with 5000 stored bytes
    // gives 256, and max 4096 with 1000 stored bytes gives 1000.
    piece.resize(std::min<uint64_t>(std::max<size_t>(max, 256), entry.compressed_size));
    uint64_t unread = entry.compressed_size;
    out.resize(max);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(max);
    std::string why;
    int status = Z_OK;
    while (z.avail_out > 0 && status != Z_STREAM_END) {
        // More is read only once inflate has used up the last piece, because the next one
        // overwrites the same buffer.
        if (z.avail_in == 0) {
            if (unread == 0) {
                why = "data is truncated";
                break;
            }
            const uint64_t want = std::min<uint64_t>(piece.size(), unread);
            zip_int64_t n = 0;
            if (!own) {
                n = zip_fread(file, piece.data(), want);
            } else if (ReadAt(own_at, static_cast<size_t>(want), piece.data())) {
                n = static_cast<zip_int64_t>(want);
                own_at += want;
            } else {
                why = std::string("cannot read: ") + std::strerror(errno);
                break;
            }
            if (n <= 0) {
                why = n < 0 ? std::string("cannot read: ") + zip_file_strerror(file)
                            : "data is truncated";
                break;
            }
            unread -= static_cast<uint64_t>(n);
            z.next_in = piece.data();
            z.avail_in = static_cast<uInt>(n);
        }
        status = inflate(&z, Z_NO_FLUSH);
        // The loop always offers both input and room for output, so a status other than these two
        // means the data cannot be inflated.
        if (status != Z_OK && status != Z_STREAM_END) {
            why = std::string("cannot inflate: ") + (z.msg ? z.msg : "damaged compressed data");
            break;
        }
    }
    if (file) zip_fclose(file);
    // inflateReset does not touch the input fields. Bytes left over here would be taken for the
    // start of the next head, and the loop would skip its first read.
    z.next_in = nullptr;
    z.avail_in = 0;
    if (!why.empty()) {
        out.clear();
        return Fail(error, CA_ZipErrorCode::Corrupt, name, why);
    }
    // avail_out is the room left unused: with max 4096 and 96 left, 4000 bytes are kept.
    out.resize(max - z.avail_out);
    if (error) *error = CA_ZipError();
    return true;
}

ICA_StreamReader* CCA_ZipArchive::CreateEntryReader(std::string_view name, CA_ZipError* error) {
    const int index = FindEntry(name);
    if (index < 0) {
        Fail(error, CA_ZipErrorCode::NotFound, name, "no such entry");
        return nullptr;
    }
    MallocSink sink;
    if (!ReadInto(index, sink, error)) return nullptr;
    // Taken before the one-byte allocation below, which sets sink.size to 1; the reader of an
    // empty entry must still report 0 bytes.
    const int64_t size = static_cast<int64_t>(sink.size);
    if (!sink.data) sink.Resize(1);  // a valid pointer for an empty entry
    if (error) *error = CA_ZipError();
    return ICA_StreamReader::CreateMemoryStreamReader(sink.Release(), size, 1);
}
