// Opening the package's entries: each seed through the crypto plug-in with the credential
// it asks for, then the model decrypts the entry's parts with the opened handle.
#include <cstring>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_package.h"
#include "src/security/certificate_files.h"
#include "src/security/document_protector_impl.h"
#include "src/security/envelope_decryptor.h"
#include "src/security/secret_wipe.h"

namespace {

uint32_t Length(const std::vector<uint8_t>& v) {
    return static_cast<uint32_t>(v.size());
}

// The plug-in's seed results as decrypt types; 0 when the result names none.
int DecryptTypeOfSeedResult(int result) {
    switch (result) {
        case OEC_NEED_PASSWORD:
        case OEC_NEED_PASSWORD2:
            return 16;
        case OEC_NEED_CERTIFICATE:
        case OEC_NEED_CERTIFICATE2:
            return 17;
        case OEC_NEED_MACHINE_CODE:
            return 20;
        default:
            return 0;
    }
}

int DecryptTypeOfSeedInfo(uint32_t info) {
    if (info == OEC_SEED_RANDOM_KEY) return 18;
    return DecryptTypeOfSeedResult(static_cast<int>(info));
}

}  // namespace

OEC_HANDLE DocumentProtectorImpl::NewHandle() {
    OEC_HANDLE h = 0;
    if (!plugin_ || plugin_->Crypto_Init(OEC_ALG_DECRYPT, &h) != 0 || h == 0) return 0;
    handles_.push_back(h);
    return h;
}

void DocumentProtectorImpl::ReleaseHandle(OEC_HANDLE handle) {
    for (size_t i = 0; i < handles_.size(); ++i)
        if (handles_[i] == handle) {
            plugin_->Crypto_Release(handle);
            handles_.erase(handles_.begin() + static_cast<long>(i));
            return;
        }
}

int DocumentProtectorImpl::CredentialOf(OEC_HANDLE handle, const std::vector<uint8_t>& seed,
                                        int result) {
    if (const int type = DecryptTypeOfSeedResult(result)) return type;
    uint32_t info = 0xFFFFFFFFu;
    uint32_t provider = 0, format = 0, key = 0;
    if (plugin_->GetDecryptSeedInfo(handle, seed.data(), Length(seed), &info, nullptr, &provider,
                                    nullptr, &format, nullptr, &key) != 0)
        return 0;
    return DecryptTypeOfSeedInfo(info);
}

int DocumentProtectorImpl::OpenSeed(const std::vector<uint8_t>& given_seed, int model_type,
                                    const CCA_String& param, OEC_HANDLE& handle) {
    handle = NewHandle();
    if (!handle) return ProtectorResult::kNoPlugin;
    // The seed the random key gives in place of the stored one; the stored one is not copied.
    std::vector<uint8_t> replaced;
    const bool by_rand_key = model_type == ModelType::kAuthorityServer && !session_key_.IsEmpty();
    if (by_rand_key) {
        std::vector<uint8_t> key;
        int r = CA_Base64Decode(session_key_.view(), key) ? 0 : ProtectorResult::kBadArgument;
        if (r == 0)
            r = OFD_FetchTwoCall(
                [&](uint8_t* b, uint32_t* l) {
                    return plugin_->SetDecryptSeedRandKey(handle, given_seed.data(),
                                                          Length(given_seed), key.data(),
                                                          Length(key), b, l);
                },
                replaced);
        WipeSecret(key);
        if (r != 0) {
            WipeSecret(replaced);
            ReleaseHandle(handle);
            return r;
        }
    }
    const std::vector<uint8_t>& seed = by_rand_key ? replaced : given_seed;
    int r = plugin_->SetDecryptSeed(handle, seed.data(), Length(seed));
    const int wants = r == 0 ? 0 : CredentialOf(handle, seed, r);
    if (wants == 17 || wants == 19) {
        int number = 0;
        for (const std::string& path : SplitCredentialPaths(param.str())) {
            ++number;
            std::vector<uint8_t> data;
            // Not named: a host that put a password here would see it in the log.
            switch (ReadKeyFile(path, key_password_, data)) {
                case KeyFileResult::kRead:
                    break;
                case KeyFileResult::kUnreadable:
                    CA_LogWarning("DecryptPackage: certificate file %d cannot be read", number);
                    continue;
                case KeyFileResult::kNeedsPassword:
                    CA_LogError(
                        "DecryptPackage: key file %d is encrypted and no key password "
                        "was given",
                        number);
                    continue;
                case KeyFileResult::kWrongPassword:
                    CA_LogError("DecryptPackage: the key password does not open key file %d",
                                number);
                    continue;
            }
            plugin_->Encrypt_PutUserCert(handle, data.data(), Length(data));
            WipeSecret(data);
        }
        r = plugin_->SetDecryptSeed(handle, seed.data(), Length(seed));
    } else if (wants == 16 || wants == 20) {
        const int put = plugin_->Encrypt_PutUserPwd(handle, param.c_str(),
                                                    static_cast<uint32_t>(param.GetLength()));
        r = put != 0 ? r : plugin_->SetDecryptSeed(handle, seed.data(), Length(seed));
    } else if (r != 0) {
        r = plugin_->SetDecryptSeed(handle, seed.data(), Length(seed));
    }
    if (r == OEC_NEED_LOGIN) {
        if (plugin_->Login(handle, param.c_str(), static_cast<uint32_t>(param.GetLength())) == 0)
            r = plugin_->SetDecryptSeed(handle, seed.data(), Length(seed));
    }
    if (r == 0) r = plugin_->InheritSeed(handle);
    WipeSecret(replaced);
    if (r != 0) ReleaseHandle(handle);
    return r;
}

int DocumentProtectorImpl::FinishEntry(int index, OEC_HANDLE handle) {
    COFD_Encrypt* entry = Entry(index);
    entry->SetOECPlugin(plugin_, handle);
    // The seed opened with the secret given, so a part that fails from here on is damage,
    // not a wrong secret.
    if (package_->LoadEncryptedStreams() != 0) {
        entry->SetOECPlugin(nullptr, 0);
        ReleaseHandle(handle);
        return ProtectorResult::kDamaged;
    }
    opened_entries_.push_back(index);
    if (!entry->GetExtendedData() && !entry->GetExtendedDataLoc().empty()) {
        const int ext = entry->DecryptExtendedData(package_);
        if (ext != 0) CA_LogWarning("DecryptPackage: the extended data cannot be read (%d)", ext);
    }
    return 0;
}

int DocumentProtectorImpl::DecryptPackage(int decrypt_type, const CCA_String& param,
                                          const CCA_String& session) {
    (void)session;
    if (!package_) return ProtectorResult::kNoPackage;
    const int mode = GetEncryptTypeAt(0);
    CA_LogInfo("DocumentProtector::DecryptPackage mode:%d type:%d", mode, decrypt_type);
    if (mode == ProtectorType::kEnvelope) {
        if (envelope_) return 0;
        EnvelopeDecryptor envelope(package_);
        bool damaged = false;
        envelope_.reset(envelope.Open(param, &damaged));
        return envelope_ ? 0 : damaged ? ProtectorResult::kDamaged : -1;
    }
    if (!plugin_) {
        CA_LogError("Oec plugin empty");
        return ProtectorResult::kNoPlugin;
    }
    COFD_EncryptList* list = List();
    if (!list) {
        CA_LogError("Not encrypt list");
        return ProtectorResult::kNoEncryptList;
    }
    int last = ProtectorResult::kNothingOpened;
    for (int i = 0; i < list->GetCount(); ++i) {
        COFD_Encrypt* entry = list->GetEncrypt(i);
        COFD_EncryptInfo* info = entry->GetEncryptInfo();
        if (entry->GetType() == ModelType::kSM || !info) continue;
        std::vector<uint8_t> seed;
        if (!CA_Base64Decode(info->seed, seed)) {
            CA_LogError("DecryptPackage: the seed of entry %d is not Base64", i);
            last = ProtectorResult::kBadArgument;
            continue;
        }
        OEC_HANDLE h = 0;
        const int r = OpenSeed(seed, entry->GetType(), param, h);
        if (r != 0) {
            // A random key that does not open this entry may open another.
            if (entry->GetType() == ModelType::kAuthorityServer && !session_key_.IsEmpty()) {
                last = r;
                continue;
            }
            return r;
        }
        if (!info->seed_encrypted) return FinishEntry(i, h);
        // Two layers: the outer key opens the inner seed, which asks for its own secret.
        std::vector<uint8_t> sealed, inner_text;
        int s = CA_Base64Decode(info->GetParameter("encryptSeed"), sealed)
                    ? OFD_FetchTwoCall(
                          [&](uint8_t* b, uint32_t* l) {
                              return plugin_->Decrypt_Data(h, sealed.data(), Length(sealed), b, l);
                          },
                          inner_text)
                    : ProtectorResult::kBadArgument;
        ReleaseHandle(h);
        WipeSecret(inner_seed_);
        if (s == 0 &&
            !CA_Base64Decode(std::string_view(reinterpret_cast<const char*>(inner_text.data()),
                                              inner_text.size()),
                             inner_seed_))
            s = ProtectorResult::kBadArgument;
        WipeSecret(inner_text);
        if (s != 0) return s;
        inner_entry_ = i;
        const OEC_HANDLE probe = NewHandle();
        if (!probe) return ProtectorResult::kNoPlugin;
        const int asked = plugin_->SetDecryptSeed(probe, inner_seed_.data(), Length(inner_seed_));
        const int type = CredentialOf(probe, inner_seed_, asked);
        ReleaseHandle(probe);
        return type != 0 ? type : ProtectorResult::kBadArgument;
    }
    return last;
}

int DocumentProtectorImpl::DecryptSecPackage(int decrypt_type, const CCA_String& param,
                                             const CCA_String& session) {
    (void)session;
    if (!package_) return ProtectorResult::kNoPackage;
    if (!plugin_) return ProtectorResult::kNoPlugin;
    CA_LogInfo("DocumentProtector::DecryptSecPackage type:%d", decrypt_type);
    COFD_Encrypt* entry = Entry(inner_entry_);
    if (!entry || inner_seed_.empty()) return ProtectorResult::kBadArgument;
    OEC_HANDLE h = 0;
    const int r = OpenSeed(inner_seed_, entry->GetType(), param, h);
    if (r != 0) return r;
    return FinishEntry(inner_entry_, h);
}

int DocumentProtectorImpl::DecryptSMData(const CCA_String& key) {
    if (!package_) return ProtectorResult::kNoPackage;
    if (!plugin_) return ProtectorResult::kNoPlugin;
    const int index = SmEntryIndex();
    COFD_Encrypt* entry = Entry(index);
    if (!entry || !entry->GetEncryptInfo()) return ProtectorResult::kNoEncryptList;
    std::vector<uint8_t> seed;
    if (!CA_Base64Decode(entry->GetEncryptInfo()->seed, seed)) return ProtectorResult::kBadArgument;
    OEC_HANDLE h = 0;
    const int r = OpenSeed(seed, entry->GetType(), key, h);
    if (r != 0) return r;
    entry->SetOECPlugin(plugin_, h);
    const int ext = entry->DecryptExtendedData(package_);
    if (ext != 0) {
        entry->SetOECPlugin(nullptr, 0);
        ReleaseHandle(h);
    } else {
        opened_entries_.push_back(index);
    }
    return ext;
}

int DocumentProtectorImpl::GetEnvelopeCredential(int index) {
    if (index == 0 && IsEnvelope()) return 16;
    COFD_Encrypt* entry = Entry(index);
    if (!entry || !entry->GetEncryptInfo() || !plugin_) return 0;
    std::vector<uint8_t> seed;
    if (!CA_Base64Decode(entry->GetEncryptInfo()->seed, seed)) return 0;
    const OEC_HANDLE h = NewHandle();
    if (!h) return 0;
    const int r = plugin_->SetDecryptSeed(h, seed.data(), Length(seed));
    const int type = r == 0 ? 18 : CredentialOf(h, seed, r);
    ReleaseHandle(h);
    return type;
}
