// Writing zip archives: entries added, copied as stored or packed, and the archive committed
// to a file (beside the target, then renamed), to memory or to a stream.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/ca_log.h"
#include "platform/base/ca_zip.h"
#include "platform/base/ca_zip_problem.h"
#include "platform/base/ca_zip_source.h"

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
    return CA_ReportZipFailure(CA_LogLevel::Error, path_.IsEmpty() ? "(new zip)" : path_.view(),
                               error, code, entry, what);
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
                     "cannot start the archive: " + CA_LibzipErrorText(code));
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
                     "cannot start the archive: " + CA_LibzipErrorText(code));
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
    if (!PrepareName(new_name.empty() ? entry.name : new_name, normal, error)) return false;
    if (entry.encrypted)
        return Fail(error, CA_ZipErrorCode::Encrypted, entry.name, "entry is encrypted");
    return CopyStored(source, entry, normal, error);
}

bool CCA_ZipWriter::CopyFolder(CCA_ZipArchive& source, int index, CA_ZipError* error) {
    if (index < 0 || index >= static_cast<int>(source.GetFolders().size()))
        return Fail(error, CA_ZipErrorCode::InvalidArgument, {},
                    "no source folder at index " + std::to_string(index));
    const CA_ZipEntryInfo& entry = source.GetFolders()[static_cast<size_t>(index)].entry;
    if (committed_ || !zip_)
        return Fail(error, CA_ZipErrorCode::InvalidArgument, entry.name,
                    "the archive is already written");
    // The name was normalised at open; its slash keeps it apart from the file names.
    const std::string normal(entry.name);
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
        return Fail(error, CA_ZipErrorCode::ReadFailed, entry.name,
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
        const bool written =
            fd >= 0 && WriteAll(fd, kCA_EmptyZipArchive, sizeof(kCA_EmptyZipArchive));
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
        result_.assign(kCA_EmptyZipArchive, kCA_EmptyZipArchive + sizeof(kCA_EmptyZipArchive));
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
