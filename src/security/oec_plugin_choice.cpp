#include "src/security/oec_plugin_choice.h"

#include "platform/base/ca_log.h"

namespace quire {

CRF_OECPlugin* ChooseOecPlugin() {
    // No crypto plug-in loader is built into the library yet, so no package gets a security
    // object and encrypted packages do not open.
    CA_LogTrace("no crypto plug-in available");
    return nullptr;
}

}  // namespace quire
