// The reproducers kept for a fuzz target (regressions/<target>/), for the tests that replay
// them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/paths.h"

namespace quire_fuzz {

// The files kept for the target, in name order; none when it has no folder.
inline std::vector<std::filesystem::path> KeptReproducers(const std::string& target) {
    const std::filesystem::path dir = quire_test::SourcePath("tests/fuzz/regressions/" + target);
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<uint8_t> ReadKept(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace quire_fuzz
