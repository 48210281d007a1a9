// The package's zip container, as the model sees it: a read side that lists and reads parts
// by their full path, and a write side that assembles a new archive from copied and new
// parts. Both sit on libzip; nothing else in the model touches zip.
#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/ca_stream.h"

// Guards against hostile archives; generous for real documents.
struct COFD_ArchiveLimits {
    uint64_t max_entries = 200000;
    uint64_t max_part_size = 512ull << 20;  // one part, unpacked
    // A part that unpacks to more than this many times its packed size (and more than 16 MiB)
    // is refused as a zip bomb.
    uint64_t max_ratio = 1000;
};
COFD_ArchiveLimits& OFD_ArchiveLimits();

struct COFD_ArchiveEntry {
    std::string name;  // UTF-8, '/' separators, no leading '/'
    uint64_t index = 0;
    uint64_t size = 0;
    uint64_t packed_size = 0;
    bool is_dir = false;
};

class COFD_Archive {
public:
    enum OpenError { kNone = 0, kCannotRead = -1, kNotZip = -2 };

    ~COFD_Archive();
    COFD_Archive(const COFD_Archive&) = delete;
    COFD_Archive& operator=(const COFD_Archive&) = delete;

    // Null on failure, with error and a reason for the log.
    static std::unique_ptr<COFD_Archive> OpenFile(const std::string& path, int& error,
                                                  std::string& reason);
    // Takes the bytes; the archive reads from them for as long as it lives.
    static std::unique_ptr<COFD_Archive> OpenMemory(std::vector<uint8_t> bytes, int& error,
                                                    std::string& reason);

    const std::vector<COFD_ArchiveEntry>& Entries() const { return entries_; }
    // The entry named full_path: the exact name first, then ignoring ASCII case (producers
    // disagree on "Doc_0" and "DOC_0"). A leading '/' is ignored. Null when absent.
    const COFD_ArchiveEntry* Find(std::string_view full_path) const;
    // Unpacks one part; false with a reason on a damaged entry or a part over the limits.
    bool Read(const COFD_ArchiveEntry& entry, std::string& out, std::string& reason) const;

    zip_t* Handle() const { return zip_; }

private:
    COFD_Archive() = default;
    bool Index(std::string& reason);

    zip_t* zip_ = nullptr;
    std::vector<uint8_t> bytes_;
    std::vector<COFD_ArchiveEntry> entries_;
    std::unordered_map<std::string, size_t> exact_;
    std::unordered_map<std::string, size_t> folded_;
};

// Assembles a new archive. Parts are written in the order they were added.
class COFD_ArchiveWriter {
public:
    COFD_ArchiveWriter() = default;
    // Copies an entry of an open archive as it is, packed bytes and all. The source must stay
    // open until the write.
    void AddCopy(const COFD_Archive* source, const COFD_ArchiveEntry& entry);
    void AddData(std::string name, std::string data, bool deflate);
    void AddDirectory(std::string name);

    // Writes beside path and renames into place: the file at path is either the old one or the
    // complete new one, never a mixture.
    bool WriteToFile(const std::string& path, std::string& reason);
    bool WriteToStream(ICA_StreamWriter* writer, std::string& reason);

private:
    struct Item {
        std::string name;
        const COFD_Archive* source = nullptr;
        uint64_t source_index = 0;
        std::string data;
        bool deflate = true;
        bool is_dir = false;
    };
    bool Fill(zip_t* zip, std::string& reason);

    std::vector<Item> items_;
};
