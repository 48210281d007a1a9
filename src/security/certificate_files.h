// Certificate and key files named in a credential: paths joined by ';', each a PEM file.
#pragma once

#include <string>
#include <vector>

// The non-empty paths of the list, in order.
std::vector<std::string> SplitCredentialPaths(const std::string& text);
// The whole file; false when it cannot be read, is empty or is too large to be a certificate.
bool ReadCertificateFile(const std::string& path, std::vector<uint8_t>& out);
