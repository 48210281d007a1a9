// A package a command makes or changes and writes out: the library saves it in a file of the
// output's own (OutputFile::StagingPath), which takes the output's place only once the whole
// package is saved.
#pragma once

#include <functional>
#include <string>

#include "host/tool/commands.h"
#include "host/tool/output_file.h"
#include "host/tool/tool_context.h"
#include "quire/quire.h"

namespace quire_tool {

// Starts the library on a tool context; open makes the package over the staging path (null
// when it cannot: the failure is printed as about subject), fill changes it and gives the exit
// status. The package is then saved, the library stopped and the output put in place. Every
// failure is printed once; the status is fill's, or failure.
int WritePackageOutput(
    const Command& command, const std::string& subject, OutputFile& out,
    const std::function<quire::OFDPackage*(ToolContext&, const std::string& staging)>& open,
    const std::function<int(ToolContext&, quire::OFDPackage&)>& fill);

// The same for a new package of one document, which fill gives its pages.
int WriteNewDocumentPackage(const Command& command, const std::string& subject, OutputFile& out,
                            const std::function<int(ToolContext&, IG_Document&)>& fill);

}  // namespace quire_tool
