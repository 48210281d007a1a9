// quire merge OUT IN1 [--pages RANGE] IN2 [--pages RANGE] ...: a new document made of the
// pages of each input in turn (all of them, or those RANGE names), with what the inputs carry
// besides their pages; no input is changed.
#include <memory>
#include <string>
#include <vector>

#include "host/tool/commands.h"
#include "host/tool/complaints.h"
#include "host/tool/credentials.h"
#include "host/tool/input_package.h"
#include "host/tool/output_file.h"
#include "host/tool/package_output.h"
#include "host/tool/shown_text.h"
#include "host/tool/tool_context.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/quire.h"

namespace quire_tool {
namespace {

// Pairs each --pages with an input, checks all inputs against the output, and only then opens the
// output and merges the inputs in order from inside the callback that fills the new document.
// Sources are opened one at a time with the same credentials, and each is closed before the next.
// The first input that fails ends the merge.
enum Option : int { kPages = 1 };

struct Input {
    InputPackage package;
    std::string pages;  // empty: every page
};

// An identity that is not known matches nothing, so device and inode count only when both are
// known.
bool SameFile(const InputIdentity& a, const InputIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

int RunMerge(const Command& command, const ParsedArgs& args) {
    const std::string& target = args.operands[0];
    std::vector<Input> inputs(args.operands.size() - 1);
    const std::vector<std::string> ranges = args.All(kPages);
    // Gives the number of operands that stood before each --pages. For "OUT IN1 --pages 1-3" that
    // is 2, so the range goes to inputs[0], which is operand 1; below 2 there is no input yet to
    // select from.
    const std::vector<size_t> places = args.OperandsBefore(kPages);
    for (size_t i = 0; i < ranges.size(); ++i) {
        // A range belongs to the input just before it.
        if (places[i] < 2) return UsageError(command, "--pages comes after the input it selects");
        Input& input = inputs[places[i] - 2];
        // Empty doubles as "no range yet", which is why an empty range is refused below: it would
        // mean every page and let a second --pages through.
        if (!input.pages.empty())
            return UsageError(command,
                              "one --pages for each input: " + args.operands[places[i] - 1]);
        if (ranges[i].empty()) return UsageError(command, "--pages needs a range");
        input.pages = ranges[i];
    }
    size_t fromStdin = 0;
    // Starts at 1, so a "-" given as OUT is not counted as an input.
    for (size_t i = 1; i < args.operands.size(); ++i)
        fromStdin += args.operands[i] == "-";
    if (fromStdin > 1) return UsageError(command, "standard input can be read once only");
    std::string problem = CheckCredentials(args, fromStdin != 0);
    if (!problem.empty()) return UsageError(command, problem);

    // Taken before the output is opened. The loop compares it with every input, whereas Open below
    // is given only the first one's identity.
    const InputIdentity out_identity = IdentityOf(target);
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string& path = args.operands[i + 1];
        if (!inputs[i].package.Prepare(path, problem)) {
            Complain(command.name, problem);
            return kExitFailure;
        }
        if (SameFile(out_identity, inputs[i].package.Identity())) {
            Complain(command.name, Shown(target) + " is an input; the output must be a new file");
            return kExitFailure;
        }
    }
    std::shared_ptr<QVJson> credentials;
    if (!ReadCredentials(args, credentials, problem)) {
        Complain(command.name, problem);
        return kExitFailure;
    }
    OutputFile out;
    if (!out.Open(target, inputs.front().package.Identity())) {
        Complain(command.name, out.problem());
        return kExitFailure;
    }
    return WriteNewDocumentPackage(
        command, target, out, [&](ToolContext& context, IG_Document& document) {
            for (Input& input : inputs) {
                context.ClearReport();
                // Made inside the loop, so a source lives through its own merge and is freed
                // before the next is opened.
                std::unique_ptr<quire::OFDPackage> source(
                    input.package.Open(&context, credentials));
                // Opening can succeed and still leave something reported; without this, a later
                // failure would be told with it.
                if (source) context.ClearReport();
                // Only the first document of an input is merged. A package that did not open, one
                // without documents and one whose document does not load all end as null.
                IG_Document* from =
                    source && source->DocumentCount() > 0 ? source->LoadDocument(0, -1) : nullptr;
                if (!from) {
                    context.PrintFailure(
                        command.name, input.package.Subject(),
                        {QVError::kLoadFailed, "the package has no document to read"});
                    return kExitFailure;
                }
                // New for each input, so a range does not carry over to the next; without
                // PageRange every page is taken.
                auto options = std::make_shared<QVJson>();
                if (!input.pages.empty()) options->SetString("PageRange", input.pages.c_str());
                const QVErrorCode code = document.MergeDocument(from, options, nullptr);
                if (code != QVError::kSuccess) {
                    context.PrintFailure(command.name, input.package.Subject(),
                                         {code, input.pages.empty() ? "its pages cannot be merged"
                                                                    : "the pages \"" + input.pages +
                                                                          "\" cannot be merged"});
                    return kExitFailure;
                }
            }
            // Captured by reference, so this drops RunMerge's own hold on the secrets once the
            // last input is merged.
            credentials.reset();
            return kExitSuccess;
        });
}

}  // namespace

// The minimum of two operands means at least one input, which inputs.front() in RunMerge relies
// on.
Command MergeCommand() {
    return {"merge",
            "merge [options] OUT IN1 [--pages RANGE] IN2 [--pages RANGE] ...",
            "write a new document OUT made of the pages of each input in turn",
            {{kPages, "pages", 0, "RANGE",
              "the pages of the input before it: numbers from 1 and ranges, \"1-3,5,9-7\" or "
              "\"all\" (default all)"}},
            true,
            2,
            static_cast<size_t>(-1),
            kExitFailure,
            &RunMerge};
}

}  // namespace quire_tool
