// The process's font cache: the FreeType library every face is opened with, the faces of
// installed font files, each opened once and kept for the life of the process, and the faces
// of font data in memory, shared while any font holds them.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
class CCA_FontFace;

// The FreeType library. Creating and destroying faces must not overlap on one library, so
// those calls take Lock(); each face guards its own glyph calls.
class CCA_FontLibrary {
public:
    // The process's library, created on first use; null when FreeType cannot start.
    static std::shared_ptr<CCA_FontLibrary> Get();
    ~CCA_FontLibrary();
    CCA_FontLibrary(const CCA_FontLibrary&) = delete;
    CCA_FontLibrary& operator=(const CCA_FontLibrary&) = delete;

    FT_LibraryRec_* Handle() const { return library_; }
    std::mutex& Lock() { return mutex_; }

private:
    CCA_FontLibrary() = default;
    FT_LibraryRec_* library_ = nullptr;
    std::mutex mutex_;
};

class CCA_FontCache {
public:
    static CCA_FontCache& Get();

    // The face of a file, opened on first request; null (logged once per file) when the
    // file cannot be read as a font.
    std::shared_ptr<CCA_FontFace> GetFileFace(const std::string& path, int index);
    // The face of font data in memory: the one already open for the same bytes and index while
    // a font still holds it, else a new one; null (logged) when the data is no font.
    std::shared_ptr<CCA_FontFace> GetMemoryFace(std::vector<uint8_t> bytes, int index,
                                                const std::string& source);
    // How many faces of files are open; for tests and diagnostics.
    size_t FaceCount() const;

private:
    CCA_FontCache() = default;
    mutable std::mutex mutex_;
    // A null entry remembers a file that failed, so it is not tried again.
    std::map<std::pair<std::string, int>, std::shared_ptr<CCA_FontFace>> faces_;
    // Faces of data in memory by a hash of their bytes and index; the bytes are compared.
    std::unordered_multimap<size_t, std::weak_ptr<CCA_FontFace>> memoryFaces_;
    size_t memorySweepAt_ = 64;  // how many entries make the next sweep of expired ones
};
