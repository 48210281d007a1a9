#include "platform/ofd/ofd_archive.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsValidUTF8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// Names that are not UTF-8 come from producers writing the Chinese code page.
bool FromGB18030(std::string_view in, std::string& out) {
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buffer(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = buffer.data();
    size_t dst_left = buffer.size();
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || src_left != 0) return false;
    out.assign(buffer.data(), buffer.size() - dst_left);
    return true;
}

std::string Fold(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Normalise(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    size_t start = 0;
    while (start < name.size() && name[start] == '/')
        ++start;
    return name.substr(start);
}

std::string ZipError(zip_error_t* error) {
    return zip_error_strerror(error);
}

}  // namespace

COFD_ArchiveLimits& OFD_ArchiveLimits() {
    static COFD_ArchiveLimits limits;
    return limits;
}

COFD_Archive::~COFD_Archive() {
    if (zip_) zip_discard(zip_);
}

std::unique_ptr<COFD_Archive> COFD_Archive::OpenFile(const std::string& path, int& error,
                                                     std::string& reason) {
    std::unique_ptr<COFD_Archive> archive(new COFD_Archive());
    int code = 0;
    archive->zip_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive->zip_) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        reason = ZipError(&ze);
        zip_error_fini(&ze);
        error = (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ) ? kCannotRead
                                                                                     : kNotZip;
        return nullptr;
    }
    if (!archive->Index(reason)) {
        error = kNotZip;
        return nullptr;
    }
    error = kNone;
    return archive;
}

std::unique_ptr<COFD_Archive> COFD_Archive::OpenMemory(std::vector<uint8_t> bytes, int& error,
                                                       std::string& reason) {
    std::unique_ptr<COFD_Archive> archive(new COFD_Archive());
    archive->bytes_ = std::move(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_buffer_create(
        archive->bytes_.empty() ? nullptr : archive->bytes_.data(), archive->bytes_.size(), 0, &ze);
    if (!source) {
        reason = ZipError(&ze);
        zip_error_fini(&ze);
        error = kCannotRead;
        return nullptr;
    }
    archive->zip_ = zip_open_from_source(source, ZIP_RDONLY, &ze);
    if (!archive->zip_) {
        reason = ZipError(&ze);
        zip_error_fini(&ze);
        zip_source_free(source);
        error = kNotZip;
        return nullptr;
    }
    zip_error_fini(&ze);
    if (!archive->Index(reason)) {
        error = kNotZip;
        return nullptr;
    }
    error = kNone;
    return archive;
}

bool COFD_Archive::Index(std::string& reason) {
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    if (count < 0) {
        reason = "unreadable central directory";
        return false;
    }
    if (static_cast<uint64_t>(count) > OFD_ArchiveLimits().max_entries) {
        reason = "too many entries (" + std::to_string(count) + ")";
        return false;
    }
    entries_.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) continue;
        if (!(st.valid & ZIP_STAT_NAME) || !st.name) continue;
        std::string raw = st.name;
        std::string name;
        if (IsValidUTF8(raw)) {
            name = raw;
        } else if (!FromGB18030(raw, name)) {
            const char* guessed =
                zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            name = guessed ? guessed : raw;
        }
        COFD_ArchiveEntry e;
        e.is_dir = !name.empty() && (name.back() == '/' || name.back() == '\\');
        e.name = Normalise(std::move(name));
        if (e.name.empty()) continue;
        e.index = static_cast<uint64_t>(i);
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.packed_size = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        const size_t slot = entries_.size();
        exact_.emplace(e.name, slot);
        folded_.emplace(Fold(e.name), slot);
        entries_.push_back(std::move(e));
    }
    return true;
}

const COFD_ArchiveEntry* COFD_Archive::Find(std::string_view full_path) const {
    while (!full_path.empty() && full_path.front() == '/')
        full_path.remove_prefix(1);
    std::string key(full_path);
    for (char& c : key)
        if (c == '\\') c = '/';
    auto it = exact_.find(key);
    if (it != exact_.end()) return &entries_[it->second];
    it = folded_.find(Fold(key));
    if (it != folded_.end()) return &entries_[it->second];
    return nullptr;
}

bool COFD_Archive::Read(const COFD_ArchiveEntry& entry, std::string& out,
                        std::string& reason) const {
    const COFD_ArchiveLimits& limits = OFD_ArchiveLimits();
    if (entry.is_dir) {
        reason = "is a folder";
        return false;
    }
    if (entry.size > limits.max_part_size) {
        reason = "part of " + std::to_string(entry.size) + " bytes is over the limit";
        return false;
    }
    if (entry.size > (16u << 20) && entry.size / (entry.packed_size + 1) > limits.max_ratio) {
        reason = "packing ratio over the limit";
        return false;
    }
    zip_file_t* file = zip_fopen_index(zip_, entry.index, 0);
    if (!file) {
        reason = zip_strerror(zip_);
        return false;
    }
    out.resize(static_cast<size_t>(entry.size));
    uint64_t got = 0;
    while (got < entry.size) {
        const zip_int64_t n = zip_fread(file, out.data() + got, entry.size - got);
        if (n < 0) {
            reason = zip_file_strerror(file);
            zip_fclose(file);
            return false;
        }
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
    }
    // The stated size is the producer's word; never read past it, and refuse a short part.
    char extra;
    const zip_int64_t more = zip_fread(file, &extra, 1);
    const int close_result = zip_fclose(file);
    if (got != entry.size || more > 0) {
        reason = "size does not match its directory entry";
        return false;
    }
    if (close_result != 0) {
        reason = "checksum mismatch";
        return false;
    }
    return true;
}

void COFD_ArchiveWriter::AddCopy(const COFD_Archive* source, const COFD_ArchiveEntry& entry) {
    Item item;
    item.name = entry.name;
    item.source = source;
    item.source_index = entry.index;
    item.is_dir = entry.is_dir;
    items_.push_back(std::move(item));
}

void COFD_ArchiveWriter::AddData(std::string name, std::string data, bool deflate) {
    Item item;
    item.name = std::move(name);
    item.data = std::move(data);
    item.deflate = deflate;
    items_.push_back(std::move(item));
}

void COFD_ArchiveWriter::AddDirectory(std::string name) {
    Item item;
    item.name = std::move(name);
    item.is_dir = true;
    items_.push_back(std::move(item));
}

bool COFD_ArchiveWriter::Fill(zip_t* zip, std::string& reason) {
    for (Item& item : items_) {
        if (item.is_dir) {
            std::string name = item.name;
            if (name.back() != '/') name += '/';
            if (zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
                reason = "folder " + name + ": " + zip_strerror(zip);
                return false;
            }
            continue;
        }
        zip_source_t* source = nullptr;
        if (item.source) {
            // Whole-entry copies travel packed, so an unchanged part keeps its exact bytes.
            source = zip_source_zip(zip, item.source->Handle(), item.source_index, 0, 0, -1);
        } else {
            source = zip_source_buffer(zip, item.data.data(), item.data.size(), 0);
        }
        if (!source) {
            reason = item.name + ": " + zip_strerror(zip);
            return false;
        }
        const zip_int64_t index = zip_file_add(zip, item.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            reason = item.name + ": " + zip_strerror(zip);
            return false;
        }
        if (!item.source)
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                     item.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    return true;
}

bool COFD_ArchiveWriter::WriteToFile(const std::string& path, std::string& reason) {
    std::string temp = path + ".quire-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        reason = std::string("cannot create a file beside the target: ") + std::strerror(errno);
        return false;
    }
    close(fd);
    int code = 0;
    zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        reason = ZipError(&ze);
        zip_error_fini(&ze);
        unlink(temp.c_str());
        return false;
    }
    if (!Fill(zip, reason)) {
        zip_discard(zip);
        unlink(temp.c_str());
        return false;
    }
    if (zip_close(zip) != 0) {
        reason = zip_strerror(zip);
        zip_discard(zip);
        unlink(temp.c_str());
        return false;
    }
    // Keep the mode of the file we replace; a new file gets the usual one.
    struct stat old_stat;
    if (stat(path.c_str(), &old_stat) == 0) {
        chmod(temp.c_str(), old_stat.st_mode & 07777);
    } else {
        chmod(temp.c_str(), 0644);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        reason = std::string("cannot replace the target: ") + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool COFD_ArchiveWriter::WriteToStream(ICA_StreamWriter* writer, std::string& reason) {
    if (!writer) {
        reason = "no writer";
        return false;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer) {
        reason = ZipError(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    if (!zip) {
        reason = ZipError(&ze);
        zip_error_fini(&ze);
        zip_source_free(buffer);
        zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&ze);
    if (!Fill(zip, reason) || zip_close(zip) != 0) {
        if (reason.empty()) reason = zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(buffer);
        return false;
    }
    bool ok = zip_source_open(buffer) == 0;
    if (ok) {
        char chunk[65536];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof(chunk))) > 0)
            if (!writer->WriteBlock(chunk, static_cast<size_t>(n))) {
                ok = false;
                break;
            }
        if (n < 0) ok = false;
        zip_source_close(buffer);
        ok = ok && writer->Flush();
    }
    zip_source_free(buffer);
    if (!ok) reason = "cannot write the package to the stream";
    return ok;
}
