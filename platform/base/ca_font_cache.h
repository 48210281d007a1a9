// The process's font cache: the FreeType library every face is opened with, and the faces
// of installed font files, each opened once and kept for the life of the process.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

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
    // How many faces are open; for tests and diagnostics.
    size_t FaceCount() const;

private:
    CCA_FontCache() = default;
    mutable std::mutex mutex_;
    // A null entry remembers a file that failed, so it is not tried again.
    std::map<std::pair<std::string, int>, std::shared_ptr<CCA_FontFace>> faces_;
};
