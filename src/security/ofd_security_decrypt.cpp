// Opening an encrypted package: which secret each layer needs, where it comes from, and the
// reports a failed layer makes.
#include <cstdio>

#include "platform/base/ca_hex.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_problem.h"
#include "src/process/process_state.h"
#include "src/security/crf_oec_plugin.h"
#include "src/security/document_protector.h"
#include "src/security/oec_plugin_registry.h"
#include "src/security/ofd_security.h"
#include "src/security/secret_session.h"
#include "src/security/secret_wipe.h"
#include "src/security/security_settings.h"

namespace quire {
namespace {

bool IsDecryptType(int r) {
    return r >= 16 && r <= 20;
}

void ReportJson(IQVApiContext* context, QVErrorCode code, QVJson json, const char* message) {
    json.SetString("ErrorMessage", message);
    context->ReportError(code, json.ToString().c_str());
}

// The options' secret of that name when they have the member, else the provider's.
CCA_String SecretNamed(IQVApiContext* context, const std::shared_ptr<QVJson>& options,
                       const char* name) {
    if (options && options->HasKey(name)) return options->GetString(name, "");
    CCA_String secret;
    if (SecretKeyProvider* provider = context ? context->GetSecretKeyProvider() : nullptr)
        provider->GetSecret(secret, name);
    return secret;
}

// The encrypted part whose failure made the package count as damaged, as the package
// recorded it.
std::string DamagedPart(OFD_Security* security) {
    const COFD_Package* package = security->GetOFDPackage();
    if (package)
        for (auto p = package->GetProblems().rbegin(); p != package->GetProblems().rend(); ++p)
            if (p->code == OFD_Problem::kUnreadablePart) return p->part;
    return "a part";
}

}  // namespace

bool OFD_Security::DecryptPackage(IQVApiContext* context, OFD_Security* security,
                                  std::shared_ptr<QVJson> options) {
    if (!context || !security) return false;
    const IG_SecType type = security->GetSecType();
    if (type == IG_SecType_None) {
        CA_LogTrace("Encrypted file of an unknown type LINE:%d", 316);
        return false;
    }
    const std::vector<CCA_String> names = GetOECPlugins(ProcessOecPluginRegistry());
    if (names.empty() || !GetOecPlugin()) {
        ReportJson(context, QVError::kNoOecPlugin, QVJson::MakeObject(), "Invalid oec plugin");
        return false;
    }
    for (const CCA_String& name : names)
        CA_LogTrace("Oec name:%s", name.c_str());
    SecretSession session(context->GetSecretKeyProvider());
    if (!session.Begin()) return false;
    int r = -1;
    switch (type) {
        case IG_SecType_SMBusiness:
            if (!DecryptBusiness(context, security, IG_SecAlg_MD5)) return false;
            [[fallthrough]];
        case IG_SecType_TakeAway:
        case IG_SecType_AuthorityServer:
            r = DecryptSFD(context, security, 0, 1, options);
            if (IsDecryptType(r)) r = DecryptSFD(context, security, r, 2, options);
            return r == 0;
        case IG_SecType_Envelope:
            return DecryptSFD(context, security, 0, 1, options) == 0;
        case IG_SecType_BlockEncrypt:
            CA_LogError("DecryptPackage non-support BlockEncrypt ! LINE:%d", 389);
            return false;
        default:
            CA_LogError("DecryptPackage non-support secret type ! LINE:%d", 394);
            return false;
    }
}

int OFD_Security::DecryptSFD(IQVApiContext* context, OFD_Security* security, int decrypt_type,
                             int stage, const std::shared_ptr<QVJson>& options) {
    int r = BuildRandKey(context, security, options);
    if (r != 0) {
        context->ReportError(QVError::kNoRandomKey, "Invalid randkey data");
        return r;
    }
    r = DecryptSecLayer(context, security, decrypt_type, stage, options);
    if (r == 0) return 0;
    // Only a two-layer entry goes on: a protector failure code never passes for a type.
    if (stage == 1 && IsDecryptType(r) && security->NeedDecryptSeed()) return r;
    const IG_SecType type = security->GetSecType();
    const int layer_type = stage == 2 ? decrypt_type : security->GetSecDecryptType();
    QVJson info = *security->GetEncryptInfoParam(type);
    if (r == ProtectorResult::kDamaged) {
        ReportJson(
            context, QVError::kLoadFailed, std::move(info),
            ("Damaged package: " + DamagedPart(security) + " is missing or cannot be decrypted")
                .c_str());
    } else if (layer_type == IG_SecMode_RandomKey && type != IG_SecType_TakeAway) {
        info.SetString("Abstract", security->GetSecAbstract(type, IG_SecAlg_MD5).view());
        ReportJson(context, QVError::kNoRandomKey, std::move(info), "Invalid random private key");
    } else if (type == IG_SecType_TakeAway) {
        ReportJson(context, QVError::kWrongPassword, std::move(info), "Invalid or empty password");
    } else {
        ReportJson(context, QVError::kWrongSecret, std::move(info),
                   "Invalid password or random private key");
    }
    CA_LogError("DecryptPackage %d decode error code:%d! LINE:%d", stage, r, 208);
    return r;
}

int OFD_Security::DecryptSecLayer(IQVApiContext* context, OFD_Security* security, int decrypt_type,
                                  int stage, const std::shared_ptr<QVJson>& options) {
    const int type = stage == 2 ? decrypt_type : security->GetSecDecryptType();
    ScopedSecret secret;
    switch (type) {
        case 16:
            secret = BuildSecPassword(context, security, stage, options);
            break;
        case 17:
        case 19:
            secret = BuildSecPassword(context, security, stage, options);
            if (IDocumentProtector* protector = security->GetProtector()) {
                ScopedSecret key_password(SecretNamed(context, options, "KeyPassword"));
                protector->SetKeyPassword(key_password.get());
            }
            break;
        case 18:
            break;  // the random key went to the protector with BuildRandKey
        case 20:
            if (IQVApiContext* app = context->GetAppContext())
                secret = app->GetConfig("MachineCode");
            break;
        default:
            CA_LogError("StartDecode error decryptType:%d !LINE:%d", type, 151);
    }
    if (security->GetSecSeedIsEncrypt() && stage != 2)
        return security->DecryptSeed(type, secret.get(), nullptr);
    return security->Decrypt(type, secret.get(), nullptr);
}

CCA_String OFD_Security::BuildSecPassword(IQVApiContext* context, OFD_Security* security, int stage,
                                          const std::shared_ptr<QVJson>& options) {
    const bool seed_key = security->GetSecSeedIsEncrypt() && stage != 2;
    if (!context->GetSecretKeyProvider() &&
        !(options && options->HasKey(seed_key ? "SeedKey" : "Password")))
        CA_LogTrace("DecryptPackage jsonParam don't have DecodeMessage ! LINE:%d", 93);
    return SecretNamed(context, options, seed_key ? "SeedKey" : "Password");
}

int OFD_Security::BuildRandKey(IQVApiContext* context, OFD_Security* security,
                               const std::shared_ptr<QVJson>& options) {
    const IG_SecType type = security->GetSecType();
    if (type != IG_SecType_AuthorityServer && type != IG_SecType_SMBusiness) return 0;
    if (!security->GetRandKey().IsEmpty()) return 0;
    ScopedSecret key(SecretNamed(context, options, "RandKey"));
    if (key.get().IsEmpty()) return SecResult::kNoRandomKey;
    security->SetRandKey(key.get());
    return 0;
}

bool OFD_Security::DecryptBusiness(IQVApiContext* context, OFD_Security* security, IG_SecAlg alg) {
    const CCA_String digest = security->GetSecAbstract(IG_SecType_AuthorityServer, alg);
    if (digest.IsEmpty()) {
        context->ReportError(QVError::kWrongPassword, "Invalid password for sm");
        return false;
    }
    ScopedSecret key(BuildBusinessKey(digest));
    // Without a digest there is no key: the public digest is never used in its place.
    if (key.get().IsEmpty() || security->DecryptSMData(key.get()) != 0) {
        context->ReportErrorF(QVError::kWrongPassword, "Invalid password(%s)", "");
        return false;
    }
    const std::shared_ptr<QVJson> ext = security->GetSecExtendToJson(IG_SecType_SMBusiness);
    const std::shared_ptr<const QVJson> params = ext->GetObject("Parameter");
    if (!params || !params->HasKey("MBBlockData")) {
        context->ReportError(QVError::kWrongPassword, "Invalid secret data");
        return false;
    }
    SecretKeyProvider* provider = context->GetSecretKeyProvider();
    if (!provider) {
        context->ReportError(QVError::kInvalidArgument, "Invalid SecretKeyProvider");
        return false;
    }
    if (!provider->VerifyBlockData(params->GetString("MBBlockData", ""))) {
        context->ReportError(QVError::kBlockDataRejected, "Failed to verify the information data");
        return false;
    }
    return true;
}

CCA_String OFD_Security::BuildBusinessKey(const CCA_String& input) {
    if (input.IsEmpty()) return {};
    CRF_OECPlugin* plugin = GetOecPlugin();
    if (!plugin) {
        CA_LogError("The Oec plug-in is empty");
        return {};
    }
    ScopedSecret data(input);
    CCA_String salt;
    if (!BusinessKeySalt(salt)) return {};
    data.get().str() += salt.str();
    OEC_HANDLE handle = 0;
    std::vector<uint8_t> digest;
    if (plugin->Crypto_Init(OEC_ALG_DECRYPT, &handle) == 0 && handle) {
        OEC_DIGEST_CONTEXT ctx = 0;
        if (plugin->Digest_Init(handle, "MD5", 3, &ctx) == 0 && ctx &&
            plugin->Digest_Update(handle, ctx, reinterpret_cast<const uint8_t*>(data.get().data()),
                                  static_cast<uint32_t>(data.get().GetLength())) == 0)
            OFD_FetchTwoCall(
                [&](uint8_t* b, uint32_t* l) { return plugin->Digest_Final(handle, ctx, b, l); },
                digest);
    }
    if (handle) plugin->Crypto_Release(handle);
    CCA_String hex;
    CA_AppendHexLower(hex.str(), digest.data(), digest.size());
    WipeSecret(digest);
    return hex;
}

}  // namespace quire
