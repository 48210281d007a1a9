/*
 * Reads one line as a password and wipes it on request; ReadPassword refuses an empty line or one
 * over the limit.
 */
#include "host/tool/password_source.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quire_tool {
namespace {

// Longer than any password a person types; the rest of the input is not read.
constexpr size_t kMaxPassword = 4096;

}  // namespace

bool ReadPassword(const std::string& path, std::string& password, std::string& problem) {
    password.clear();
    const bool from_stdin = path == "-";
    FILE* in = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (!in) {
        problem = "cannot read the password file " + path + ": " + std::strerror(errno);
        return false;
    }
    password.reserve(kMaxPassword + 1);  // no reallocation leaves a copy behind
    int c = 0;
    // Reading stops one byte past the limit, which tells a password of 4096 bytes from a longer
    // one. With 4096 bytes and a CR LF end, the 4097th byte is the CR, which is dropped before the
    // length test.
    while (password.size() <= kMaxPassword && (c = std::fgetc(in)) != EOF && c != '\n')
        password.push_back(static_cast<char>(c));
    if (!from_stdin) std::fclose(in);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.size() > kMaxPassword) {
        WipePassword(password);
        problem = "the password is longer than 4096 bytes";
        return false;
    }
    if (password.empty()) {
        problem = from_stdin ? "no password on standard input" : "the password file is empty";
        return false;
    }
    return true;
}

void WipePassword(std::string& password) {
    // clear alone would leave the bytes in memory, and OPENSSL_cleanse is not optimised away as a
    // plain memset could be.
    if (!password.empty()) OPENSSL_cleanse(password.data(), password.size());
    password.clear();
}

}  // namespace quire_tool
