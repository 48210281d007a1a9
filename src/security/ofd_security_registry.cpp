// The registry of security objects, keyed by API context.
#include <mutex>
#include <unordered_map>

#include "src/security/oec_plugin_registry.h"
#include "src/security/ofd_security.h"

namespace quire {
namespace {

struct SecurityRegistry {
    std::mutex mutex;
    std::unordered_map<IQVApiContext*, std::shared_ptr<OFD_Security>> entries;
};

SecurityRegistry& Registry() {
    static SecurityRegistry* registry = new SecurityRegistry;  // lives for the process
    return *registry;
}

}  // namespace

OFD_Security* OFD_Security::CreateSecurity(IQVApiContext* context, COFD_Package* package) {
    if (!GetOecPlugin()) {
        if (context)
            context->ReportErrorF(QVError::kNoCryptoPlugin, "OFD_Security::GetOecPlugin failed: %s",
                                  OecSearchSummary(ProcessOecPluginRegistry()).c_str());
        return nullptr;
    }
    if (!context) return nullptr;
    return Register(context, std::make_shared<OFD_Security>(package));
}

OFD_Security* OFD_Security::Register(IQVApiContext* context,
                                     std::shared_ptr<OFD_Security> security) {
    if (!context || !security) return nullptr;
    OFD_Security* raw = security.get();
    // The replaced object stays with the package that holds a share of it; if none does, it
    // goes here, after the lock is released.
    std::shared_ptr<OFD_Security> replaced;
    SecurityRegistry& registry = Registry();
    std::lock_guard hold(registry.mutex);
    auto& slot = registry.entries[context];
    replaced = std::move(slot);
    slot = std::move(security);
    return raw;
}

OFD_Security* OFD_Security::GetSecurity(IQVApiContext* context) {
    SecurityRegistry& registry = Registry();
    std::lock_guard hold(registry.mutex);
    auto it = registry.entries.find(context);
    return it == registry.entries.end() ? nullptr : it->second.get();
}

void OFD_Security::RemoveSecurity(IQVApiContext* context) {
    std::shared_ptr<OFD_Security> gone;  // destroyed after the lock is released
    SecurityRegistry& registry = Registry();
    std::lock_guard hold(registry.mutex);
    auto it = registry.entries.find(context);
    if (it == registry.entries.end()) return;
    gone = std::move(it->second);
    registry.entries.erase(it);
    // The table goes with its last entry.
    if (registry.entries.empty()) registry.entries = {};
}

std::shared_ptr<OFD_Security> OFD_Security::Share(OFD_Security* security) {
    if (!security) return nullptr;
    return security->weak_from_this().lock();
}

int SecurityRegistrySize() {
    SecurityRegistry& registry = Registry();
    std::lock_guard hold(registry.mutex);
    return static_cast<int>(registry.entries.size());
}

}  // namespace quire
