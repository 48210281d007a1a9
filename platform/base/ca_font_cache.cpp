#include "platform/base/ca_font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/base/ca_font_face.h"
#include "platform/base/ca_log.h"

#include <algorithm>
#include <string_view>

std::shared_ptr<CCA_FontLibrary> CCA_FontLibrary::Get() {
    // Faces keep the library alive, so it outlives every face however the process ends.
    static const std::shared_ptr<CCA_FontLibrary> library = [] {
        std::shared_ptr<CCA_FontLibrary> lib(new CCA_FontLibrary());
        if (FT_Init_FreeType(&lib->library_) != 0) {
            CA_LogError("Fonts: FreeType could not be started");
            return std::shared_ptr<CCA_FontLibrary>();
        }
        return lib;
    }();
    return library;
}

CCA_FontLibrary::~CCA_FontLibrary() {
    if (library_) FT_Done_FreeType(library_);
}

CCA_FontCache& CCA_FontCache::Get() {
    // Never destroyed: fonts handed out may be read until the very end of the process.
    static CCA_FontCache* cache = new CCA_FontCache();
    return *cache;
}

std::shared_ptr<CCA_FontFace> CCA_FontCache::GetFileFace(const std::string& path, int index) {
    const auto key = std::make_pair(path, index);
    {
        std::lock_guard lock(mutex_);
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second;
    }
    // Opened outside the lock so that one slow file does not hold up other lookups; when
    // two threads race, the first face stored wins and the other is dropped.
    std::shared_ptr<CCA_FontFace> face = CCA_FontFace::OpenFile(path, index);
    std::lock_guard lock(mutex_);
    return faces_.emplace(key, face).first->second;
}

namespace {

size_t MemoryFaceHash(const std::vector<uint8_t>& bytes, int index) {
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return std::hash<std::string_view>()(data) ^
           (static_cast<size_t>(index) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

std::shared_ptr<CCA_FontFace> CCA_FontCache::GetMemoryFace(std::vector<uint8_t> bytes, int index,
                                                           const std::string& source) {
    const size_t hash = MemoryFaceHash(bytes, index);
    auto findLive = [&](const std::vector<uint8_t>& data) -> std::shared_ptr<CCA_FontFace> {
        auto [first, last] = memoryFaces_.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            std::shared_ptr<CCA_FontFace> face = it->second.lock();
            if (face && face->FaceIndex() == index && face->Bytes() == data) return face;
        }
        return nullptr;
    };
    {
        std::lock_guard lock(mutex_);
        if (auto face = findLive(bytes)) return face;
    }
    // Opened outside the lock, as files are; the first face stored for the bytes wins.
    std::shared_ptr<CCA_FontFace> opened =
        CCA_FontFace::OpenMemory(std::move(bytes), index, source);
    if (!opened) return nullptr;
    std::lock_guard lock(mutex_);
    if (auto face = findLive(opened->Bytes())) return face;
    if (memoryFaces_.size() >= memorySweepAt_) {
        std::erase_if(memoryFaces_, [](const auto& entry) { return entry.second.expired(); });
        memorySweepAt_ = std::max<size_t>(64, memoryFaces_.size() * 2);
    }
    memoryFaces_.emplace(hash, opened);
    return opened;
}

size_t CCA_FontCache::FaceCount() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& [key, face] : faces_)
        n += face ? 1 : 0;
    return n;
}
