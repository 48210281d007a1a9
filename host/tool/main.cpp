// quire: the command-line host of the library, in the manner of poppler-utils.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/tool/commands.h"

namespace quire_tool {

const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {
        {"version", "version", "print the library version", &RunVersion},
        {"info", "info FILE [--json] [--password-file F | --password-stdin]",
         "print the version, documents and page sizes of a package", &RunInfo},
        {"attachments", "attachments FILE [--save N -o PATH]",
         "list the attachments of a package, or write attachment N to PATH", &RunAttachments},
        {"render", "render FILE -o PREFIX [-r DPI] [-f FIRST] [-l LAST]",
         "draw pages into PREFIX-N.png (default 150 DPI)", &RunRender},
        {"text", "text FILE [-f FIRST] [-l LAST] [--html] [-o OUT]",
         "write the text of pages FIRST to LAST in reading order, or as HTML", &RunText},
        {"protect", "protect FILE -o OUT (--password-file F | --password-stdin | --cert PEM ...)",
         "write OUT encrypted for the password or for each certificate holder", &RunProtect},
        {"search", "search FILE PATTERN [--regex] [-i] [--json]",
         "list every match of PATTERN: page, box in millimetres, the match and its line",
         &RunSearch},
        {"from-images", "from-images OUT IMAGE... [--dpi N] [--ocr LANGS]",
         "make OUT with a page per image (PNG, JPEG, TIFF, BMP, JBIG2), its text recognised "
         "with --ocr",
         &RunFromImages},
        {"ocr", "ocr IN -o OUT [--lang LANGS] [-f FIRST] [-l LAST]",
         "write OUT with invisible recognised text over each page drawn from pictures", &RunOcr},
    };
    return commands;
}

const Command& FindCommand(const std::string& name) {
    for (const auto& c : AllCommands())
        if (name == c.name) return c;
    return AllCommands().front();
}

bool ParseNumber(const std::string& value, long min, long max, int& out) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || errno || n < min || n > max) return false;
    out = static_cast<int>(n);
    return true;
}

int UsageError(const Command& command, const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "quire %s: %s\n", command.name, problem.c_str());
    std::fprintf(stderr, "usage: quire %s\n", command.synopsis);
    return 2;
}

namespace {

void PrintHelp(FILE* out) {
    std::fprintf(out, "usage: quire <command> [options]\n\ncommands:\n");
    int width = 0;
    for (const auto& c : AllCommands())
        width = std::max(width, static_cast<int>(std::strlen(c.synopsis)));
    for (const auto& c : AllCommands())
        std::fprintf(out, "  %-*s  %s\n", width, c.synopsis, c.summary);
}

}  // namespace
}  // namespace quire_tool

int main(int argc, char** argv) {
    using namespace quire_tool;
    // Without TZ, glibc reads /etc/localtime again for every zip entry's time stamp.
    setenv("TZ", ":/etc/localtime", 0);
    if (argc < 2) {
        PrintHelp(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp(stdout);
        return 0;
    }
    for (const auto& c : AllCommands()) {
        if (name == c.name) return c.run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "quire: unknown command '%s'\n", name.c_str());
    PrintHelp(stderr);
    return 2;
}
