// What the model refused or repaired while reading a package: the part it came from and what
// was wrong, so that a user can find it.
#pragma once

#include <string>

// Codes collected by COFD_Package::AddErrorCode. Parts that load on their own (forms, tags,
// ...) add theirs; these are the model's.
namespace OFD_Problem {
constexpr int kNamespace = 1;         // a root in another namespace than the standard's
constexpr int kMissingPart = 128;     // a referenced part is not in the package
constexpr int kMalformedPart = 129;   // a part that is not well-formed XML
constexpr int kBadValue = 130;        // a value refused (NaN, negative size, too few numbers)
constexpr int kBadLocation = 131;     // a location outside the package or pointing to itself
constexpr int kIDRepaired = 132;      // an ID collision or a MaxUnitID below an ID in use
constexpr int kUnreadablePart = 133;  // a part the zip layer cannot unpack (damaged, too big)
constexpr int kSharedID = 134;        // an object ID that two parts of a document both use
}  // namespace OFD_Problem

struct COFD_ProblemRecord {
    int code = 0;
    std::string part;     // "Doc_0/Pages/Page_3/Content.xml"; empty for the package itself
    std::string message;  // what was wrong, and the repair when one was made
};
