// Compares two packages part by part, as a reader sees them: zip dates, compression and the
// order of entries are ignored, XML parts are compared in a canonical form (no prefixes,
// attributes sorted, white space between elements dropped).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quire_test {

// Every file entry of the zip at path (folders skipped), by name; empty when the archive or
// one of its entries cannot be read.
std::map<std::string, std::string> ReadPackageParts(const std::string& path);
// The canonical text of an XML part; the input itself when it is not XML.
std::string CanonicalXML(const std::string& bytes);
// One line per difference ("only in first: ...", "differs: ..."); empty when equal. A
// package that cannot be read is a difference ("cannot read first: <path>").
std::vector<std::string> ComparePackages(const std::string& first, const std::string& second);

}  // namespace quire_test
