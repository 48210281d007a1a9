#include "platform/base/ca_font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/base/ca_font_face.h"
#include "platform/base/ca_log.h"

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

size_t CCA_FontCache::FaceCount() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& [key, face] : faces_)
        n += face ? 1 : 0;
    return n;
}
