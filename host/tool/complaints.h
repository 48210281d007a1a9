// The tool's lines on standard error: one per failure, "quire <command>: <text>", with every
// control character of the text shown escaped (the text often holds names from a file).
#pragma once

#include <string>

namespace quire_tool {

// With -q nothing but usage errors reaches standard error.
void SetQuiet(bool quiet);
bool Quiet();

// Lines from several threads never mix.
void Complain(const std::string& command, const std::string& text);

}  // namespace quire_tool
