// Encrypting an opened document's package: the request is checked, the secret built, the
// permissions applied to the new entry's extended data, and the document protector encrypts
// the package through the crypto plug-in.
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_package.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/process/process_state.h"
#include "src/security/certificate_files.h"
#include "src/security/document_protector.h"
#include "src/security/oec_plugin_registry.h"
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

const char* FailureText(int r) {
    switch (r) {
        case SecResult::kNoPassword:
            return "No password given for encryption";
        case SecResult::kNoCertificate:
            return "No readable certificate given";
        case SecResult::kNoBlockData:
        case SecResult::kBadBlockData:
            return "Invalid block data";
        default:
            return "The document could not be encrypted";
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
        // The host's text: read with the checked parser, whose depth limit and refusals are
        // answers here, never exceptions.
        const QVSharedPtr<QVJson> value = QVJsonFactory::ParseJsonString(param.block_data.view());
        if (!value || value->Size() == 0) return SecResult::kBadBlockData;
    }
    return 0;
}

int OFD_Security::FlushToPackage(OFDDocument* document) {
    OFDPackage* package = document ? document->GetOFDPackage() : nullptr;
    if (!package || !package->GetOFDPackage()) return SecResult::kNoDocument;
    if (!package->WriteDocumentsIntoPackage()) return ProtectorResult::kWriteFailed;
    COFD_Package* model = package->GetOFDPackage();
    if (COFD_EncryptList* list = model->GetEncryptList(); list && list->IsModified())
        list->FlushToPackage(model);
    return 0;
}

int OFD_Security::Encrypt(IQVApiContext* context, OFDDocument* document, IG_SecType type,
                          IG_SecMode mode, std::shared_ptr<const QVJson> options,
                          CCA_String& seed_out, QVErrorCode* reported) {
    TraceEntry("quire::OFD_Security::Encrypt");
    seed_out = CCA_String();
    if (reported) *reported = QVError::kSuccess;
    auto report = [&](QVErrorCode code, const char* text) {
        if (reported) *reported = code;
        if (context) context->ReportError(code, text);
    };
    OFD_Security* security =
        document && document->GetOFDPackage() ? document->GetOFDPackage()->GetSecurity() : nullptr;
    if (!document) {
        report(QVError::kNullHandleOrStreamLoad, "Document not opened, encryption failed");
        return SecResult::kNoDocument;
    }
    if (!security || !security->GetProtector()) {
        // Without a plug-in the package opened with no security object: say where none was.
        const std::string why = GetOecPlugin() ? std::string("Lack of a valid encryption module")
                                               : "Lack of a valid encryption module: " +
                                                     OecSearchSummary(ProcessOecPluginRegistry());
        report(QVError::kNoEncryptionModule, why.c_str());
        return SecResult::kNoSecurity;
    }
    // Block encryption cannot be opened again: it is refused rather than written. A random
    // key opens only an authority-server entry (also the one beside an SM entry), and such an
    // entry opens only with one: any other pairing would encrypt the document for nobody.
    const bool random_key_type =
        type == IG_SecType_AuthorityServer || type == IG_SecType_SMBusiness;
    if ((type != IG_SecType_TakeAway && !random_key_type) ||
        NormalizeSecMode(mode) == IG_SecMode_None ||
        random_key_type != (mode == IG_SecMode_RandomKey)) {
        report(QVError::kInvalidArgument, "This kind of encryption is not supported");
        return SecResult::kNotAllowed;
    }
    // An authority-server package takes the SM entry beside its own, or a new random key for
    // its entry, and a take-away package of one layer an outer layer for the new credential;
    // any other encrypted package is refused (opening reads two layers at most).
    const IG_SecType current = security->GetSecType();
    const bool online = current == IG_SecType_AuthorityServer && type == IG_SecType_SMBusiness;
    const bool rekey = current == IG_SecType_AuthorityServer && type == IG_SecType_AuthorityServer;
    const bool outer_layer = current == IG_SecType_TakeAway && type == IG_SecType_TakeAway &&
                             !security->GetSecSeedIsEncrypt();
    if (current != IG_SecType_None && !online && !rekey && !outer_layer) {
        report(QVError::kUnsupportedDocument, "The document is already encrypted");
        return SecResult::kNotAllowed;
    }
    SecretSession session(context ? context->GetSecretKeyProvider() : nullptr);
    if (!session.Begin()) {
        report(QVError::kCancelled,
               "The secret-key provider refused its session; nothing was encrypted");
        return SecResult::kSessionRefused;
    }
    const int r = online ? EncryptOnlineServer(security, document, type, mode, options)
                         : EncryptGeneral(security, document, type, mode, options);
    if (r != 0) {
        const bool bad_request = r == SecResult::kNoPassword || r == SecResult::kNoCertificate ||
                                 r == SecResult::kNoBlockData || r == SecResult::kBadBlockData;
        report(bad_request ? QVError::kInvalidArgument : QVError::kLoadFailed, FailureText(r));
        return r;
    }
    seed_out = security->GetRandKey();
    return 0;
}

int OFD_Security::EncryptGeneral(OFD_Security* security, OFDDocument* document, IG_SecType type,
                                 IG_SecMode mode, std::shared_ptr<const QVJson> options) {
    SecEncryptParam param;
    int r = VerifyParam(type, mode, options, param);
    if (r != 0) return r;
    // What is encrypted is the document as it now stands, its unsaved changes included.
    r = FlushToPackage(document);
    if (r != 0) return r;
    const std::shared_ptr<const QVJson> extend =
        options ? options->GetObject("ExtendData") : nullptr;
    if (type != IG_SecType_SMBusiness) return security->Encrypt(type, mode, param, extend);
    // Two passes, the authority-server entry and then the SM entry whose key is made from the
    // first one's encrypted parts: both are held and go into the package together.
    IDocumentProtector* protector = security->GetProtector();
    protector->HoldEncryption();
    r = security->Encrypt(IG_SecType_AuthorityServer, IG_SecMode_RandomKey, param, extend);
    if (r == 0)
        r = EncryptOnlineServer(security, document, IG_SecType_SMBusiness, IG_SecMode_Password,
                                options);
    if (r != 0) {
        protector->DiscardEncryption();
        return r;
    }
    protector->CommitEncryption();
    security->SetRandKey(protector->GetSessionKey());
    return 0;
}

int OFD_Security::EncryptOnlineServer(OFD_Security* security, OFDDocument* document,
                                      IG_SecType type, IG_SecMode mode,
                                      std::shared_ptr<const QVJson> options) {
    (void)mode;  // the SM entry always opens with the business key, a password
    if (type != IG_SecType_SMBusiness) return SecResult::kNotAllowed;
    // The block data is checked here; the business key goes straight into the credential,
    // never into a copy of the options.
    SecEncryptParam param;
    int r = VerifyParam(IG_SecType_SMBusiness, IG_SecMode_None, options, param);
    if (r != 0) return r;
    // The key digests the encrypted parts as the package now holds them.
    r = FlushToPackage(document);
    if (r != 0) return r;
    param.password =
        BuildBusinessKey(security->GetSecAbstract(IG_SecType_AuthorityServer, IG_SecAlg_MD5));
    if (param.password.IsEmpty()) {
        CA_LogError("EncryptOnlineServer: no business key could be made");
        return SecResult::kNoBusinessKey;
    }
    return security->Encrypt(IG_SecType_SMBusiness, IG_SecMode_Password, param,
                             options ? options->GetObject("ExtendData") : nullptr);
}

int OFD_Security::Encrypt(IG_SecType type, IG_SecMode mode, const SecEncryptParam& param,
                          std::shared_ptr<const QVJson> extend) {
    if (!protector_) return SecResult::kNoSecurity;
    COFD_ExtendedData ext;
    if (COFD_ExtendedData* held = GetExtendProperty(type)) ext.Parse(held->Serialise());
    ext.CreatePermissions();
    if (extend) ApplySecExtension(ext, *extend);
    protector_->SetEncryptEntryType(SecTypeToEncryptMode(type));
    if (type == IG_SecType_SMBusiness) {
        ext.Parameters()["MBBlockData"] = param.block_data.str();
        protector_->SetDecryptedExtData(&ext);
        return protector_->EncryptSMEntry(static_cast<uint32_t>(mode), param);
    }
    protector_->SetDecryptedExtData(&ext);
    const int r = protector_->Encrypt(static_cast<uint32_t>(mode), param);
    if (r == 0) SetRandKey(protector_->GetSessionKey());
    return r;
}

}  // namespace quire
