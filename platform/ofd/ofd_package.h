// The OFD package: the zip container, its entry part "OFD.xml" and the parts that the
// documents read and write through it.
//
// Opening reads the zip directory and "OFD.xml" only; documents, pages and resources read
// their parts when they are loaded. A part that nobody changed is copied into a saved package
// as it is; only parts handed back with SetRawStream are written anew. Saving to a file writes
// the whole archive beside the target and renames it into place.
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_stream.h"
#include "platform/base/ca_string.h"
#include "platform/base/ca_xml.h"
#include "platform/ofd/ofd_archive.h"
#include "platform/ofd/ofd_metadata.h"
#include "platform/ofd/ofd_problem.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Document;
class COFD_EncryptList;

// Results of LoadFromFile and LoadFromStream.
namespace OFD_Load {
constexpr int kOK = 0;
constexpr int kCannotRead = -1;           // no such file, or the stream cannot be read
constexpr int kNotZip = -2;               // not a zip archive, or a damaged one
constexpr int kEnvelope = -3;             // a password envelope ("/Envelope.xml")
constexpr int kEncrypted = -4;            // an encryption list ("EncryptList.xml") beside "OFD.xml"
constexpr int kNoEntry = -5;              // no "OFD.xml"
constexpr int kEncryptedEntry = -6;       // an encryption list and no "OFD.xml"
constexpr int kEncryptedUnreadable = -7;  // an encryption list and an "OFD.xml" that is not XML
constexpr int kBadEntry = -8;             // "OFD.xml" is not well-formed or its root is not "OFD"
constexpr int kNoDocument = -9;           // "OFD.xml" names no document
constexpr int kBadArgument = -10;         // no path or no reader
// Encrypted under a scheme this model does not read (an "Encryptions.xml" and no encryption
// list): never to be read as if it were plain.
constexpr int kForeignEncryption = -11;

// The results that hand the package on to decryption instead of failing the open.
constexpr bool IsEncrypted(int result) {
    return result == kEnvelope || result == kEncrypted || result == kEncryptedEntry ||
           result == kEncryptedUnreadable;
}
}  // namespace OFD_Load

// A version of a document, as "OFD.xml" lists it.
struct COFD_VersionEntry {
    std::string id;
    int index = 0;
    bool current = false;
    std::string base_loc;
};

// One DocBody of "OFD.xml": the document's metadata, where its root part is, its versions and
// its signature list.
class COFD_DocBody {
public:
    explicit COFD_DocBody(COFD_Package* package) : package_(package) {}

    COFD_Metadata* GetDocInfo() { return doc_info_.get(); }
    COFD_Metadata* CreateDocInfo();
    // The DocRoot location as written, and the full path it resolves to (empty when the
    // location is missing or leaves the package).
    const std::string& GetDocRoot() const { return doc_root_; }
    std::string GetDocRootPath() const;
    void SetDocRoot(std::string loc);
    const std::vector<COFD_VersionEntry>& GetVersions() const { return versions_; }
    void SetVersions(std::vector<COFD_VersionEntry> versions);
    const std::string& GetSignatures() const { return signatures_.loc; }
    void SetSignatures(std::string loc);

    // An entry made in this session: its root part does not exist until a flush.
    bool IsNew() const { return is_new_; }
    void SetNew(bool is_new) { is_new_ = is_new; }

    void Read(const pugi::xml_node& node);
    void Write(pugi::xml_node parent) const;

private:
    COFD_Package* package_;
    bool is_new_ = false;
    std::unique_ptr<COFD_Metadata> doc_info_;
    std::string doc_root_;
    std::vector<COFD_VersionEntry> versions_;
    COFD_LocElement signatures_;
    COFD_KeptNodes kept_;
};

// Fixed values for tests, so that a written package can be compared with an expected one.
struct COFD_Determinism {
    std::string doc_id;  // the DocID of new documents; random when empty
    std::string date;    // CreationDate of new documents (YYYY-MM-DD); today when empty
};
COFD_Determinism& OFD_Determinism();

class COFD_Package {
public:
    COFD_Package();
    ~COFD_Package();
    COFD_Package(const COFD_Package&) = delete;
    COFD_Package& operator=(const COFD_Package&) = delete;

    // 0 on success, else one of OFD_Load (logged with the reason). An encrypted package stays
    // open so that its parts can be read for decryption.
    int LoadFromFile(const CCA_WString& path, const void* reserved = nullptr, int flags = 0);
    // With take_ownership 1 the package releases the reader when it closes; with 0 the bytes
    // are copied and the reader stays the caller's.
    int LoadFromStream(ICA_StreamReader* reader, int take_ownership);
    // Opens the package over the archive another package read from (GetArchive), as
    // LoadFromFile opens it over a file: the archive's directory is held once however many
    // packages read through it. path is what GetFilePath gives.
    int LoadFromArchive(std::shared_ptr<COFD_Archive> archive, const CCA_WString& path);
    // For a caller that reads the heads of most pages soon after the load (as a description
    // of every page does): the threads that read them start now, and are ready when the heads
    // are asked for. They go with the archive if no heads are read. Other callers start none.
    void StartHeadThreads() {
        if (archive_) archive_->StartHeadThreads();
    }
    // Told by such a caller just before the little it does ahead of ReadPartHeads: the threads
    // started for them wait awake from now on.
    void ExpectPartHeads() {
        if (archive_) archive_->RouseHeadThreads();
    }
    // An empty package of no documents, kept in memory until FlushToPackage writes it to path
    // (empty: set one later with SetFilePath) or to writer (the caller's, kept open).
    int CreateNewPackage(const CCA_WString& path);
    int CreateNewPackage(ICA_StreamWriter* writer);
    void ClosePackage();
    // Reads "OFD.xml" again from the package as it now stands: after decryption has stored
    // the plain part, the documents become visible. Same results as LoadFromFile.
    int ReloadEntryPart();

    CCA_WString GetVersion() const { return version_; }
    void SetVersion(const CCA_WString& version);

    int GetDocumentCount() const { return static_cast<int>(bodies_.size()); }
    COFD_DocBody* GetDocument(int index);
    // A new document entry at index (-1 or past the end: at the end) with metadata and a
    // DocRoot in a folder of its own.
    COFD_DocBody* InsertDocument(int index);

    // Writes the package to its storage. True on success; the log says what failed.
    // A decrypted package writes only its encryption list and encrypted parts: a changed
    // plain part would reach the file in the clear, so such a flush writes nothing and fails.
    bool FlushToPackage();
    int IsModified() const { return modified_ ? 1 : 0; }
    void SetModified(int modified) { modified_ = modified != 0; }
    // "OFD.xml" itself must be written again.
    void MarkEntriesModified();

    void AddErrorCode(int code) { error_codes_.push_back(code); }
    // Records what was refused or repaired, logs it (unless the caller did), and adds its code.
    void AddProblem(int code, std::string part, std::string message, bool log = true);
    const std::vector<int>& GetErrorCodes() const { return error_codes_; }
    const std::vector<COFD_ProblemRecord>& GetProblems() const { return problems_; }

    // Parts by location: absolute, or relative to the folder of the document's root part
    // when a document is given. Names match regardless of ASCII case.
    bool HasStream(COFD_Document* document, std::string_view location);
    // The part's bytes; false (and a problem record when record is set) when it is missing
    // or cannot be unpacked.
    bool ReadPart(const std::string& full_path, std::string& out, bool record = true);
    // The same for a part that is parsed as XML, refused as well when it inflates to more
    // than the XMLPartSize limit: the size the archive's directory gives is checked before
    // anything is inflated.
    bool ReadXMLPart(const std::string& full_path, std::string& out, bool record = true);
    // The part's first bytes, at most max of them (all of a shorter part), unpacking no more
    // of it than those; false as ReadPart.
    bool ReadPartHead(const std::string& full_path, size_t max, std::string& out,
                      bool record = true);
    // ReadPartHead of each part with record unset, into out[i] for full_paths[i]; its result
    // is the answer's [i]. The heads of many parts are inflated side by side.
    std::vector<bool> ReadPartHeads(const std::vector<std::string>& full_paths, size_t max,
                                    std::vector<std::string>& out);
    // The same, each head handed to take(i, head) as CCA_ZipArchive::ReadEntryHeads hands
    // them: at once, in no order, on several threads at a time. The package is not to be
    // changed from take.
    std::vector<bool> ReadPartHeads(const std::vector<std::string>& full_paths, size_t max,
                                    const CCA_ZipArchive::HeadTaker& take);
    // A reader the caller owns, or null.
    ICA_StreamReader* LoadRawStream(COFD_Document* document, std::string_view location, int flags);
    // The parsed part, or null when it is missing or not XML (recorded as a problem).
    std::unique_ptr<CCA_XMLDoc> LoadXMLDoc(COFD_Document* document, std::string_view location,
                                           int flags);
    // A part of the package (full path) whose root element is root_name, parsed; null when it
    // is missing, not XML or rooted elsewhere, each recorded as a problem that names what.
    std::unique_ptr<CCA_XMLDoc> LoadPartWithRoot(const std::string& full_path,
                                                 std::string_view root_name, std::string_view what);
    // Stores the part's new bytes (method 8 deflates, 0 stores) for the next flush. The reader
    // stays the caller's.
    bool SetRawStream(COFD_Document* document, std::string_view location, ICA_StreamReader* data,
                      int reserved1 = 0, int reserved2 = 0, int reserved3 = 0, int method = 8);
    void SetPartData(const std::string& full_path, std::string data, int method = 8);
    bool RemoveStream(COFD_Document* document, std::string_view location, int flags);
    // The full path a location names, or empty when it leaves the package.
    std::string ResolveLocation(COFD_Document* document, std::string_view location) const;
    // Full paths of every part in the package as the next flush would write it.
    std::vector<std::string> ListParts() const;

    // The encryption list, read on first use; null when the package has none (or it is not
    // one, which is logged).
    COFD_EncryptList* GetEncryptList();
    COFD_EncryptList* CreateEncryptList();
    // Decrypts every part listed by the entries that were given a plug-in; the plain parts
    // are read in place of the encrypted ones but never written by a flush. Then reads
    // "OFD.xml" again when it was encrypted. 0, or the first failure (nothing made visible).
    int LoadEncryptedStreams();
    // The plain part has been stored encrypted under another name: it stays readable from
    // memory but is never written again, and later flushes refuse changed plain parts as
    // they do for a decrypted package.
    void KeepPartDecrypted(const std::string& full_path, std::string plain);
    // A part for this session only (content shown after it was decrypted, say): readable like
    // any other, never listed and never written, so that no flush puts it in a file.
    void SetRuntimePart(const std::string& full_path, std::string data);

    // The archive the stored parts are read from, null when there is none. It is safe to read
    // from several threads and never changes once open (a flush reads a new one).
    const std::shared_ptr<COFD_Archive>& GetArchive() const { return archive_; }

    int GetReadOnly() const { return read_only_; }
    void SetReadOnly(int read_only) { read_only_ = read_only; }
    const CCA_WString& GetFilePath() const { return file_path_; }
    void SetFilePath(const CCA_WString& path) { file_path_ = path; }
    // The package is the decrypted content of the password envelope at path: a flush to that
    // same file would put the content there in the clear, so it writes nothing and fails.
    void SetEnvelopeFile(const CCA_WString& path) { envelope_file_ = path; }

private:
    int OpenArchive(std::shared_ptr<COFD_Archive> archive);
    // The bytes of a part held in memory (changed, or decrypted) by its folded path, or null.
    const std::string* HeldPart(const std::string& key) const;
    // The archive's entry of a part not held in memory, or -1 (a problem when record is set).
    int FindArchivePart(const std::string& full_path, const std::string& key, bool record);
    // That entry's bytes (a problem when it cannot be read and record is set).
    bool ReadArchiveEntry(const std::string& full_path, int entry, std::string& out, bool record);
    int ReadEntryPart();
    // A part waiting to be written that would reach a decrypted package in the clear, or
    // empty.
    std::string PendingPlainPartOfProtectedPackage();
    std::string SerialiseEntries() const;
    bool Exists(const std::string& full_path) const;

    std::shared_ptr<COFD_Archive> archive_;
    ICA_StreamWriter* writer_ = nullptr;
    CCA_WString file_path_;
    CCA_WString envelope_file_;
    CCA_WString version_;
    std::string doc_type_ = "OFD";
    std::vector<std::unique_ptr<COFD_DocBody>> bodies_;
    COFD_KeptNodes kept_;
    bool modified_ = false;
    bool entries_modified_ = false;
    int read_only_ = 0;
    // Parts to write anew, by folded full path: the name to write and the bytes.
    struct Pending {
        std::string name;
        std::string data;
        int method = 8;
    };
    std::map<std::string, Pending> pending_;
    std::vector<std::string> pending_order_;
    std::set<std::string> removed_;
    std::vector<int> error_codes_;
    std::vector<COFD_ProblemRecord> problems_;
    std::unique_ptr<COFD_EncryptList> encrypt_list_;
    bool encrypt_list_read_ = false;
    // Plain parts of encrypted entries, by folded full path: readable, never flushed.
    std::map<std::string, std::string> decrypted_;
    // Parts of this session only, by folded full path: readable, never listed nor flushed.
    std::map<std::string, std::string> runtime_parts_;
};

// Reads a part that lists items (attachments, custom tags): each child element named item
// goes to read_item in order; the root's attributes and its other children go to kept. False
// when the package is null or the part is missing, not XML or rooted elsewhere than
// root_name (recorded as problems that name what).
bool OFD_ReadListPart(COFD_Package* package, const std::string& full_path,
                      std::string_view root_name, std::string_view what, std::string_view item,
                      COFD_KeptNodes& kept,
                      const std::function<void(const pugi::xml_node&)>& read_item);
