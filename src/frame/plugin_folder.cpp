#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "quire/default_context.h"

namespace quire {

std::string PluginFolder() {
    // The library's own file, wherever it was installed or moved to: a place fixed by whoever
    // installed it, not by the input of any call.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&PluginFolder), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    if (error) return {};
    return (file.parent_path() / QUIRE_PLUGIN_SUBDIR).string();
}

}  // namespace quire
