// An archive read through its plain directory is the archive libzip reads: the same entries,
// folders and refusals, and the same bytes, heads and failures from every entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_zip.h"

namespace zip_roads {

// Empty when both readings agree, else what differs.
inline std::string Disagreement(const std::vector<uint8_t>& bytes) {
    // Each reading has its own error object, so that both codes and messages can be compared.
    CA_ZipError plain_error, libzip_error;
    // The default road takes the plain directory only where it can; a caller that needs the two
    // readings to differ in road checks IsPlain itself.
    std::unique_ptr<CCA_ZipArchive> plain = CCA_ZipArchive::OpenMemory(bytes, &plain_error);
    std::unique_ptr<CCA_ZipArchive> libzip =
        CCA_ZipArchive::OpenMemory(bytes, &libzip_error, CA_ZipDirectoryRoad::Libzip);
    // The negations compare only whether each archive opened, never the pointers themselves.
    if (!plain != !libzip || plain_error.code != libzip_error.code ||
        plain_error.message != libzip_error.message)
        return "open: \"" + plain_error.message.str() + "\" against \"" +
               libzip_error.message.str() + "\"";
    // Here both failed with the same code and message, which counts as agreement. Past this line
    // neither pointer is null.
    if (!plain) return {};
    auto same_entry = [](const CA_ZipEntryInfo& a, const CA_ZipEntryInfo& b) {
        return a.name == b.name && a.zip_index == b.zip_index && a.size == b.size &&
               a.compressed_size == b.compressed_size && a.crc == b.crc && a.method == b.method &&
               a.mtime == b.mtime && a.encrypted == b.encrypted;
    };
    if (plain->GetEntryCount() != libzip->GetEntryCount() ||
        plain->GetFolders().size() != libzip->GetFolders().size() ||
        plain->GetRefusedNames() != libzip->GetRefusedNames())
        return "directory";
    // The folder counts were found equal above, so one index is valid in both lists.
    for (size_t f = 0; f < plain->GetFolders().size(); ++f) {
        const CA_ZipFolderInfo& a = plain->GetFolders()[f];
        const CA_ZipFolderInfo& b = libzip->GetFolders()[f];
        if (!same_entry(a.entry, b.entry) || a.before != b.before)
            return "folder " + std::to_string(f);
    }
    for (int i = 0; i < plain->GetEntryCount(); ++i) {
        const std::string at = "entry " + std::to_string(i);
        if (!same_entry(plain->GetEntry(i), libzip->GetEntry(i))) return at;
        // No bytes at all, a short head, and a mebibyte, which takes a smaller entry whole.
        for (size_t max : {size_t{0}, size_t{64}, size_t{1} << 20}) {
            // Made anew for every length, so a message left by one read cannot hide a difference
            // in the next.
            std::string heads[2];
            CA_ZipError errors[2];
            const bool read[2] = {plain->ReadEntryHead(i, max, heads[0], &errors[0]),
                                  libzip->ReadEntryHead(i, max, heads[1], &errors[1])};
            // The text of a failure must match too, not just the fact of it.
            if (read[0] != read[1] || heads[0] != heads[1] ||
                errors[0].message != errors[1].message)
                return at + " head of " + std::to_string(max) + ": \"" + errors[0].message.str() +
                       "\" against \"" + errors[1].message.str() + "\"";
        }
        std::vector<uint8_t> whole[2];
        CA_ZipError errors[2];
        const bool read[2] = {plain->ReadEntry(i, whole[0], &errors[0]),
                              libzip->ReadEntry(i, whole[1], &errors[1])};
        if (read[0] != read[1] || whole[0] != whole[1] || errors[0].message != errors[1].message)
            return at + ": \"" + errors[0].message.str() + "\" against \"" +
                   errors[1].message.str() + "\"";
    }
    // Last, the same entries are asked for in one call. The comparison covers which heads were
    // read and their bytes; this call hands back no errors to compare.
    std::vector<int> all;
    for (int i = 0; i < plain->GetEntryCount(); ++i)
        all.push_back(i);
    std::vector<std::string> heads[2];
    if (plain->ReadEntryHeads(all, 64, heads[0]) != libzip->ReadEntryHeads(all, 64, heads[1]) ||
        heads[0] != heads[1])
        return "heads read together";
    return {};
}

}  // namespace zip_roads
