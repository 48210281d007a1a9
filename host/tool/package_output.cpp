/*
 * Runs one library session around a package: staging file first, then library start, open, fill,
 * save, library stop and commit. WriteNewDocumentPackage is the same run with callbacks that
 * create a package and add one document to it. A status other than success from fill skips both
 * the save and the commit, so nothing is put in place.
 */
#include "host/tool/package_output.h"

#include <memory>

#include "host/tool/complaints.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace quire_tool {

int WritePackageOutput(
    const Command& command, const std::string& subject, OutputFile& out,
    const std::function<quire::OFDPackage*(ToolContext&, const std::string& staging)>& open,
    const std::function<int(ToolContext&, quire::OFDPackage&)>& fill) {
    const std::string staging = out.StagingPath();
    if (staging.empty()) {
        Complain(command.name, out.problem());
        return kExitFailure;
    }
    ToolContext context;
    QVInitQuire(&context);
    int status = kExitFailure;
    {
        // The package must be destroyed before QVUninitQuire, so its scope ends first. A null one
        // leaves status at failure, and open has to print why.
        std::unique_ptr<quire::OFDPackage> package(open(context, staging));
        // fill reports its own failures; nothing is printed here for them.
        if (package) status = fill(context, *package);
        if (package && status == kExitSuccess && !package->FlushToPackage()) {
            context.PrintFailure(command.name, subject);
            status = kExitFailure;
        }
    }
    QVUninitQuire();
    if (status == kExitSuccess && !out.Commit()) {
        Complain(command.name, out.problem());
        status = kExitFailure;
    }
    return status;
}

int WriteNewDocumentPackage(const Command& command, const std::string& subject, OutputFile& out,
                            const std::function<int(ToolContext&, IG_Document&)>& fill) {
    return WritePackageOutput(
        command, subject, out,
        [&](ToolContext& context, const std::string& staging) {
            quire::OFDPackage* package =
                quire::CreateDocument(&context, CA_UTF8ToWide(staging), nullptr);
            if (!package) context.PrintFailure(command.name, subject);
            return package;
        },
        [&](ToolContext& context, quire::OFDPackage& package) {
            IG_Document* document = package.AddDocument(-1);
            if (!document) {
                context.PrintFailure(command.name, subject);
                return kExitFailure;
            }
            return fill(context, *document);
        });
}

}  // namespace quire_tool
