// Zip packages: reading an archive from a stranger, and writing a new one safely.
//
//   CA_ZipError error;
//   std::unique_ptr<CCA_ZipArchive> zip = CCA_ZipArchive::OpenFile("in.ofd", &error);
//   std::vector<uint8_t> bytes;
//   if (!zip || !zip->ReadEntry("Doc_0/Document.xml", bytes, &error)) return Fail(error.message);
//
//   std::unique_ptr<CCA_ZipWriter> out = CCA_ZipWriter::CreateForFile("in.ofd", &error);
//   out->CopyEntry(*zip, zip->FindEntry("Doc_0/Res/a.png"));   // raw copy, no recompression
//   out->AddEntry("Doc_0/Document.xml", std::move(new_xml));    // deflated
//   out->Commit(&error);                                         // atomic rename over in.ofd
//
// Entry names are untrusted. Names are normalised ("\\" read as "/", "." and empty
// components dropped); a name that is absolute or has a ".." component is refused at open:
// it is logged, listed by GetRefusedNames() and never addressable. Lookups try the exact
// name first and then an ASCII case-insensitive match. Names not flagged UTF-8 that are not
// valid UTF-8 are read in the local code page.
//
// Reading enforces the limits of ca_limits.h (entry size, archive total, compression ratio)
// while inflating, whatever the headers claim, and checks every entry's CRC. Encrypted
// entries are refused. An archive object is safe to read from several threads (reads are
// serialised); a writer belongs to one thread.
//
// Opening reads the whole central directory. A plain archive's (ca_zip_directory.h) is read
// here and its entries' bytes read straight from their offsets; libzip is opened only when
// something else is asked of it. Any other archive is opened by libzip, which turns each
// entry's time into a time_t with mktime, and glibc re-checks /etc/localtime on every call
// while TZ is unset: about 4 microseconds an entry, against under 1 with TZ set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/ca_stream.h"
#include "platform/base/ca_string.h"

class CA_ThreadCrew;
struct zip;
typedef struct zip zip_t;
struct zip_source;
typedef struct zip_source zip_source_t;
struct zip_file;
typedef struct zip_file zip_file_t;
struct CA_ZipDirectory;

// Which reading of the directory an open may take: the plain road for archives that have
// one, else libzip's; or libzip's alone (to hold the two against each other).
enum class CA_ZipDirectoryRoad { Any, Libzip };

enum class CA_ZipErrorCode {
    None = 0,
    InvalidArgument,    // null input, bad index, empty name
    OpenFailed,         // the file or stream cannot be opened or read
    NotAZip,            // not a zip archive, or one whose directory is damaged
    TooManyEntries,     // more entries than the ZipEntryCount limit
    BadEntryName,       // absolute, "..", or empty name
    DuplicateName,      // a second entry with the same (normalised) name
    NotFound,           // no entry of that name
    Encrypted,          // the entry is encrypted
    UnsupportedMethod,  // a compression method libzip cannot read
    TooLarge,           // the entry inflates beyond the ZipEntrySize limit
    TotalTooLarge,      // the archive inflates beyond the ZipTotalSize limit
    Bomb,               // inflated/compressed beyond the ZipRatio limit
    Corrupt,            // damaged data, wrong CRC or a size that does not match
    ReadFailed,         // the underlying file or stream failed
    WriteFailed,        // writing, syncing or renaming the output failed
};

struct CA_ZipError {
    CA_ZipErrorCode code = CA_ZipErrorCode::None;
    CCA_String message;  // "<archive>: <entry>: <what was wrong>", ready for a log line
};

// Compression methods as the zip format numbers them.
enum class CA_ZipMethod : int32_t { Store = 0, Deflate = 8 };

// An archive lists one of these for every entry, so it is kept small: the name is a view into
// the archive's own store of names, valid while the archive lives.
struct CA_ZipEntryInfo {
    std::string_view name;         // normalised, UTF-8, no leading "/"
    uint64_t zip_index = 0;        // libzip's index of the entry
    uint64_t local_offset = 0;     // where its local header starts (plain archives only)
    uint64_t size = 0;             // inflated size as the directory claims (not trusted)
    uint64_t compressed_size = 0;  // as the directory claims
    time_t mtime = 0;
    uint32_t crc = 0;
    uint16_t method = 0;  // 0 stored, 8 deflate, ...
    bool encrypted = false;
};

// A folder entry: it carries no data, and is listed so that a copy of the archive lists it
// too, in its place.
struct CA_ZipFolderInfo {
    CA_ZipEntryInfo entry;  // name normalised, with its trailing "/"
    int before = 0;         // how many file entries come before it
};

// Normalises an entry name as the archive does; false (out empty) for a name that is empty,
// absolute ("/x", "\\x", "C:/x") or climbs with "..".
bool CA_NormalizeZipName(std::string_view name, std::string& out);
// The same normal form without a copy where none is needed: name itself when it is normal
// already, as most names are, else scratch holding it; nullopt where CA_NormalizeZipName
// refuses the name.
std::optional<std::string_view> CA_NormalZipName(std::string_view name, std::string& scratch);

class CCA_ZipArchive {
public:
    ~CCA_ZipArchive();
    CCA_ZipArchive(const CCA_ZipArchive&) = delete;
    CCA_ZipArchive& operator=(const CCA_ZipArchive&) = delete;

    // Null on failure, with error filled and a warning logged.
    static std::unique_ptr<CCA_ZipArchive> OpenFile(const char* path, CA_ZipError* error = nullptr);
    // Takes the bytes; nothing outside refers to them afterwards.
    static std::unique_ptr<CCA_ZipArchive> OpenMemory(
        std::vector<uint8_t> data, CA_ZipError* error = nullptr,
        CA_ZipDirectoryRoad road = CA_ZipDirectoryRoad::Any);
    // Reads through the stream (random access, no copy) and owns it from here on, also on
    // failure.
    static std::unique_ptr<CCA_ZipArchive> OpenStream(CA_ReaderPtr reader,
                                                      CA_ZipError* error = nullptr);

    // Whether the directory was plain (ca_zip_directory.h) and read without libzip.
    bool IsPlain() const { return plain_; }
    // The file it came from (UTF-8), empty for memory and streams.
    const CCA_String& GetFilePath() const { return path_; }

    // File entries only: directories carry no data and are implied by the names.
    int GetEntryCount() const { return static_cast<int>(entries_.size()); }
    const CA_ZipEntryInfo& GetEntry(int index) const {
        return entries_[static_cast<size_t>(index)];
    }
    // Index of the entry with that name (exact, then ASCII case-insensitive; a leading "/"
    // is allowed and means the root), or -1. hint, when given, is tried first: the entry a
    // caller walking the archive in order expects next. Names are unique, so an exact match
    // there is the entry the whole lookup would give.
    int FindEntry(std::string_view name, int hint = -1) const;
    bool HasEntry(std::string_view name) const { return FindEntry(name) >= 0; }
    // The folder entries, in archive order.
    const std::vector<CA_ZipFolderInfo>& GetFolders() const { return folders_; }
    // Names the archive carries that were refused at open (absolute, "..", duplicates).
    const std::vector<CCA_String>& GetRefusedNames() const { return refused_; }

    // The entry's inflated bytes; false with error filled (and out empty) on any failure.
    bool ReadEntry(int index, std::vector<uint8_t>& out, CA_ZipError* error = nullptr);
    bool ReadEntry(int index, std::string& out, CA_ZipError* error = nullptr);
    bool ReadEntry(std::string_view name, std::vector<uint8_t>& out, CA_ZipError* error = nullptr);
    // The entry's first inflated bytes, at most max of them (all of a shorter entry), inflated
    // only as far as they go: for a look at a part's head without unpacking the rest. The CRC
    // is checked only when the whole entry was read. False with error filled on any failure.
    bool ReadEntryHead(int index, size_t max, std::string& out, CA_ZipError* error = nullptr);
    // ReadEntryHead of each of indices, into out[i] for indices[i]; its result is read[i]. The
    // stored bytes are read one entry after another, the deflated heads inflated on the
    // usable CPUs: zlib sets up each entry's code tables anew, which on thousands of parts
    // costs more than the reading. What cannot be had that way is read by ReadEntryHead.
    std::vector<bool> ReadEntryHeads(const std::vector<int>& indices, size_t max,
                                     std::vector<std::string>& out);
    // The same, each head had handed to take(i, head) at once, in no order: on the thread that
    // inflated it, several at a time, or on the calling thread. The view lasts for the call.
    // A head whose take throws on a worker is read again on the calling thread, and taken
    // there. No head is kept: the heads of many thousand parts cost no memory for them.
    // A crew not yet spent does the inflating: threads started ahead while the caller did
    // something else (CA_StartHeadThreads).
    using HeadTaker = std::function<void(size_t i, std::string_view head)>;
    std::vector<bool> ReadEntryHeads(const std::vector<int>& indices, size_t max,
                                     const HeadTaker& take, CA_ThreadCrew* crew = nullptr);
    // A memory reader over the entry's bytes (the caller owns it), or null.
    ICA_StreamReader* CreateEntryReader(std::string_view name, CA_ZipError* error = nullptr);

    // For CCA_ZipWriter and callers that need libzip itself; reads through it bypass the
    // limits. Opens libzip over a plain archive on first use; null if that fails.
    zip_t* GetHandle() const;
    std::mutex& GetMutex() const { return mutex_; }

private:
    CCA_ZipArchive() = default;
    // Reports the failed open (libzip's open_code) when there is no handle, else reads the
    // directory.
    static std::unique_ptr<CCA_ZipArchive> Finish(std::unique_ptr<CCA_ZipArchive> archive,
                                                  int open_code, CA_ZipError* error);
    // The directory from libzip, or from the plain reading of it.
    bool BuildDirectory(CA_ZipError* error);
    bool BuildPlainDirectory(const CA_ZipDirectory& directory, CA_ZipError* error);
    // Keeps the entry of that (raw) name; fill_stat fills in what libzip's stat tells, false
    // when the entry has none.
    template <class FillStat>
    void AddListed(uint64_t index, std::string_view name, std::string& normal,
                   std::unordered_set<std::string>& folders, FillStat fill_stat);
    // Makes room for count entries and names of about name_bytes in all.
    void ReserveDirectory(size_t count, size_t name_bytes);
    // A lasting copy of name in the store of names.
    std::string_view KeepName(std::string_view name);
    // The slot of by_name_ that holds the entry of that exact name, or the free slot where it
    // would go.
    size_t NameSlot(std::string_view name) const;
    // Tries the plain reading of the directory over source_, which is kept for a later libzip
    // open where it applies. Nothing when the archive is not plain; else whether its directory
    // was taken.
    std::optional<bool> OpenPlain(CA_ZipError* error);
    // Copies n bytes of the archive at offset, on any thread; plain archives only.
    bool ReadAt(uint64_t offset, size_t n, uint8_t* out) const;
    // Where the entry's stored bytes start, when its local header is sound and they lie
    // within the archive; plain archives only, on any thread.
    bool DataOffset(const CA_ZipEntryInfo& entry, uint64_t& at) const;
    // DataOffset from the entry's local header, already read (kLocalHeader bytes at local).
    bool DataOffsetFrom(const CA_ZipEntryInfo& entry, const uint8_t* local, uint64_t& at) const;
    // The first want stored bytes of a plain archive's entry, read into scratch (room enough
    // for its local header and them) with one read as a rule; null when DataOffset fails or
    // they cannot be read. On any thread.
    const uint8_t* ReadStoredHead(const CA_ZipEntryInfo& entry, size_t want,
                                  std::vector<uint8_t>& scratch) const;
    static constexpr size_t kLocalHeader = 30;  // a local header's fixed part
    // The entry opened by libzip (its stored bytes, or inflated); false with error filled.
    bool OpenThroughLibzip(const CA_ZipEntryInfo& entry, bool compressed, zip_file_t*& file,
                           CA_ZipError* error);
    template <class Sink>
    bool ReadInto(int index, Sink& sink, CA_ZipError* error);
    template <class Sink, class Out>
    bool ReadWhole(int index, Out& out, CA_ZipError* error);
    bool ReadRaw(const CA_ZipEntryInfo& entry, std::vector<uint8_t>& raw, CA_ZipError* error);
    // ReadEntryHead's road for deflated entries: the stored bytes read as far as the head
    // needs and inflated by one stream kept for the archive, so that looking at the heads of
    // thousands of parts sets up no inflater per part.
    bool InflateHead(const CA_ZipEntryInfo& entry, size_t max, std::string& out,
                     CA_ZipError* error);
    bool Account(int index, uint64_t inflated, CA_ZipError* error);
    bool Fail(CA_ZipError* error, CA_ZipErrorCode code, std::string_view entry,
              const std::string& what) const;

    mutable zip_t* zip_ = nullptr;
    mutable zip_source_t* source_ = nullptr;  // a plain archive's, until libzip opens it
    mutable std::once_flag handle_once_;
    bool plain_ = false;
    int fd_ = -1;  // the file a plain archive reads (source_ or zip_ owns it)
    CCA_String path_;
    CCA_String label_;  // the archive in messages
    uint64_t archive_size_ = 0;
    std::vector<uint8_t> memory_;  // bytes of an archive opened from memory
    // The names of the entries and folders, end to end in blocks that never move once made:
    // the first sized for the whole directory where that is known.
    std::vector<std::unique_ptr<char[]>> name_blocks_;
    char* name_room_ = nullptr;
    size_t name_room_left_ = 0;
    size_t names_kept_ = 0;
    std::vector<CA_ZipEntryInfo> entries_;
    std::vector<CA_ZipFolderInfo> folders_;
    // The entries by exact name: slots of entries_ (-1 for none) found by open addressing, the
    // table a power of two in size and at most half full.
    std::vector<int32_t> by_name_;
    // Made by the first lookup that misses the exact names: most archives never need it.
    mutable std::unordered_map<std::string, int> by_folded_name_;
    mutable std::once_flag folded_once_;
    std::vector<CCA_String> refused_;
    std::vector<uint64_t> inflated_;  // the most each entry has inflated to
    uint64_t inflated_total_ = 0;
    struct HeadInflater;
    std::unique_ptr<HeadInflater> head_inflater_;  // made by the first InflateHead
    mutable std::mutex mutex_;
};

// Writes a new archive. Nothing reaches the target before Commit; a writer destroyed
// without a successful Commit leaves the target as it was and removes its temporary file.
class CCA_ZipWriter {
public:
    ~CCA_ZipWriter();
    CCA_ZipWriter(const CCA_ZipWriter&) = delete;
    CCA_ZipWriter& operator=(const CCA_ZipWriter&) = delete;

    // Commit writes a temporary file beside path, flushes and syncs it and renames it over
    // path (which may be the file a source archive was opened from).
    static std::unique_ptr<CCA_ZipWriter> CreateForFile(const char* path,
                                                        CA_ZipError* error = nullptr);
    // Commit leaves the archive in memory, for TakeBuffer.
    static std::unique_ptr<CCA_ZipWriter> CreateForMemory(CA_ZipError* error = nullptr);
    // Commit writes the archive to out, which must outlive the writer.
    static std::unique_ptr<CCA_ZipWriter> CreateForStream(ICA_StreamWriter* out,
                                                          CA_ZipError* error = nullptr);

    // Adds an entry with these bytes. Refuses bad and duplicate names.
    bool AddEntry(std::string_view name, std::vector<uint8_t> data,
                  CA_ZipMethod method = CA_ZipMethod::Deflate, CA_ZipError* error = nullptr);
    bool AddEntry(std::string_view name, const void* data, size_t size,
                  CA_ZipMethod method = CA_ZipMethod::Deflate, CA_ZipError* error = nullptr);
    // Adds an entry read from the stream at Commit (the writer owns the stream).
    bool AddEntryFromStream(std::string_view name, CA_ReaderPtr reader,
                            CA_ZipMethod method = CA_ZipMethod::Deflate,
                            CA_ZipError* error = nullptr);
    // Copies entry index of source as it is stored (same compressed bytes, method, CRC and
    // time), under new_name when one is given. source must stay open until Commit is done.
    bool CopyEntry(CCA_ZipArchive& source, int index, std::string_view new_name = {},
                   CA_ZipError* error = nullptr);
    // Copies folder entry index of source (see GetFolders) as it is stored.
    bool CopyFolder(CCA_ZipArchive& source, int index, CA_ZipError* error = nullptr);
    bool HasEntry(std::string_view name) const;
    int GetEntryCount() const { return static_cast<int>(names_.size()); }

    // Writes the archive. A writer commits once; afterwards it takes no more entries.
    bool Commit(CA_ZipError* error = nullptr);
    // The archive bytes after a successful Commit of a memory writer.
    std::vector<uint8_t> TakeBuffer() { return std::move(result_); }

private:
    enum class Target { File, Memory, Stream };
    CCA_ZipWriter() = default;
    bool Fail(CA_ZipError* error, CA_ZipErrorCode code, std::string_view entry,
              const std::string& what) const;
    bool PrepareName(std::string_view name, std::string& normal, CA_ZipError* error);
    bool AddSource(const std::string& name, void* source, CA_ZipMethod method, CA_ZipError* error);
    // Adds entry of source under name (already checked) with its stored bytes, method and time.
    bool CopyStored(CCA_ZipArchive& source, const CA_ZipEntryInfo& entry, const std::string& name,
                    CA_ZipError* error);
    // Writes the archive through libzip; the zip handle is gone afterwards on success.
    bool CloseArchive(CA_ZipError* error);
    bool CommitFile(CA_ZipError* error);
    bool CommitMemory(CA_ZipError* error);
    void Discard();

    Target target_ = Target::Memory;
    zip_t* zip_ = nullptr;
    void* buffer_source_ = nullptr;  // zip_source_t* behind a memory archive
    CCA_String path_;                // final file
    std::string temp_path_;          // temporary file beside it
    ICA_StreamWriter* stream_ = nullptr;
    bool committed_ = false;
    std::unordered_map<std::string, int> names_;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> buffers_;  // data of added entries
    std::vector<CCA_ZipArchive*> sources_;                        // archives copied from
    std::vector<uint8_t> result_;
};
