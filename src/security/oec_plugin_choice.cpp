#include "src/security/oec_plugin_choice.h"

#include "platform/base/ca_log.h"
#include "src/process/process_state.h"
#include "src/security/oec_plugin_registry.h"

namespace quire {

const std::vector<CCA_String>& PreferredOecProviders() {
    static const std::vector<CCA_String> names = {"Tolvar_OEC", "RIX_OEC"};
    return names;
}

CRF_OECPlugin* ChooseOecPlugin(OecPluginRegistry* registry, IQVApiContext* context) {
    if (!registry) return nullptr;
    if (context) {
        std::lock_guard hold(registry->mutex);
        registry->base_dir = context->GetConfig("OecDir");
        registry->allow_oec_home = context->GetConfig("OecHomeAllowed") == "1";
    }
    const std::vector<CCA_String> names = GetOECPlugins(registry);
    if (names.empty()) {
        // Plain packages open without one: not an error of its own.
        CA_LogInfo("GetOECPlugins return array size 0 !");
        return nullptr;
    }
    for (const CCA_String& name : names)
        CA_LogTrace("Oec name:%s", name.c_str());
    for (const CCA_String& name : PreferredOecProviders())
        if (CRF_OECPlugin* plugin = FindOECPluginByProviderName(registry, name)) return plugin;
    return nullptr;
}

CRF_OECPlugin* ChooseOecPlugin() {
    return ChooseOecPlugin(ProcessOecPluginRegistry(), g_ApiContext);
}

}  // namespace quire
