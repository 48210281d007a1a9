// What a reader sees of an opened package: per page its size and its text lines.
#pragma once

#include <string>
#include <vector>

namespace quire {
class OFDPackage;
}

namespace quire_test {

std::vector<std::string> PackageContents(quire::OFDPackage& package);

}  // namespace quire_test
