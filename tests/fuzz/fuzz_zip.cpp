#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_zip.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/platform/base/zip_roads.h"

namespace quire_fuzz {

int FuzzZip(const uint8_t* data, size_t size) {
    // Read through its plain directory or by libzip, an archive is the same archive.
    if (!zip_roads::Disagreement(std::vector<uint8_t>(data, data + size)).empty()) std::abort();
    std::unique_ptr<CCA_ZipArchive> zip =
        CCA_ZipArchive::OpenMemory(std::vector<uint8_t>(data, data + size));
    if (!zip) return 0;
    // Heads read together are the heads read one by one, no entry included.
    std::vector<int> indices = {-1};
    for (int i = 0; i <= zip->GetEntryCount(); ++i)
        indices.push_back(i);
    std::vector<std::string> together;
    const std::vector<bool> read = zip->ReadEntryHeads(indices, 64, together);
    for (size_t k = 0; k < indices.size(); ++k) {
        std::string alone;
        if (zip->ReadEntryHead(indices[k], 64, alone) != read[k] || alone != together[k])
            std::abort();
    }
    // Entries that read, copied as stored and once more unpacked and packed anew.
    std::unique_ptr<CCA_ZipWriter> out = CCA_ZipWriter::CreateForMemory();
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < zip->GetEntryCount(); ++i) {
        // A head of any entry is read or refused; of an entry that reads whole, it is the
        // first bytes of what the whole read gave.
        std::string heads[2];
        const bool headed[2] = {zip->ReadEntryHead(i, 64, heads[0]),
                                zip->ReadEntryHead(i, 1000, heads[1])};
        std::vector<uint8_t> bytes;
        if (!zip->ReadEntry(i, bytes)) continue;
        for (int h = 0; h < 2; ++h)
            if (!headed[h] ||
                heads[h] != std::string(bytes.begin(),
                                        bytes.begin() + std::min(bytes.size(), h ? 1000ul : 64ul)))
                std::abort();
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
