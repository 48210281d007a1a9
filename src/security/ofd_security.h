// The security object of one package and the process-wide registry that finds it again by
// the host's API context.
//
// Opening or creating a package makes one security object for it when a crypto plug-in can
// be chosen, and enters it in the registry under the context of the call; a later open on the
// same context replaces the entry. Every package keeps a share of its own object, so an
// object lives until both its package has closed and its entry is gone (RemoveSecurity, or
// replacement): removing or replacing an entry never leaves a package with a destroyed
// object, and a replaced object is released with the last package that used it. Decryption
// is always handed the object of its own package, never looked up by context.
//
// Per-type operations address the first encryption entry of that IG_SecType; without one
// they return their empty result (null, empty text, "{}", false). No password, key, seed or
// business key is ever put into a log line or a report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_types.h"
#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"
#include "platform/utility/qv_json.h"
#include "src/security/document_protector.h"

class COFD_Encrypt;
class COFD_ExtendedData;
class CRF_OECPlugin;
class IDocumentProtector;

// The kinds of credential a package asks for.
enum IG_SecMode : int32_t {
    IG_SecMode_None = 0,
    IG_SecMode_Password = 16,
    IG_SecMode_Certificate = 17,
    IG_SecMode_RandomKey = 18,
    IG_SecMode_Certificate2 = 19,
};
// Digests handed to the protector: 1 "MD5", 2 "SM3", 3 "SM4", 4 "SHA-1".
enum IG_SecAlg : int32_t {
    IG_SecAlg_MD5 = 1,
    IG_SecAlg_SM3 = 2,
    IG_SecAlg_SM4 = 3,
    IG_SecAlg_SHA1 = 4,
};

namespace quire {

class OFDDocument;

// Results of the decryption stages besides 0 and the protector's codes.
namespace SecResult {
constexpr int kNoSMEntry = 0x1002;
constexpr int kNoRandomKey = 0x1007;
// Results of encryption besides 0 and the protector's codes.
constexpr int kNoDocument = 10;
constexpr int kNoSecurity = 0x1f;
constexpr int kNotAllowed = 0x1003;
constexpr int kNoPassword = 0x1004;
constexpr int kNoCertificate = 0x1005;
constexpr int kNoBlockData = 0x1006;
constexpr int kBadBlockData = 0x1008;
// The host's secret-key provider refused its session: nothing was encrypted.
constexpr int kSessionRefused = 0x100D;
// No business key could be made for an SM entry (no digest of the encrypted parts).
constexpr int kNoBusinessKey = 0x100F;
}  // namespace SecResult

// What a new encryption is checked into: the credential the protector encrypts for (the
// password, or the certificates' PEM texts read once from the files named), those files'
// paths, and the SM entry's block data for type 4.
struct SecEncryptParam : EncryptCredential {
    std::vector<std::string> certificate_paths;
    CCA_String block_data;
};

// Applies a security extension object ("Permission", "Watermark", "Parameter") to ext.
void ApplySecExtension(COFD_ExtendedData& ext, const QVJson& json);

IG_SecType ProtectorTypeToSecType(int protector_type);
IG_SecMode NormalizeSecMode(int mode);
// "MD5", "SM3", "SM4", "SHA-1"; empty for any other value.
CCA_String SecAlgName(IG_SecAlg alg);

class OFD_Security : public std::enable_shared_from_this<OFD_Security> {
public:
    // Over a package it does not own; null is allowed and answers every query with its
    // empty result.
    explicit OFD_Security(COFD_Package* package);
    virtual ~OFD_Security();
    // A copy would share the protector and the registry entry; there is no sound meaning for
    // one.
    OFD_Security(const OFD_Security&) = delete;
    OFD_Security& operator=(const OFD_Security&) = delete;

    // Null after reporting 0x100000e "OFD_Security::GetOecPlugin failed" to the context
    // when no crypto plug-in can be chosen (or the context is null). Otherwise a new object
    // over the package, registered under the context in place of any earlier one. The caller
    // does not own it; a package keeps it alive with Share.
    static OFD_Security* CreateSecurity(IQVApiContext* context, COFD_Package* package);
    // Enters the object under the context in place of any earlier one and returns it; null
    // (nothing registered) for a null context or object. CreateSecurity ends with this.
    static OFD_Security* Register(IQVApiContext* context, std::shared_ptr<OFD_Security> security);
    // The object registered for the context, or null.
    static OFD_Security* GetSecurity(IQVApiContext* context);
    // Drops the context's entry; the object goes unless a package still holds it. A context
    // that is not registered is ignored.
    static void RemoveSecurity(IQVApiContext* context);
    // A share of an object made by CreateSecurity (or any object owned by a shared pointer);
    // null for null.
    static std::shared_ptr<OFD_Security> Share(OFD_Security* security);
    // The kind of the package's protection; 0 when it is not encrypted or cannot be told.
    static IG_SecType GetSecType(COFD_Package* package);
    // The crypto plug-in chosen for the process, choosing it on first use; null when none
    // can be found (a search that found nothing is not repeated for the same settings).
    static CRF_OECPlugin* GetOecPlugin();

    // Decrypts the package so that its content can be read; false (with a report to the
    // context) when it cannot. The secrets come from the options ("Password", "SeedKey",
    // "RandKey", and "KeyPassword" for encrypted private-key files), else from the host's
    // secret-key provider, else the configuration ("MachineCode").
    static bool DecryptPackage(IQVApiContext* context, OFD_Security* security,
                               std::shared_ptr<QVJson> options);
    // One stage: 0, a decrypt type (16 to 20) for the second stage, kNoRandomKey, or the
    // protector's code.
    static int DecryptSFD(IQVApiContext* context, OFD_Security* security, int decrypt_type,
                          int stage, const std::shared_ptr<QVJson>& options);
    static int DecryptSecLayer(IQVApiContext* context, OFD_Security* security, int decrypt_type,
                               int stage, const std::shared_ptr<QVJson>& options);
    // The caller wipes the result.
    static CCA_String BuildSecPassword(IQVApiContext* context, OFD_Security* security, int stage,
                                       const std::shared_ptr<QVJson>& options);
    static int BuildRandKey(IQVApiContext* context, OFD_Security* security,
                            const std::shared_ptr<QVJson>& options);
    static bool DecryptBusiness(IQVApiContext* context, OFD_Security* security, IG_SecAlg alg);
    // The salted MD5 (lowercase hex) of the input through the plug-in; empty for an empty
    // input and whenever no digest can be made. The salt is the "BusinessKeySalt" setting:
    // this obfuscates the key, it does not protect it.
    static CCA_String BuildBusinessKey(const CCA_String& input);

    // Encrypts the opened document's package (in memory; the caller saves it) for the
    // credential of the mode, with the options' "ExtendData" as its permissions and
    // parameters: type 1 (take-away files) with "Password" (16) or "Cert" paths (17, 19);
    // type 3 (authority server) with a random key (18); type 4 (SM business encryption) with
    // a random key (18) and "MBlockData", the host's block data (JSON text): an
    // authority-server entry and the SM entry under the business key made from its encrypted
    // parts. A type 4 request on an authority-server package adds the SM entry to it, a
    // type 1 request on a take-away package of one layer an outer layer; any other encrypted
    // package is refused. The document's unsaved changes are encrypted with
    // it. All or nothing: on failure the package is as it was. seed_out receives the random
    // key (Base64) that opens an authority-server or SM package. 0 or a failure code
    // (reported to the context); reported, when not null, receives the QVError code of that
    // report (0 on success), so that a caller answers in one family.
    static int Encrypt(IQVApiContext* context, OFDDocument* document, IG_SecType type,
                       IG_SecMode mode, std::shared_ptr<const QVJson> options, CCA_String& seed_out,
                       QVErrorCode* reported = nullptr);
    // Writes the document's and the encryption list's changes into the model package, not to
    // storage (which the caller saves to when it chooses). 0, or kNoDocument, or
    // ProtectorResult::kWriteFailed when a change could not be written.
    static int FlushToPackage(OFDDocument* document);
    // Checks the request's options into param: 0, or kNoPassword, kNoCertificate,
    // kNoBlockData, kBadBlockData.
    static int VerifyParam(IG_SecType type, IG_SecMode mode, std::shared_ptr<const QVJson> options,
                           SecEncryptParam& param);
    virtual int Encrypt(IG_SecType type, IG_SecMode mode, const SecEncryptParam& param,
                        std::shared_ptr<const QVJson> extend);

    virtual int DecryptSeed(int decrypt_type, const CCA_String& secret,
                            std::shared_ptr<const QVJson> options);
    virtual int Decrypt(int decrypt_type, const CCA_String& secret,
                        std::shared_ptr<const QVJson> options);
    virtual int DecryptSMData(const CCA_String& key);
    virtual void SetRandKey(const CCA_String& key);
    virtual CCA_String GetRandKey();
    // Writes the decrypted package to the writer: 0 on success, -1 when there is nothing to
    // write or the writer is null.
    virtual int DecryptToFile(OFDDocument* document, ICA_StreamWriter* writer,
                              std::shared_ptr<const QVJson> options);
    // Types 1, 3 and 4 only; false when the entry is missing or its extended data cannot be
    // stored encrypted (nothing is changed then).
    virtual bool SetSecExtendFromJson(IG_SecType type, std::shared_ptr<const QVJson> json);
    virtual std::shared_ptr<QVJson> GetSecExtendToJson(IG_SecType type);
    // Replaces the entry's parameters with the object's members. False, changing nothing,
    // for types 2 and 5, without an entry, or when a member would change a parameter that
    // carries the entry's key ("encryptSeed", "encryptType", "providerName").
    virtual bool SetSecParameter(IG_SecType type, std::shared_ptr<const QVJson> json);
    // False for types 2 and 5, without an entry and for the key-bearing names.
    virtual bool SetSecParameter(IG_SecType type, const CCA_String& name, const CCA_String& value);
    // False for types 2 and 5, without an entry and for the key-bearing names.
    virtual bool RemoveSecParameter(IG_SecType type, const CCA_String& name);
    virtual std::shared_ptr<QVJson> GetSecParameter(IG_SecType type);
    virtual CCA_String GetSecParameter(IG_SecType type, const CCA_String& name);
    virtual CCA_String GetSecAbstract(IG_SecType type, IG_SecAlg alg);
    virtual CCA_String GetSecRandkey();
    virtual IG_SecMode GetSecMode();
    virtual CCA_String GetSecSeed(IG_SecType type);
    virtual bool GetSecSeedIsEncrypt();
    virtual IG_SecType GetSecType();
    virtual int GetSecDecryptType();
    virtual std::shared_ptr<QVJson> GetEncryptInfoParam(IG_SecType type);
    virtual int GetEncryptLayerNumber();
    virtual COFD_ExtendedData* GetExtendProperty(IG_SecType type);
    virtual bool NeedDecryptSeed();

    void ClearSecParameter(IG_SecType type);
    COFD_Encrypt* GetOFDEncrypt(IG_SecType type);
    // The index of the first entry of that type, or -1.
    int FindEncryptEntryIndex(IG_SecType type);

    COFD_Package* GetOFDPackage() const { return package_; }
    IDocumentProtector* GetProtector() const { return protector_; }
    // Called when the package goes, so that an object the registry still holds never
    // reaches a closed package; the protector and its handles go with it.
    void DetachPackage();

private:
    // Types 1 and 3 in one pass; type 4 as the authority-server pass and the SM pass, held
    // and put into the package together.
    static int EncryptGeneral(OFD_Security* security, OFDDocument* document, IG_SecType type,
                              IG_SecMode mode, std::shared_ptr<const QVJson> options);
    // The SM entry (type 4 only, else kNotAllowed) beside the package's authority-server
    // entry, held or already in the package, under the business key of its encrypted parts.
    static int EncryptOnlineServer(OFD_Security* security, OFDDocument* document, IG_SecType type,
                                   IG_SecMode mode, std::shared_ptr<const QVJson> options);

    IDocumentProtector* protector_ = nullptr;
    COFD_Package* package_;
    CCA_String rand_key_;
};

// Number of contexts in the registry, for tests.
int SecurityRegistrySize();

}  // namespace quire
