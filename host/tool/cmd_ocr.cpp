// quire ocr IN -o OUT [--lang LANGS] [-f FIRST] [-l LAST]: IN with an invisible layer of
// recognised text over every page that is drawn from pictures, written to OUT.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/ocr/page_ocr.h"
#include "host/tool/commands.h"
#include "host/tool/tool_context.h"
#include "platform/api/ig_package.h"
#include "quire/open.h"

namespace quire_tool {
namespace {

struct Options {
    std::string input, output;
    std::string languages = "chi_sim+eng";
    int first = 1;
    int last = 0;  // 0: the last page
};

std::string Parse(const Args& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-o" || arg == "--lang" || arg == "-f" || arg == "-l") {
            if (i + 1 == args.size()) return arg + " needs a value";
            const std::string& value = args[++i];
            if (arg == "-o")
                options.output = value;
            else if (arg == "--lang")
                options.languages = value;
            else if (!ParseNumber(value, 1, 100000000, arg == "-f" ? options.first : options.last))
                return "bad page number " + value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (options.input.empty()) {
            options.input = arg;
        } else {
            return "takes one file";
        }
    }
    if (options.input.empty()) return "no file given";
    if (options.output.empty()) return "no output file given (-o OUT)";
    if (options.last != 0 && options.last < options.first) return "-l comes before -f";
    return {};
}

}  // namespace

int RunOcr(const Args& args) {
    Options options;
    if (const std::string problem = Parse(args, options); !problem.empty())
        return UsageError(FindCommand("ocr"), problem);

    quire_host::TesseractRecognizer ocr;
    quire_host::OcrSettings settings;
    settings.languages = options.languages;
    std::string why;
    if (!ocr.Init(settings, why)) {
        std::fprintf(stderr, "quire ocr: %s\n", why.c_str());
        return 1;
    }
    // The work is done on a copy beside OUT that takes OUT's place only when it is complete.
    namespace fs = std::filesystem;
    const std::string work = options.output + ".quire-tmp";
    std::error_code error;
    fs::copy_file(options.input, work, fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "quire ocr: %s: cannot copy to %s: %s\n", options.input.c_str(),
                     work.c_str(), error.message().c_str());
        return 1;
    }
    const int status =
        RunOnFirstDocument("ocr", work, [&](ToolContext& context, IG_Document* document) {
            const int count = document->PageCount();
            const int last = options.last == 0 || options.last > count ? count : options.last;
            for (int i = options.first - 1; i < last; ++i) {
                IG_Page* page = document->LoadPage(i);
                if (!page) {
                    std::fprintf(stderr, "quire ocr: %s: page %d cannot be loaded\n",
                                 options.input.c_str(), i + 1);
                    return 1;
                }
                if (!quire_host::PageDrawnFromImages(page)) continue;
                if (quire_host::RecognizePagePictures(document, page, ocr, why) < 0) {
                    std::fprintf(stderr, "quire ocr: %s: page %d: %s\n", options.input.c_str(),
                                 i + 1, why.c_str());
                    return 1;
                }
            }
            auto* package = static_cast<quire::OFDPackage*>(document->Package());
            if (!package->FlushToPackage()) {
                context.PrintFailure("ocr", options.output);
                return 1;
            }
            return 0;
        });
    if (status == 0) fs::rename(work, options.output, error);
    if (status != 0 || error) {
        if (error)
            std::fprintf(stderr, "quire ocr: %s: cannot be written: %s\n", options.output.c_str(),
                         error.message().c_str());
        fs::remove(work, error);
        return 1;
    }
    return 0;
}

}  // namespace quire_tool
