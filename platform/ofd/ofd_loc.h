// Part locations inside a package, as the model keeps them (full paths are zip entry names;
// the base layer's OFD_LocRelativeToFull family works on "/"-rooted locations instead). Parts name
// each other by locations that are absolute
// ("/Doc_0/Pages/Page_0/Content.xml") or relative to the referring part's folder, with either
// slash. Inside the model every part is known by its full path: no leading slash, '/' only,
// no "." or ".." steps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The full path of loc as seen from the folder dir (a full path ending in '/' or empty).
// Empty when loc is empty or would climb out of the package.
std::optional<std::string> OFD_ResolveLoc(std::string_view dir, std::string_view loc);
// The folder of a full path, with its trailing '/'; empty for a part at the top.
std::string OFD_PartDir(std::string_view full_path);
// loc resolved against dir; empty when it cannot be (see OFD_ResolveLoc).
std::string OFD_ResolvePart(std::string_view dir, std::string_view loc);
// The location of full_path relative to the folder dir, for writing into a part there; a
// path outside dir is written absolute ("/...").
std::string OFD_RelativeLoc(std::string_view dir, std::string_view full_path);
// An absolute location taken as a full path with nothing resolved but its leading slashes
// dropped, as the encryption list's entries name their parts.
std::string OFD_StripLeadingSlashes(std::string_view path);
// ASCII lower case, for comparing part names as the zip layer matches them.
std::string OFD_FoldCase(std::string_view s);
// Whether the two fold to the same (OFD_FoldCase), without making the folded copies.
bool OFD_SameFold(std::string_view a, std::string_view b);
