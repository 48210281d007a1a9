#include "oec_crypto.h"

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>

namespace oec {
namespace {

constexpr uint8_t kRecordMagic[3] = {'Q', 'O', 'E'};
constexpr uint8_t kSeedMagic[3] = {'Q', 'S', 'D'};
constexpr size_t kHeaderSize = 5;
constexpr size_t kSm4Iv = 16, kSm4Block = 16, kSm4Tag = 32;
constexpr size_t kGcmNonce = 12, kGcmTag = 16;
constexpr size_t kSaltSize = 16;
constexpr uint32_t kIterations = 100000;
// Bounds on a stored iteration count: below the first a seed is too weak to trust, above the
// second opening it would hang the reader.
constexpr uint32_t kMinIterations = 1000, kMaxIterations = 10000000;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

bool HmacSm3(const uint8_t* key, size_t key_size, const uint8_t* data, size_t size,
             uint8_t out[32]) {
    size_t out_size = 0;
    return EVP_Q_mac(nullptr, "HMAC", nullptr, "SM3", nullptr, key, key_size, data, size, out, 32,
                     &out_size) != nullptr &&
           out_size == 32;
}

// The SM4 key and the HMAC key of one content key, so that neither is used for both.
bool SplitSm4Keys(const Secret& key, Secret& enc, Secret& mac) {
    uint8_t buffer[32];
    static const uint8_t kEnc[] = "quire-oec sm4 encryption";
    static const uint8_t kMac[] = "quire-oec sm4 integrity";
    if (!HmacSm3(key.data(), key.size(), kEnc, sizeof(kEnc) - 1, buffer)) return false;
    enc.Assign(buffer, 16);
    if (!HmacSm3(key.data(), key.size(), kMac, sizeof(kMac) - 1, buffer)) return false;
    mac.Assign(buffer, 32);
    OPENSSL_cleanse(buffer, sizeof(buffer));
    return true;
}

void WriteHeader(const uint8_t magic[3], uint8_t third, Cipher cipher, uint8_t* out) {
    std::memcpy(out, magic, 3);
    out[3] = third;
    out[4] = static_cast<uint8_t>(cipher);
}

int SealSm4(const Secret& key, const uint8_t* in, size_t size, uint8_t* out) {
    Secret enc, mac;
    if (!SplitSm4Keys(key, enc, mac)) return OEC_ERR_CRYPTO;
    uint8_t* iv = out + kHeaderSize;
    if (!RandomBytes(iv, kSm4Iv)) return OEC_ERR_CRYPTO;
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    uint8_t* text = iv + kSm4Iv;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_sm4_cbc(), nullptr, enc.data(), iv) != 1 ||
        EVP_EncryptUpdate(ctx.get(), text, &n, in, static_cast<int>(size)) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), text + n, &tail) != 1)
        return OEC_ERR_CRYPTO;
    const size_t covered = kHeaderSize + kSm4Iv + static_cast<size_t>(n + tail);
    return HmacSm3(mac.data(), mac.size(), out, covered, out + covered) ? OEC_OK : OEC_ERR_CRYPTO;
}

int SealGcm(const Secret& key, const uint8_t* in, size_t size, uint8_t* out) {
    uint8_t* nonce = out + kHeaderSize;
    if (!RandomBytes(nonce, kGcmNonce)) return OEC_ERR_CRYPTO;
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    uint8_t* text = nonce + kGcmNonce;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &n, out, kHeaderSize) != 1 ||
        EVP_EncryptUpdate(ctx.get(), text, &n, in, static_cast<int>(size)) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), text + n, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTag, text + size) != 1)
        return OEC_ERR_CRYPTO;
    return OEC_OK;
}

int OpenSm4(const Secret& key, const uint8_t* in, size_t size, Secret& plain) {
    if (size < kHeaderSize + kSm4Iv + kSm4Block + kSm4Tag ||
        (size - kHeaderSize - kSm4Iv - kSm4Tag) % kSm4Block != 0)
        return OEC_ERR_FORMAT;
    Secret enc, mac;
    if (!SplitSm4Keys(key, enc, mac)) return OEC_ERR_CRYPTO;
    const size_t covered = size - kSm4Tag;
    uint8_t tag[32];
    if (!HmacSm3(mac.data(), mac.size(), in, covered, tag)) return OEC_ERR_CRYPTO;
    if (CRYPTO_memcmp(tag, in + covered, kSm4Tag) != 0) return OEC_ERR_INTEGRITY;
    const uint8_t* iv = in + kHeaderSize;
    const size_t text_size = covered - kHeaderSize - kSm4Iv;
    Secret out(text_size);
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_sm4_cbc(), nullptr, enc.data(), iv) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out.data(), &n, iv + kSm4Iv, static_cast<int>(text_size)) !=
            1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        return OEC_ERR_INTEGRITY;
    plain.Assign(out.data(), static_cast<size_t>(n + tail));
    return OEC_OK;
}

int OpenGcm(const Secret& key, const uint8_t* in, size_t size, Secret& plain) {
    if (size < kHeaderSize + kGcmNonce + kGcmTag) return OEC_ERR_FORMAT;
    const uint8_t* nonce = in + kHeaderSize;
    const size_t text_size = size - kHeaderSize - kGcmNonce - kGcmTag;
    Secret out(text_size + 1);
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    uint8_t tag[kGcmTag];
    std::memcpy(tag, nonce + kGcmNonce + text_size, kGcmTag);
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &n, in, kHeaderSize) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out.data(), &n, nonce + kGcmNonce,
                          static_cast<int>(text_size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTag, tag) != 1)
        return OEC_ERR_CRYPTO;
    if (EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &tail) != 1) return OEC_ERR_INTEGRITY;
    plain.Assign(out.data(), static_cast<size_t>(n + tail));
    return OEC_OK;
}

bool Base64Decode(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    if (size > 0x7FFFFFF) return false;
    out.assign(size / 4 * 3 + 3, 0);
    EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
    if (!ctx) return false;
    int n = 0, tail = 0;
    EVP_DecodeInit(ctx);
    const bool ok = EVP_DecodeUpdate(ctx, out.data(), &n, data, static_cast<int>(size)) >= 0 &&
                    EVP_DecodeFinal(ctx, out.data() + n, &tail) == 1;
    EVP_ENCODE_CTX_free(ctx);
    out.resize(ok ? static_cast<size_t>(n + tail) : 0);
    return ok;
}

bool Fingerprint(EVP_PKEY* key, uint8_t out[32]) {
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(key, &der);
    if (size <= 0) return false;
    unsigned int out_size = 0;
    const bool ok =
        EVP_Digest(der, static_cast<size_t>(size), out, &out_size, EVP_sha256(), nullptr) == 1;
    OPENSSL_free(der);
    return ok && out_size == 32;
}

PkeyCtxPtr KeyContext(EVP_PKEY* key, bool encrypt) {
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx) return nullptr;
    if ((encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1)
        return nullptr;
    if (EVP_PKEY_is_a(key, "RSA") &&
        (EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
         EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) != 1))
        return nullptr;
    return ctx;
}

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

int AppendSealed(Cipher cipher, const Secret& key, const Secret& plain, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    out.resize(at + SealedSize(cipher, plain.size()));
    return Seal(cipher, key, plain.data(), plain.size(), out.data() + at);
}

int DerivePasswordKey(Cipher cipher, const Secret& password, const uint8_t* salt,
                      uint32_t iterations, Secret& kek) {
    Secret out(kKeySize);
    const EVP_MD* md = cipher == Cipher::kSm4CbcHmacSm3 ? EVP_sm3() : EVP_sha256();
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()),
                          static_cast<int>(password.size()), salt, kSaltSize,
                          static_cast<int>(iterations), md, kKeySize, out.data()) != 1)
        return OEC_ERR_CRYPTO;
    kek = std::move(out);
    return OEC_OK;
}

// A sealed content key opens to exactly kKeySize bytes; a record that opens to anything else
// was not made by a seed writer.
int OpenContentKey(const Secret& kek, const uint8_t* in, size_t size, Secret& content_key) {
    Secret key;
    const int r = Open(kek, in, size, key);
    if (r == OEC_ERR_INTEGRITY || r == OEC_ERR_FORMAT) return OEC_ERR_WRONG_SECRET;
    if (r != OEC_OK) return r;
    if (key.size() != kKeySize) return OEC_ERR_FORMAT;
    content_key = std::move(key);
    return OEC_OK;
}

}  // namespace

bool RandomBytes(uint8_t* out, size_t size) {
    return RAND_bytes(out, static_cast<int>(size)) == 1;
}

Secret RandomKey() {
    Secret key(kKeySize);
    if (!RandomBytes(key.data(), key.size())) key.Wipe();
    return key;
}

uint64_t SealedSize(Cipher cipher, uint64_t plain_size) {
    uint64_t size = cipher == Cipher::kAes256Gcm
                        ? kHeaderSize + kGcmNonce + plain_size + kGcmTag
                        : kHeaderSize + kSm4Iv + (plain_size / kSm4Block + 1) * kSm4Block + kSm4Tag;
    return size > OEC_MAX_OUTPUT ? 0 : size;
}

int Seal(Cipher cipher, const Secret& key, const uint8_t* in, size_t size, uint8_t* out) {
    if (key.size() != kKeySize) return OEC_ERR_STATE;
    if (SealedSize(cipher, size) == 0) return OEC_ERR_TOO_LARGE;
    static const uint8_t kEmpty = 0;
    if (!in) in = &kEmpty;
    WriteHeader(kRecordMagic, kFormatVersion, cipher, out);
    return cipher == Cipher::kAes256Gcm ? SealGcm(key, in, size, out) : SealSm4(key, in, size, out);
}

int Open(const Secret& key, const uint8_t* in, size_t size, Secret& plain) {
    if (key.size() != kKeySize) return OEC_ERR_STATE;
    if (!in || size < kHeaderSize || std::memcmp(in, kRecordMagic, 3) != 0 ||
        in[3] != kFormatVersion)
        return OEC_ERR_FORMAT;
    switch (static_cast<Cipher>(in[4])) {
        case Cipher::kSm4CbcHmacSm3:
            return OpenSm4(key, in, size, plain);
        case Cipher::kAes256Gcm:
            return OpenGcm(key, in, size, plain);
    }
    return OEC_ERR_FORMAT;
}

int ParseKey(const uint8_t* data, size_t size, ParsedKey& out) {
    if (!data || size == 0 || size > 1 << 20) return OEC_ERR_ARGUMENT;
    auto read = [&](auto reader) -> EVP_PKEY* {
        BIO* bio = BIO_new_mem_buf(data, static_cast<int>(size));
        if (!bio) return nullptr;
        EVP_PKEY* key = reader(bio);
        BIO_free(bio);
        return key;
    };
    out.is_private = true;
    out.key.reset(
        read([](BIO* b) { return PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr); }));
    if (!out.key) {
        out.is_private = false;
        out.key.reset(
            read([](BIO* b) { return PEM_read_bio_PUBKEY(b, nullptr, nullptr, nullptr); }));
    }
    if (!out.key) {
        X509* cert = nullptr;
        BIO* bio = BIO_new_mem_buf(data, static_cast<int>(size));
        if (bio) cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        if (cert) out.key.reset(X509_get_pubkey(cert));
        X509_free(cert);
    }
    if (!out.key) return OEC_ERR_FORMAT;
    if (!EVP_PKEY_is_a(out.key.get(), "SM2") && !EVP_PKEY_is_a(out.key.get(), "RSA"))
        return OEC_ERR_UNSUPPORTED;
    return OEC_OK;
}

int ParseSeed(const uint8_t* data, size_t size, std::vector<uint8_t>& storage, SeedHeader& out) {
    if (!data || size == 0) return OEC_ERR_ARGUMENT;
    if (size >= 3 && std::memcmp(data, kSeedMagic, 3) == 0)
        storage.assign(data, data + size);
    else if (!Base64Decode(data, size, storage))
        return OEC_ERR_FORMAT;
    if (storage.size() < kHeaderSize + 1 || std::memcmp(storage.data(), kSeedMagic, 3) != 0 ||
        storage[3] != kFormatVersion)
        return OEC_ERR_FORMAT;
    const uint8_t kind = storage[4];
    const uint8_t cipher = storage[5];
    if (kind < 1 || kind > 3 || cipher < 1 || cipher > 2) return OEC_ERR_FORMAT;
    out.kind = static_cast<SeedKind>(kind);
    out.cipher = static_cast<Cipher>(cipher);
    out.body = storage.data() + kHeaderSize + 1;
    out.body_size = storage.size() - kHeaderSize - 1;
    return OEC_OK;
}

namespace {
void StartSeed(SeedKind kind, Cipher cipher, std::vector<uint8_t>& seed) {
    seed.assign(kHeaderSize + 1, 0);
    WriteHeader(kSeedMagic, kFormatVersion, static_cast<Cipher>(kind), seed.data());
    seed[5] = static_cast<uint8_t>(cipher);
}
}  // namespace

int MakePasswordSeed(Cipher cipher, const Secret& password, const Secret& content_key,
                     std::vector<uint8_t>& seed) {
    uint8_t salt[kSaltSize];
    if (!RandomBytes(salt, sizeof(salt))) return OEC_ERR_CRYPTO;
    Secret kek;
    int r = DerivePasswordKey(cipher, password, salt, kIterations, kek);
    if (r != OEC_OK) return r;
    StartSeed(SeedKind::kPassword, cipher, seed);
    Append(seed, salt, sizeof(salt));
    const uint8_t iterations[4] = {
        static_cast<uint8_t>(kIterations >> 24), static_cast<uint8_t>(kIterations >> 16),
        static_cast<uint8_t>(kIterations >> 8), static_cast<uint8_t>(kIterations)};
    Append(seed, iterations, 4);
    return AppendSealed(cipher, kek, content_key, seed);
}

int OpenPasswordSeed(const SeedHeader& seed, const Secret& password, Secret& content_key) {
    if (seed.body_size < kSaltSize + 4) return OEC_ERR_FORMAT;
    const uint8_t* p = seed.body + kSaltSize;
    const uint32_t iterations =
        (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    if (iterations < kMinIterations || iterations > kMaxIterations) return OEC_ERR_FORMAT;
    Secret kek;
    const int r = DerivePasswordKey(seed.cipher, password, seed.body, iterations, kek);
    if (r != OEC_OK) return r;
    return OpenContentKey(kek, p + 4, seed.body_size - kSaltSize - 4, content_key);
}

int MakeCertificateSeed(Cipher cipher, const std::vector<PkeyPtr>& recipients,
                        const Secret& content_key, std::vector<uint8_t>& seed) {
    if (recipients.empty() || recipients.size() > 0xFFFF) return OEC_ERR_STATE;
    StartSeed(SeedKind::kCertificates, cipher, seed);
    const uint8_t count[2] = {static_cast<uint8_t>(recipients.size() >> 8),
                              static_cast<uint8_t>(recipients.size())};
    Append(seed, count, 2);
    for (const PkeyPtr& key : recipients) {
        uint8_t print[32];
        if (!Fingerprint(key.get(), print)) return OEC_ERR_CRYPTO;
        PkeyCtxPtr ctx = KeyContext(key.get(), true);
        size_t size = 0;
        if (!ctx ||
            EVP_PKEY_encrypt(ctx.get(), nullptr, &size, content_key.data(), content_key.size()) !=
                1 ||
            size > 0xFFFF)
            return OEC_ERR_CRYPTO;
        std::vector<uint8_t> wrapped(size);
        if (EVP_PKEY_encrypt(ctx.get(), wrapped.data(), &size, content_key.data(),
                             content_key.size()) != 1)
            return OEC_ERR_CRYPTO;
        Append(seed, print, sizeof(print));
        const uint8_t length[2] = {static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
        Append(seed, length, 2);
        Append(seed, wrapped.data(), size);
    }
    return OEC_OK;
}

int OpenCertificateSeed(const SeedHeader& seed, const std::vector<PkeyPtr>& private_keys,
                        Secret& content_key) {
    if (seed.body_size < 2) return OEC_ERR_FORMAT;
    const size_t count = (size_t{seed.body[0]} << 8) | seed.body[1];
    size_t at = 2;
    for (size_t i = 0; i < count; ++i) {
        if (seed.body_size - at < 34) return OEC_ERR_FORMAT;
        const uint8_t* print = seed.body + at;
        const size_t size = (size_t{seed.body[at + 32]} << 8) | seed.body[at + 33];
        at += 34;
        if (seed.body_size - at < size) return OEC_ERR_FORMAT;
        const uint8_t* wrapped = seed.body + at;
        at += size;
        for (const PkeyPtr& key : private_keys) {
            uint8_t mine[32];
            if (!Fingerprint(key.get(), mine) || CRYPTO_memcmp(mine, print, 32) != 0) continue;
            PkeyCtxPtr ctx = KeyContext(key.get(), false);
            size_t out_size = 0;
            if (!ctx || EVP_PKEY_decrypt(ctx.get(), nullptr, &out_size, wrapped, size) != 1)
                return OEC_ERR_CRYPTO;
            Secret out(out_size);
            if (EVP_PKEY_decrypt(ctx.get(), out.data(), &out_size, wrapped, size) != 1 ||
                out_size != kKeySize)
                return OEC_ERR_WRONG_SECRET;
            content_key.Assign(out.data(), out_size);
            return OEC_OK;
        }
    }
    return at == seed.body_size ? OEC_ERR_WRONG_SECRET : OEC_ERR_FORMAT;
}

int MakeRandomKeySeed(Cipher cipher, const Secret& random_key, const Secret& content_key,
                      std::vector<uint8_t>& seed) {
    StartSeed(SeedKind::kRandomKey, cipher, seed);
    return AppendSealed(cipher, random_key, content_key, seed);
}

int OpenRandomKeySeed(const SeedHeader& seed, const Secret& random_key, Secret& content_key) {
    if (random_key.size() != kKeySize) return OEC_ERR_WRONG_SECRET;
    return OpenContentKey(random_key, seed.body, seed.body_size, content_key);
}

const EVP_MD* DigestByName(const std::string& name) {
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "MD5") return EVP_md5();
    if (upper == "SM3") return EVP_sm3();
    if (upper == "SHA-1" || upper == "SHA1") return EVP_sha1();
    return nullptr;
}

}  // namespace oec
