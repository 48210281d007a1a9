/*
 * Finds the end record in an archive's last bytes, checks it against the archive's size, then
 * walks the central directory record by record and gives up at the first one that is not plain.
 * All bytes come through the caller's read callback. The result is filled in only after the whole
 * walk has passed, so later passes over it can decode records without bounds checks. DOS times
 * stay raw in the entries until a caller converts them.
 */
#include "platform/base/ca_zip_directory.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/base/ca_convert.h"

namespace {

constexpr size_t kEndRecord = 22;
constexpr size_t kEntryRecord = 46;
// libzip looks for the end record in the archive's last bytes: room for the longest comment,
// the record and a zip64 locator.
constexpr uint64_t kTailLooked = 65535 + kEndRecord + 20;
constexpr uint16_t kEncrypted = 1u << 0;
constexpr uint16_t kStrongEncryption = 1u << 6;
constexpr uint16_t kUTF8 = 1u << 11;

// Put together byte by byte, so p needs no alignment and the host's byte order does not matter: 34
// 12 reads as 0x1234.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(Get16(p)) | (static_cast<uint32_t>(Get16(p + 2)) << 16);
}

bool IsPlainASCII(std::string_view text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 || u > 127) && u != '\r' && u != '\n' && u != '\t') return false;
    }
    return true;
}

// libzip's test of a text flagged UTF-8, which refuses the whole archive when it fails.
bool LibzipTakesAsUTF8(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if ((s[i] > 31 && s[i] < 128) || s[i] == '\r' || s[i] == '\n' || s[i] == '\t') continue;
        size_t more = 0;
        if ((s[i] & 0xe0) == 0xc0)
            more = 1;
        else if ((s[i] & 0xf0) == 0xe0)
            more = 2;
        else if ((s[i] & 0xf8) == 0xf0)
            more = 3;
        else
            return false;
        // A sequence cut off by the end of the text fails before its missing bytes are touched: a
        // lead byte of 0xe2 at i = 0 needs two more, so n must be at least 3.
        if (i + more >= n) return false;
        for (size_t j = 1; j <= more; ++j)
            if ((s[i + j] & 0xc0) != 0x80) return false;
        i += more;
    }
    return true;
}

// A name read the same by libzip and by us, with nothing to convert.
bool IsPlainName(std::string_view name, bool flagged) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    if (IsPlainASCII(name)) return true;
    std::u16string ignored;
    // Flagged or not, a name that is not ASCII must also convert as UTF-8; the flag only adds
    // libzip's stricter test.
    return (!flagged || LibzipTakesAsUTF8(name)) && CA_UTF8ToUTF16(name, ignored);
}

// The one end record libzip would find, or npos when there is none or more than one.
size_t FindEndRecord(const uint8_t* tail, size_t size) {
    size_t found = std::string::npos;
    // Written as a sum so that a size below 22 ends the loop at once instead of wrapping round.
    for (size_t at = 0; at + kEndRecord <= size; ++at) {
        if (tail[at] != 'P' || std::memcmp(&tail[at], "PK\5\6", 4) != 0) continue;
        // A second signature refuses the archive even when it merely sits inside the comment,
        // since either could then be taken for the end record.
        if (found != std::string::npos) return std::string::npos;
        found = at;
    }
    return found;
}

}  // namespace

CA_ZipDirectoryEntry CA_ReadZipDirectoryEntry(const uint8_t* e) {
    CA_ZipDirectoryEntry entry;
    entry.method = Get16(e + 10);
    entry.dos_time = Get16(e + 12);
    entry.dos_date = Get16(e + 14);
    entry.crc = Get32(e + 16);
    entry.compressed_size = Get32(e + 20);
    entry.size = Get32(e + 24);
    entry.local_offset = Get32(e + 42);
    entry.name = std::string_view(reinterpret_cast<const char*>(e + kEntryRecord), Get16(e + 28));
    return entry;
}

size_t CA_ZipDirectoryRecordSize(const uint8_t* e) {
    return kEntryRecord + size_t{Get16(e + 28)} + Get16(e + 30) + Get16(e + 32);
}

bool CA_ReadPlainZipDirectory(uint64_t size, const CA_ZipReadAt& read, CA_ZipDirectory& out) {
    // Cleared first, so every false return leaves an empty directory behind.
    out = CA_ZipDirectory();
    if (size < kEndRecord) return false;
    const size_t tail_size = static_cast<size_t>(std::min(size, kTailLooked));
    std::unique_ptr<uint8_t[]> tail(new uint8_t[tail_size]);
    const uint64_t tail_start = size - tail_size;
    if (!read(tail_start, tail_size, tail.get())) return false;
    const size_t at = FindEndRecord(tail.get(), tail_size);
    if (at == std::string::npos) return false;
    const uint8_t* end = &tail[at];
    const uint64_t end_offset = tail_start + at;
    const uint16_t count = Get16(end + 10);
    const uint32_t directory_size = Get32(end + 12);
    const uint32_t directory_offset = Get32(end + 16);
    // One disk, the directory right before the record, the comment all that follows it, and
    // no zip64 locator.
    if (Get32(end + 4) != 0 || Get16(end + 8) != count ||
        uint64_t{directory_offset} + directory_size != end_offset ||
        end_offset + kEndRecord + Get16(end + 20) != size)
        return false;
    // The locator would take up the 20 bytes before the end record. The guard keeps the
    // subtraction from wrapping, as in an empty archive of 22 bytes, where end_offset is 0.
    if (end_offset >= 20) {
        uint8_t locator[4];
        if (!read(end_offset - 20, 4, locator)) return false;
        if (std::memcmp(locator, "PK\6\7", 4) == 0) return false;
    }
    // A directory the tail holds is taken from it; a longer one is read whole.
    std::unique_ptr<uint8_t[]> bytes;
    const uint8_t* directory = nullptr;
    // The directory was found above to end exactly at the end record, so one that starts within
    // the tail lies in it whole.
    if (directory_offset >= tail_start) {
        directory = tail.get() + (directory_offset - tail_start);
    } else {
        bytes.reset(new uint8_t[directory_size]);
        if (!read(directory_offset, directory_size, bytes.get())) return false;
        directory = bytes.get();
    }
    size_t pos = 0, listed = 0, names = 0;
    const size_t total = directory_size;
    while (pos < total) {
        // Stops a directory with more records than the end record counts, and makes sure the fixed
        // 46 bytes are there before any field is read.
        if (listed == count || total - pos < kEntryRecord) return false;
        const uint8_t* e = directory + pos;
        if (std::memcmp(e, "PK\1\2", 4) != 0) return false;
        const uint16_t flags = Get16(e + 8);
        const size_t name_size = Get16(e + 28);
        const size_t extra_size = Get16(e + 30);
        const size_t comment_size = Get16(e + 32);
        // Compares with what is left after the fixed part; the check above keeps that subtraction
        // from wrapping.
        if (total - pos - kEntryRecord < name_size + extra_size + comment_size) return false;
        const CA_ZipDirectoryEntry entry = CA_ReadZipDirectoryEntry(e);
        const std::string_view comment(
            reinterpret_cast<const char*>(e + kEntryRecord + name_size + extra_size), comment_size);
        const bool flagged = (flags & kUTF8) != 0;
        // A 32-bit field of all ones means the real value is in a zip64 extra field, so it cannot
        // be used as a size or offset.
        if ((flags & (kEncrypted | kStrongEncryption)) || extra_size != 0 ||
            (entry.method != 0 && entry.method != 8) || entry.compressed_size == 0xffffffffu ||
            entry.size == 0xffffffffu || entry.local_offset == 0xffffffffu ||
            !IsPlainName(entry.name, flagged) || (flagged && !LibzipTakesAsUTF8(comment)))
            return false;
        ++listed;
        names += name_size;
        pos += kEntryRecord + name_size + extra_size + comment_size;
    }
    if (listed != count) return false;
    // Must come before the move below, which empties tail. A directory taken from the tail keeps
    // the whole tail buffer, with begin skipping what precedes it.
    out.begin = bytes ? 0 : static_cast<size_t>(directory - tail.get());
    out.bytes = bytes ? std::move(bytes) : std::move(tail);
    out.size = directory_size;
    out.count = count;
    out.name_bytes = names;
    return true;
}

int64_t CA_ZipDosTime(uint16_t dos_time, uint16_t dos_date) {
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    tm.tm_isdst = -1;  // mktime decides whether summer time applies
    // The year field counts from 1980 and tm_year from 1900, so a field of 44 gives 124.
    tm.tm_year = ((dos_date >> 9) & 127) + 1980 - 1900;
    // A month field of 0 gives -1, which mktime carries back into December of the year before.
    tm.tm_mon = ((dos_date >> 5) & 15) - 1;
    tm.tm_mday = dos_date & 31;
    tm.tm_hour = (dos_time >> 11) & 31;
    tm.tm_min = (dos_time >> 5) & 63;
    // Seconds are stored halved in the low five bits: 29 gives 58, and odd seconds cannot occur.
    tm.tm_sec = (dos_time << 1) & 62;
    return static_cast<int64_t>(mktime(&tm));
}
