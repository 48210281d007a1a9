// Where `quire` takes a document password from: a file or standard input, never the argument
// list (which other users of the machine can read).
#pragma once

#include <string>

namespace quire_tool {

// The first line of the file ("-" is standard input), without its line end. False, with
// problem set, when it cannot be read or is empty.
bool ReadPassword(const std::string& path, std::string& password, std::string& problem);

// Overwrites a password before its memory goes back.
void WipePassword(std::string& password);

}  // namespace quire_tool
