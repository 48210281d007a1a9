// Where a document's forms live in its package. Locations come from the file, so each is
// normalised and must stay inside the package; a form file must not be a part that something
// else owns, since saving the form writes that part anew.
#pragma once

#include <set>
#include <string>
#include <string_view>

class COFD_Document;

// The full path of the forms part the document names; empty when it names none or one that
// cannot be used (recorded on the package as a problem).
std::string OFD_FormsPartLocation(COFD_Document* document);
// The full path of a form file: baseLoc resolved against the forms part's folder. Empty, with
// the reason in refused, when it is empty, leaves the package, or names the forms part or a
// file an earlier form took (taken: folded full paths).
std::string OFD_FormFileLocation(const std::string& formsPart, std::string_view baseLoc,
                                 const std::set<std::string>& taken, std::string& refused);
// What an XML root element of that local name makes a part in the standard's vocabulary
// ("page", "signature", ...): such a part is never read or written as forms. Null otherwise.
const char* OFD_StandardPartKind(std::string_view rootName);
