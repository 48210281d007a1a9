// The quire tool's commands. Each takes the arguments after its name and returns the exit
// status: 0 success, 1 when the document or the operation fails, 2 on wrong usage.
#pragma once

#include <string>
#include <vector>

namespace quire_tool {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* synopsis;  // the usage line after "quire "
    const char* summary;
    int (*run)(const Args& args);
};

// Every command, in the order --help lists them.
const std::vector<Command>& AllCommands();
// The command of that name; it must be one of AllCommands().
const Command& FindCommand(const std::string& name);

// A whole number from min to max, written in decimal and nothing else; false otherwise.
bool ParseNumber(const std::string& value, long min, long max, int& out);

// Prints "usage: quire <synopsis>" to standard error and returns 2.
int UsageError(const Command& command, const std::string& problem = "");

int RunVersion(const Args& args);
int RunInfo(const Args& args);
int RunAttachments(const Args& args);
int RunRender(const Args& args);
int RunText(const Args& args);
int RunProtect(const Args& args);
int RunSearch(const Args& args);
int RunFromImages(const Args& args);
int RunOcr(const Args& args);

}  // namespace quire_tool
