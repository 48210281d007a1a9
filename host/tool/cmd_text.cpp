// quire text FILE [-f FIRST] [-l LAST] [--html] [-o OUT]: the text of a package's first
// document in reading order, a form feed after each page, or one HTML document.
#include <string>
#include <string_view>
#include <utility>

#include "host/tool/commands.h"
#include "host/tool/complaints.h"
#include "host/tool/credentials.h"
#include "host/tool/input_package.h"
#include "host/tool/output_file.h"
#include "host/tool/page_stream_heap.h"
#include "host/tool/shown_text.h"
#include "quire/text.h"

namespace quire_tool {
namespace {

enum Option : int { kFirst = 1, kLast, kHtml, kOutput };

constexpr long kMaxPage = 100000000;

int RunText(const Command& command, const ParsedArgs& args) {
    const long first = args.Integer(kFirst, 1);
    const long last_asked = args.Integer(kLast, 0);  // 0: the last page
    if (last_asked != 0 && last_asked < first) return UsageError(command, "-l comes before -f");
    KeepHeapToPagesInHand();
    InputPackage input;
    std::shared_ptr<QVJson> options;
    if (const int status = PrepareInput(command, args, input, options)) return status;
    OutputFile out;
    if (!out.Open(args.Text(kOutput, "-"), input.Identity())) {
        Complain(command.name, out.problem());
        return kExitFailure;
    }
    const bool html = args.Has(kHtml);
    return RunOnFirstDocument(
        command.name, input, std::move(options), kExitFailure,
        [&](ToolContext& context, IG_Document* document) {
            // As pdftotext does, a last page beyond the document means its last page.
            const int count = document->PageCount();
            const int last = last_asked == 0 || last_asked > count ? count : int(last_asked);
            // Each page is written as it is done: a long document's text is never held whole.
            bool written = true, any = false;
            const QVErrorCode code = quire::ExportDocumentText(
                &context, document, int(first) - 1, last - 1, html, [&](std::u16string_view page) {
                    any = true;
                    written = out.Write(PrintableText(CCA_WString(page).ToUTF8().str()));
                    return written;
                });
            const bool complete = code == QVError::kSuccess;
            if (!any && !complete) {
                // Nothing to show for it: the range was wrong, or the document has no pages.
                context.PrintFailure(command.name, input.Subject());
                return kExitFailure;
            }
            // Pages that failed are named one by one; the others are still written.
            for (const ToolContext::Report& report : context.Reports())
                if (report.code != QVError::kCancelled)
                    ToolContext::PrintReport(command.name, input.Subject(), report);
            if (!written || !out.Commit()) {
                Complain(command.name, out.problem());
                return kExitFailure;
            }
            return complete ? kExitSuccess : kExitFailure;
        });
}

}  // namespace

Command TextCommand() {
    return {"text",
            "text [options] FILE",
            "write the text of pages FIRST to LAST in reading order, or as HTML",
            {{kFirst, "first", 'f', "N", "first page (default 1)", 1, kMaxPage},
             {kLast, "last", 'l', "N", "last page (default the last)", 1, kMaxPage},
             {kHtml, "html", 0, nullptr, "one HTML document instead of plain text"},
             {kOutput, "output", 'o', "OUT", "write to OUT (- or none: standard output)"}},
            true,
            1,
            1,
            kExitFailure,
            &RunText};
}

}  // namespace quire_tool
