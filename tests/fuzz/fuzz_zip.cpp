#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_zip.h"
#include "tests/fuzz/fuzz_targets.h"

namespace quire_fuzz {

int FuzzZip(const uint8_t* data, size_t size) {
    std::unique_ptr<CCA_ZipArchive> zip =
        CCA_ZipArchive::OpenMemory(std::vector<uint8_t>(data, data + size));
    if (!zip) return 0;
    // Entries that read, copied as stored and once more unpacked and packed anew.
    std::unique_ptr<CCA_ZipWriter> out = CCA_ZipWriter::CreateForMemory();
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < zip->GetEntryCount(); ++i) {
        std::vector<uint8_t> bytes;
        if (!zip->ReadEntry(i, bytes)) continue;
        if (!out->CopyEntry(*zip, i, "copy/" + std::to_string(contents.size()))) continue;
        out->AddEntry("new/" + std::to_string(contents.size()), bytes);
        contents.push_back(std::move(bytes));
    }
    if (!out->Commit()) return 0;
    std::unique_ptr<CCA_ZipArchive> back = CCA_ZipArchive::OpenMemory(out->TakeBuffer());
    if (!back) std::abort();
    for (size_t i = 0; i < contents.size(); ++i)
        for (const char* folder : {"copy/", "new/"}) {
            std::vector<uint8_t> bytes;
            if (!back->ReadEntry(folder + std::to_string(i), bytes) || bytes != contents[i])
                std::abort();
        }
    return 0;
}

}  // namespace quire_fuzz
