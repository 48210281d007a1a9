// quire ocr IN -o OUT [--lang LANGS] [-f FIRST] [-l LAST]: IN with an invisible layer of
// recognised text over every page that is drawn from pictures, written to OUT. IN is never
// changed.
#include <filesystem>
#include <memory>
#include <string>

#include "host/ocr/ocr_module.h"
#include "host/ocr/page_ocr.h"
#include "host/tool/commands.h"
#include "host/tool/complaints.h"
#include "host/tool/output_file.h"
#include "host/tool/package_output.h"
#include "host/tool/shown_text.h"
#include "host/tool/tool_context.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/quire.h"

namespace quire_tool {
namespace {

enum Option : int { kOutput = 1, kLang, kFirst, kLast };

constexpr long kMaxPage = 100000000;

int RunOcr(const Command& command, const ParsedArgs& args) {
    if (!args.Has(kOutput)) return UsageError(command, "no output file given (-o)");
    const long first = args.Integer(kFirst, 1);
    const long last_asked = args.Integer(kLast, 0);  // 0: the last page
    if (last_asked != 0 && last_asked < first) return UsageError(command, "-l comes before -f");
    const std::string& source = args.operands[0];

    quire_host::OcrSettings settings;
    settings.languages = args.Text(kLang, settings.languages);
    std::string why;
    const std::unique_ptr<quire_host::TextRecognizer> ocr = quire_host::LoadTextRecognizer(why);
    if (!ocr || !ocr->Init(settings, why)) {
        Complain(command.name, why);
        return kExitFailure;
    }
    OutputFile out;
    if (!out.Open(args.Text(kOutput), IdentityOf(source))) {
        Complain(command.name, out.problem());
        return kExitFailure;
    }
    // The package is changed in the output's own copy of it, saved over itself.
    return WritePackageOutput(
        command, source, out,
        [&](ToolContext& context, const std::string& staging) -> quire::OFDPackage* {
            std::error_code error;
            if (!std::filesystem::copy_file(
                    source, staging, std::filesystem::copy_options::overwrite_existing, error)) {
                Complain(command.name, Shown(source) + ": cannot be read: " + error.message());
                return nullptr;
            }
            quire::OFDPackage* package =
                quire::OpenFromFile(&context, CA_UTF8ToWide(staging), nullptr);
            if (!package) context.PrintFailure(command.name, source);
            return package;
        },
        [&](ToolContext& context, quire::OFDPackage& package) {
            IG_Document* document =
                package.DocumentCount() > 0 ? package.LoadDocument(0, -1) : nullptr;
            if (!document) {
                context.PrintFailure(command.name, source);
                return kExitFailure;
            }
            const int count = document->PageCount();
            const int last = last_asked == 0 || last_asked > count ? count : int(last_asked);
            for (int i = int(first) - 1; i < last; ++i) {
                const std::string where = Shown(source) + ": page " + std::to_string(i + 1);
                IG_Page* page = document->LoadPage(i);
                if (!page) {
                    Complain(command.name, where + " cannot be loaded");
                    return kExitFailure;
                }
                if (quire_host::PageDrawnFromImages(page) &&
                    quire_host::RecognizePagePictures(document, page, *ocr, why) < 0) {
                    Complain(command.name, where + ": " + why);
                    return kExitFailure;
                }
            }
            return kExitSuccess;
        });
}

}  // namespace

Command OcrCommand() {
    return {"ocr",
            "ocr [options] IN -o OUT",
            "write OUT with invisible recognised text over each page drawn from pictures",
            {{kOutput, "output", 'o', "OUT", "the copy with the text (- for standard output)"},
             {kLang, "lang", 0, "LANGS", "Tesseract's languages (default chi_sim+eng)"},
             {kFirst, "first", 'f', "N", "first page (default 1)", 1, kMaxPage},
             {kLast, "last", 'l', "N", "last page (default the last)", 1, kMaxPage}},
            false,
            1,
            1,
            kExitFailure,
            &RunOcr};
}

}  // namespace quire_tool
