// How the process finds its crypto plug-in.
#pragma once

class CRF_OECPlugin;

namespace quire {

// The plug-in to use for the process, or null when none can be found. Called until it
// yields one.
CRF_OECPlugin* ChooseOecPlugin();

}  // namespace quire
