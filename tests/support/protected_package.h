// Packages protected in tests the way quire's encryption layer stores them: every part of a
// plain package encrypted through the crypto plug-in into an encryption entry, with the
// encryption list and an extended data part.
#pragma once

#include <cstdint>
#include <string>

class CRF_OECPlugin;

namespace quire_test {

enum class Protection {
    kPassword,     // take-away files, one layer, a password seed
    kCertificate,  // take-away files, one layer, a seed for one certificate holder
    kRandomKey,    // authority server, one layer, a random-key seed
    kTwoLayers,    // take-away files, a seed key opening the inner password seed
    kSMBusiness,   // a random-key authority-server entry and an SM entry under the business key
};

struct ProtectRequest {
    Protection protection = Protection::kPassword;
    std::string password;    // kPassword, kTwoLayers (inner)
    std::string seed_key;    // kTwoLayers (outer)
    std::string public_pem;  // kCertificate
    bool aes = false;        // AES-256-GCM records instead of SM4-CBC with HMAC-SM3
    bool printable = false;  // the one permission the extended data changes
    std::string salt = "6b3f0a9d52c84e17b0e6d1f29a7c435e";  // kSMBusiness: business-key salt
    std::string block_data = R"({"user": "u1"})";           // kSMBusiness: "MBBlockData"
};

struct Protected {
    std::string bytes;         // the protected package
    std::string rand_key;      // kRandomKey, kSMBusiness: Base64 of the random key
    std::string business_key;  // kSMBusiness: computed here with OpenSSL's MD5
};

// The plain package at plain_path, protected; empty bytes when something failed (a test
// failure says what).
Protected ProtectPackage(CRF_OECPlugin& plugin, const std::string& plain_path,
                         const ProtectRequest& request);

}  // namespace quire_test
