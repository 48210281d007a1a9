#include "platform/base/ca_zip.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_zip_source.h"

namespace {

// One problem record for readers and writers: "<archive>: <entry>: <what>", logged and
// handed back in the caller's error.
bool ReportZipFailure(CA_LogLevel level, std::string_view archive, CA_ZipError* error,
                      CA_ZipErrorCode code, std::string_view entry, const std::string& what) {
    std::string message(archive);
    message += ": ";
    if (!entry.empty()) message.append(entry).append(": ");
    message += what;
    CA_Log(level, "%s", message.c_str());
    if (error) {
        error->code = code;
        error->message = std::move(message);
    }
    return false;
}

std::string FoldCase(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsValidUTF8(std::string_view text) {
    bool ascii = true;
    for (char c : text)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return true;  // nearly every name: no conversion needed to know
    std::u16string ignored;
    return CA_UTF8ToUTF16(text, ignored);
}

std::string ZipErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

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

constexpr uint64_t kScratchLimit = 1 << 20;

constexpr uint8_t kEmptyArchive[22] = {'P', 'K', 5, 6};  // an end record and nothing else

}  // namespace

bool CA_NormalizeZipName(std::string_view name, std::string& out) {
    out.clear();
    if (name.empty()) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    out.reserve(name.size());
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            out.clear();
            return false;
        }
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out.append(part);
        }
        start = end + 1;
    }
    return !out.empty();
}

// ---------------------------------------------------------------- reading

CCA_ZipArchive::~CCA_ZipArchive() {
    if (zip_) zip_discard(zip_);
}

bool CCA_ZipArchive::Fail(CA_ZipError* error, CA_ZipErrorCode code, std::string_view entry,
                          const std::string& what) const {
    return ReportZipFailure(CA_LogLevel::Warning, label_.view(), error, code, entry, what);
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
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string why = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) ::close(fd);
        archive->Fail(error, CA_ZipErrorCode::OpenFailed, {}, "cannot open: " + why);
        return nullptr;
    }
    archive->archive_size_ = static_cast<uint64_t>(st.st_size);
    if (archive->archive_size_ < sizeof(kEmptyArchive)) {
        ::close(fd);
        archive->Fail(error, CA_ZipErrorCode::NotAZip, {}, "too short to be a zip archive");
        return nullptr;
    }
    LibzipError zerr;
    // pread keeps reading a part at two system calls, with no seeks in between.
    archive->zip_ =
        OpenOver(CA_CreateZipSourceFromFd(fd, archive->archive_size_, &zerr.e), &zerr.e);
    archive->path_ = path;
    return Finish(std::move(archive), zip_error_code_zip(&zerr.e), error);
}

std::unique_ptr<CCA_ZipArchive> CCA_ZipArchive::OpenMemory(std::vector<uint8_t> data,
                                                           CA_ZipError* error) {
    std::unique_ptr<CCA_ZipArchive> archive(new CCA_ZipArchive);
    archive->label_ = "(zip in memory)";
    archive->memory_ = std::move(data);
    archive->archive_size_ = archive->memory_.size();
    if (archive->archive_size_ < sizeof(kEmptyArchive)) {
        archive->Fail(error, CA_ZipErrorCode::NotAZip, {}, "too short to be a zip archive");
        return nullptr;
    }
    LibzipError zerr;
    archive->zip_ = OpenOver(
        zip_source_buffer_create(archive->memory_.data(), archive->memory_.size(), 0, &zerr.e),
        &zerr.e);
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
    if (size < static_cast<int64_t>(sizeof(kEmptyArchive))) {
        archive->Fail(error, CA_ZipErrorCode::NotAZip, {}, "too short to be a zip archive");
        return nullptr;
    }
    archive->archive_size_ = static_cast<uint64_t>(size);
    LibzipError zerr;
    archive->zip_ = OpenOver(CA_CreateZipSourceFromReader(std::move(reader), &zerr.e), &zerr.e);
    return Finish(std::move(archive), zip_error_code_zip(&zerr.e), error);
}

std::unique_ptr<CCA_ZipArchive> CCA_ZipArchive::Finish(std::unique_ptr<CCA_ZipArchive> archive,
                                                       int open_code, CA_ZipError* error) {
    if (!archive->zip_) {
        archive->Fail(error, CodeForLibzip(open_code), {},
                      "not a readable zip archive: " + ZipErrorText(open_code));
        return nullptr;
    }
    if (!archive->BuildDirectory(error)) return nullptr;
    if (error) *error = CA_ZipError();
    return archive;
}

bool CCA_ZipArchive::BuildDirectory(CA_ZipError* error) {
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    if (count < 0) return Fail(error, CA_ZipErrorCode::NotAZip, {}, "unreadable directory");
    if (static_cast<uint64_t>(count) > CA_GetLimit(CA_Limit::ZipEntryCount))
        return Fail(error, CA_ZipErrorCode::TooManyEntries, {},
                    std::to_string(count) + " entries, more than the limit of " +
                        std::to_string(CA_GetLimit(CA_Limit::ZipEntryCount)));
    entries_.reserve(static_cast<size_t>(count));
    by_name_.reserve(static_cast<size_t>(count));
    std::string normal;
    std::unordered_set<std::string> folder_names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(zip_, index, ZIP_FL_ENC_RAW);
        if (!raw) continue;
        std::string name = raw;
        if (!IsValidUTF8(name)) {
            std::string local;
            if (CA_LocalToUTF8(name, local)) {
                name = std::move(local);
            } else if (const char* guessed = zip_get_name(zip_, index, ZIP_FL_ENC_GUESS)) {
                name = guessed;
            }
        }
        const bool is_dir = !name.empty() && (name.back() == '/' || name.back() == '\\');
        if (!CA_NormalizeZipName(name, normal)) {
            if (is_dir && (name == "/" || name == "./")) continue;
            CA_LogWarning("%s: entry \"%s\" refused: absolute or climbing name", label_.c_str(),
                          name.c_str());
            refused_.emplace_back(name);
            continue;
        }
        zip_stat_t st;
        if (is_dir) {
            if (folder_names.insert(normal).second) {
                CA_ZipFolderInfo folder;
                folder.entry.name = normal + "/";
                folder.entry.zip_index = index;
                if (zip_stat_index(zip_, index, ZIP_FL_UNCHANGED, &st) == 0) {
                    folder.entry.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
                    folder.entry.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
                }
                folder.before = static_cast<int>(entries_.size());
                folders_.push_back(std::move(folder));
            }
            continue;
        }
        if (zip_stat_index(zip_, index, ZIP_FL_UNCHANGED, &st) != 0) {
            CA_LogWarning("%s: entry \"%s\" has an unreadable header; skipped", label_.c_str(),
                          name.c_str());
            refused_.emplace_back(name);
            continue;
        }
        if (by_name_.count(normal)) {
            CA_LogWarning("%s: second entry named \"%s\" ignored", label_.c_str(), normal.c_str());
            refused_.emplace_back(name);
            continue;
        }
        CA_ZipEntryInfo info;
        info.name = normal;
        info.zip_index = index;
        info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        info.compressed_size = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        info.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        info.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
        info.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        info.encrypted =
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        const int slot = static_cast<int>(entries_.size());
        by_name_.emplace(normal, slot);
        by_folded_name_.emplace(FoldCase(normal), slot);  // the first of equal folds wins
        entries_.push_back(std::move(info));
    }
    inflated_.assign(entries_.size(), 0);
    return true;
}

int CCA_ZipArchive::FindEntry(std::string_view name) const {
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    auto exact = by_name_.find(std::string(name));
    if (exact != by_name_.end()) return exact->second;
    std::string normal;
    if (!CA_NormalizeZipName(name, normal)) return -1;
    exact = by_name_.find(normal);
    if (exact != by_name_.end()) return exact->second;
    auto folded = by_folded_name_.find(FoldCase(normal));
    return folded == by_folded_name_.end() ? -1 : folded->second;
}

bool CCA_ZipArchive::Account(int index, uint64_t inflated, CA_ZipError* error) {
    uint64_t& seen = inflated_[static_cast<size_t>(index)];
    if (inflated <= seen) return true;
    const uint64_t limit = CA_GetLimit(CA_Limit::ZipTotalSize);
    if (inflated_total_ + (inflated - seen) > limit)
        return Fail(error, CA_ZipErrorCode::TotalTooLarge,
                    entries_[static_cast<size_t>(index)].name.view(),
                    "the archive inflates beyond the limit of " + std::to_string(limit) + " bytes");
    inflated_total_ += inflated - seen;
    seen = inflated;
    return true;
}

bool CCA_ZipArchive::ReadRaw(const CA_ZipEntryInfo& entry, std::vector<uint8_t>& raw,
                             CA_ZipError* error) {
    if (entry.compressed_size > archive_size_)
        return Fail(error, CA_ZipErrorCode::Corrupt, entry.name.view(),
                    "stored size is larger than the archive");
    zip_file_t* file = zip_fopen_index(zip_, entry.zip_index, ZIP_FL_COMPRESSED);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip_));
        return Fail(error, CodeForLibzip(code), entry.name.view(),
                    "cannot open: " + ZipErrorText(code));
    }
    raw.resize(static_cast<size_t>(entry.compressed_size));
    uint64_t done = 0;
    while (done < entry.compressed_size) {
        const zip_int64_t n = zip_fread(file, raw.data() + done, entry.compressed_size - done);
        if (n < 0) {
            const std::string why = zip_file_strerror(file);
            zip_fclose(file);
            raw.clear();
            return Fail(error, CA_ZipErrorCode::Corrupt, entry.name.view(), "cannot read: " + why);
        }
        if (n == 0) break;
        done += static_cast<uint64_t>(n);
    }
    zip_fclose(file);
    if (done != entry.compressed_size) {
        raw.clear();
        return Fail(error, CA_ZipErrorCode::Corrupt, entry.name.view(), "data is truncated");
    }
    return true;
}

template <class Sink>
bool CCA_ZipArchive::ReadInto(int index, Sink& sink, CA_ZipError* error) {
    if (index < 0 || index >= GetEntryCount())
        return Fail(error, CA_ZipErrorCode::InvalidArgument, {},
                    "no entry at index " + std::to_string(index));
    std::lock_guard<std::mutex> lock(mutex_);
    const CA_ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
    const std::string_view name = entry.name.view();
    if (entry.encrypted) return Fail(error, CA_ZipErrorCode::Encrypted, name, "entry is encrypted");

    const uint64_t cap = CA_GetLimit(CA_Limit::ZipEntrySize);
    const uint64_t ratio = CA_GetLimit(CA_Limit::ZipRatio);
    const uint64_t floor = CA_GetLimit(CA_Limit::ZipRatioFloor);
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
    if (entry.size > floor && entry.size / packed > ratio) return bomb();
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
        if (!out && size) return Fail(error, CA_ZipErrorCode::TooLarge, name, "out of memory");
        if (entry.method == ZIP_CM_STORE) {
            if (raw.size() != size) {
                sink.Clear();
                return Fail(error, CA_ZipErrorCode::Corrupt, name,
                            "stored and inflated sizes differ");
            }
            if (size) std::memcpy(out, raw.data(), size);
        } else {
            uint8_t scratch = 0;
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
    zip_file_t* file = zip_fopen_index(zip_, entry.zip_index, 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip_));
        return Fail(error, CodeForLibzip(code), name, "cannot open: " + ZipErrorText(code));
    }
    constexpr uint64_t kChunk = 256 * 1024;
    uint64_t have = 0;
    bool ok = true;
    while (ok) {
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
    sink.Resize(static_cast<size_t>(have));
    return true;
}

template <class Sink, class Out>
bool CCA_ZipArchive::ReadWhole(int index, Out& out, CA_ZipError* error) {
    // A reused buffer is only overwritten, not cleared and zero-filled again for every entry.
    Sink sink{out};
    if (!ReadInto(index, sink, error)) {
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

ICA_StreamReader* CCA_ZipArchive::CreateEntryReader(std::string_view name, CA_ZipError* error) {
    const int index = FindEntry(name);
    if (index < 0) {
        Fail(error, CA_ZipErrorCode::NotFound, name, "no such entry");
        return nullptr;
    }
    MallocSink sink;
    if (!ReadInto(index, sink, error)) return nullptr;
    const int64_t size = static_cast<int64_t>(sink.size);
    if (!sink.data) sink.Resize(1);  // a valid pointer for an empty entry
    if (error) *error = CA_ZipError();
    return ICA_StreamReader::CreateMemoryStreamReader(sink.Release(), size, 1);
}

// ---------------------------------------------------------------- writing

CCA_ZipWriter::~CCA_ZipWriter() {
    Discard();
}

void CCA_ZipWriter::Discard() {
    if (zip_) {
        zip_discard(zip_);
        zip_ = nullptr;
    }
    if (buffer_source_) {
        zip_source_free(static_cast<zip_source_t*>(buffer_source_));
        buffer_source_ = nullptr;
    }
    if (!temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
        temp_path_.clear();
    }
}

bool CCA_ZipWriter::Fail(CA_ZipError* error, CA_ZipErrorCode code, std::string_view entry,
                         const std::string& what) const {
    return ReportZipFailure(CA_LogLevel::Error, path_.IsEmpty() ? "(new zip)" : path_.view(), error,
                            code, entry, what);
}

std::unique_ptr<CCA_ZipWriter> CCA_ZipWriter::CreateForFile(const char* path, CA_ZipError* error) {
    std::unique_ptr<CCA_ZipWriter> writer(new CCA_ZipWriter);
    writer->target_ = Target::File;
    if (!path || !*path) {
        writer->Fail(error, CA_ZipErrorCode::InvalidArgument, {}, "no file name");
        return nullptr;
    }
    writer->path_ = path;
    std::string temp = std::string(path) + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        writer->Fail(error, CA_ZipErrorCode::WriteFailed, {},
                     std::string("cannot create a file beside it: ") + std::strerror(errno));
        return nullptr;
    }
    ::close(fd);
    writer->temp_path_ = temp;
    int code = 0;
    writer->zip_ = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!writer->zip_) {
        writer->Fail(error, CA_ZipErrorCode::WriteFailed, {},
                     "cannot start the archive: " + ZipErrorText(code));
        return nullptr;  // the destructor removes the temporary file
    }
    return writer;
}

std::unique_ptr<CCA_ZipWriter> CCA_ZipWriter::CreateForMemory(CA_ZipError* error) {
    std::unique_ptr<CCA_ZipWriter> writer(new CCA_ZipWriter);
    writer->target_ = Target::Memory;
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (source) {
        zip_source_keep(source);  // the bytes are read back from it after zip_close
        writer->buffer_source_ = source;
        writer->zip_ = zip_open_from_source(source, ZIP_TRUNCATE, &zerr);
        if (!writer->zip_) zip_source_free(source);  // the reference zip_open_from_source took
    }
    const int code = zip_error_code_zip(&zerr);
    zip_error_fini(&zerr);
    if (!writer->zip_) {
        writer->Fail(error, CA_ZipErrorCode::WriteFailed, {},
                     "cannot start the archive: " + ZipErrorText(code));
        return nullptr;
    }
    return writer;
}

std::unique_ptr<CCA_ZipWriter> CCA_ZipWriter::CreateForStream(ICA_StreamWriter* out,
                                                              CA_ZipError* error) {
    if (!out) {
        CCA_ZipWriter probe;
        probe.Fail(error, CA_ZipErrorCode::InvalidArgument, {}, "no output stream");
        return nullptr;
    }
    std::unique_ptr<CCA_ZipWriter> writer = CreateForMemory(error);
    if (!writer) return nullptr;
    writer->target_ = Target::Stream;
    writer->stream_ = out;
    return writer;
}

bool CCA_ZipWriter::PrepareName(std::string_view name, std::string& normal, CA_ZipError* error) {
    if (committed_ || !zip_)
        return Fail(error, CA_ZipErrorCode::InvalidArgument, name,
                    "the archive is already written");
    if (!CA_NormalizeZipName(name, normal))
        return Fail(error, CA_ZipErrorCode::BadEntryName, name,
                    "refused entry name (empty, absolute or \"..\")");
    if (names_.count(normal))
        return Fail(error, CA_ZipErrorCode::DuplicateName, normal, "entry already added");
    return true;
}

bool CCA_ZipWriter::AddSource(const std::string& name, void* source_ptr, CA_ZipMethod method,
                              CA_ZipError* error) {
    auto* source = static_cast<zip_source_t*>(source_ptr);
    const zip_int64_t index = zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return Fail(error, CA_ZipErrorCode::WriteFailed, name,
                    std::string("cannot add: ") + zip_strerror(zip_));
    }
    const zip_int32_t cm = method == CA_ZipMethod::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), cm, 0) != 0) {
        const std::string why = zip_strerror(zip_);
        zip_delete(zip_, static_cast<zip_uint64_t>(index));  // a refused entry is not written
        return Fail(error, CA_ZipErrorCode::WriteFailed, name, "cannot set method: " + why);
    }
    names_.emplace(name, static_cast<int>(index));
    return true;
}

bool CCA_ZipWriter::AddEntry(std::string_view name, std::vector<uint8_t> data, CA_ZipMethod method,
                             CA_ZipError* error) {
    std::string normal;
    if (!PrepareName(name, normal, error)) return false;
    auto bytes = std::make_unique<std::vector<uint8_t>>(std::move(data));
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source =
        zip_source_buffer_create(bytes->empty() ? nullptr : bytes->data(), bytes->size(), 0, &zerr);
    zip_error_fini(&zerr);
    if (!source) return Fail(error, CA_ZipErrorCode::WriteFailed, normal, "out of memory");
    buffers_.push_back(std::move(bytes));
    return AddSource(normal, source, method, error);
}

bool CCA_ZipWriter::AddEntry(std::string_view name, const void* data, size_t size,
                             CA_ZipMethod method, CA_ZipError* error) {
    if (!data && size) return Fail(error, CA_ZipErrorCode::InvalidArgument, name, "no data");
    const auto* p = static_cast<const uint8_t*>(data);
    return AddEntry(name, std::vector<uint8_t>(p, p + size), method, error);
}

bool CCA_ZipWriter::AddEntryFromStream(std::string_view name, CA_ReaderPtr reader,
                                       CA_ZipMethod method, CA_ZipError* error) {
    std::string normal;
    if (!PrepareName(name, normal, error)) return false;
    if (!reader) return Fail(error, CA_ZipErrorCode::InvalidArgument, normal, "no stream");
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = CA_CreateZipSourceFromReader(std::move(reader), &zerr);
    zip_error_fini(&zerr);
    if (!source) return Fail(error, CA_ZipErrorCode::WriteFailed, normal, "cannot read the stream");
    return AddSource(normal, source, method, error);
}

bool CCA_ZipWriter::CopyEntry(CCA_ZipArchive& source, int index, std::string_view new_name,
                              CA_ZipError* error) {
    if (index < 0 || index >= source.GetEntryCount())
        return Fail(error, CA_ZipErrorCode::InvalidArgument, new_name,
                    "no source entry at index " + std::to_string(index));
    const CA_ZipEntryInfo& entry = source.GetEntry(index);
    std::string normal;
    if (!PrepareName(new_name.empty() ? entry.name.view() : new_name, normal, error)) return false;
    if (entry.encrypted)
        return Fail(error, CA_ZipErrorCode::Encrypted, entry.name.view(), "entry is encrypted");
    return CopyStored(source, entry, normal, error);
}

bool CCA_ZipWriter::CopyFolder(CCA_ZipArchive& source, int index, CA_ZipError* error) {
    if (index < 0 || index >= static_cast<int>(source.GetFolders().size()))
        return Fail(error, CA_ZipErrorCode::InvalidArgument, {},
                    "no source folder at index " + std::to_string(index));
    const CA_ZipEntryInfo& entry = source.GetFolders()[static_cast<size_t>(index)].entry;
    if (committed_ || !zip_)
        return Fail(error, CA_ZipErrorCode::InvalidArgument, entry.name.view(),
                    "the archive is already written");
    // The name was normalised at open; its slash keeps it apart from the file names.
    const std::string normal = entry.name.str();
    if (names_.count(normal))
        return Fail(error, CA_ZipErrorCode::DuplicateName, normal, "entry already added");
    return CopyStored(source, entry, normal, error);
}

bool CCA_ZipWriter::CopyStored(CCA_ZipArchive& source, const CA_ZipEntryInfo& entry,
                               const std::string& normal, CA_ZipError* error) {
    zip_source_t* copy = nullptr;
    {
        std::lock_guard<std::mutex> lock(source.GetMutex());
        // Start 0 and length 0 ask for the whole entry as stored, without inflating it.
        copy = zip_source_zip(zip_, source.GetHandle(), entry.zip_index, ZIP_FL_COMPRESSED, 0, 0);
    }
    if (!copy)
        return Fail(error, CA_ZipErrorCode::ReadFailed, entry.name.view(),
                    std::string("cannot copy: ") + zip_strerror(zip_));
    const zip_int64_t added = zip_file_add(zip_, normal.c_str(), copy, ZIP_FL_ENC_UTF_8);
    if (added < 0) {
        zip_source_free(copy);
        return Fail(error, CA_ZipErrorCode::WriteFailed, normal,
                    std::string("cannot add: ") + zip_strerror(zip_));
    }
    const auto at = static_cast<zip_uint64_t>(added);
    // Keeping the source's method lets libzip pass the compressed bytes through untouched.
    if (zip_set_file_compression(zip_, at, entry.method, 0) != 0 ||
        zip_file_set_mtime(zip_, at, entry.mtime, 0) != 0) {
        // A method libzip does not know, say: the entry is refused, not written half-made.
        const std::string why = zip_strerror(zip_);
        zip_delete(zip_, at);
        return Fail(error, CA_ZipErrorCode::WriteFailed, normal,
                    "cannot keep the entry's form: " + why);
    }
    names_.emplace(normal, static_cast<int>(added));
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
        sources_.push_back(&source);
    return true;
}

bool CCA_ZipWriter::HasEntry(std::string_view name) const {
    std::string normal;
    return CA_NormalizeZipName(name, normal) && names_.count(normal) > 0;
}

bool CCA_ZipWriter::Commit(CA_ZipError* error) {
    if (committed_ || !zip_)
        return Fail(error, CA_ZipErrorCode::InvalidArgument, {}, "the archive is already written");
    committed_ = true;
    const bool ok = target_ == Target::File ? CommitFile(error) : CommitMemory(error);
    Discard();
    buffers_.clear();
    sources_.clear();
    if (ok && error) *error = CA_ZipError();
    return ok;
}

namespace {

// Holds every source archive's lock while libzip reads from them.
class SourceLocks {
public:
    explicit SourceLocks(std::vector<CCA_ZipArchive*> sources) : sources_(std::move(sources)) {
        std::sort(sources_.begin(), sources_.end());
        for (CCA_ZipArchive* s : sources_)
            s->GetMutex().lock();
    }
    ~SourceLocks() {
        for (CCA_ZipArchive* s : sources_)
            s->GetMutex().unlock();
    }

private:
    std::vector<CCA_ZipArchive*> sources_;
};

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string ParentDir(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool CCA_ZipWriter::CommitFile(CA_ZipError* error) {
    if (names_.empty()) {
        // libzip removes an archive without entries; a package writer wants the empty file.
        zip_discard(zip_);
        zip_ = nullptr;
        const int fd = ::open(temp_path_.c_str(), O_WRONLY | O_TRUNC);
        const bool written = fd >= 0 && WriteAll(fd, kEmptyArchive, sizeof(kEmptyArchive));
        if (fd >= 0) ::close(fd);
        if (!written) return Fail(error, CA_ZipErrorCode::WriteFailed, {}, std::strerror(errno));
    } else {
        if (!CloseArchive(error)) return false;
    }

    // The new file takes the old one's permissions, or the usual ones for a new file.
    mode_t mode = 0644;
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) mode = st.st_mode & 07777;
    const int fd = ::open(temp_path_.c_str(), O_RDWR);
    if (fd < 0)
        return Fail(error, CA_ZipErrorCode::WriteFailed, {},
                    std::string("cannot reopen: ") + std::strerror(errno));
    const bool synced = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int sync_errno = errno;
    ::close(fd);
    if (!synced)
        return Fail(error, CA_ZipErrorCode::WriteFailed, {},
                    std::string("cannot sync: ") + std::strerror(sync_errno));
    if (::rename(temp_path_.c_str(), path_.c_str()) != 0)
        return Fail(error, CA_ZipErrorCode::WriteFailed, {},
                    std::string("cannot replace: ") + std::strerror(errno));
    temp_path_.clear();
    const int dir = ::open(ParentDir(path_.str()).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);  // best effort: the rename itself has happened
        ::close(dir);
    }
    return true;
}

bool CCA_ZipWriter::CloseArchive(CA_ZipError* error) {
    int closed = 0;
    {
        // Copied entries read from their source archives while libzip writes.
        SourceLocks locks(sources_);
        closed = zip_close(zip_);
    }
    if (closed != 0)
        return Fail(error, CA_ZipErrorCode::WriteFailed, {},
                    std::string("writing failed: ") + zip_strerror(zip_));
    zip_ = nullptr;  // zip_close freed it
    return true;
}

bool CCA_ZipWriter::CommitMemory(CA_ZipError* error) {
    result_.clear();
    if (names_.empty()) {
        result_.assign(kEmptyArchive, kEmptyArchive + sizeof(kEmptyArchive));
    } else {
        if (!CloseArchive(error)) return false;
        auto* source = static_cast<zip_source_t*>(buffer_source_);
        zip_stat_t st;
        if (zip_source_stat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            zip_source_open(source) != 0)
            return Fail(error, CA_ZipErrorCode::WriteFailed, {},
                        "cannot read the written archive back");
        result_.resize(static_cast<size_t>(st.size));
        uint64_t done = 0;
        while (done < st.size) {
            const zip_int64_t n = zip_source_read(source, result_.data() + done, st.size - done);
            if (n <= 0) break;
            done += static_cast<uint64_t>(n);
        }
        zip_source_close(source);
        if (done != st.size) {
            result_.clear();
            return Fail(error, CA_ZipErrorCode::WriteFailed, {},
                        "cannot read the written archive back");
        }
    }
    if (target_ == Target::Stream) {
        const bool written =
            stream_->WriteBlock(result_.data(), result_.size()) && stream_->Flush();
        result_.clear();
        if (!written)
            return Fail(error, CA_ZipErrorCode::WriteFailed, {},
                        "the output stream refused the archive");
    }
    return true;
}
