// The package a command reads: a file, or "-" for standard input, read whole once so that
// several packages (render's workers) can be opened from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/tool/commands.h"
#include "host/tool/output_file.h"
#include "host/tool/tool_context.h"
#include "quire/open.h"
#include "quire/open_described.h"
#include "quire/protection.h"
#include "quire/quire.h"

namespace quire_tool {

class InputPackage {
public:
    // False, with problem set, when standard input cannot be read.
    bool Prepare(const std::string& operand, std::string& problem);

    // A new package over the input, as the library opens it (null, reported to the
    // context, when it does not open); the caller owns it.
    quire::OFDPackage* Open(IQVApiContext* context, QVSharedPtr<const QVJson> options) const;
    // Open, telling how the package is protected first (quire::OpenDescribed).
    quire::OFDPackage* OpenDescribed(IQVApiContext* context, QVSharedPtr<const QVJson> options,
                                     const quire::ProtectionTold& told) const;

    // What messages name: the path, or "standard input".
    const std::string& Subject() const { return subject_; }
    const InputIdentity& Identity() const { return identity_; }
    bool FromStdin() const { return from_stdin_; }

private:
    std::string path_;
    std::string subject_;
    bool from_stdin_ = false;
    std::vector<uint8_t> bytes_;
    InputIdentity identity_;
};

// The prelude of every command that reads a package (FILE is its first operand): checks the
// credential options, reads standard input for "-" and the secrets the options name. 0 when
// all is ready, else the exit status, the reason printed.
int PrepareInput(const Command& command, const ParsedArgs& args, InputPackage& input,
                 std::shared_ptr<QVJson>& options);

// Starts the library on a tool context, opens the input with the options and loads its first
// document for the command named, and gives run's exit status; when the package or its
// document cannot be had, prints the one line that says why and gives failure. The reports of
// a good open are cleared first.
int RunOnFirstDocument(const std::string& command, const InputPackage& input,
                       std::shared_ptr<QVJson> options, int failure,
                       const std::function<int(ToolContext&, IG_Document*)>& run);

}  // namespace quire_tool
