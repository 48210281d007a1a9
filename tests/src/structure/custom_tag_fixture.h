// The custom-tag package of tests/support/tag_package.h, written for a test.
#pragma once

#include <map>
#include <string>

#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/tag_package.h"

namespace quire_test {

// Writes the package into a fresh folder; its path.
inline std::string WriteTagPackage(
    const std::map<std::string, std::string>& parts = TagPackageParts()) {
    const std::string path = TempDir() + "/tags.ofd";
    EXPECT_TRUE(WriteZip(path, parts));
    return path;
}

}  // namespace quire_test
