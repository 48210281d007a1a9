// quire attachments FILE [--save N -o PATH]: list the attachments of a package's first
// document, or write one of them to a path the user names.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/tool/commands.h"
#include "host/tool/tool_context.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/quire.h"

namespace quire_tool {
namespace {

struct Options {
    std::string path;
    int save = 0;  // 1-based; 0 lists
    std::string output;
};

// Parses the arguments; an empty problem means they are good.
std::string Parse(const Args& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--save" || arg == "-o") {
            if (i + 1 == args.size()) return arg + " needs a value";
            const std::string& value = args[++i];
            if (arg == "-o") {
                options.output = value;
                continue;
            }
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || n < 1 || n > 1000000)
                return "bad attachment number " + value;
            options.save = static_cast<int>(n);
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (options.path.empty()) {
            options.path = arg;
        } else {
            return "takes one file";
        }
    }
    if (options.path.empty()) return "no file given";
    if (options.save != 0 && options.output.empty()) return "--save needs -o PATH";
    if (options.save == 0 && !options.output.empty()) return "-o goes with --save";
    return {};
}

void List(IG_Document* document) {
    const int count = document->AttachmentCount();
    std::printf("%d attachment%s\n", count, count == 1 ? "" : "s");
    for (int i = 0; i < count; ++i) {
        const G_AttachmentInfo info = document->GetAttachmentInfo(i);
        std::printf("%d: %s\t%.2f KB\t%s\t%s\n", i + 1, info.name.c_str(),
                    static_cast<double>(info.dataSize),
                    info.format.IsEmpty() ? "-" : info.format.c_str(),
                    info.date.IsEmpty() ? "-" : info.date.c_str());
    }
}

// Writes attachment index (0-based) to path; the path is the user's, never the file's.
bool Save(ToolContext& context, IG_Document* document, int index, const std::string& path) {
    if (index >= document->AttachmentCount()) {
        std::fprintf(stderr, "quire attachments: no attachment %d (the document has %d)\n",
                     index + 1, document->AttachmentCount());
        return false;
    }
    std::unique_ptr<ICA_StreamWriter> writer(
        ICA_StreamWriter::CreateFileStreamWriter(path.c_str()));
    if (!writer) {
        std::fprintf(stderr, "quire attachments: %s: cannot create: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    const bool written = document->ExportAttachment(index, writer.get());
    writer.reset();
    if (!written) {
        std::remove(path.c_str());
        context.PrintFailure("attachments", path + ": attachment " + std::to_string(index + 1) +
                                                " could not be written");
        return false;
    }
    return true;
}

}  // namespace

int RunAttachments(const Args& args) {
    Options options;
    if (const std::string problem = Parse(args, options); !problem.empty())
        return UsageError(FindCommand("attachments"), problem);

    return RunOnFirstDocument(
        "attachments", options.path, [&](ToolContext& context, IG_Document* document) {
            if (options.save == 0) {
                List(document);
                return 0;
            }
            return Save(context, document, options.save - 1, options.output) ? 0 : 1;
        });
}

}  // namespace quire_tool
