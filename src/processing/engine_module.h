// One recognition engine library of the process: found in the engine folder the host names,
// checked as crypto plug-ins are (ca_library_file.h), loaded through the checked descriptor
// with every entry point it must export, and released in the order an engine needs: its
// session closed and the engine un-initialised before the library goes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "quire/recognition_engine.h"

namespace quire {

class EngineModule {
public:
    // names: the entry points, all of which the library must export; init, uninit and close
    // index the three that release it.
    EngineModule(const char* label, const char* fileName, std::vector<const char*> names,
                 size_t uninit, size_t close);
    ~EngineModule();
    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;

    // Releases what is loaded, then loads the library: from the engine folder for a null
    // location, from location + the file name for a folder (ending in '/'), else the absolute
    // path location. 0 on success, -1 for a location that is not absolute, -2 when the library
    // is missing, refused by the checks or lacks an entry point (nothing stays loaded then).
    int Load(const char* location);
    // Closes the session, un-initialises the engine and unloads the library, as far as each
    // is there.
    void Release();

    bool IsLoaded() const { return module_ != nullptr; }
    // The entry point at index (in the order of the names); null while not loaded.
    void* Entry(size_t index) const { return index < entries_.size() ? entries_[index] : nullptr; }
    template <class Fn>
    Fn Function(size_t index) const {
        return reinterpret_cast<Fn>(Entry(index));
    }

    bool initialised = false;
    QVENGINE_HANDLE session = nullptr;

    // The engine folder the host names (its module folder), ending in '/'; empty when none.
    static std::string EngineFolder();

private:
    void Unload();

    const char* label_;
    const char* file_name_;
    std::vector<const char*> names_;
    size_t uninit_, close_;
    void* module_ = nullptr;
    int fd_ = -1;
    std::vector<void*> entries_;
};

}  // namespace quire
