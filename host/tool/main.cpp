// quire: the command-line host of the library, in the manner of poppler-utils, qpdf and grep.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/tool/commands.h"
#include "host/tool/complaints.h"
#include "host/tool/credentials.h"
#include "host/tool/output_file.h"
#include "host/tool/shown_text.h"
#include "quire/entry_points.h"

namespace quire_tool {

// The table that both the command lookup and the help listing walk, so a command added here
// appears in both. It is built on first use and keeps this order in the help.
const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {
        VersionCommand(), InfoCommand(),   AttachmentsCommand(), RenderCommand(), TextCommand(),
        ProtectCommand(), SearchCommand(), FromImagesCommand(),  OcrCommand(),
    };
    return commands;
}

// Parsing and the help text both take their options from here, so they cannot disagree. The
// command's own options come first, then the credential options if it takes them, then quiet and
// help.
std::vector<OptionSpec> OptionsOf(const Command& command) {
    std::vector<OptionSpec> specs = command.options;
    if (command.takes_credentials)
        specs.insert(specs.end(), CredentialOptions().begin(), CredentialOptions().end());
    specs.push_back(
        {kOptQuiet, "quiet", 'q', nullptr,
         command.quiet_help ? command.quiet_help : "print no messages on standard error"});
    specs.push_back({kOptHelp, "help", 'h', nullptr, "show this help"});
    return specs;
}

// Prints straight to stderr and not through Complain, so -q does not silence it. An empty problem
// prints just the usage lines.
int UsageError(const Command& command, const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "quire %s: %s\n", command.name, problem.c_str());
    std::fprintf(stderr, "usage: quire %s\n", command.synopsis);
    std::fprintf(stderr, "'quire %s --help' lists its options\n", command.name);
    return kExitUsage;
}

namespace {

void PrintHelp(FILE* out) {
    std::fprintf(out, "usage: quire <command> [options]\n\ncommands:\n");
    // The longest name sets the column width, so that the summaries line up.
    int width = 0;
    for (const auto& c : AllCommands())
        width = std::max(width, static_cast<int>(std::strlen(c.name)));
    for (const auto& c : AllCommands())
        std::fprintf(out, "  %-*s  %s\n", width, c.name, c.summary);
    std::fprintf(out,
                 "\n'quire <command> --help' shows a command's options; 'quire --version' the "
                 "library version.\n");
}

void PrintCommandHelp(const Command& command) {
    std::printf("usage: quire %s\n%s\n\noptions:\n%s", command.synopsis, command.summary,
                DescribeOptions(OptionsOf(command)).c_str());
}

// A failed write to standard output (a full disk, a closed pipe) is a failure too.
int FinishOutput(const char* command, int failure_status, int status) {
    // Cleared so that an old error is not given as the reason. When an earlier write failed but
    // this flush succeeds, errno can stay 0, and the message then goes without a reason.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno;
    Complain(command, std::string("standard output: cannot write") +
                          (error ? std::string(": ") + std::strerror(error) : ""));
    // A command that succeeded now gets failure_status. One that had already failed keeps its own
    // status, unless failure_status is kExitUsage, which replaces it.
    return status == kExitSuccess || failure_status == kExitUsage ? failure_status : status;
}

int Run(const Command& command, const std::vector<std::string>& words) {
    ParsedArgs args;
    std::string problem;
    if (!ParseOptions(OptionsOf(command), words, args, problem))
        return UsageError(command, problem);
    // Help is answered before operands are counted, so "quire info --help" works without a file.
    if (args.Has(kOptHelp)) {
        PrintCommandHelp(command);
        return FinishOutput(command.name, kExitFailure, kExitSuccess);
    }
    // Must be set before the command runs, as Complain looks at the flag for each line.
    SetQuiet(args.Has(kOptQuiet));
    const size_t count = args.operands.size();
    if (count < command.min_operands)
        return UsageError(command,
                          command.min_operands == 1 ? "no file given" : "too few operands");
    // Names the last operand: with at most 2 allowed, "a b c" is refused with "(c)".
    if (count > command.max_operands)
        return UsageError(command, "too many operands (" + args.operands.back() + ")");
    // The command runs first, as an argument of this call; its output is flushed and checked
    // afterwards.
    return FinishOutput(command.name, command.failure_status, command.run(command, args));
}

}  // namespace
}  // namespace quire_tool

int main(int argc, char** argv) {
    using namespace quire_tool;
    // Without TZ, glibc reads /etc/localtime again for every zip entry's time stamp.
    setenv("TZ", ":/etc/localtime", 0);
    RememberCreationMode();
    // With no command the help goes to stderr and the status is a usage error; when asked for,
    // below, it goes to stdout and succeeds.
    if (argc < 2) {
        PrintHelp(stderr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp(stdout);
        return FinishOutput("help", kExitFailure, kExitSuccess);
    }
    if (name == "--version" || name == "-V") {
        std::printf("quire %s\n", QVGetQuireVersion(nullptr, nullptr));
        return FinishOutput("version", kExitFailure, kExitSuccess);
    }
    // The words passed on start after the command name: "quire text a.ofd" gives just "a.ofd".
    // With no further arguments the list is empty.
    for (const Command& c : AllCommands())
        if (name == c.name) return Run(c, std::vector<std::string>(argv + 2, argv + argc));
    // The name is the user's own text, so control characters in it are escaped before it reaches
    // the terminal.
    std::fprintf(stderr, "quire: unknown command '%s'\n", Shown(name).c_str());
    PrintHelp(stderr);
    return kExitUsage;
}
