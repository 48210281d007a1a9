// Encrypting an opened document's package: the request is checked, the secret built, the
// permissions applied to the new entry's extended data, and the document protector encrypts
// the package through the crypto plug-in.
#include <json/json.h>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/process/process_state.h"
#include "src/security/certificate_files.h"
#include "src/security/document_protector.h"
#include "src/security/ofd_security.h"
#include "src/security/secret_session.h"
#include "src/security/secret_wipe.h"

namespace quire {
namespace {

// The model's entry type for an encryption of this kind.
uint32_t SecTypeToEncryptMode(IG_SecType type) {
    switch (type) {
        case IG_SecType_BlockEncrypt:
            return 1;
        case IG_SecType_AuthorityServer:
            return 2;
        case IG_SecType_SMBusiness:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

int OFD_Security::VerifyParam(IG_SecType type, IG_SecMode mode,
                              std::shared_ptr<const QVJson> options, SecEncryptParam& param) {
    const QVJson empty;
    const QVJson& o = options ? *options : empty;
    if (mode == IG_SecMode_Password) {
        param.password = o.GetString("Password");
        if (param.password.IsEmpty()) return SecResult::kNoPassword;
    }
    if (mode == IG_SecMode_Certificate || mode == IG_SecMode_Certificate2) {
        const auto certs = o.GetArray("Cert");
        if (!certs) return SecResult::kNoCertificate;
        for (int i = 0; i < certs->Size(); ++i) {
            const std::string path = certs->At(i)->AsString().str();
            std::vector<uint8_t> pem;
            // Read here, once: the file checked is the file encrypted for.
            if (path.empty() || !ReadCertificateFile(path, pem)) continue;
            param.certificate_paths.push_back(path);
            param.certificates.emplace_back(pem.begin(), pem.end());
            WipeSecret(pem);
        }
        if (param.certificates.empty()) return SecResult::kNoCertificate;
    }
    if (type == IG_SecType_SMBusiness) {
        param.block_data = o.GetString("MBlockData");
        if (param.block_data.IsEmpty()) return SecResult::kNoBlockData;
        Json::Value value;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const char* text = param.block_data.c_str();
        std::string errors;
        if (!reader->parse(text, text + param.block_data.GetLength(), &value, &errors) ||
            !(value.isObject() || value.isArray()) || value.empty())
            return SecResult::kBadBlockData;
    }
    return 0;
}

int OFD_Security::Encrypt(IQVApiContext* context, OFDDocument* document, IG_SecType type,
                          IG_SecMode mode, std::shared_ptr<const QVJson> options,
                          CCA_String& seed_out) {
    TraceEntry("quire::OFD_Security::Encrypt");
    seed_out = CCA_String();
    auto report = [&](QVErrorCode code, const char* text) {
        if (context) context->ReportError(code, text);
    };
    OFD_Security* security =
        document && document->GetOFDPackage() ? document->GetOFDPackage()->GetSecurity() : nullptr;
    if (!document) {
        report(0x200000a, "Document not opened, encryption failed");
        return SecResult::kNoDocument;
    }
    if (!security || !security->GetProtector()) {
        report(0x200001f, "Lack of a valid encryption module");
        return SecResult::kNoSecurity;
    }
    // Block encryption cannot be opened again and SM business encryption is not built: both
    // are refused rather than written half-done.
    // A random key opens only an authority-server entry, and such an entry opens only with
    // one: any other pairing would encrypt the document for nobody.
    if ((type != IG_SecType_TakeAway && type != IG_SecType_AuthorityServer) ||
        NormalizeSecMode(mode) == IG_SecMode_None ||
        (type == IG_SecType_AuthorityServer) != (mode == IG_SecMode_RandomKey)) {
        report(0x2000002, "This kind of encryption is not supported");
        return SecResult::kNotAllowed;
    }
    const IG_SecType current = security->GetSecType();
    if (current != IG_SecType_None) {
        report(0x2000005, "The document is already encrypted");
        return SecResult::kNotAllowed;
    }
    SecretSession session(context ? context->GetSecretKeyProvider() : nullptr);
    if (!session.Begin()) {
        report(0x2000014, "The secret-key provider refused its session; nothing was encrypted");
        return SecResult::kSessionRefused;
    }
    SecEncryptParam param;
    int r = VerifyParam(type, mode, options, param);
    if (r != 0) {
        report(0x2000002, r == SecResult::kNoPassword      ? "No password given for encryption"
                          : r == SecResult::kNoCertificate ? "No readable certificate given"
                                                           : "Invalid block data");
        return r;
    }
    r = security->Encrypt(type, mode, param, options ? options->GetObject("ExtendData") : nullptr);
    if (r != 0) {
        report(0x200000e, "The document could not be encrypted");
        return r;
    }
    seed_out = security->GetRandKey();
    return 0;
}

int OFD_Security::Encrypt(IG_SecType type, IG_SecMode mode, const SecEncryptParam& param,
                          std::shared_ptr<const QVJson> extend) {
    if (!protector_) return SecResult::kNoSecurity;
    COFD_ExtendedData ext;
    if (COFD_ExtendedData* held = GetExtendProperty(type)) ext.Parse(held->Serialise());
    ext.CreatePermissions();
    if (extend) ApplySecExtension(ext, *extend);
    protector_->SetEncryptEntryType(SecTypeToEncryptMode(type));
    protector_->SetDecryptedExtData(&ext);
    const int r = protector_->Encrypt(static_cast<uint32_t>(mode), param);
    if (r == 0) SetRandKey(protector_->GetSessionKey());
    return r;
}

}  // namespace quire
