// Encrypting a plain package: every part through the crypto plug-in into one new encryption
// entry. The work is staged: each part is encrypted and decrypted back before anything in the
// package changes, so a failure at any step leaves the package as it was, and a plain part
// leaves the package only once its encrypted form is there and known to open.
#include <algorithm>
#include <cctype>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "src/process/process_state.h"
#include "src/security/certificate_files.h"
#include "src/security/document_protector_impl.h"
#include "src/security/secret_wipe.h"

namespace {

bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view FileName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

const char* ModeName(uint32_t entry_type) {
    switch (entry_type) {
        case 1:
            return "blockencrypt";
        case 2:
            return "authorityserver";
        default:
            return "takeawayfiles";
    }
}

// A part of the package with its encrypted form, before anything is committed.
struct StagedPart {
    std::string path;   // without the leading '/'
    std::string epath;  // with the leading '/'
    std::string plain;
    std::string sealed;
};

}  // namespace

EncryptCredential::~EncryptCredential() {
    WipeSecret(password);
    for (std::string& pem : certificates)
        WipeSecret(pem);
}

void DocumentProtectorImpl::SetDecryptedExtData(const COFD_ExtendedData* ext) {
    encrypt_ext_ = ext ? ext->Serialise() : std::string();
}

int DocumentProtectorImpl::Encrypt(uint32_t algorithm, const CCA_String& credential) {
    EncryptCredential c;
    const int wants = algorithm & 0xFF;
    if (wants == OEC_ALG_CERTIFICATE || wants == OEC_ALG_CERTIFICATE2) {
        int number = 0;
        for (const std::string& path : SplitCredentialPaths(credential.str())) {
            ++number;
            std::vector<uint8_t> data;
            if (!ReadCertificateFile(path, data)) {
                CA_LogWarning("Encrypt: certificate file %d cannot be read", number);
                continue;
            }
            c.certificates.emplace_back(data.begin(), data.end());
            WipeSecret(data);
        }
    } else {
        c.password = credential;
    }
    return Encrypt(algorithm, c);
}

int DocumentProtectorImpl::Encrypt(uint32_t algorithm, const EncryptCredential& credential) {
    TraceEntry("DocumentProtectorImpl::Encrypt");
    if (!package_) return ProtectorResult::kNoPackage;
    if (!plugin_) return ProtectorResult::kNoPlugin;
    COFD_EncryptList* existing = List();
    if ((existing && existing->GetCount() > 0) || IsEnvelope() ||
        package_->HasStream(nullptr, "/Encryptions.xml")) {
        CA_LogError("Encrypt: the package is already encrypted");
        return ProtectorResult::kAlreadyEncrypted;
    }

    OEC_HANDLE handle = 0;
    int r = plugin_->Crypto_Init(algorithm, &handle);
    if (handle == 0) return r != 0 ? r : ProtectorResult::kNoPlugin;
    handles_.push_back(handle);
    auto fail = [&](int code, const char* what) {
        CA_LogError("Encrypt: %s (%d); the package is unchanged", what, code);
        ReleaseHandle(handle);
        return code;
    };
    // Every credential the plug-in asks for must be taken: an ignored failure would encrypt
    // the package for nobody.
    if (r == OEC_NEED_PASSWORD || r == OEC_NEED_PASSWORD2 || r == OEC_NEED_MACHINE_CODE) {
        if (credential.password.IsEmpty())
            return fail(ProtectorResult::kBadArgument, "no password");
        r = plugin_->Encrypt_PutUserPwd(handle, credential.password.c_str(),
                                        static_cast<uint32_t>(credential.password.GetLength()));
        if (r != 0) return fail(r, "the password was refused");
    } else if (r == OEC_NEED_CERTIFICATE || r == OEC_NEED_CERTIFICATE2) {
        if (credential.certificates.empty())
            return fail(ProtectorResult::kBadArgument, "no certificate");
        for (const std::string& pem : credential.certificates) {
            r = plugin_->Encrypt_PutUserCert(handle, reinterpret_cast<const uint8_t*>(pem.data()),
                                             static_cast<uint32_t>(pem.size()));
            if (r != 0) return fail(r, "a certificate was refused");
        }
    } else if (r != 0) {
        return fail(r, "the plug-in asks for a credential it was not given");
    }

    std::vector<uint8_t> seed;
    r = OFD_FetchTwoCall(
        [&](uint8_t* b, uint32_t* l) { return plugin_->GetDecryptSeed(handle, b, l); }, seed);
    if (r != 0) return fail(r, "no seed");
    if (seed.empty()) return fail(ProtectorResult::kEmptySeed, "the plug-in gave an empty seed");
    r = plugin_->InheritSeed(handle);
    if (r != 0) return fail(r, "the seed was not taken");

    // The list is empty or missing, so the new entry is the first.
    const std::string dir = COFD_Encrypt(0).GetEncryptDir(0);

    auto seal = [&](const std::string& plain, std::string& sealed) {
        std::vector<uint8_t> out, back;
        const auto* in = reinterpret_cast<const uint8_t*>(plain.data());
        const auto size = static_cast<uint32_t>(plain.size());
        int s = OFD_FetchTwoCall(
            [&](uint8_t* b, uint32_t* l) { return plugin_->Encrypt_Data(handle, in, size, b, l); },
            out);
        if (s != 0) return s;
        s = OFD_FetchTwoCall(
            [&](uint8_t* b, uint32_t* l) {
                return plugin_->Decrypt_Data(handle, out.data(), static_cast<uint32_t>(out.size()),
                                             b, l);
            },
            back);
        const bool same =
            s == 0 && back.size() == plain.size() &&
            std::equal(back.begin(), back.end(), plain.begin(),
                       [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
        WipeSecret(back);
        if (s != 0) return s;
        if (!same) return ProtectorResult::kCheckFailed;
        sealed.assign(out.begin(), out.end());
        return 0;
    };

    std::vector<StagedPart> parts;
    for (const std::string& name : package_->ListParts()) {
        if (name.empty() || name.back() == '/' || IEquals(FileName(name), "EncryptList.xml") ||
            IEquals(FileName(name), "ExtendedData.xml"))
            continue;
        StagedPart part;
        part.path = OFD_StripLeadingSlashes(name);
        if (!package_->ReadPart(part.path, part.plain, false))
            return fail(OFD_Encrypt::kMissingPart, "a part cannot be read");
        // An empty part has nothing to hide; it stays as it is.
        if (part.plain.empty()) continue;
        part.epath = IEquals(part.path, "OFD.xml") ? "/OFD_Sec_0.xml" : "/" + dir + part.path;
        r = seal(part.plain, part.sealed);
        if (r != 0) return fail(r, "a part could not be encrypted");
        parts.push_back(std::move(part));
    }
    if (parts.empty()) return fail(ProtectorResult::kBadArgument, "the package has no parts");

    auto ext = std::make_unique<COFD_ExtendedData>();
    if (encrypt_ext_.empty() || !ext->Parse(encrypt_ext_))
        ext = std::make_unique<COFD_ExtendedData>();
    ext->CreatePermissions();
    std::string ext_sealed;
    r = seal(ext->Serialise(), ext_sealed);
    if (r != 0) return fail(r, "the extended data could not be encrypted");

    CCA_String rand_key;
    if (encrypt_entry_type_ == ModelType::kAuthorityServer) {
        uint32_t kind = 0, provider = 0, format = 0, key_length = 0;
        r = plugin_->GetDecryptSeedInfo(handle, seed.data(), static_cast<uint32_t>(seed.size()),
                                        &kind, nullptr, &provider, nullptr, &format, nullptr,
                                        &key_length);
        std::vector<char> p(provider + 1), f(format + 1);
        std::vector<uint8_t> key(key_length + 1);
        if (r == 0)
            r = plugin_->GetDecryptSeedInfo(handle, seed.data(), static_cast<uint32_t>(seed.size()),
                                            &kind, p.data(), &provider, f.data(), &format,
                                            key.data(), &key_length);
        if (r != 0 || key_length == 0 || key_length >= key.size()) {
            WipeSecret(key);
            return fail(ProtectorResult::kWriteFailed, "no random key");
        }
        key.resize(key_length);
        rand_key = CA_Base64Encode(key);
        WipeSecret(key);
    }

    // Commit: nothing below can fail.
    COFD_EncryptList* target = package_->CreateEncryptList();
    COFD_Encrypt* added = target->AddEncrypt();
    added->SetType(static_cast<int>(encrypt_entry_type_));
    COFD_EncryptInfo* info = added->CreateEncryptInfo();
    info->provider = plugin_->GetProviderName().str();
    info->company = plugin_->GetCompany().str();
    info->version = plugin_->GetVersion().str();
    info->seed = CA_Base64Encode(seed).str();
    info->SetParameter("encryptType", ModeName(encrypt_entry_type_));
    info->SetParameter("providerName", info->provider);
    info->SetParameter("company", info->company);
    info->SetParameter("version", info->version);
    added->SetExtendedData(std::move(ext), dir);
    package_->SetPartData(added->GetExtendedDataLoc(), std::move(ext_sealed), 0);
    for (StagedPart& part : parts) {
        auto record = std::make_unique<COFD_Entry>();
        record->SetPath("/" + part.path);
        record->SetEPath(part.epath);
        package_->SetPartData(part.epath.substr(1), std::move(part.sealed), 0);
        package_->KeepPartDecrypted(part.path, std::move(part.plain));
        added->AddEntry(std::move(record));
    }
    added->SetOECPlugin(plugin_, handle);
    added->SetModified(true);
    target->FlushToPackage(package_);
    opened_entries_.push_back(target->GetCount() - 1);
    if (!rand_key.IsEmpty()) session_key_ = rand_key;
    WipeSecret(rand_key);
    CA_LogInfo("Encrypt: %d parts encrypted", static_cast<int>(parts.size()));
    return 0;
}
