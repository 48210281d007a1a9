// quire text FILE [-f FIRST] [-l LAST] [--html] [-o OUT]: the text of a package's first
// document in reading order, a form feed after each page, or one HTML document.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/tool/commands.h"
#include "host/tool/tool_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/text.h"

namespace quire_tool {
namespace {

struct Options {
    std::string path;
    int first = 1;
    int last = 0;  // 0: the last page
    bool html = false;
    std::string output;  // empty or "-": standard output
};

// An empty problem means the arguments are good.
std::string Parse(const Args& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-f" || arg == "-l" || arg == "-o") {
            if (i + 1 == args.size()) return arg + " needs a value";
            const std::string& value = args[++i];
            if (arg == "-o") {
                options.output = value;
            } else if (!ParseNumber(value, 1, 100000000,
                                    arg == "-f" ? options.first : options.last)) {
                return "bad page number " + value;
            }
        } else if (arg == "--html") {
            options.html = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (options.path.empty()) {
            options.path = arg;
        } else {
            return "takes one file";
        }
    }
    if (options.path.empty()) return "no file given";
    if (options.last != 0 && options.last < options.first) return "-l comes before -f";
    return {};
}

// Writes the whole text to a new file beside path that replaces path once complete, so a
// failed write never leaves half a text behind.
bool WriteFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".quire-tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file) ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::fprintf(stderr, "quire text: %s: cannot write: %s\n", path.c_str(),
                     std::strerror(errno));
        std::remove(temporary.c_str());
    }
    return ok;
}

}  // namespace

int RunText(const Args& args) {
    Options options;
    if (const std::string problem = Parse(args, options); !problem.empty())
        return UsageError(FindCommand("text"), problem);

    return RunOnFirstDocument(
        "text", options.path, [&](ToolContext& context, IG_Document* document) {
            int status = 0;
            // As pdftotext does, a last page beyond the document means its last page.
            const int count = document->PageCount();
            const int last = options.last == 0 || options.last > count ? count : options.last;
            CCA_WString text;
            const bool exported = quire::ExportDocumentText(document, options.first - 1, last - 1,
                                                            options.html, text);
            const std::string utf8 = text.ToUTF8().str();
            if (options.output.empty() || options.output == "-") {
                std::fwrite(utf8.data(), 1, utf8.size(), stdout);
                if (std::fflush(stdout) != 0) status = 1;
            } else if (exported && !WriteFile(options.output, utf8)) {
                status = 1;
            }
            if (!exported) {
                context.PrintFailure("text", options.path);
                status = 1;
            }
            return status;
        });
}

}  // namespace quire_tool
