/*
 * Starts each JSON document with its format number already set.
 */
#include "host/tool/tool_json.h"

namespace quire_tool {

Json::Value JsonDocument() {
    Json::Value root(Json::objectValue);
    root["format"] = kJsonFormat;
    return root;
}

}  // namespace quire_tool
