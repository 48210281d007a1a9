// The document protector: works on one package's encryption list, opens its entries through
// the crypto plug-in, digests the encrypted parts and writes decrypted copies. The security
// object keeps one per package.
//
// Types of an entry as the protector names them: 7 take-away files, 8 block encryption,
// 9 authority server, 10 SM (model types 0 to 3); 2 the older password envelope; 0 anything
// else. Decrypt types: 16 password, 17 certificate, 18 random key, 19 certificate, 20 machine
// code.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/security/cover_style.h"

class COFD_Annotation;
class COFD_Document;
class COFD_ExtendedData;
class COFD_Package;
class COFD_Page;
class CRF_OECPlugin;
class IDocumentSegment;

namespace ProtectorResult {
constexpr int kOK = 0;
constexpr int kBadArgument = 1;
constexpr int kWriteFailed = 10;
constexpr int kNoPackage = 17;
constexpr int kNoPlugin = 18;
constexpr int kNoEncryptList = 19;
// No entry of the package could be opened with the secret given.
constexpr int kNothingOpened = 0x1009;
// The plug-in gave an empty seed: nothing could be encrypted.
constexpr int kEmptySeed = 0x100A;
// An encrypted part did not decrypt back to the plain part.
constexpr int kCheckFailed = 0x100B;
// The package is encrypted in a way that takes no new encryption.
constexpr int kAlreadyEncrypted = 0x100C;
// The secret opened an entry, but a part the entry lists is missing or does not decrypt: the
// package is damaged (the part is in the package's problems).
constexpr int kDamaged = 0x1010;
// An SM entry needs an entry of another type beside it, and a package has one SM entry.
constexpr int kNoEntryForSM = 0x100E;
}  // namespace ProtectorResult

namespace ProtectorType {
constexpr int kNone = 0;
constexpr int kEnvelope = 2;
constexpr int kTakeAway = 7;
constexpr int kBlockEncrypt = 8;
constexpr int kAuthorityServer = 9;
constexpr int kSM = 10;
}  // namespace ProtectorType

// What a new encryption is made for: a password, or the PEM texts of certificates or public
// keys (read once, by whoever checked the files). Both are wiped when it goes.
struct EncryptCredential {
    CCA_String password;
    std::vector<std::string> certificates;
    ~EncryptCredential();
};

class IDocumentProtector {
public:
    virtual ~IDocumentProtector() = default;

    // Null is ignored.
    virtual void SetEncryptPlugin(CRF_OECPlugin* plugin) = 0;
    virtual int GetEncryptCount() = 0;
    // The protector type of entry i; 0 when there is none.
    virtual int GetEncryptType(int index) = 0;
    // The same, except that a package with an SM entry answers with the SM type.
    virtual int GetEncryptTypeAt(int index) = 0;
    // The seed text (Base64) of entry i.
    virtual CCA_String GetEncryptEntryName(int index) = 0;
    virtual bool SeedIsEncrypted(int index) = 0;
    virtual CCA_String GetEncryptParameter(int index, const CCA_String& name) = 0;
    // Every parameter of entry i's information, in order.
    virtual std::vector<std::pair<std::string, std::string>> GetEncryptParameters(int index) = 0;
    // Changes entry i's information and hands the list to the package for its next flush.
    virtual bool SetEncryptParameter(const CCA_String& name, const CCA_String& value,
                                     int index) = 0;
    virtual bool RemoveEncryptParameter(const CCA_String& name, int index) = 0;
    // The decrypt type (16 to 20) entry i's seed asks for; 0 when it cannot be told.
    virtual int GetEnvelopeCredential(int index) = 0;
    // The decrypted extended data of entry i, or null.
    virtual COFD_ExtendedData* GetExtendedData(int index) = 0;
    // Encrypts entry i's extended data again and hands it to the package for its next flush.
    virtual int UpdateExtendedData(int index) = 0;
    // The Base64 digest of the encrypted parts (sorted by path), the SM entry's extended data
    // included when asked; empty without a list, a plug-in or a digest.
    virtual CCA_String GetAbstract(const CCA_String& algorithm, bool include_sm) = 0;
    virtual CCA_String GetSessionKey() = 0;
    virtual void SetSessionKey(const CCA_String& key) = 0;
    // The password that opens encrypted private-key files named by a certificate credential;
    // kept, and wiped, until the protector goes or another is set.
    virtual void SetKeyPassword(const CCA_String& password) = 0;
    // Opens the first layer: 0, a decrypt type (16 to 20) the inner layer of a two-layer
    // entry asks for, or a failure code.
    virtual int DecryptPackage(int decrypt_type, const CCA_String& param,
                               const CCA_String& session) = 0;
    // Opens the inner layer of a two-layer entry with its own secret.
    virtual int DecryptSecPackage(int decrypt_type, const CCA_String& param,
                                  const CCA_String& session) = 0;
    // Opens the SM entry with the business key.
    virtual int DecryptSMData(const CCA_String& key) = 0;
    // The bytes of the package without its protection (the inner package of an envelope);
    // 0 or a failure code.
    virtual int DecryptDocumentToStream(COFD_Document* document, int decrypt_type,
                                        std::vector<uint8_t>& out) = 0;
    // 0 none, 1 one layer, 2 two layers.
    virtual int IsEncryptPackage() = 0;

    // The model type (0 take-away files, 2 authority server, ...) of the entry Encrypt makes.
    virtual void SetEncryptEntryType(uint32_t type) = 0;
    virtual void SetEncryptOption(uint32_t option) = 0;
    // The extended data (permissions, parameters) the entry Encrypt makes carries; copied.
    virtual void SetDecryptedExtData(const COFD_ExtendedData* ext) = 0;
    // Encrypts every part of a plain package through the plug-in (algorithm: a new-encryption
    // algorithm of the plug-in, 16 to 19) into one new entry. The credential is a password or
    // certificate file paths joined by ';'. A package with an encryption list instead has its
    // first take-away entry of one layer wrapped in an outer layer for the credential
    // (kAlreadyEncrypted when it has none). All or nothing: on any failure the package is as
    // it was. 0 or a failure code.
    virtual int Encrypt(uint32_t algorithm, const CCA_String& credential) = 0;
    virtual int Encrypt(uint32_t algorithm, const EncryptCredential& credential) = 0;
    // Adds the SM entry: the decrypted extended data set before (with its "MBBlockData")
    // encrypted under a new seed for the credential, the business key. Needs an entry of
    // another type, in the package or held; refused when there is an SM entry already. All or
    // nothing, as Encrypt. 0 or a failure code.
    virtual int EncryptSMEntry(uint32_t algorithm, const EncryptCredential& credential) = 0;
    // From HoldEncryption on, what Encrypt and EncryptSMEntry make is held, not put into the
    // package: CommitEncryption puts all of it in at once (it cannot fail), DiscardEncryption
    // drops it, so that two passes land together or not at all. The digest of GetAbstract
    // covers the held parts.
    virtual void HoldEncryption() = 0;
    virtual void CommitEncryption() = 0;
    virtual void DiscardEncryption() = 0;

    // Protected segments of the document the protector was made over (CreateDocumentProtector;
    // a protector over a bare package has none). Pages are the model pages of that document;
    // the protector remembers every page it is handed, for the segments' later calls.
    //
    // Whether a segment has a record of the page.
    virtual bool HasSegments(COFD_Page* page) = 0;
    // Whether an annotation of the page names a segment ("SegmentID").
    virtual bool HasSegmentIDs(COFD_Page* page) = 0;
    virtual int CountSegments() = 0;
    // 0; 1 for an index out of range (out null).
    virtual int GetSegmentByIndex(int index, IDocumentSegment*& out) = 0;
    // 0; 8 when no segment has that ID (out null).
    virtual int GetSegmentByID(uint32_t id, IDocumentSegment*& out) = 0;
    virtual IDocumentSegment* GetSegment(uint32_t id) = 0;
    // The segment of a "MarkContent" highlight annotation: the one its "SegmentID" names, else
    // a new one that adopts it. Null for another kind of annotation.
    virtual IDocumentSegment* AddSegment(COFD_Page* page, COFD_Annotation* annotation) = 0;
    // A "MarkContent" highlight annotation over the rectangles (page millimetres), one cover
    // rectangle each in the style's colours, with the style's users and group. With addToPage
    // it goes into the page's annotation file of marks (made when missing) and the document
    // owns it; without, the caller does. Null for no page or no non-empty rectangle.
    virtual COFD_Annotation* AddProtectedContent(COFD_Page* page,
                                                 const std::vector<CCA_GRect>& rects,
                                                 CoverStyle style, bool addToPage) = 0;
    virtual COFD_Annotation* AddProtectedContent(COFD_Page* page, const CCA_GRect& rect,
                                                 CoverStyle style, bool addToPage) = 0;
    // Takes everything inside the rectangle (page millimetres) off the page: objects inside
    // it, the covered characters of text objects, the covered pixels of images (painted
    // white), and what paths show there (clipped away). ids gets the IDs of the objects
    // changed, in the order met; none for no page or an empty rectangle. All or nothing:
    // when the rectangle meets what cannot be cut (composite, SVG and video objects,
    // annotations inside it, unreadable images), nothing changes, the log names it and the
    // result is 11 (SegmentResult::kLeftVisible). 0 otherwise.
    virtual int CropProtectedContent(std::vector<uint32_t>& ids, COFD_Page* page,
                                     const CCA_GRect& rect) = 0;
    // A segment changed since it was last written into the document.
    virtual bool IsModified() = 0;
    virtual COFD_Document* GetDocument() = 0;
    // Writes every changed segment into the document extension and every changed segments
    // part into the package, for the next save. 0, or 10 when the document cannot take them.
    virtual int FlushToDocument() = 0;
};

// The cover encryption a type names: 0 "BASE64", 1 "OEC"; null for any other type, which is
// refused rather than read as Base64.
const char* CoverEncryptionName(uint32_t type);

// Null for a null package; the caller releases it with ReleaseDocumentProtector.
IDocumentProtector* OpenDocumentProtector(COFD_Package* package, void* logger, int type);
// The protector of a document and its package, with the document's protected segments; null
// for a null document. The caller releases it with ReleaseDocumentProtector.
IDocumentProtector* CreateDocumentProtector(COFD_Document* document, void* logger, int type);
void ReleaseDocumentProtector(IDocumentProtector* protector);
