/*
 * Gets a command from its operands to an open document. PrepareInput comes first and fills the
 * InputPackage and the options; RunOnFirstDocument then opens the package and hands its first
 * document to the command. Standard input is held in bytes_, while a file is opened by its path
 * each time.
 */
#include "host/tool/input_package.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/tool/complaints.h"
#include "host/tool/credentials.h"
#include "quire/entry_points.h"
#include "quire/quire.h"

namespace quire_tool {

// Call it once per object: standard input is appended to bytes_, and nothing clears that first.
bool InputPackage::Prepare(const std::string& operand, std::string& problem) {
    path_ = operand;
    from_stdin_ = operand == "-";
    subject_ = from_stdin_ ? "standard input" : operand;
    identity_ = IdentityOf(operand);
    if (!from_stdin_) return true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // A signal can interrupt the read before any data arrives; that is no error, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("standard input cannot be read: ") + std::strerror(errno);
            return false;
        }
        // Zero bytes mean the end of input. An empty input therefore succeeds here with bytes_
        // empty, and it is left to the opening to judge it.
        if (n == 0) break;
        bytes_.insert(bytes_.end(), buffer, buffer + n);
    }
    return true;
}

quire::OFDPackage* InputPackage::Open(IQVApiContext* context,
                                      QVSharedPtr<const QVJson> options) const {
    if (!from_stdin_) return quire::OpenFromFile(context, CA_UTF8ToWide(path_), options);
    // The package keeps a copy of its own.
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReader(
        bytes_.data(), static_cast<int64_t>(bytes_.size()), 0));
    return quire::OpenFromStream(context, reader.get(), options);
}

quire::OFDPackage* InputPackage::OpenDescribed(IQVApiContext* context,
                                               QVSharedPtr<const QVJson> options,
                                               const quire::ProtectionTold& told) const {
    if (!from_stdin_) return quire::OpenDescribed(context, CA_UTF8ToWide(path_), options, told);
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReader(
        bytes_.data(), static_cast<int64_t>(bytes_.size()), 0));
    return quire::OpenDescribed(context, reader.get(), options, told);
}

// Needs at least one operand. The option check comes before any reading, so a wrong combination is
// refused without waiting on standard input. Wrong usage and unreadable input give different
// statuses: the first goes through UsageError, the second gives the command's failure_status.
int PrepareInput(const Command& command, const ParsedArgs& args, InputPackage& input,
                 std::shared_ptr<QVJson>& options) {
    std::string problem = CheckCredentials(args, args.operands[0] == "-");
    if (!problem.empty()) return UsageError(command, problem);
    if (!input.Prepare(args.operands[0], problem) || !ReadCredentials(args, options, problem)) {
        Complain(command.name, problem);
        return command.failure_status;
    }
    return kExitSuccess;
}

int RunOnFirstDocument(const std::string& command, const InputPackage& input,
                       std::shared_ptr<QVJson> options, int failure,
                       const std::function<int(ToolContext&, IG_Document*)>& run) {
    ToolContext context;
    QVInitQuire(&context);
    int status = failure;
    {
        // The package lives in this inner block so that it is destroyed before QVUninitQuire runs
        // and while the context still exists.
        std::unique_ptr<quire::OFDPackage> package(input.Open(&context, options));
        // The options hold a copy of the secrets: they go as soon as the package is open.
        options.reset();
        // What a good open reported (a plain package and no crypto plug-in) is no failure.
        if (package) context.ClearReport();
        IG_Document* document =
            package && package->DocumentCount() > 0 ? package->LoadDocument(0, -1) : nullptr;
        if (!package) {
            context.PrintFailure(command, input.Subject());
        } else if (!document) {
            context.PrintFailure(command, input.Subject(),
                                 {QVError::kLoadFailed, "the package has no document to read"});
        } else {
            // Clears what loading the document reported, so that run starts with an empty report.
            context.ClearReport();
            status = run(context, document);
        }
    }
    QVUninitQuire();
    return status;
}

}  // namespace quire_tool
