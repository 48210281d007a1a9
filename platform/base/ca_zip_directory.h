// A zip's central directory read without libzip, for archives plain enough that libzip could
// only read them one way: one end record, no zip64, no encryption, no extra fields, names
// and comments that need no conversion. Whatever is not that plain is left to libzip, so
// that its judgement (and its messages) of odd and damaged archives stays the one we give.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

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

struct CA_ZipDirectory {
    std::vector<uint8_t> bytes;  // the directory as stored
    std::vector<CA_ZipDirectoryEntry> entries;
};

// Copies n bytes at offset into out; false when they cannot all be had.
using CA_ZipReadAt = std::function<bool(uint64_t offset, size_t n, uint8_t* out)>;

// The directory of an archive of size bytes, in libzip's order; false when the archive is not
// plain (see above) or cannot be read, which libzip is then to judge.
bool CA_ReadPlainZipDirectory(uint64_t size, const CA_ZipReadAt& read, CA_ZipDirectory& out);

// The time a DOS date and time stand for in local time, as libzip reckons it.
int64_t CA_ZipDosTime(uint16_t dos_time, uint16_t dos_date);
