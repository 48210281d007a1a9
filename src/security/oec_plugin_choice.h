// How the process finds its crypto plug-in.
#pragma once

#include <vector>

#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"

class CRF_OECPlugin;
class OecPluginRegistry;

namespace quire {

// The providers the library uses, the first loaded one winning.
const std::vector<CCA_String>& PreferredOecProviders();

// Searches the registry (its folders from the context's configuration, when a context is
// given) and picks the first preferred provider; null when none is loaded.
CRF_OECPlugin* ChooseOecPlugin(OecPluginRegistry* registry, IQVApiContext* context);
// The same on the process's registry and the context kept at initialisation. Called until it
// yields one.
CRF_OECPlugin* ChooseOecPlugin();

}  // namespace quire
