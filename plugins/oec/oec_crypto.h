// The plug-in's formats on OpenSSL: data records with integrity protection, and seeds that
// wrap a content key under a password, for certificate holders or under a random key.
//
// Data record: "QOE", format 1, cipher; then for SM4 an IV (16), the SM4-CBC text (PKCS#7)
// and an HMAC-SM3 (32) over everything before it; for AES a nonce (12), the AES-256-GCM text
// and its tag (16), the header as associated data.
// Seed: "QSD", format 1, kind, cipher; then
//   password: salt (16), PBKDF2 iterations (4, big-endian), the content key sealed as a record
//             under PBKDF2(password) (HMAC-SM3 for SM4 seeds, HMAC-SHA-256 for AES ones);
//   certificates: count (2), per recipient the SHA-256 of its public key (32), a length (2)
//             and the content key encrypted for it (SM2, or RSA-OAEP with SHA-256);
//   random key: the content key sealed as a record under the random key.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oec_secret.h"
#include "quire/oec_plugin.h"

namespace oec {

constexpr size_t kKeySize = 32;
constexpr uint8_t kFormatVersion = 1;

enum class Cipher : uint8_t { kSm4CbcHmacSm3 = 1, kAes256Gcm = 2 };
enum class SeedKind : uint8_t { kPassword = 1, kCertificates = 2, kRandomKey = 3 };

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Bytes from the system's random source; false when it fails.
bool RandomBytes(uint8_t* out, size_t size);
Secret RandomKey();

// Size of the record of plain_size bytes, or 0 when it would exceed OEC_MAX_OUTPUT.
uint64_t SealedSize(Cipher cipher, uint64_t plain_size);
// Writes the record into out (SealedSize bytes). OEC_OK or an error code.
int Seal(Cipher cipher, const Secret& key, const uint8_t* in, size_t size, uint8_t* out);
// Checks and decrypts a record; OEC_ERR_FORMAT when it is not one, OEC_ERR_INTEGRITY when
// it was changed or the key is not its key.
int Open(const Secret& key, const uint8_t* in, size_t size, Secret& plain);

// A certificate, public key or private key in PEM; SM2 or RSA only.
struct ParsedKey {
    PkeyPtr key;
    bool is_private = false;
};
int ParseKey(const uint8_t* data, size_t size, ParsedKey& out);

struct SeedHeader {
    SeedKind kind;
    Cipher cipher;
    const uint8_t* body;
    size_t body_size;
};
// Reads a seed given raw or as its Base64 text (storage keeps the text). The raw bytes go to
// storage so that the header's body points into it.
int ParseSeed(const uint8_t* data, size_t size, std::vector<uint8_t>& storage, SeedHeader& out);

int MakePasswordSeed(Cipher cipher, const Secret& password, const Secret& content_key,
                     std::vector<uint8_t>& seed);
int OpenPasswordSeed(const SeedHeader& seed, const Secret& password, Secret& content_key);
int MakeCertificateSeed(Cipher cipher, const std::vector<PkeyPtr>& recipients,
                        const Secret& content_key, std::vector<uint8_t>& seed);
int OpenCertificateSeed(const SeedHeader& seed, const std::vector<PkeyPtr>& private_keys,
                        Secret& content_key);
int MakeRandomKeySeed(Cipher cipher, const Secret& random_key, const Secret& content_key,
                      std::vector<uint8_t>& seed);
int OpenRandomKeySeed(const SeedHeader& seed, const Secret& random_key, Secret& content_key);

// The message digest of a name the interface accepts, or null.
const EVP_MD* DigestByName(const std::string& name);

}  // namespace oec
