#include "src/processing/engine_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/base/ca_library_file.h"
#include "platform/base/ca_log.h"
#include "src/process/process_state.h"
#include "src/security/oec_module_identity.h"

namespace quire {

EngineModule::EngineModule(const char* label, const char* fileName, std::vector<const char*> names,
                           size_t uninit, size_t close)
    : label_(label),
      file_name_(fileName),
      names_(std::move(names)),
      uninit_(uninit),
      close_(close) {}

// The engines live for the process: at its end the engine's own static destructors may run
// before or after this one, so the library is left to the process's exit.
EngineModule::~EngineModule() = default;

std::string EngineModule::EngineFolder() {
    if (!g_ApiContext) return {};
    std::string folder = g_ApiContext->GetModuleDir().str();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

int EngineModule::Load(const char* location) {
    Release();
    std::string path;
    if (!location) {
        const std::string folder = EngineFolder();
        if (folder.empty() || folder[0] != '/') {
            CA_LogError("%s: the host names no engine folder", label_);
            return -2;
        }
        path = folder + file_name_;
    } else {
        path = location;
        if (path.empty() || path[0] != '/') {
            CA_LogError("%s: \"%s\" is not an absolute path", label_, location);
            return -1;
        }
        if (path.back() == '/') path += file_name_;
    }

    int fd = -1;
    if (CA_OpenCheckedLibrary(path, label_, fd) != CA_LibraryFileStatus::kOk) return -2;
    // Loaded through the descriptor it was checked on, and refused unless the module is that
    // very file (the dynamic loader answers a name it holds a module under with that module).
    void* module = dlopen(OecDescriptorPath(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        CA_LogError("error at load %s: %s", path.c_str(), why ? why : "unknown error");
        close(fd);
        return -2;
    }
    module_ = module;
    fd_ = fd;
    if (!OecModuleIsFile(module, fd)) {
        CA_LogError("error at load %s: the library loaded is not the file checked", path.c_str());
        Unload();
        return -2;
    }
    for (const char* name : names_) {
        void* entry = dlsym(module, name);
        if (!entry) {
            CA_LogError("error at query %s in %s", name, path.c_str());
            Unload();
            return -2;
        }
        entries_.push_back(entry);
    }
    CA_LogInfo("%s loaded from %s", label_, path.c_str());
    return 0;
}

void EngineModule::Release() {
    if (session) {
        if (auto closeFn = Function<int (*)(QVENGINE_HANDLE)>(close_)) closeFn(session);
        session = nullptr;
    }
    if (initialised) {
        if (auto uninitFn = Function<int (*)()>(uninit_)) uninitFn();
        initialised = false;
    }
    Unload();
}

void EngineModule::Unload() {
    entries_.clear();
    if (module_) dlclose(module_);
    module_ = nullptr;
    if (fd_ < 0) return;
    // A library dlclose left in place keeps the descriptor's name, so the descriptor stays
    // open and no later file is opened under it.
    OecReleaseDescriptor(fd_);
    fd_ = -1;
}

}  // namespace quire
