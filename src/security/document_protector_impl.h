// The standard document protector over one package (decryption side). It holds the crypto
// handles that opened the package's entries for as long as the package may read or rewrite
// them, and releases them (the plug-in wipes their keys) when it goes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_stream.h"
#include "src/security/crf_oec_plugin.h"
#include "src/security/document_protector.h"

class COFD_AnnotationPage;
class COFD_Encrypt;
class COFD_EncryptList;
class COFD_Extension;
class PageProtectorData;
class SegmentImpl;

// The entry types of the encryption list the protector tells apart.
namespace ModelType {
constexpr int kAuthorityServer = 2;
constexpr int kSM = 3;
}  // namespace ModelType

class DocumentProtectorImpl : public IDocumentProtector {
public:
    explicit DocumentProtectorImpl(COFD_Package* package);
    // Over a document and its package, with the document's protected segments.
    explicit DocumentProtectorImpl(COFD_Document* document);
    ~DocumentProtectorImpl() override;
    DocumentProtectorImpl(const DocumentProtectorImpl&) = delete;
    DocumentProtectorImpl& operator=(const DocumentProtectorImpl&) = delete;

    void SetEncryptPlugin(CRF_OECPlugin* plugin) override;
    int GetEncryptCount() override;
    int GetEncryptType(int index) override;
    int GetEncryptTypeAt(int index) override;
    CCA_String GetEncryptEntryName(int index) override;
    bool SeedIsEncrypted(int index) override;
    CCA_String GetEncryptParameter(int index, const CCA_String& name) override;
    std::vector<std::pair<std::string, std::string>> GetEncryptParameters(int index) override;
    bool SetEncryptParameter(const CCA_String& name, const CCA_String& value, int index) override;
    bool RemoveEncryptParameter(const CCA_String& name, int index) override;
    int GetEnvelopeCredential(int index) override;
    COFD_ExtendedData* GetExtendedData(int index) override;
    int UpdateExtendedData(int index) override;
    CCA_String GetAbstract(const CCA_String& algorithm, bool include_sm) override;
    CCA_String GetSessionKey() override { return session_key_; }
    void SetSessionKey(const CCA_String& key) override;
    void SetKeyPassword(const CCA_String& password) override;
    int DecryptPackage(int decrypt_type, const CCA_String& param,
                       const CCA_String& session) override;
    int DecryptSecPackage(int decrypt_type, const CCA_String& param,
                          const CCA_String& session) override;
    int DecryptSMData(const CCA_String& key) override;
    int DecryptDocumentToStream(COFD_Document* document, int decrypt_type,
                                std::vector<uint8_t>& out) override;
    int IsEncryptPackage() override;
    void SetEncryptEntryType(uint32_t type) override { encrypt_entry_type_ = type; }
    void SetEncryptOption(uint32_t option) override { encrypt_option_ = option; }
    void SetDecryptedExtData(const COFD_ExtendedData* ext) override;
    int Encrypt(uint32_t algorithm, const CCA_String& credential) override;
    int Encrypt(uint32_t algorithm, const EncryptCredential& credential) override;
    int EncryptSMEntry(uint32_t algorithm, const EncryptCredential& credential) override;
    void HoldEncryption() override { holding_ = true; }
    void CommitEncryption() override;
    void DiscardEncryption() override;

    bool HasSegments(COFD_Page* page) override;
    bool HasSegmentIDs(COFD_Page* page) override;
    int CountSegments() override;
    int GetSegmentByIndex(int index, IDocumentSegment*& out) override;
    int GetSegmentByID(uint32_t id, IDocumentSegment*& out) override;
    IDocumentSegment* GetSegment(uint32_t id) override;
    IDocumentSegment* AddSegment(COFD_Page* page, COFD_Annotation* annotation) override;
    COFD_Annotation* AddProtectedContent(COFD_Page* page, const std::vector<CCA_GRect>& rects,
                                         CoverStyle style, bool addToPage) override;
    COFD_Annotation* AddProtectedContent(COFD_Page* page, const CCA_GRect& rect, CoverStyle style,
                                         bool addToPage) override;
    int CropProtectedContent(std::vector<uint32_t>& ids, COFD_Page* page,
                             const CCA_GRect& rect) override;
    bool IsModified() override;
    COFD_Document* GetDocument() override { return document_; }
    int FlushToDocument() override;

    // What the segments ask of their protector.
    //
    // The page of that ID among those the protector was handed; null for any other.
    COFD_Page* GetOFDPage(uint32_t pageID);
    std::map<uint32_t, COFD_Page*>& GetOFDPageMap() { return pages_; }
    void RememberPage(COFD_Page* page);
    // The segments data of the page held by the protector, or null.
    PageProtectorData* GetPageProtectorData(uint32_t pageID);
    // The segments part at encLoc, held or read; null when there is none to read, or when it
    // holds another page's copies.
    PageProtectorData* LoadPageProtectorData(uint32_t pageID, const CCA_String& encLoc);
    // The data that takes the page's new copies: the one held, else the part a record of the
    // page names, else a new one at a free name derived from the annotation file of its marks
    // (no two pages share one). Null when none can be had.
    PageProtectorData* PageDataForEncryption(uint32_t pageID, const std::string& markLoc);
    // The annotation file of a page's marks: the one at markLoc, or with markLoc empty the
    // first that holds a "MarkContent" annotation; null when none.
    COFD_AnnotationPage* FindMarkAnnotPage(uint32_t pageID, const CCA_String& markLoc);
    // The annotation file a page's new marks go into, made when missing (created then says
    // so); null without a document.
    COFD_AnnotationPage* MarkAnnotPage(uint32_t pageID, bool* created = nullptr);
    // A new free ID for a segment of the document: the highest in use + 1.
    uint32_t NextSegmentID();

    // Content of protected segments, by cover encryption type: 0 Base64 (no secret), 1
    // through the plug-in under key, which gives the seed (Base64) to open it again. Any
    // other type is refused (1): an unknown type never passes for encryption. 0 or a
    // failure code.
    int EncryptBuffer(const uint8_t* data, int64_t length, const CCA_String& key,
                      CCA_String& seed_out, uint32_t type, std::string& out);
    // The decoded content as a memory stream the caller owns; null for another type or a
    // failure.
    ICA_StreamReader* DecodeBuffer(const uint8_t* data, int64_t length, const CCA_String& seed,
                                   const CCA_String& password, uint32_t type);

private:
    // Reads the segments of the document extension "DocumentProtectorSegment", once.
    void ParseSegments();
    // The extension holding the segments; made when missing and make is set.
    COFD_Extension* SegmentExtension(bool make);
    bool PathTakenByAnotherPage(uint32_t pageID, const std::string& path);

    COFD_EncryptList* List();
    COFD_Encrypt* Entry(int index);
    bool IsEnvelope();
    int SmEntryIndex();
    // A decryption handle the protector releases when it goes; 0 when none could be made.
    OEC_HANDLE NewHandle();
    void ReleaseHandle(OEC_HANDLE handle);
    // Opens a seed on a new handle with the credential param stands for: 0 and the handle,
    // or a failure code (the handle released).
    int OpenSeed(const std::vector<uint8_t>& seed, int model_type, const CCA_String& param,
                 OEC_HANDLE& handle);
    // Hands the opened handle to entry index and lets the model decrypt its parts.
    int FinishEntry(int index, OEC_HANDLE handle);
    // The decrypt type a seed asks for, from a SetDecryptSeed result on a bare handle.
    int CredentialOf(OEC_HANDLE handle, const std::vector<uint8_t>& seed, int result);

    // A part with its encrypted form, before anything is committed.
    struct StagedPart {
        std::string path;   // without the leading '/'
        std::string epath;  // with the leading '/'
        std::string plain;
        std::string sealed;
    };
    // An entry made by Encrypt or EncryptSMEntry that is not in the package yet. Its handle
    // is one of handles_; the seed and the random key are wiped when it goes.
    struct StagedEntry {
        int model_type = 0;
        int id = 0;
        OEC_HANDLE handle = 0;
        std::vector<uint8_t> seed;
        std::string dir;
        std::vector<StagedPart> parts;
        std::unique_ptr<COFD_ExtendedData> ext;
        std::string ext_sealed;
        std::vector<std::pair<std::string, std::string>> parameters;
        CCA_String rand_key;
        // An outer layer for the existing entry of that index (else -1): the seed wraps the
        // entry's seed, sealed as sealed_seed; ext_sealed, when not empty, is the entry's
        // changed extended data under its own key.
        int layer_of = -1;
        std::string sealed_seed;
        // With layer_of: the entry's seed is replaced by seed (a new key for the same content
        // key) rather than wrapped.
        bool rekey = false;
        ~StagedEntry();
    };
    // A step between taking the credential and making the seed: the handle takes the content
    // key of an existing entry. 0 or a failure code.
    using AdoptKey = std::function<int(OEC_HANDLE, const EncryptCredential&)>;
    // A new encryption handle with the credential taken (and adopt run) and its seed made: 0,
    // or a failure code with the handle released.
    int OpenEncryptHandle(uint32_t algorithm, const EncryptCredential& credential,
                          OEC_HANDLE& handle, std::vector<uint8_t>& seed,
                          const AdoptKey& adopt = nullptr);
    // The random key of a random-key seed the handle made, as Base64 text; false when the
    // plug-in gives none.
    bool FetchRandomKey(OEC_HANDLE handle, const std::vector<uint8_t>& seed, CCA_String& key_text);
    // The plug-in's encryption of plain under handle, checked to decrypt back to it.
    int Seal(OEC_HANDLE handle, const std::string& plain, std::string& sealed);
    // A held entry of that type with its new encryption handle open; null, with r the
    // failure, when the handle cannot be opened.
    std::unique_ptr<StagedEntry> NewStagedEntry(int model_type, uint32_t algorithm,
                                                const EncryptCredential& credential, int& r);
    // Logs the failure and releases the held entry's handle; returns code.
    int Abandon(OEC_HANDLE handle, int code, const char* what);
    // The ID the next new entry gets, counting those held.
    int NextEntryID();
    bool HasStagedEntryOfType(int model_type) const;
    // Puts the entry into the package: nothing here can fail.
    void CommitEntry(StagedEntry& staged);
    int Stage(std::unique_ptr<StagedEntry> staged);
    // 0 when every entry of the list carries its encryption information, else kNoEncryptList
    // (logged): such a list takes no further encryption.
    int CheckEntriesHaveInformation();
    // A new outer layer over the first take-away entry of the list.
    int EncryptOuterLayer(uint32_t algorithm, const EncryptCredential& credential);
    // A new random key for the opened authority-server entry of the list: its seed wraps the
    // same content key anew, and the new key becomes the session key.
    int RekeyAuthorityServerEntry(uint32_t algorithm, const EncryptCredential& credential);
    // The permissions asked for, sealed under the entry's own key when they differ from what
    // it holds: 0 or a failure code.
    int StageEntryExtendedData(COFD_Encrypt& entry, StagedEntry& staged);
    void CommitEntryExtendedData(COFD_Encrypt& entry, StagedEntry& staged);
    void CommitLayer(StagedEntry& staged);

    CRF_OECPlugin* plugin_ = nullptr;  // not owned
    COFD_Package* package_;            // not owned
    CCA_String session_key_;           // Base64 of the random key
    CCA_String key_password_;          // opens encrypted private-key files
    std::vector<OEC_HANDLE> handles_;
    std::vector<int> opened_entries_;  // entries holding one of handles_
    // The inner seed of a two-layer entry once its outer layer is open, and that entry.
    std::vector<uint8_t> inner_seed_;
    int inner_entry_ = -1;
    // The decrypted inner package of an envelope.
    std::unique_ptr<ICA_StreamWriter> envelope_;
    uint32_t encrypt_entry_type_ = 0;
    uint32_t encrypt_option_ = 0;  // kept for callers that set it; nothing reads it
    std::string encrypt_ext_;      // serialised extended data for the next Encrypt
    bool holding_ = false;
    std::vector<std::unique_ptr<StagedEntry>> staged_;

    COFD_Document* document_ = nullptr;  // not owned
    bool segments_parsed_ = false;
    std::vector<std::unique_ptr<SegmentImpl>> segments_;
    std::map<uint32_t, COFD_Page*> pages_;  // not owned
    // The segments parts read or made, by folded full path; each holds one page's copies.
    std::map<std::string, std::unique_ptr<PageProtectorData>> page_data_;
};
