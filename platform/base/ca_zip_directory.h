// A zip's central directory read without libzip, for archives plain enough that libzip could
// only read them one way: one end record, no zip64, no encryption, no extra fields, names
// and comments that need no conversion. Whatever is not that plain is left to libzip, so
// that its judgement (and its messages) of odd and damaged archives stays the one we give.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

struct CA_ZipDirectoryEntry {
    std::string_view name;  // as stored: a view into CA_ZipDirectory::bytes
    uint16_t method = 0;
    uint16_t dos_time = 0;
    uint16_t dos_date = 0;
    uint32_t crc = 0;
    uint64_t compressed_size = 0;
    uint64_t size = 0;
    uint64_t local_offset = 0;  // where the entry's local header starts
};

// The directory as stored, its entries read from it one after another: an archive of many
// thousand parts needs no second copy of them.
struct CA_ZipDirectory {
    std::unique_ptr<uint8_t[]> bytes;  // the directory from begin on, size bytes of it
    size_t begin = 0;
    size_t size = 0;
    size_t count = 0;       // entries
    size_t name_bytes = 0;  // their names, end to end
    // Calls each(entry) for every entry in order.
    template <class Each>
    void ForEach(const Each& each) const;
};

// The entry whose record starts at e, which the reading of the directory found whole.
CA_ZipDirectoryEntry CA_ReadZipDirectoryEntry(const uint8_t* e);
// How long the record at e is, with its name, extra field and comment.
size_t CA_ZipDirectoryRecordSize(const uint8_t* e);

template <class Each>
void CA_ZipDirectory::ForEach(const Each& each) const {
    const uint8_t* e = bytes.get() + begin;
    for (size_t i = 0; i < count; ++i, e += CA_ZipDirectoryRecordSize(e))
        each(CA_ReadZipDirectoryEntry(e));
}

// Copies n bytes at offset into out; false when they cannot all be had.
using CA_ZipReadAt = std::function<bool(uint64_t offset, size_t n, uint8_t* out)>;

// The directory of an archive of size bytes, in libzip's order; false when the archive is not
// plain (see above) or cannot be read, which libzip is then to judge.
bool CA_ReadPlainZipDirectory(uint64_t size, const CA_ZipReadAt& read, CA_ZipDirectory& out);

// The time a DOS date and time stand for in local time, as libzip reckons it.
int64_t CA_ZipDosTime(uint16_t dos_time, uint16_t dos_date);
