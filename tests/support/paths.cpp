/*
 * Builds test paths from directories fixed at compile time and hands out numbered temporary
 * directories below one root per process. The root is made on the first request and removed with
 * its contents at exit.
 */
#include "tests/support/paths.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quire_test {

namespace fs = std::filesystem;

std::string SourcePath(const std::string& relative) {
    return std::string(QUIRE_SOURCE_DIR) + "/" + relative;
}
std::string BinaryPath(const std::string& relative) {
    return std::string(QUIRE_BINARY_DIR) + "/" + relative;
}
std::string SamplePath(const std::string& name) {
    return BinaryPath("samples/" + name);
}
std::string CorpusDir() {
    return std::string(QUIRE_CORPUS_DIR) + "/ofdrw";
}
std::string SchemaDir() {
    return QUIRE_SCHEMA_DIR;
}
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    // directory_iterator throws on a missing folder.
    if (!HaveCorpus()) return files;
    for (const auto& e : fs::directory_iterator(CorpusDir()))
        if (e.path().extension() == ".ofd") files.push_back(e.path().string());
    // Directory order is unspecified; sorting keeps runs alike.
    std::sort(files.begin(), files.end());
    return files;
}

bool HaveCorpus() {
    return fs::is_directory(CorpusDir());
}

namespace {
struct TempRoot {
    fs::path root;
    TempRoot() {
        // The process id keeps test processes running side by side apart.
        root = fs::temp_directory_path() / ("quire-test-" + std::to_string(getpid()));
        fs::create_directories(root);
    }
    ~TempRoot() {
        std::error_code ec;
        // Given an error code, remove_all does not throw for a file it cannot delete.
        fs::remove_all(root, ec);
    }
};
}  // namespace

std::string TempDir() {
    static TempRoot root;
    static std::atomic<int> counter{0};
    const fs::path dir = root.root / std::to_string(counter++);
    fs::create_directories(dir);
    return dir.string();
}

std::string WriteTempFile(const std::string& bytes, const std::string& name,
                          const std::string& dir) {
    const std::string path = (dir.empty() ? TempDir() : dir) + "/" + name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace quire_test
