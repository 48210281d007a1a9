// Certificate and key files named in a credential: paths joined by ';', each a PEM file.
#pragma once

#include <string>
#include <vector>

#include "platform/base/ca_string.h"

// The non-empty paths of the list, in order.
std::vector<std::string> SplitCredentialPaths(const std::string& text);
// The whole file; false when it cannot be read, is empty or is too large to be a certificate.
bool ReadCertificateFile(const std::string& path, std::vector<uint8_t>& out);

enum class KeyFileResult {
    kRead,           // out holds the file, or its private key opened with the key password
    kUnreadable,     // the file cannot be read (see ReadCertificateFile)
    kNeedsPassword,  // a private key encrypted under a password, and none was given
    kWrongPassword,  // the key password does not open it
};
// A certificate, public-key or private-key file for the crypto plug-in. A PEM private key
// encrypted under a password is opened with key_password and handed on unencrypted (PKCS#8
// PEM, in memory only, for the caller to wipe), so that the plug-in never asks for a pass
// phrase of its own; any other file is handed on as it is.
KeyFileResult ReadKeyFile(const std::string& path, const CCA_String& key_password,
                          std::vector<uint8_t>& out);
