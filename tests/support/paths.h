// Where tests find their inputs: the repository, the build tree, the shared corpus of real
// files and the standard's schemas.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire_test {

std::string SourcePath(const std::string& relative);  // below the repository root
std::string BinaryPath(const std::string& relative);  // below the build tree
std::string SamplePath(const std::string& name);      // a zipped sample, e.g. "hello.ofd"
std::string CorpusDir();                              // ../shared/corpus/ofdrw
std::string SchemaDir();
bool HaveCorpus();
// The paths of the corpus's .ofd files, sorted; empty without the corpus.
std::vector<std::string> CorpusFiles();
// A fresh, empty directory for one test's outputs, removed at process exit.
std::string TempDir();
// The bytes written to a file of that name in `dir` (a fresh TempDir() when empty); its path.
std::string WriteTempFile(const std::string& bytes, const std::string& name,
                          const std::string& dir = "");

}  // namespace quire_test

// Skips the current test, saying why, when the shared corpus is not beside the checkout.
#define QUIRE_REQUIRE_CORPUS()                                                            \
    do {                                                                                  \
        if (!quire_test::HaveCorpus())                                                    \
            GTEST_SKIP() << "corpus folder " << quire_test::CorpusDir() << " is missing"; \
    } while (0)
