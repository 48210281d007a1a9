#include "src/security/certificate_files.h"

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstring>

#include "platform/base/ca_stream.h"
#include "src/security/secret_wipe.h"

namespace {
// A certificate or key file larger than this is no certificate.
constexpr int64_t kMaxCertificateFile = 1 << 20;

struct PassphraseRequest {
    const CCA_String* password;
    bool asked = false;
};

// OpenSSL asks here when a key is encrypted; without a password the read fails, so that no
// default prompt on the terminal is ever tried.
int GivePassphrase(char* buffer, int size, int, void* data) {
    auto* request = static_cast<PassphraseRequest*>(data);
    request->asked = true;
    const CCA_String& password = *request->password;
    const int length = static_cast<int>(password.GetLength());
    if (length == 0 || length > size) return -1;
    std::memcpy(buffer, password.c_str(), static_cast<size_t>(length));
    return length;
}

// The key as unencrypted PKCS#8 PEM, through memory that is cleansed as it grows and goes.
bool WritePlainKey(EVP_PKEY* key, std::vector<uint8_t>& out) {
    BIO* mem = BIO_new(BIO_s_secmem());
    bool ok =
        mem && PEM_write_bio_PKCS8PrivateKey(mem, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    BUF_MEM* buffer = nullptr;
    if (ok) ok = BIO_get_mem_ptr(mem, &buffer) == 1 && buffer && buffer->length > 0;
    if (ok) out.assign(buffer->data, buffer->data + buffer->length);
    BIO_free(mem);
    return ok;
}

}  // namespace

std::vector<std::string> SplitCredentialPaths(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(';', start);
        const std::string token =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!token.empty()) out.push_back(token);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

bool ReadCertificateFile(const std::string& path, std::vector<uint8_t>& out) {
    CA_ReaderPtr reader(ICA_StreamReader::CreateFileStreamReader(path.c_str(), 0));
    if (!reader || reader->GetSize() <= 0 || reader->GetSize() > kMaxCertificateFile) return false;
    return reader->ReadAll(out);
}

KeyFileResult ReadKeyFile(const std::string& path, const CCA_String& key_password,
                          std::vector<uint8_t>& out) {
    if (!ReadCertificateFile(path, out)) return KeyFileResult::kUnreadable;
    PassphraseRequest request{&key_password};
    BIO* in = BIO_new_mem_buf(out.data(), static_cast<int>(out.size()));
    EVP_PKEY* key = in ? PEM_read_bio_PrivateKey(in, nullptr, &GivePassphrase, &request) : nullptr;
    BIO_free(in);
    // A certificate or public key is no private key: that failure is nobody's business.
    ERR_clear_error();
    if (!request.asked) {
        EVP_PKEY_free(key);
        return KeyFileResult::kRead;
    }
    WipeSecret(out);
    KeyFileResult result = KeyFileResult::kRead;
    if (!key)
        result =
            key_password.IsEmpty() ? KeyFileResult::kNeedsPassword : KeyFileResult::kWrongPassword;
    else if (!WritePlainKey(key, out))
        result = KeyFileResult::kUnreadable;
    EVP_PKEY_free(key);
    ERR_clear_error();
    if (result != KeyFileResult::kRead) WipeSecret(out);
    return result;
}
