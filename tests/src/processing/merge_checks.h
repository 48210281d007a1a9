// What every merged document must hold, checked on a package as a reader opens it: object
// IDs used once, and every reference (resources, files, templates, annotations' pages,
// actions, outlines, bookmarks, custom tags, signature stamps, fields' pages, styles and data
// lists) naming something it holds.
#pragma once

#include <string>
#include <vector>

class CCA_Dib;

namespace quire {
class OFDDocument;
}

namespace quire_test {

// One line per ID used twice and per reference that names nothing.
std::vector<std::string> ReferenceProblems(quire::OFDDocument* document);
// The stored files of the package's resources that have the bytes of another one.
std::vector<std::string> FilesStoredTwice(const std::string& package);
// The share of pixels in which two renderings differ by more than anti-aliasing does; 1 when
// either is missing or their sizes differ.
double PixelDifference(const CCA_Dib* a, const CCA_Dib* b);
// Every part of the package that does not validate against its schema (parts whose root is
// not one the schemas cover are left out).
std::vector<std::string> SchemaProblems(const std::string& package);

}  // namespace quire_test
