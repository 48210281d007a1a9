// quire protect FILE -o OUT (--password-file F | --password-stdin | --cert PEM ...): writes
// OUT, the package encrypted with quire's crypto plug-in for the password or for each holder
// of the certificates or public keys named. FILE is never changed; the password never comes
// from the argument list.
#include <memory>
#include <string>
#include <vector>

#include "host/tool/commands.h"
#include "host/tool/complaints.h"
#include "host/tool/input_package.h"
#include "host/tool/output_file.h"
#include "host/tool/password_source.h"
#include "quire/entry_points.h"
#include "quire/protect.h"
#include "quire/quire.h"

namespace quire_tool {
namespace {

enum Option : int { kOutput = 1, kPasswordFile, kPasswordStdin, kCert };

int RunProtect(const Command& command, const ParsedArgs& args) {
    if (!args.Has(kOutput)) return UsageError(command, "no output file given (-o)");
    if (args.All(kOutput).size() > 1) return UsageError(command, "takes one output file");
    if (args.All(kPasswordFile).size() + args.All(kPasswordStdin).size() > 1)
        return UsageError(command, "takes one password source");
    const std::string password_from = args.Has(kPasswordStdin) ? "-" : args.Text(kPasswordFile);
    const std::vector<std::string> certs = args.All(kCert);
    if (password_from.empty() == certs.empty())
        return UsageError(command, "takes a password source or certificates, one of the two");
    if (password_from == "-" && args.operands[0] == "-")
        return UsageError(command, "standard input can give one thing only");

    InputPackage input;
    std::string problem;
    if (!input.Prepare(args.operands[0], problem)) {
        Complain(command.name, problem);
        return kExitFailure;
    }
    std::shared_ptr<QVJson> options = QVJsonFactory::CreateObject();
    if (!password_from.empty()) {
        std::string password;
        if (!ReadPassword(password_from, password, problem)) {
            Complain(command.name, problem);
            return kExitFailure;
        }
        options->SetInt("Mode", 16);
        options->SetString("Password", password);
        WipePassword(password);
    } else {
        QVJson list = QVJson::MakeArray();
        for (const std::string& cert : certs)
            list.Append(QVJson::MakeString(cert));
        options->SetInt("Mode", 17);
        options->SetValue("Cert", list);
    }
    OutputFile out;
    if (!out.Open(args.Text(kOutput), input.Identity())) {
        Complain(command.name, out.problem());
        return kExitFailure;
    }

    ToolContext context;
    QVInitQuire(&context);
    std::unique_ptr<quire::OFDPackage> package(input.Open(&context, nullptr));
    int status = kExitSuccess;
    if (!package) {
        context.PrintFailure(command.name, input.Subject());
        status = kExitFailure;
    } else {
        // A plain package reports that it has no encryption: that is not the failure.
        context.ClearReport();
        CCA_String rand_key;
        // The library writes a whole file: one of the output's own, put in place (or copied
        // into the stream) only once it is complete.
        const std::string staging = out.StagingPath();
        if (staging.empty()) {
            Complain(command.name, out.problem());
            status = kExitFailure;
        } else if (quire::ProtectToFile(&context, package.get(), options, CA_UTF8ToWide(staging),
                                        rand_key) != QVError::kSuccess) {
            context.PrintFailure(command.name, input.Subject());
            status = kExitFailure;
        } else if (!out.Commit()) {
            Complain(command.name, out.problem());
            status = kExitFailure;
        }
    }
    // The options hold a copy of the password: they go as soon as the work is done.
    options.reset();
    package.reset();
    QVUninitQuire();
    return status;
}

}  // namespace

Command ProtectCommand() {
    return {"protect",
            "protect [options] FILE -o OUT (--password-file F | --password-stdin | --cert PEM ...)",
            "write OUT encrypted for the password or for each certificate holder",
            {{kOutput, "output", 'o', "OUT", "the protected copy (- for standard output)"},
             {kPasswordFile, "password-file", 0, "FILE", "the password, on the first line of FILE"},
             {kPasswordStdin, "password-stdin", 0, nullptr, "the password, from standard input"},
             {kCert, "cert", 0, "PEM", "a certificate or public key to protect for (repeatable)"}},
            false,
            1,
            1,
            kExitFailure,
            &RunProtect};
}

}  // namespace quire_tool
