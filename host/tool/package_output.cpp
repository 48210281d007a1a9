#include "host/tool/package_output.h"

#include <memory>

#include "host/tool/complaints.h"
#include "quire/entry_points.h"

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
        std::unique_ptr<quire::OFDPackage> package(open(context, staging));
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

}  // namespace quire_tool
