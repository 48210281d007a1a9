// quire from-images OUT IMAGE... [--dpi N] [--ocr LANGS]: a new document with a page made from
// each image, sized by its resolution, with its recognised text laid over it on request.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/ocr/page_ocr.h"
#include "host/tool/commands.h"
#include "host/tool/tool_context.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace quire_tool {
namespace {

struct Options {
    std::string output;
    std::vector<std::string> images;
    int dpi = 0;            // 0: each file's own
    std::string languages;  // empty: no OCR
};

std::string Parse(const Args& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--dpi" || arg == "--ocr") {
            if (i + 1 == args.size()) return arg + " needs a value";
            const std::string& value = args[++i];
            if (arg == "--ocr")
                options.languages = value;
            else if (!ParseNumber(value, 1, 1000, options.dpi))
                return "bad resolution " + value + " (1 to 1000 DPI)";
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (options.output.empty()) {
            options.output = arg;
        } else {
            options.images.push_back(arg);
        }
    }
    if (options.output.empty()) return "no output file given";
    if (options.images.empty()) return "no image given";
    return {};
}

}  // namespace

int RunFromImages(const Args& args) {
    Options options;
    if (const std::string problem = Parse(args, options); !problem.empty())
        return UsageError(FindCommand("from-images"), problem);

    ToolContext context;
    QVInitQuire(&context);
    int status = 0;
    {
        std::unique_ptr<quire_host::TesseractRecognizer> ocr;
        std::string why;
        if (!options.languages.empty()) {
            ocr = std::make_unique<quire_host::TesseractRecognizer>();
            quire_host::OcrSettings settings;
            settings.languages = options.languages;
            if (!ocr->Init(settings, why)) {
                std::fprintf(stderr, "quire from-images: %s\n", why.c_str());
                status = 1;
            }
        }
        std::unique_ptr<quire::OFDPackage> package;
        if (status == 0)
            package.reset(quire::CreateDocument(&context, CA_UTF8ToWide(options.output), nullptr));
        IG_Document* document = package ? package->AddDocument(-1) : nullptr;
        if (status == 0 && !document) {
            context.PrintFailure("from-images", options.output);
            status = 1;
        }
        for (size_t i = 0; status == 0 && i < options.images.size(); ++i) {
            if (!quire_host::AppendPageFromImageFile(document, options.images[i], options.dpi,
                                                     ocr.get(), why)) {
                std::fprintf(stderr, "quire from-images: %s: %s\n", options.images[i].c_str(),
                             why.c_str());
                status = 1;
            }
        }
        if (status == 0 && !package->FlushToPackage()) {
            context.PrintFailure("from-images", options.output);
            status = 1;
        }
    }
    QVUninitQuire();
    return status;
}

}  // namespace quire_tool
