// quire attachments FILE [--json] [--save N -o PATH]: list the attachments of a package's
// first document under their stored names, or write one of them to a path the user names.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "host/tool/commands.h"
#include "host/tool/complaints.h"
#include "host/tool/credentials.h"
#include "host/tool/input_package.h"
#include "host/tool/output_file.h"
#include "host/tool/shown_text.h"
#include "host/tool/tool_json.h"

namespace quire_tool {
namespace {

// Refuses option mixes that make no sense, prepares the input and then works inside a callback
// that is given the package's first document. Depending on the options, the callback writes one
// attachment, lists them as JSON or lists them as text. The numbers a user types or reads start at
// 1 and the document's indexes at 0, so the shift between them is made at each border. When
// saving, the output is opened before the document is reached and committed last, after the export
// has succeeded.
enum Option : int { kJson = 1, kSave, kOutput };

// Keeps the JSON figure to the two decimals the text list prints: 12.3456 becomes 1234.56, then
// 1235, then 12.35.
double Hundredths(double value) {
    return std::round(value * 100.0) / 100.0;
}

// An absent format or date prints as "-", so a row keeps its tab-separated columns.
void List(IG_Document* document) {
    const int count = document->AttachmentCount();
    std::printf("%d attachment%s\n", count, count == 1 ? "" : "s");
    for (int i = 0; i < count; ++i) {
        const G_AttachmentInfo info = document->GetAttachmentInfo(i);
        // The cast gives "%.2f" the double it needs; the size is printed as it stands, without a
        // division.
        std::printf("%d: %s\t%.2f KB\t%s\t%s\n", i + 1, Shown(info.name.view()).c_str(),
                    static_cast<double>(info.dataSize),
                    info.format.IsEmpty() ? "-" : Shown(info.format.view()).c_str(),
                    info.date.IsEmpty() ? "-" : Shown(info.date.view()).c_str());
    }
}

// Where the text list prints "-", this one leaves the key out; it also gives the stored file
// location, which the text list does not show.
void ListJson(IG_Document* document) {
    // Made an array from the start, so a document without attachments gives an empty list and not
    // null.
    Json::Value list(Json::arrayValue);
    const int count = document->AttachmentCount();
    for (int i = 0; i < count; ++i) {
        const G_AttachmentInfo info = document->GetAttachmentInfo(i);
        Json::Value entry(Json::objectValue);
        entry["number"] = i + 1;
        entry["name"] = JsonText(info.name.view());
        entry["kilobytes"] = Hundredths(info.dataSize);
        if (!info.format.IsEmpty()) entry["format"] = JsonText(info.format.view());
        if (!info.date.IsEmpty()) entry["date"] = JsonText(info.date.view());
        if (!info.fileLoc.IsEmpty()) entry["file"] = JsonText(info.fileLoc.view());
        list.append(entry);
    }
    Json::Value root = JsonDocument();
    root["attachments"] = list;
    std::fputs(WriteJson(root).c_str(), stdout);
}

// Writes attachment index (0-based) to the output; the path is the user's, never the file's.
int Save(const std::string& command, const InputPackage& input, ToolContext& context,
         IG_Document* document, int index, OutputFile& out) {
    // With three attachments, --save 4 arrives as index 3 and is refused here. The lower end is
    // not tested: it rests on the smallest N declared in AttachmentsCommand.
    if (index >= document->AttachmentCount()) {
        Complain(command, input.Subject() + ": no attachment " + std::to_string(index + 1) +
                              " (the document has " + std::to_string(document->AttachmentCount()) +
                              ")");
        return kExitFailure;
    }
    const std::string what = "attachment " + std::to_string(index + 1);
    if (!document->ExportAttachment(index, out.Writer())) {
        // Nothing of it reaches the output: a file that was there stays as it was.
        out.Abandon();
        // A problem the output has recorded is the cause to tell; without one, the failure is put
        // down to the attachment's data.
        if (!out.problem().empty())
            Complain(command, out.problem());
        else
            context.PrintFailure(command, input.Subject() + ": " + what,
                                 {QVError::kLoadFailed, "its data cannot be read"});
        return kExitFailure;
    }
    // A finished export is not yet success: the commit can still fail, and the exit status has to
    // say so.
    if (!out.Commit()) {
        Complain(command, out.problem());
        return kExitFailure;
    }
    return kExitSuccess;
}

// The option checks come first, so a usage error is told before the input is touched.
int RunAttachments(const Command& command, const ParsedArgs& args) {
    const bool saving = args.Has(kSave);
    if (saving && !args.Has(kOutput)) return UsageError(command, "--save needs -o PATH");
    if (!saving && args.Has(kOutput)) return UsageError(command, "-o goes with --save");
    if (saving && args.Has(kJson)) return UsageError(command, "--json lists, --save writes");
    InputPackage input;
    std::shared_ptr<QVJson> options;
    if (const int status = PrepareInput(command, args, input, options)) return status;
    OutputFile out;
    // Stands after PrepareInput because it passes on the prepared input's identity.
    if (saving && !out.Open(args.Text(kOutput), input.Identity())) {
        Complain(command.name, out.problem());
        return kExitFailure;
    }
    return RunOnFirstDocument(command.name, input, std::move(options), kExitFailure,
                              [&](ToolContext& context, IG_Document* document) {
                                  // --save 3 becomes index 2. The default of 1 is not reached, as
                                  // saving means the option was given.
                                  if (saving)
                                      return Save(command.name, input, context, document,
                                                  static_cast<int>(args.Integer(kSave, 1)) - 1,
                                                  out);
                                  if (args.Has(kJson))
                                      ListJson(document);
                                  else
                                      List(document);
                                  return kExitSuccess;
                              });
}

}  // namespace

// Within the declared bounds of N, N - 1 runs from 0 to 999999: it is not negative and fits the
// int that RunAttachments casts to.
Command AttachmentsCommand() {
    return {"attachments",
            "attachments [options] FILE [--save N -o PATH]",
            "list the attachments of a package, or write attachment N to PATH",
            {{kJson, "json", 0, nullptr, "list them as JSON"},
             {kSave, "save", 0, "N", "write attachment N (from 1)", 1, 1000000},
             {kOutput, "output", 'o', "PATH", "where --save writes (- for standard output)"}},
            true,
            1,
            1,
            kExitFailure,
            &RunAttachments};
}

}  // namespace quire_tool
