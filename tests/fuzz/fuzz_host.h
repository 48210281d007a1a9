// The host the fuzz targets that go through the library's front door run under: it keeps
// quiet and draws into the platform's image device.
#pragma once

#include "platform/host/api_context.h"

namespace quire_fuzz {

// Made, and handed to QVInitQuire, on first use; it lives as long as the process.
IQVApiContext& QuietHost();

}  // namespace quire_fuzz
