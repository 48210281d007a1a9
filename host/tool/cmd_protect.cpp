// quire protect FILE -o OUT (--password-file F | --password-stdin | --cert PEM ...): writes
// OUT, the package encrypted with quire's crypto plug-in for the password or for each holder
// of the certificates or public keys named. FILE is never changed; the password never comes
// from the argument list.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/tool/commands.h"
#include "host/tool/password_source.h"
#include "host/tool/tool_context.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/protect.h"
#include "quire/quire.h"

namespace quire_tool {

int RunProtect(const Args& args) {
    const Command& command = FindCommand("protect");
    std::string path, out, password_from;
    std::vector<std::string> certs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size() && !args[i + 1].empty();
        if (arg == "-o") {
            if (!has_value) return UsageError(command, "-o needs a file");
            if (!out.empty()) return UsageError(command, "takes one output file");
            out = args[++i];
        } else if (arg == "--password-file" || arg == "--password-stdin") {
            if (!password_from.empty()) return UsageError(command, "takes one password source");
            if (arg == "--password-stdin") {
                password_from.assign(1, '-');  // GCC 12 warns falsely on = "-"
            } else if (has_value) {
                password_from = args[++i];
            } else {
                return UsageError(command, "--password-file needs a file");
            }
        } else if (arg == "--cert") {
            if (!has_value) return UsageError(command, "--cert needs a file");
            certs.push_back(args[++i]);
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError(command, "unknown option " + arg);
        } else if (path.empty()) {
            path = arg;
        } else {
            return UsageError(command, "takes one file");
        }
    }
    if (path.empty()) return UsageError(command, "no file given");
    if (out.empty()) return UsageError(command, "no output file given (-o)");
    if (password_from.empty() == certs.empty())
        return UsageError(command, "takes a password source or certificates, one of the two");

    std::shared_ptr<QVJson> options = QVJsonFactory::CreateObject();
    if (!password_from.empty()) {
        std::string password, problem;
        if (!ReadPassword(password_from, password, problem)) {
            std::fprintf(stderr, "quire protect: %s\n", problem.c_str());
            return 1;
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

    ToolContext context;
    QVInitQuire(&context);
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromFile(&context, CA_UTF8ToWide(path), nullptr));
    int status = 0;
    if (!package) {
        context.PrintFailure("protect", path);
        status = 1;
    } else {
        // A plain package reports that it has no encryption: that is not the failure.
        context.ClearReport();
        CCA_String rand_key;
        if (quire::ProtectToFile(&context, package.get(), options, CA_UTF8ToWide(out), rand_key) !=
            QVError::kSuccess) {
            context.PrintFailure("protect", path);
            status = 1;
        }
    }
    // The options hold a copy of the password: they go as soon as the work is done.
    options.reset();
    package.reset();
    QVUninitQuire();
    return status;
}

}  // namespace quire_tool
