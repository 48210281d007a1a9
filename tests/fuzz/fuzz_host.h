// The host the fuzz targets that go through the library's front door run under: it keeps
// quiet and draws into the platform's image device.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/api_context.h"

class COFD_Package;

namespace quire_fuzz {

// Made, and handed to QVInitQuire, on first use; it lives as long as the process.
IQVApiContext& QuietHost();

// Every part of the model package as it would now save it, in a new archive in memory; aborts
// when the archive cannot be written.
std::vector<uint8_t> ArchiveOfParts(COFD_Package& package);

}  // namespace quire_fuzz
