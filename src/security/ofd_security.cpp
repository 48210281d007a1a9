#include "src/security/ofd_security.h"

#include <atomic>

#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_package.h"
#include "src/model/document.h"
#include "src/security/document_protector.h"
#include "src/security/oec_plugin_choice.h"
#include "src/security/secret_wipe.h"

namespace quire {
namespace {

// Chosen once for the process and never released.
std::atomic<CRF_OECPlugin*> g_OecPlugin{nullptr};

int SecTypeToProtectorType(IG_SecType type) {
    switch (type) {
        case IG_SecType_TakeAway:
            return ProtectorType::kTakeAway;
        case IG_SecType_BlockEncrypt:
            return ProtectorType::kBlockEncrypt;
        case IG_SecType_AuthorityServer:
            return ProtectorType::kAuthorityServer;
        case IG_SecType_SMBusiness:
            return ProtectorType::kSM;
        default:
            return ProtectorType::kNone;
    }
}

}  // namespace

IG_SecType ProtectorTypeToSecType(int protector_type) {
    switch (protector_type) {
        case ProtectorType::kTakeAway:
            return IG_SecType_TakeAway;
        case ProtectorType::kBlockEncrypt:
            return IG_SecType_BlockEncrypt;
        case ProtectorType::kAuthorityServer:
            return IG_SecType_AuthorityServer;
        case ProtectorType::kSM:
            return IG_SecType_SMBusiness;
        case ProtectorType::kEnvelope:
            return IG_SecType_Envelope;
        default:
            return IG_SecType_None;
    }
}

IG_SecMode NormalizeSecMode(int mode) {
    return mode >= 16 && mode <= 19 ? static_cast<IG_SecMode>(mode) : IG_SecMode_None;
}

CCA_String SecAlgName(IG_SecAlg alg) {
    switch (alg) {
        case IG_SecAlg_MD5:
            return "MD5";
        case IG_SecAlg_SM3:
            return "SM3";
        case IG_SecAlg_SM4:
            return "SM4";
        case IG_SecAlg_SHA1:
            return "SHA-1";
        default:
            return {};
    }
}

OFD_Security::OFD_Security(COFD_Package* package) : package_(package) {
    protector_ = OpenDocumentProtector(package, nullptr, 0);
    if (protector_) protector_->SetEncryptPlugin(GetOecPlugin());
}

OFD_Security::~OFD_Security() {
    ReleaseDocumentProtector(protector_);
    WipeSecret(rand_key_);
}

void OFD_Security::DetachPackage() {
    ReleaseDocumentProtector(protector_);
    protector_ = nullptr;
    package_ = nullptr;
}

CRF_OECPlugin* OFD_Security::GetOecPlugin() {
    CRF_OECPlugin* plugin = g_OecPlugin.load();
    if (plugin) return plugin;
    plugin = ChooseOecPlugin();
    if (plugin) {
        CRF_OECPlugin* expected = nullptr;
        if (!g_OecPlugin.compare_exchange_strong(expected, plugin)) plugin = expected;
    }
    return plugin;
}

IG_SecType OFD_Security::GetSecType(COFD_Package* package) {
    IDocumentProtector* protector = OpenDocumentProtector(package, nullptr, 0);
    if (!protector) return IG_SecType_None;
    const IG_SecType type = ProtectorTypeToSecType(protector->GetEncryptTypeAt(0));
    ReleaseDocumentProtector(protector);
    return type;
}

IG_SecType OFD_Security::GetSecType() {
    // Asked at every stage of opening: the object's own protector answers, no new one is made.
    return protector_ ? ProtectorTypeToSecType(protector_->GetEncryptTypeAt(0)) : IG_SecType_None;
}

int OFD_Security::FindEncryptEntryIndex(IG_SecType type) {
    const int wanted = SecTypeToProtectorType(type);
    if (!protector_ || wanted == ProtectorType::kNone) return -1;
    for (int i = 0; i < protector_->GetEncryptCount(); ++i)
        if (protector_->GetEncryptType(i) == wanted) return i;
    return -1;
}

COFD_Encrypt* OFD_Security::GetOFDEncrypt(IG_SecType type) {
    const int index = FindEncryptEntryIndex(type);
    COFD_EncryptList* list = package_ && index >= 0 ? package_->GetEncryptList() : nullptr;
    return list ? list->GetEncrypt(index) : nullptr;
}

COFD_ExtendedData* OFD_Security::GetExtendProperty(IG_SecType type) {
    const int index = FindEncryptEntryIndex(type);
    return index >= 0 ? protector_->GetExtendedData(index) : nullptr;
}

void OFD_Security::SetRandKey(const CCA_String& key) {
    WipeSecret(rand_key_);
    rand_key_ = key;
    if (protector_) protector_->SetSessionKey(key);
}

CCA_String OFD_Security::GetRandKey() {
    if (!rand_key_.IsEmpty()) return rand_key_;
    return protector_ ? protector_->GetSessionKey() : CCA_String();
}

CCA_String OFD_Security::GetSecRandkey() {
    return protector_ ? protector_->GetSessionKey() : CCA_String();
}

int OFD_Security::GetSecDecryptType() {
    return protector_ ? protector_->GetEnvelopeCredential(0) : 0;
}

IG_SecMode OFD_Security::GetSecMode() {
    return NormalizeSecMode(GetSecDecryptType());
}

CCA_String OFD_Security::GetSecSeed(IG_SecType type) {
    const int index = FindEncryptEntryIndex(type);
    return index >= 0 ? protector_->GetEncryptEntryName(index) : CCA_String();
}

bool OFD_Security::GetSecSeedIsEncrypt() {
    return protector_ && protector_->SeedIsEncrypted(0);
}

bool OFD_Security::NeedDecryptSeed() {
    const IG_SecType type = GetSecType();
    if (type != IG_SecType_TakeAway && type != IG_SecType_AuthorityServer &&
        type != IG_SecType_SMBusiness)
        return false;
    return GetSecSeedIsEncrypt();
}

int OFD_Security::GetEncryptLayerNumber() {
    switch (GetSecType()) {
        case IG_SecType_TakeAway:
        case IG_SecType_AuthorityServer:
            return NeedDecryptSeed() ? 2 : 1;
        case IG_SecType_SMBusiness:
            return NeedDecryptSeed() ? 3 : 2;
        case IG_SecType_Envelope:
            return 1;
        default:
            return 0;
    }
}

CCA_String OFD_Security::GetSecAbstract(IG_SecType type, IG_SecAlg alg) {
    if (!protector_ || type == IG_SecType_Envelope || type == IG_SecType_BlockEncrypt) return {};
    return protector_->GetAbstract(SecAlgName(alg), type == IG_SecType_SMBusiness);
}

int OFD_Security::DecryptSeed(int decrypt_type, const CCA_String& secret,
                              std::shared_ptr<const QVJson>) {
    if (!GetSecSeedIsEncrypt()) return 0;
    if (!protector_) return ProtectorResult::kNoPackage;
    return protector_->DecryptPackage(decrypt_type, secret, CCA_String());
}

int OFD_Security::Decrypt(int decrypt_type, const CCA_String& secret,
                          std::shared_ptr<const QVJson>) {
    if (!protector_) return ProtectorResult::kNoPackage;
    if (GetSecSeedIsEncrypt()) return protector_->DecryptSecPackage(decrypt_type, secret, {});
    return protector_->DecryptPackage(decrypt_type, secret, CCA_String());
}

int OFD_Security::DecryptSMData(const CCA_String& key) {
    if (!protector_ || protector_->GetEncryptTypeAt(0) != ProtectorType::kSM)
        return SecResult::kNoSMEntry;
    return protector_->DecryptSMData(key);
}

int OFD_Security::DecryptToFile(OFDDocument* document, ICA_StreamWriter* writer,
                                std::shared_ptr<const QVJson>) {
    if (!writer || !protector_) return -1;
    COFD_Document* model = nullptr;
    if (GetSecType() != IG_SecType_Envelope) {
        if (!document) return -1;
        model = document->GetOFDDocument();
    }
    std::vector<uint8_t> bytes;
    if (protector_->DecryptDocumentToStream(model, 16, bytes) != 0 || bytes.empty()) return -1;
    const bool written = writer->WriteBlock(bytes.data(), bytes.size());
    // The plain package is the host's now; our copy does not stay behind.
    WipeSecret(bytes);
    return written ? 0 : -1;
}

}  // namespace quire
