// The quire tool's commands. main() parses each command's arguments with the one option
// parser (host/tool/option_parser.h) and hands them to its run function, which returns the
// exit status.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/tool/option_parser.h"

namespace quire_tool {

// Exit statuses, as poppler-utils and grep give them.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the document or the operation failed (search: nothing found)
constexpr int kExitUsage = 2;    // wrong usage (search: any error)

struct Command {
    const char* name;
    const char* synopsis;  // the usage line after "quire "
    const char* summary;
    std::vector<OptionSpec> options;  // its own; the common ones are added by OptionsOf
    bool takes_credentials;           // opens protected packages: the credential options too
    size_t min_operands;
    size_t max_operands;
    int failure_status;  // what a failure gives (search: 2)
    int (*run)(const Command& command, const ParsedArgs& args);
    const char* quiet_help = nullptr;  // what -q means when it is more than no messages
};

// Every command, in the order --help lists them.
const std::vector<Command>& AllCommands();
// Every option the command takes: its own, the credential options when it opens protected
// packages, then --help and --quiet.
std::vector<OptionSpec> OptionsOf(const Command& command);

// Prints "quire <name>: <problem>" and the usage line to standard error; returns 2.
int UsageError(const Command& command, const std::string& problem);

Command VersionCommand();
Command InfoCommand();
Command AttachmentsCommand();
Command RenderCommand();
Command TextCommand();
Command ProtectCommand();
Command SearchCommand();
Command FromImagesCommand();
Command OcrCommand();

}  // namespace quire_tool
