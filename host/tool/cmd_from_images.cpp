// quire from-images OUT IMAGE... [--dpi N] [--ocr LANGS]: a new document with a page made from
// each image, sized by its resolution, with its recognised text laid over it on request.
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

// Loads the recognizer if one is asked for, opens the output, then appends a page for each image
// from inside the callback that fills the new document. The recognizer comes first so that a
// missing language model ends the command before the target is opened.
enum Option : int { kDpi = 1, kOcr };

int RunFromImages(const Command& command, const ParsedArgs& args) {
    const std::string& target = args.operands[0];
    // Stays null without --ocr, and is passed on as null for each page.
    std::unique_ptr<quire_host::TextRecognizer> ocr;
    std::string why;
    if (args.Has(kOcr)) {
        quire_host::OcrSettings settings;
        settings.languages = args.Text(kOcr);
        ocr = quire_host::LoadTextRecognizer(why);
        if (!ocr || !ocr->Init(settings, why)) {
            Complain(command.name, why);
            return kExitFailure;
        }
    }
    OutputFile out;
    // No package is read here, so an empty identity is given.
    if (!out.Open(target, InputIdentity())) {
        Complain(command.name, out.problem());
        return kExitFailure;
    }
    // 0 lies outside the option's range of 1 to 1000, so it can stand for "not given".
    const int dpi = static_cast<int>(args.Integer(kDpi, 0));
    return WriteNewDocumentPackage(command, target, out, [&](ToolContext&, IG_Document& document) {
        // Operand 0 is OUT, so the images start at 1. The first image that fails ends the command;
        // those after it are not tried.
        for (size_t i = 1; i < args.operands.size(); ++i) {
            if (!quire_host::AppendPageFromImageFile(&document, args.operands[i], dpi, ocr.get(),
                                                     why)) {
                Complain(command.name, Shown(args.operands[i]) + ": " + why);
                return kExitFailure;
            }
        }
        return kExitSuccess;
    });
}

}  // namespace

// Two operands at least, OUT and one image; the cast -1 is the largest size_t, which leaves the
// number of images open.
Command FromImagesCommand() {
    return {
        "from-images",
        "from-images [options] OUT IMAGE...",
        "make OUT with a page per image (PNG, JPEG, TIFF, BMP, JBIG2), its text recognised "
        "with --ocr",
        {{kDpi, "dpi", 0, "N", "the images' resolution (default each file's own, else 96)", 1,
          1000},
         {kOcr, "ocr", 0, "LANGS", "lay the text Tesseract finds over each page (chi_sim+eng)"}},
        false,
        2,
        static_cast<size_t>(-1),
        kExitFailure,
        &RunFromImages};
}

}  // namespace quire_tool
