// The JSON documents the tool prints (info, search and attachments with --json).
#pragma once

#include <json/value.h>

namespace quire_tool {

// The version of the shape of the tool's JSON documents: it goes up when a member changes
// its meaning or goes away, not when one is added.
constexpr int kJsonFormat = 1;

// A new document object carrying "format".
Json::Value JsonDocument();

}  // namespace quire_tool
