// The options of writing laid-out text: the engine's "OFDLayout" settings, "LayoutType",
// "RunTime" and the page's "LayerIndex", checked whole before anything is done with them.
#pragma once

#include <string>

#include "platform/utility/qv_json.h"
#include "platform/utility/qv_shared_ptr.h"
#include "src/layout/text_layout_box.h"

namespace quire {

struct LayoutBridgeOptions {
    TextLayoutSettings settings;  // with the truncation mark "..."
    bool runEngine = true;        // "LayoutType" "OFDLayout"; any other keeps the positions
    bool runTime = true;          // "RunTime": the written objects are never saved
    int32_t layerIndex = 0;       // "LayerIndex"
};

// Reads the options (null is "{}"). False, with the first problem in error, when a member is
// of the wrong type or out of range; out is then left as it was.
bool ReadLayoutBridgeOptions(const QVSharedPtr<const QVJson>& options, LayoutBridgeOptions& out,
                             std::string& error);

}  // namespace quire
