// Segment content through the content encryptors.
#include <memory>
#include <vector>

#include "platform/base/ca_base64.h"

#include "platform/base/ca_log.h"
#include "platform/base/ca_stream.h"
#include "src/security/document_protector_impl.h"
#include "src/security/encrypt_plugin.h"

namespace {

constexpr uint32_t kCoverBase64 = 0;
constexpr uint32_t kCoverOec = 1;

// The encryptor of a cover type, or null for a type that names none.
std::unique_ptr<IEncryptPlugin> EncryptorFor(uint32_t type, CRF_OECPlugin* plugin) {
    if (type == kCoverBase64) return std::make_unique<Base64EncryptPlugin>();
    if (type != kCoverOec) {
        CA_LogError("DocumentProtector: cover encryption type %u is not known; refused", type);
        return nullptr;
    }
    auto oec = std::make_unique<OecEncryptPlugin>();
    oec->SetPlugin(plugin);
    return oec;
}

struct Buffer {
    uint8_t* data = nullptr;
    int64_t size = 0;
    ~Buffer() { CA_FreeMemory(data); }
};

}  // namespace

const char* CoverEncryptionName(uint32_t type) {
    return type == kCoverBase64 ? "BASE64" : type == kCoverOec ? "OEC" : nullptr;
}

int DocumentProtectorImpl::EncryptBuffer(const uint8_t* data, int64_t length, const CCA_String& key,
                                         CCA_String& seed_out, uint32_t type, std::string& out) {
    out.clear();
    seed_out = CCA_String();
    std::unique_ptr<IEncryptPlugin> encryptor = EncryptorFor(type, plugin_);
    if (!encryptor || !data || length <= 0) return ProtectorResult::kBadArgument;
    if (type == kCoverOec && !plugin_) return ProtectorResult::kNoPlugin;
    encryptor->Init();
    encryptor->SetPassword(key);
    Buffer sealed;
    int r = encryptor->Encrypt(data, length, &sealed.data, &sealed.size) == 1
                ? 0
                : ProtectorResult::kWriteFailed;
    if (r == 0 && type == kCoverOec) {
        std::vector<uint8_t> seed;
        r = OFD_FetchTwoCall(
            [&](uint8_t* b, uint32_t* l) { return encryptor->GetDecryptSeed(b, l); }, seed);
        if (r == 0) seed_out = CA_Base64Encode(seed);
    }
    encryptor->Release();
    if (r == 0) out.assign(reinterpret_cast<const char*>(sealed.data), size_t(sealed.size));
    return r;
}

ICA_StreamReader* DocumentProtectorImpl::DecodeBuffer(const uint8_t* data, int64_t length,
                                                      const CCA_String& seed,
                                                      const CCA_String& password, uint32_t type) {
    std::unique_ptr<IEncryptPlugin> encryptor = EncryptorFor(type, plugin_);
    if (!encryptor || !data || length <= 0) return nullptr;
    encryptor->Init();
    encryptor->SetPassword(password);
    const int seed_length = seed.GetLength();
    encryptor->SetSeed(seed.c_str(), &seed_length);
    Buffer plain;
    const bool ok = encryptor->Decrypt(data, length, &plain.data, &plain.size) == 1;
    encryptor->Release();
    if (!ok) return nullptr;
    ICA_StreamReader* reader =
        ICA_StreamReader::CreateMemoryStreamReader(plain.data, plain.size, 1);
    if (reader) plain.data = nullptr;  // the reader owns it now
    return reader;
}
