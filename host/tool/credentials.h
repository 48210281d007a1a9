// The credential options of every command that opens a package: a password from a file or
// standard input, or the private keys of a certificate holder (with the pass phrase of an
// encrypted key from a file). No secret is ever taken from the argument list, which other
// users of the machine can read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/tool/option_parser.h"
#include "quire/quire.h"

namespace quire_tool {

enum CredentialOption : int {
    kOptPasswordFile = 900,
    kOptPasswordStdin,
    kOptKey,
    kOptKeyPasswordFile,
};

const std::vector<OptionSpec>& CredentialOptions();

// An empty problem when the credential options go together (and with the input, which may be
// standard input too).
std::string CheckCredentials(const ParsedArgs& args, bool input_is_stdin);

// The open options holding the secrets the options name; null when none is named. False,
// with problem set, when a secret cannot be read. The caller drops the options as soon as the
// packages it opens are open.
bool ReadCredentials(const ParsedArgs& args, std::shared_ptr<QVJson>& options,
                     std::string& problem);

}  // namespace quire_tool
