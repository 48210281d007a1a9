// The host the fuzz targets that go through the library's front door run under: it keeps
// quiet and draws into the platform's image device.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/base/ca_zip.h"
#include "platform/host/api_context.h"

class COFD_Package;
namespace quire {
class OFDPackage;
}

namespace quire_fuzz {

// Made, and handed to QVInitQuire, on first use; it lives as long as the process.
IQVApiContext& QuietHost();

// The package in bytes, opened through the front door under the quiet host; null when it
// does not open.
std::unique_ptr<quire::OFDPackage> OpenQuietly(const std::vector<uint8_t>& bytes);

// Every part of the model package as it would now save it, in a new archive in memory; aborts
// when the archive cannot be written.
std::vector<uint8_t> ArchiveOfParts(COFD_Package& package);

// The parts, (name, bytes) pairs, stored uncompressed in a new archive in memory, in their
// order; aborts when the archive cannot be written.
template <typename Parts>
std::vector<uint8_t> StoredArchive(const Parts& parts) {
    std::unique_ptr<CCA_ZipWriter> zip = CCA_ZipWriter::CreateForMemory();
    for (const auto& [name, bytes] : parts)
        zip->AddEntry(name, bytes.data(), bytes.size(), CA_ZipMethod::Store);
    if (!zip->Commit()) std::abort();
    return zip->TakeBuffer();
}

}  // namespace quire_fuzz
