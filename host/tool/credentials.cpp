/*
 * Turns the credential options into the options object a package is opened with. CheckCredentials
 * must pass before ReadCredentials runs, which relies on it: given both a password and keys,
 * ReadCredentials would use the password and ignore the keys without a word. A password and a key
 * list both travel under "Password"; a pass phrase goes under "KeyPassword".
 */
#include "host/tool/credentials.h"

#include "host/tool/password_source.h"

namespace quire_tool {
namespace {

// The password options' source: a file, "-" for standard input, or empty.
std::string PasswordSource(const ParsedArgs& args) {
    if (args.Has(kOptPasswordStdin)) return "-";
    return args.Text(kOptPasswordFile);
}

}  // namespace

const std::vector<OptionSpec>& CredentialOptions() {
    static const std::vector<OptionSpec> specs = {
        {kOptPasswordFile, "password-file", 0, "FILE",
         "open a protected package with the password on the first line of FILE"},
        {kOptPasswordStdin, "password-stdin", 0, nullptr,
         "the same, from the first line of standard input"},
        {kOptKey, "key", 0, "PEM",
         "open a package protected for certificate holders with this private key (repeatable)"},
        {kOptKeyPasswordFile, "key-password-file", 0, "FILE",
         "the pass phrase of encrypted keys, on the first line of FILE (- for standard input)"},
    };
    return specs;
}

std::string CheckCredentials(const ParsedArgs& args, bool input_is_stdin) {
    // Occurrences of both options are added up, so one of each is refused just as the same option
    // given twice.
    if (args.All(kOptPasswordFile).size() + args.All(kOptPasswordStdin).size() > 1)
        return "takes one password source";
    if (args.All(kOptKeyPasswordFile).size() > 1) return "takes one key password source";
    const bool password = !PasswordSource(args).empty();
    const bool keys = args.Has(kOptKey);
    if (password && keys) return "takes a password or keys, not both";
    if (args.Has(kOptKeyPasswordFile) && !keys) return "--key-password-file goes with --key";
    for (const std::string& key : args.All(kOptKey)) {
        // The library takes the key files as one list joined by ';'.
        if (key.empty() || key.find(';') != std::string::npos)
            return "a key file name must be given and cannot hold ';'";
    }
    // Counts the claims on standard input, which can be read through once. Package "-" with
    // --password-stdin makes 2 and is refused; a package file with --key-password-file - makes 1
    // and passes.
    int from_stdin = input_is_stdin ? 1 : 0;
    from_stdin += PasswordSource(args) == "-" ? 1 : 0;
    from_stdin += args.Text(kOptKeyPasswordFile) == "-" ? 1 : 0;
    if (from_stdin > 1) return "standard input can give one thing only";
    return {};
}

bool ReadCredentials(const ParsedArgs& args, std::shared_ptr<QVJson>& options,
                     std::string& problem) {
    options.reset();
    const std::string password_from = PasswordSource(args);
    const std::vector<std::string> keys = args.All(kOptKey);
    if (password_from.empty() && keys.empty()) return true;
    options = QVJsonFactory::CreateObject();
    std::string secret;
    if (!password_from.empty()) {
        if (!ReadPassword(password_from, secret, problem)) {
            // A failed read hands back null, never an options object without its secret.
            options.reset();
            return false;
        }
        options->SetString("Password", secret);
        // The options object has the password by now, so the local string is wiped before it is
        // freed.
        WipePassword(secret);
        return true;
    }
    std::string list;
    // Keys a.pem and b.pem become "a.pem;b.pem", in the order given.
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ";") + key;
    options->SetString("Password", list);
    if (args.Has(kOptKeyPasswordFile)) {
        if (!ReadPassword(args.Text(kOptKeyPasswordFile), secret, problem)) {
            problem = "key password: " + problem;
            options.reset();
            return false;
        }
        options->SetString("KeyPassword", secret);
        WipePassword(secret);
    }
    return true;
}

}  // namespace quire_tool
