#include "src/security/oec_plugin_registry.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/base/ca_log.h"
#include "src/process/process_state.h"

namespace {

void AddCandidate(OecPluginRegistry* registry, const CCA_String& path) {
    registry->candidates.push_back({path, OecLoadStatus::kCannotOpen});
}

}  // namespace

CCA_String FindOECPluginPath(const CCA_String& base_dir) {
    CA_LogInfo("OecBasePath: %s", base_dir.c_str());
    if (base_dir.IsEmpty()) return {};
    DIR* dir = opendir(base_dir.c_str());
    if (!dir) return {};
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    std::string base = base_dir.str();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    for (const std::string& name : names) {
        const std::string folder = base + "/" + name;
        struct stat st {};
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const std::string candidate = folder + "/" + OEC_LIBRARY_NAME;
        if (access(candidate.c_str(), R_OK) == 0) return CCA_String(candidate);
    }
    return {};
}

std::vector<CCA_String> GetOECPlugins(OecPluginRegistry* registry) {
    std::vector<CCA_String> names;
    if (!registry) return names;
    std::lock_guard hold(registry->mutex);
    CA_LogInfo("GetOECPlugins in");
    const char* home_env = registry->allow_oec_home ? secure_getenv("OEC_HOME") : nullptr;
    const CCA_String home = home_env ? home_env : "";
    const bool same_as_vain =
        registry->searched_in_vain && registry->vain_dir == registry->base_dir &&
        registry->vain_home_allowed == registry->allow_oec_home && registry->vain_home == home;
    if (!registry->loaded && !same_as_vain) {
        std::vector<CCA_String> paths;
        if (CCA_String path = FindOECPluginPath(registry->base_dir); !path.IsEmpty())
            paths.push_back(path);
        if (registry->allow_oec_home)
            if (CCA_String path = FindOECPluginPath(home); !path.IsEmpty()) paths.push_back(path);
        for (const CCA_String& path : paths)
            CA_LogInfo("oecPath:%s", path.c_str());
        // With no candidate the next call searches again only under other settings.
        if (!paths.empty()) registry->loaded = 1;
        registry->searched_in_vain = paths.empty();
        registry->vain_dir = registry->base_dir;
        registry->vain_home_allowed = registry->allow_oec_home;
        registry->vain_home = home;
        registry->candidates.clear();
        for (const CCA_String& path : paths) {
            AddCandidate(registry, path);
            auto plugin = std::make_unique<CRF_OECPlugin>(path);
            const OecLoadStatus status = plugin->LoadChecked();
            registry->candidates.back().status = status;
            if (status != OecLoadStatus::kLoaded) {
                CA_LogError("Load false:%s", path.c_str());
                continue;
            }
            const CCA_String provider = plugin->GetProviderName();
            if (registry->plugins.count(provider)) {
                CA_LogWarning("crypto plug-in %s dropped: provider %s is already loaded",
                              path.c_str(), provider.c_str());
                continue;
            }
            registry->plugins.emplace(provider, std::move(plugin));
        }
    }
    for (const auto& [name, plugin] : registry->plugins)
        names.push_back(name);
    return names;
}

CRF_OECPlugin* FindOECPluginByProviderName(OecPluginRegistry* registry, const CCA_String& name) {
    if (!registry) return nullptr;
    std::lock_guard hold(registry->mutex);
    if (!registry->current) CA_LogInfo("OEC not Loaded,Try to load");
    if (registry->current && registry->current->GetProviderName() == name) {
        CA_LogInfo("current OECPlugin is %s", name.c_str());
        return registry->current;
    }
    auto it = registry->plugins.find(name);
    if (it == registry->plugins.end()) {
        CA_LogWarning("not find oec by providerName");
        return nullptr;
    }
    registry->current = it->second.get();
    return registry->current;
}

OecPluginRegistry* ProcessOecPluginRegistry() {
    if (g_ApiContext)
        if (OecPluginRegistry* hosts = g_ApiContext->GetOecPluginRegistry()) return hosts;
    // Plug-ins stay loaded for the process.
    static OecPluginRegistry* own = new OecPluginRegistry;
    return own;
}

std::string OecSearchSummary(OecPluginRegistry* registry) {
    if (!registry) return "no crypto plug-in registry";
    std::lock_guard hold(registry->mutex);
    std::string text;
    if (registry->base_dir.IsEmpty())
        text = "no crypto plug-in: the OecDir setting names no folder";
    else
        text = "no crypto plug-in in \"" + registry->base_dir.str() + "\" (OecDir)";
    if (registry->allow_oec_home && !registry->vain_home.IsEmpty())
        text += " or \"" + registry->vain_home.str() + "\" (OEC_HOME)";
    for (const OecPluginRegistry::Candidate& candidate : registry->candidates)
        if (candidate.status != OecLoadStatus::kLoaded)
            text +=
                "; " + candidate.path.str() + " refused: " + OecLoadStatusText(candidate.status);
    text +=
        "; point OecDir (QUIRE_OECDIR with the default context) at a folder of plug-in "
        "folders, each holding " OEC_LIBRARY_NAME;
    return text;
}
