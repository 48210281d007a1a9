/*
 * Opens a zip package, holds the document entries of OFD.xml, serves parts by name and writes the
 * whole back. Loading goes through OpenArchive, which judges from the entry names whether the
 * package is plain, encrypted or an envelope, and ReadEntryPart. Reads look first at the parts
 * held in memory (pending_, decrypted_, runtime_parts_), then at the archive unless removed_ hides
 * the part; all four are keyed by the case-folded path. Changes gather in pending_ and removed_
 * until FlushToPackage merges them with the archive. Changes to entries only raise flags, and
 * OFD.xml is serialised at the flush.
 */
#include "platform/ofd/ofd_package.h"

#include <openssl/rand.h>

#include <algorithm>
#include <ctime>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_hex.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_zip_heads.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_loc.h"

namespace {

constexpr const char* kEntryPart = "OFD.xml";

// Sixteen bytes become 32 lower-case hex digits. A doc_id set in OFD_Determinism() wins, so that
// output can be repeated.
std::string NewDocID() {
    if (!OFD_Determinism().doc_id.empty()) return OFD_Determinism().doc_id;
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        // A document ID need not be secret, only distinct: fall back on time and address.
        const uint64_t t = static_cast<uint64_t>(std::time(nullptr));
        for (size_t i = 0; i < sizeof(bytes); ++i)
            bytes[i] = static_cast<unsigned char>((t >> (8 * (i % 8))) ^ (i * 131));
    }
    return CA_HexLower(bytes, sizeof(bytes));
}

std::string Today() {
    if (!OFD_Determinism().date.empty()) return OFD_Determinism().date;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[16];
    std::strftime(buffer, sizeof(buffer), "%Y-%m-%d", &tm);
    return buffer;
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    s = s.substr(s.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        char a = s[i], b = tail[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The name must be the whole last path segment. "EncryptList.xml" has 15 characters, so name[size
// - 16] is the one before it: in "Doc_0/EncryptList.xml" (21 characters) that is index 5, the
// slash, while in "MyEncryptList.xml" it is index 1, a "y", and the name is refused.
bool IsEncryptListName(std::string_view name) {
    return EndsWithNoCase(name, "EncryptList.xml") &&
           (name.size() == 15 || name[name.size() - 16] == '/');
}

}  // namespace

COFD_Determinism& OFD_Determinism() {
    static COFD_Determinism d;
    return d;
}

// ---------------------------------------------------------------------------------------------
// COFD_DocBody

COFD_Metadata* COFD_DocBody::CreateDocInfo() {
    if (!doc_info_) {
        // Made for a new entry, or in memory for one read without any: it is written when
        // "OFD.xml" is, not on its own account.
        doc_info_ = std::make_unique<COFD_Metadata>(package_);
        doc_info_->InitField("DocID", CA_UTF8ToWide(NewDocID()));
        doc_info_->InitField("CreationDate", CA_UTF8ToWide(Today()));
    }
    return doc_info_.get();
}

std::string COFD_DocBody::GetDocRootPath() const {
    return OFD_ResolveLoc("", doc_root_).value_or(std::string());
}

// OFD.xml is only rewritten when the package knows that an entry changed, so a setter of a written
// field has to mark it.
void COFD_DocBody::SetDocRoot(std::string loc) {
    doc_root_ = std::move(loc);
    if (package_) package_->MarkEntriesModified();
}

void COFD_DocBody::SetVersions(std::vector<COFD_VersionEntry> versions) {
    versions_ = std::move(versions);
    if (package_) package_->MarkEntriesModified();
}

void COFD_DocBody::SetSignatures(std::string loc) {
    signatures_.Set(std::move(loc));
    if (package_) package_->MarkEntriesModified();
}

// Fields are filled directly instead of through the setters, which would mark the package as
// modified just for being loaded. The object is expected to be fresh: versions_ is appended to,
// not replaced.
void COFD_DocBody::Read(const pugi::xml_node& node) {
    for (const pugi::xml_attribute& a : node.attributes())
        kept_.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "DocInfo")) {
            doc_info_ = std::make_unique<COFD_Metadata>(package_);
            doc_info_->Read(c);
        } else if (OFD_NameIs(c, "DocRoot")) {
            doc_root_ = OFD_Text(c);
        } else if (OFD_NameIs(c, "Signatures")) {
            signatures_.Read(c);
        } else if (OFD_NameIs(c, "Versions")) {
            for (pugi::xml_node v = c.first_child(); v; v = v.next_sibling()) {
                if (!OFD_NameIs(v, "Version")) continue;
                COFD_VersionEntry e;
                e.id = OFD_Attr(v, "ID").value();
                OFD_ParseInt(OFD_Attr(v, "Index").value(), e.index);
                const std::string_view cur = OFD_Attr(v, "Current").value();
                e.current = cur == "true" || cur == "1";
                e.base_loc = OFD_Attr(v, "BaseLoc").value();
                versions_.push_back(std::move(e));
            }
        } else {
            kept_.KeepChild(c);
        }
    }
}

void COFD_DocBody::Write(pugi::xml_node parent) const {
    pugi::xml_node body = OFD_AppendElement(parent, "DocBody");
    if (doc_info_) {
        doc_info_->Write(body);
    } else {
        // DocInfo and its DocID are required; an entry read without one gets an empty one.
        OFD_AppendTextElement(OFD_AppendElement(body, "DocInfo"), "DocID", "");
    }
    OFD_AppendTextElement(body, "DocRoot", doc_root_);
    if (!versions_.empty()) {
        pugi::xml_node vs = OFD_AppendElement(body, "Versions");
        for (const COFD_VersionEntry& e : versions_) {
            pugi::xml_node v = OFD_AppendElement(vs, "Version");
            v.append_attribute("ID") = e.id.c_str();
            v.append_attribute("Index") = e.index;
            if (e.current) v.append_attribute("Current") = "true";
            v.append_attribute("BaseLoc") = e.base_loc.c_str();
        }
    }
    signatures_.Write(body, "Signatures");
    kept_.WriteAllChildren(body);
    kept_.WriteAttributes(body);
}

// ---------------------------------------------------------------------------------------------
// COFD_Package

COFD_Package::COFD_Package() : version_(u"1.0") {}

COFD_Package::~COFD_Package() {
    ClosePackage();
}

// The loaders and both CreateNewPackage forms start here, so a failed load does not leave the
// former package in place. Pointers from GetDocument and GetEncryptList are dead afterwards, and
// changes not yet flushed are lost.
void COFD_Package::ClosePackage() {
    // Nothing of the closed package may carry over: its path above all, or the next flush of
    // a package read from a stream would overwrite the closed one's file.
    file_path_ = CCA_WString();
    envelope_file_ = CCA_WString();
    version_ = u"1.0";
    doc_type_ = "OFD";
    bodies_.clear();
    archive_.reset();
    writer_ = nullptr;
    pending_.clear();
    pending_order_.clear();
    removed_.clear();
    kept_ = COFD_KeptNodes();
    modified_ = false;
    entries_modified_ = false;
    encrypt_list_.reset();
    encrypt_list_read_ = false;
    decrypted_.clear();
    runtime_parts_.clear();
    error_codes_.clear();
    problems_.clear();
}

int COFD_Package::LoadFromFile(const CCA_WString& path, const void*, int) {
    ClosePackage();
    if (path.IsEmpty()) {
        CA_LogError("LoadFromFile: no path given");
        return OFD_Load::kBadArgument;
    }
    const std::string utf8 = CA_WideToUTF8(path).str();
    int error = 0;
    std::string reason;
    std::unique_ptr<COFD_Archive> archive = COFD_Archive::OpenFile(utf8, error, reason);
    if (!archive) {
        CA_LogError("LoadFromFile: cannot open %s as a zip archive: %s", utf8.c_str(),
                    reason.c_str());
        return error;
    }
    // Set before the archive is examined, so that an encrypted package, whose load result is not
    // kOK, still knows its file afterwards.
    file_path_ = path;
    const int result = OpenArchive(std::move(archive));
    // An encrypted package is an outcome the caller can carry on from, so only other results are
    // logged as errors.
    if (result != OFD_Load::kOK && !OFD_Load::IsEncrypted(result))
        CA_LogError("LoadFromFile: %s is not a readable package (%d)", utf8.c_str(), result);
    return result;
}

int COFD_Package::LoadFromStream(ICA_StreamReader* reader, int take_ownership) {
    ClosePackage();
    CA_ReaderPtr owned(take_ownership ? reader : nullptr);
    if (!reader) {
        CA_LogError("LoadFromStream: no reader given");
        return OFD_Load::kBadArgument;
    }
    int error = 0;
    std::string reason;
    std::unique_ptr<COFD_Archive> archive;
    if (owned) {
        // Ours to keep: read parts through it when they are asked for.
        archive = COFD_Archive::OpenStream(std::move(owned), error, reason);
    } else {
        // The caller's reader may go before the package does: keep a copy of the bytes.
        std::vector<uint8_t> bytes;
        if (!reader->ReadAll(bytes)) {
            CA_LogError("LoadFromStream: the stream cannot be read");
            return OFD_Load::kCannotRead;
        }
        archive = COFD_Archive::OpenMemory(std::move(bytes), error, reason);
    }
    if (!archive) {
        CA_LogError("LoadFromStream: not a zip archive: %s", reason.c_str());
        return error;
    }
    return OpenArchive(std::move(archive));
}

int COFD_Package::LoadFromArchive(std::shared_ptr<COFD_Archive> archive, const CCA_WString& path) {
    ClosePackage();
    if (!archive) {
        CA_LogError("LoadFromArchive: no archive given");
        return OFD_Load::kBadArgument;
    }
    file_path_ = path;
    return OpenArchive(std::move(archive));
}

// Names decide first, content second. An EncryptList.xml outweighs a foreign Encryptions.xml, and
// a package without OFD.xml returns before anything is unpacked. In the remaining cases OFD.xml is
// read, so an encrypted package may already show its entries.
int COFD_Package::OpenArchive(std::shared_ptr<COFD_Archive> archive) {
    archive_ = std::move(archive);
    for (const CCA_String& name : archive_->GetRefusedNames())
        AddProblem(OFD_Problem::kBadLocation, name.str(),
                   "an entry whose name leaves the package or repeats another was ignored");
    // Names in the archive are normalised: these are found as Find would, without its
    // lookup ignoring case, which builds a table of its own when a name is missing.
    bool has_envelope = false;
    bool has_encrypt_list = false;
    bool has_foreign_list = false;
    for (int i = 0; i < archive_->GetEntryCount(); ++i) {
        const std::string_view name = archive_->GetEntryName(i);
        if (IsEncryptListName(name)) has_encrypt_list = true;
        if (OFD_SameFold(name, "Envelope.xml")) has_envelope = true;
        if (OFD_SameFold(name, "Encryptions.xml")) has_foreign_list = true;
    }
    const bool entry = archive_->Find(kEntryPart) >= 0;
    if (!has_encrypt_list && has_foreign_list) {
        CA_LogError(
            "LoadPackage: the package is encrypted under a scheme this library does not "
            "read (Encryptions.xml)");
        return OFD_Load::kForeignEncryption;
    }
    if (has_envelope && !entry) {
        CA_LogInfo("LoadPackage: a password envelope; handing it to decryption");
        return OFD_Load::kEnvelope;
    }
    if (!entry) {
        if (has_encrypt_list) return OFD_Load::kEncryptedEntry;
        CA_LogError("LoadPackage: the package has no %s", kEntryPart);
        return OFD_Load::kNoEntry;
    }
    const int result = ReadEntryPart();
    // OFD.xml may itself be encrypted, so its failure is not final here: it gives
    // kEncryptedUnreadable, and a readable one kEncrypted. LoadEncryptedStreams reads the part
    // again if it was among those decrypted.
    if (has_encrypt_list)
        return result == OFD_Load::kOK ? OFD_Load::kEncrypted : OFD_Load::kEncryptedUnreadable;
    if (has_envelope) return OFD_Load::kEnvelope;
    return result;
}

int COFD_Package::ReadEntryPart() {
    std::string bytes;
    // A failure here ends in a log line and a result code, so it is not recorded as a problem.
    // ReadXMLPart also looks in decrypted_, which is how a decrypted OFD.xml is picked up on a
    // reload.
    if (!ReadXMLPart(kEntryPart, bytes, false)) {
        CA_LogError("LoadPackage: %s cannot be unpacked", kEntryPart);
        return OFD_Load::kBadEntry;
    }
    pugi::xml_document doc;
    std::string reason;
    if (!OFD_ParsePart(doc, bytes.data(), bytes.size(), reason)) {
        CA_LogError("LoadPackage: %s: %s", kEntryPart, reason.c_str());
        return OFD_Load::kBadEntry;
    }
    const pugi::xml_node root = doc.document_element();
    if (!OFD_NameIs(root, "OFD")) {
        CA_LogError("LoadPackage: %s: the root element is \"%s\", not \"OFD\"", kEntryPart,
                    root.name());
        return OFD_Load::kBadEntry;
    }
    const std::string_view qname = root.name();
    const size_t colon = qname.find(':');
    // The declaration that governs the root depends on its prefix: "ofd:OFD" has its colon at 3
    // and gives "xmlns:ofd", plain "OFD" gives "xmlns".
    const std::string binding =
        colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(qname.substr(0, colon));
    const char* ns = root.attribute(binding.c_str()).value();
    // Another namespace is noted but does not stop the load. A root without the declaration passes
    // without a note, as pugixml gives an empty string for a missing attribute.
    if (*ns && std::string_view(ns) != OFD_kNamespace)
        AddProblem(OFD_Problem::kNamespace, kEntryPart,
                   std::string("namespace \"") + ns + "\" read as the standard's");
    for (const pugi::xml_attribute& a : root.attributes()) {
        if (std::string_view(a.name()) == "Version")
            version_ = CA_UTF8ToWide(a.value());
        else if (std::string_view(a.name()) == "DocType")
            doc_type_ = a.value();
        else
            kept_.KeepAttribute(a, root);
    }
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "DocBody")) {
            auto body = std::make_unique<COFD_DocBody>(this);
            body->Read(c);
            bodies_.push_back(std::move(body));
        } else {
            kept_.KeepChild(c);
        }
    }
    if (bodies_.empty()) {
        CA_LogError("LoadPackage: %s names no document", kEntryPart);
        return OFD_Load::kNoDocument;
    }
    return OFD_Load::kOK;
}

// For when a plain OFD.xml has appeared in decrypted_. The entries are rebuilt, so earlier
// COFD_DocBody pointers are dead and unsaved changes to entries are dropped.
int COFD_Package::ReloadEntryPart() {
    bodies_.clear();
    kept_ = COFD_KeptNodes();
    entries_modified_ = false;
    return ReadEntryPart();
}

// Touches no file: one already at the path stays as it is until FlushToPackage. Both flags are
// raised so that OFD.xml is serialised even if nothing else changes.
int COFD_Package::CreateNewPackage(const CCA_WString& path) {
    ClosePackage();
    file_path_ = path;
    entries_modified_ = true;
    modified_ = true;
    return 0;
}

int COFD_Package::CreateNewPackage(ICA_StreamWriter* writer) {
    ClosePackage();
    writer_ = writer;
    entries_modified_ = true;
    modified_ = true;
    return writer ? 0 : OFD_Load::kBadArgument;
}

void COFD_Package::SetVersion(const CCA_WString& version) {
    version_ = version;
    MarkEntriesModified();
}

// The flags differ in scope: entries_modified_ makes the next flush serialise OFD.xml anew,
// modified_ says that something in the package is unsaved. Changing a part sets only the second.
void COFD_Package::MarkEntriesModified() {
    entries_modified_ = true;
    modified_ = true;
}

COFD_DocBody* COFD_Package::GetDocument(int index) {
    if (index < 0 || index >= GetDocumentCount()) return nullptr;
    return bodies_[static_cast<size_t>(index)].get();
}

COFD_DocBody* COFD_Package::InsertDocument(int index) {
    auto body = std::make_unique<COFD_DocBody>(this);
    body->CreateDocInfo();
    // The flag lets FlushToPackage write a minimal root part should none have been set by then.
    body->SetNew(true);
    // A folder of its own: the first Doc_N not used by another entry or an existing part.
    for (int n = 0;; ++n) {
        const std::string folder = "Doc_" + std::to_string(n) + "/";
        // Both checks are needed: another new entry may have no part yet, and a part may lie there
        // that no entry names. With an entry under Doc_0 and a stray Doc_1/Document.xml, the new
        // entry gets Doc_2.
        bool used = Exists(folder + "Document.xml");
        for (const auto& b : bodies_)
            used = used || OFD_FoldCase(OFD_PartDir(b->GetDocRootPath())) == OFD_FoldCase(folder);
        if (!used) {
            body->SetDocRoot(folder + "Document.xml");
            break;
        }
    }
    if (index < 0 || index > GetDocumentCount()) index = GetDocumentCount();
    COFD_DocBody* raw = body.get();
    bodies_.insert(bodies_.begin() + index, std::move(body));
    MarkEntriesModified();
    return raw;
}

// error_codes_ and problems_ grow together here, one element each per problem. Logging has to come
// first, since the strings are then moved into the list.
void COFD_Package::AddProblem(int code, std::string part, std::string message, bool log) {
    if (log) CA_LogWarning("%s: %s", part.empty() ? "package" : part.c_str(), message.c_str());
    error_codes_.push_back(code);
    problems_.push_back({code, std::move(part), std::move(message)});
}

std::string COFD_Package::ResolveLocation(COFD_Document* document,
                                          std::string_view location) const {
    const std::string dir = document ? document->GetRootDir() : std::string();
    return OFD_ResolveLoc(dir, location).value_or(std::string());
}

bool COFD_Package::Exists(const std::string& full_path) const {
    const std::string key = OFD_FoldCase(full_path);
    // Held parts are checked before removed_: KeepPartDecrypted puts a part in both decrypted_ and
    // removed_, and it must still count as present.
    if (pending_.count(key) || decrypted_.count(key) || runtime_parts_.count(key)) return true;
    if (removed_.count(key)) return false;
    return archive_ && archive_->Find(full_path) >= 0;
}

bool COFD_Package::HasStream(COFD_Document* document, std::string_view location) {
    const std::string path = ResolveLocation(document, location);
    return !path.empty() && Exists(path);
}

// Expects a folded key. The order sets who wins: a pending change over decrypted content, and that
// over a runtime part. The pointer reaches into the map, so it is valid only until that part is
// changed or dropped.
const std::string* COFD_Package::HeldPart(const std::string& key) const {
    if (auto it = pending_.find(key); it != pending_.end()) return &it->second.data;
    if (auto plain = decrypted_.find(key); plain != decrypted_.end()) return &plain->second;
    if (auto shown = runtime_parts_.find(key); shown != runtime_parts_.end()) return &shown->second;
    return nullptr;
}

int COFD_Package::FindArchivePart(const std::string& full_path, const std::string& key,
                                  bool record) {
    // A removed part is still in the archive until the next flush, so removed_ has to be asked
    // first. The result is below 0 for a part that is absent, removed, or asked for without an
    // archive.
    const int entry = removed_.count(key) || !archive_ ? -1 : archive_->Find(full_path);
    if (entry < 0 && record)
        AddProblem(OFD_Problem::kMissingPart, full_path, "the part is not in the package");
    return entry;
}

bool COFD_Package::ReadPart(const std::string& full_path, std::string& out, bool record) {
    const std::string key = OFD_FoldCase(full_path);
    if (const std::string* held = HeldPart(key)) {
        out = *held;
        return true;
    }
    const int entry = FindArchivePart(full_path, key, record);
    return entry >= 0 && ReadArchiveEntry(full_path, entry, out, record);
}

bool COFD_Package::ReadArchiveEntry(const std::string& full_path, int entry, std::string& out,
                                    bool record) {
    std::string reason;
    if (!archive_->Read(entry, out, reason)) {
        if (record) AddProblem(OFD_Problem::kUnreadablePart, full_path, reason);
        return false;
    }
    return true;
}

// The declared size is looked at first, so an oversized entry is not unpacked at all; as that
// figure comes from the file, the real size is checked after unpacking. With a limit of 100, a
// declared 500 is refused unread, and a declared 40 that inflates to 150 is refused afterwards and
// reported as 150. Held parts must fit the limit too.
bool COFD_Package::ReadXMLPart(const std::string& full_path, std::string& out, bool record) {
    const uint64_t limit = CA_GetLimit(CA_Limit::XMLPartSize);
    const std::string key = OFD_FoldCase(full_path);
    uint64_t size = 0;
    if (const std::string* held = HeldPart(key)) {
        if (held->size() <= limit) {
            out = *held;
            return true;
        }
        size = held->size();
    } else {
        const int entry = FindArchivePart(full_path, key, record);
        if (entry < 0) return false;
        const uint64_t declared = archive_->Zip().GetEntry(entry).size;
        if (declared <= limit) {
            if (!ReadArchiveEntry(full_path, entry, out, record)) return false;
            if (out.size() <= limit) return true;
        }
        size = std::max<uint64_t>(declared, out.size());
    }
    // Swapping with a temporary gives the memory back at once, where clear() would usually keep
    // the capacity.
    std::string().swap(out);
    if (record)
        AddProblem(OFD_Problem::kUnreadablePart, full_path,
                   "the part inflates to " + std::to_string(size) +
                       " bytes, more than the XML part limit of " + std::to_string(limit));
    else
        CA_LogError("%s: the part inflates to %llu bytes, more than the XML part limit of %llu",
                    full_path.c_str(), static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>(limit));
    return false;
}

bool COFD_Package::ReadPartHead(const std::string& full_path, size_t max, std::string& out,
                                bool record) {
    const std::string key = OFD_FoldCase(full_path);
    if (const std::string* held = HeldPart(key)) {
        out.assign(*held, 0, std::min(max, held->size()));
        return true;
    }
    const int entry = FindArchivePart(full_path, key, record);
    if (entry < 0) return false;
    std::string reason;
    if (!archive_->ReadHead(entry, max, out, reason)) {
        if (record) AddProblem(OFD_Problem::kUnreadablePart, full_path, reason);
        return false;
    }
    return true;
}

// Result i tells whether part i was read; a missing part stays false and is not recorded as a
// problem. take gets the index into full_paths. Held parts are passed on during the first loop and
// archive entries together at the end, so calls need not come in order of index.
std::vector<bool> COFD_Package::ReadPartHeads(const std::vector<std::string>& full_paths,
                                              size_t max, const CCA_ZipArchive::HeadTaker& take) {
    // Threads started ahead serve the first heads read, or are closed here.
    const std::unique_ptr<CA_ThreadCrew> crew = archive_ ? archive_->TakeHeadThreads() : nullptr;
    std::vector<bool> read(full_paths.size(), false);
    std::vector<int> entries;
    std::vector<size_t> slots;
    // A package as it was read holds no part of its own: the archive answers alone.
    const bool as_read =
        pending_.empty() && decrypted_.empty() && runtime_parts_.empty() && removed_.empty();
    // The parts asked for mostly follow one another in the archive, as pages do: the entry
    // after the last one found is tried first.
    int next = 0;
    for (size_t i = 0; i < full_paths.size(); ++i) {
        if (as_read) {
            if (const int entry = archive_ ? archive_->Find(full_paths[i], next) : -1; entry >= 0) {
                entries.push_back(entry);
                // slots maps a position in entries back to full_paths. If part 1 of three is
                // missing, slots is {0, 2}, and had[1] belongs to read[2].
                slots.push_back(i);
                next = entry + 1;
            }
            continue;
        }
        const std::string key = OFD_FoldCase(full_paths[i]);
        if (const std::string* held = HeldPart(key)) {
            take(i, std::string_view(*held).substr(0, max));
            read[i] = true;
        } else if (const int entry = FindArchivePart(full_paths[i], key, false); entry >= 0) {
            entries.push_back(entry);
            slots.push_back(i);
        }
    }
    // Also covers a package without an archive: no entry can then have been found, so archive_ is
    // set below.
    if (entries.empty()) return read;
    const std::vector<bool> had = archive_->Zip().ReadEntryHeads(
        entries, max, [&](size_t k, std::string_view head) { take(slots[k], head); }, crew.get());
    for (size_t k = 0; k < slots.size(); ++k)
        read[slots[k]] = had[k];
    return read;
}

std::vector<bool> COFD_Package::ReadPartHeads(const std::vector<std::string>& full_paths,
                                              size_t max, std::vector<std::string>& out) {
    out.assign(full_paths.size(), std::string());
    return ReadPartHeads(full_paths, max, [&out](size_t i, std::string_view head) {
        out[i].assign(head.data(), head.size());
    });
}

ICA_StreamReader* COFD_Package::LoadRawStream(COFD_Document* document, std::string_view location,
                                              int) {
    const std::string path = ResolveLocation(document, location);
    if (path.empty()) return nullptr;
    std::string bytes;
    if (!ReadPart(path, bytes, false)) return nullptr;
    return ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size());
}

std::unique_ptr<CCA_XMLDoc> COFD_Package::LoadPartWithRoot(const std::string& full_path,
                                                           std::string_view root_name,
                                                           std::string_view what) {
    if (!HasStream(nullptr, "/" + full_path)) {
        AddProblem(OFD_Problem::kMissingPart, full_path,
                   "the " + std::string(what) + " part is not in the package");
        return nullptr;
    }
    std::unique_ptr<CCA_XMLDoc> doc = LoadXMLDoc(nullptr, "/" + full_path, 0);
    if (doc && !OFD_NameIs(doc->Pugi().document_element(), root_name)) {
        AddProblem(OFD_Problem::kMalformedPart, full_path,
                   "the root element is not \"" + std::string(root_name) + "\"");
        return nullptr;
    }
    return doc;
}

std::unique_ptr<CCA_XMLDoc> COFD_Package::LoadXMLDoc(COFD_Document* document,
                                                     std::string_view location, int) {
    const std::string path = ResolveLocation(document, location);
    if (path.empty()) {
        AddProblem(OFD_Problem::kBadLocation, std::string(location),
                   "the location leaves the package");
        return nullptr;
    }
    std::string bytes;
    if (!ReadXMLPart(path, bytes)) return nullptr;
    auto doc = std::make_unique<CCA_XMLDoc>();
    doc->SetPartName(path);
    std::string reason;
    if (!OFD_ParsePart(doc->Pugi(), bytes.data(), bytes.size(), reason)) {
        AddProblem(OFD_Problem::kMalformedPart, path, reason);
        return nullptr;
    }
    return doc;
}

void COFD_Package::SetPartData(const std::string& full_path, std::string data, int method) {
    const std::string key = OFD_FoldCase(full_path);
    // Setting a part undoes an earlier removal. If the key stayed in removed_, the flush would not
    // put the part back in its old place but append it at the end.
    removed_.erase(key);
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        // An existing part keeps the name the archive spells it with.
        const int entry = archive_ ? archive_->Find(full_path) : -1;
        // Asked for as "doc_0/document.xml", a part stored as "Doc_0/Document.xml" keeps the
        // stored name. Keys are folded, so both spellings share one pending entry.
        pending_.emplace(
            key, Pending{entry >= 0 ? std::string(archive_->GetEntryName(entry)) : full_path,
                         std::move(data), method});
        pending_order_.push_back(key);
    } else {
        it->second.data = std::move(data);
        it->second.method = method;
    }
    modified_ = true;
}

bool COFD_Package::SetRawStream(COFD_Document* document, std::string_view location,
                                ICA_StreamReader* data, int, int, int, int method) {
    const std::string path = ResolveLocation(document, location);
    if (path.empty() || !data) {
        CA_LogError("SetRawStream: no data, or location \"%.*s\" leaves the package",
                    static_cast<int>(location.size()), location.data());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!data->ReadAll(bytes)) return false;
    SetPartData(path, std::string(bytes.begin(), bytes.end()), method);
    return true;
}

bool COFD_Package::RemoveStream(COFD_Document* document, std::string_view location, int) {
    const std::string path = ResolveLocation(document, location);
    if (path.empty() || !Exists(path)) return false;
    const std::string key = OFD_FoldCase(path);
    pending_.erase(key);
    // pending_ and pending_order_ must change together: ListParts and FlushToPackage look up each
    // ordered key with at(), which throws for a key that is gone.
    pending_order_.erase(std::remove(pending_order_.begin(), pending_order_.end(), key),
                         pending_order_.end());
    removed_.insert(key);
    modified_ = true;
    return true;
}

// Archive parts come first, without removed or replaced ones, then pending parts in the order they
// were first set, then OFD.xml if it is due but not there yet. A replaced part is thus listed
// late, although the flush writes it in its old place. Decrypted and runtime parts are not listed
// on their own.
std::vector<std::string> COFD_Package::ListParts() const {
    std::vector<std::string> out;
    if (archive_)
        for (int i = 0; i < archive_->GetEntryCount(); ++i) {
            const std::string_view name = archive_->GetEntryName(i);
            if (!removed_.count(OFD_FoldCase(name)) && !pending_.count(OFD_FoldCase(name)))
                out.emplace_back(name);
        }
    for (const std::string& key : pending_order_)
        out.push_back(pending_.at(key).name);
    if (entries_modified_ && !pending_.count(OFD_FoldCase(kEntryPart)) &&
        std::find(out.begin(), out.end(), kEntryPart) == out.end())
        out.push_back(kEntryPart);
    return out;
}

std::string COFD_Package::SerialiseEntries() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "OFD");
    root.append_attribute("Version") = CA_WideToUTF8(version_).c_str();
    root.append_attribute("DocType") = doc_type_.empty() ? "OFD" : doc_type_.c_str();
    kept_.WriteAttributes(root);
    for (const auto& body : bodies_)
        body->Write(root);
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

// The order of steps matters: missing root parts and OFD.xml become pending first, so that the
// check for plain content sees them too, and only then is anything written out. A failure leaves
// the pending parts and removals in place, so the flush can be tried again.
bool COFD_Package::FlushToPackage() {
    if (!envelope_file_.IsEmpty() && !writer_ && file_path_ == envelope_file_) {
        CA_LogError(
            "FlushToPackage: the decrypted content of a password envelope would be written in "
            "the clear over the envelope; nothing was written");
        return false;
    }
    // A document entry made in this session and never saved still needs a root part.
    for (const auto& body : bodies_) {
        const std::string root = body->GetDocRootPath();
        // Flushing does not clear the new flag; it is Exists that keeps a later flush from
        // replacing the document's root part with this empty one.
        if (!body->IsNew() || root.empty() || Exists(root)) continue;
        pugi::xml_document doc;
        pugi::xml_node common = OFD_AppendElement(OFD_StartPart(doc, "Document"), "CommonData");
        OFD_AppendTextElement(common, "MaxUnitID", "0");
        OFD_AppendTextElement(OFD_AppendElement(common, "PageArea"), "PhysicalBox", "0 0 210 297");
        OFD_AppendElement(doc.document_element(), "Pages");
        SetPartData(root, OFD_SavePart(doc), 8);
    }
    if (entries_modified_) {
        SetPartData(kEntryPart, SerialiseEntries(), 8);
        // Can be cleared before the write succeeds, because the serialised part now waits in
        // pending_.
        entries_modified_ = false;
    }
    if (const std::string plain = PendingPlainPartOfProtectedPackage(); !plain.empty()) {
        CA_LogError(
            "FlushToPackage: %s would be written in the clear into a protected package; "
            "nothing was written (saving changed protected content is not supported)",
            plain.c_str());
        return false;
    }
    COFD_ArchiveWriter out;
    std::set<std::string> written;
    if (archive_) {
        // Folder entries come along in their places, so that the entry list stays as it was.
        const std::vector<CA_ZipFolderInfo>& folders = archive_->Zip().GetFolders();
        size_t folder = 0;
        // before is the index of the entry that a folder precedes, and the cursor only moves
        // forward. In an archive of 3 entries, a folder with before 3 is copied by the last call,
        // after the loop.
        auto folders_before = [&](int entry) {
            for (; folder < folders.size() && folders[folder].before <= entry; ++folder)
                out.AddFolderCopy(archive_.get(), static_cast<int>(folder));
        };
        for (int i = 0; i < archive_->GetEntryCount(); ++i) {
            folders_before(i);
            const std::string key = OFD_FoldCase(archive_->GetEntryName(i));
            if (removed_.count(key) || !written.insert(key).second) continue;
            auto it = pending_.find(key);
            // A replaced part takes the place of the old one: with A, B, C in the archive, B and D
            // pending and C removed, the result is A, B, D, where only A is copied over.
            if (it != pending_.end())
                out.AddData(it->second.name, it->second.data, it->second.method == 8);
            else
                out.AddCopy(archive_.get(), i);
        }
        folders_before(archive_->GetEntryCount());
    }
    for (const std::string& key : pending_order_) {
        if (!written.insert(key).second) continue;
        const Pending& p = pending_.at(key);
        out.AddData(p.name, p.data, p.method == 8);
    }
    std::string reason;
    if (writer_) {
        if (writer_->GetLength() > 0 && !writer_->Seek(0)) {
            CA_LogError("FlushToPackage: the writer cannot be rewound");
            return false;
        }
        if (!out.WriteToStream(writer_, reason)) {
            CA_LogError("FlushToPackage: %s", reason.c_str());
            return false;
        }
        // A stream cannot be shortened: bytes of an earlier, longer save after the new archive
        // would make it unreadable, so that is a failure, never a quiet success.
        if (writer_->GetLength() > writer_->GetPosition()) {
            CA_LogError(
                "FlushToPackage: the writer holds an earlier, longer package that it "
                "cannot be cut down from");
            return false;
        }
        // pending_ and archive_ stay as they are: the written stream is not opened as a new
        // source, so a later flush builds the package from the same pieces again.
        modified_ = false;
        return true;
    }
    if (file_path_.IsEmpty()) {
        CA_LogError("FlushToPackage: the package has no file to be written to");
        return false;
    }
    const std::string path = CA_WideToUTF8(file_path_).str();
    // out was given pointers to archive_, which therefore must not be replaced until this call is
    // done.
    if (!out.WriteToFile(path, reason)) {
        CA_LogError("FlushToPackage: %s: %s", path.c_str(), reason.c_str());
        return false;
    }
    // From now on the written file is the source: unchanged parts are copied from it.
    int error = 0;
    std::unique_ptr<COFD_Archive> reopened = COFD_Archive::OpenFile(path, error, reason);
    if (reopened) {
        archive_ = std::move(reopened);
        pending_.clear();
        pending_order_.clear();
        removed_.clear();
    } else {
        // The write itself has succeeded, so this stays a warning. The old archive and the pending
        // parts are kept and go on answering reads.
        CA_LogWarning("FlushToPackage: %s was written but cannot be reopened: %s", path.c_str(),
                      reason.c_str());
    }
    modified_ = false;
    return true;
}

COFD_EncryptList* COFD_Package::GetEncryptList() {
    if (!encrypt_list_read_) {
        // Set before the attempt, so a list that is missing or does not parse is not looked for on
        // each call.
        encrypt_list_read_ = true;
        // The part loading took for the mark of an encrypted package: the top-level one, else
        // the first in a folder.
        std::string name;
        // The shortest matching name wins and ties go to the earlier one. No match can be shorter
        // than the 15 characters of the bare name, so a top-level list beats those in folders.
        for (const std::string& part : ListParts())
            if (IsEncryptListName(part) && (name.empty() || part.size() < name.size())) name = part;
        std::string bytes;
        if (!name.empty() && ReadXMLPart(name, bytes, false)) {
            auto list = std::make_unique<COFD_EncryptList>();
            list->SetPartName(name);
            if (list->Parse(bytes)) encrypt_list_ = std::move(list);
        }
    }
    return encrypt_list_.get();
}

COFD_EncryptList* COFD_Package::CreateEncryptList() {
    // Asking GetEncryptList first reuses a list that is there. It also marks the list as read, so
    // that a later lookup does not replace the new one.
    if (!GetEncryptList()) encrypt_list_ = std::make_unique<COFD_EncryptList>();
    encrypt_list_->SetModified(true);
    modified_ = true;
    return encrypt_list_.get();
}

// Gives the name of a pending part that is not among those a protected package may write, or an
// empty string if there is none. It applies only once something has been decrypted. A pending
// OFD.xml counts too: after SetVersion on such a package the flush is refused, unless the list
// names OFD.xml among its encrypted parts.
std::string COFD_Package::PendingPlainPartOfProtectedPackage() {
    if (decrypted_.empty()) return {};
    COFD_EncryptList* list = GetEncryptList();
    if (!list) return {};
    // What a protected package may write: its list, and the parts its entries encrypted.
    std::set<std::string> sealed{OFD_FoldCase(list->GetPartName())};
    // Locations in the list may begin with a slash, while pending_ is keyed by paths such as
    // "Doc_0/Document.xml"; unstripped, the two would not match.
    auto fold = [](std::string_view path) { return OFD_FoldCase(OFD_StripLeadingSlashes(path)); };
    for (int i = 0; i < list->GetCount(); ++i) {
        COFD_Encrypt* e = list->GetEncrypt(i);
        if (!e->GetExtendedDataLoc().empty()) sealed.insert(fold(e->GetExtendedDataLoc()));
        for (const auto& entry : e->GetEntries())
            sealed.insert(fold(entry->GetEPath()));
    }
    for (const auto& [key, pending] : pending_)
        if (!sealed.count(key)) return pending.name;
    return {};
}

// The plain bytes are held in decrypted_, which the flush does not write, while removed_ makes the
// flush leave out the archive's copy. A pending version goes too, or it would hide the new bytes
// from HeldPart and be saved.
void COFD_Package::KeepPartDecrypted(const std::string& full_path, std::string plain) {
    const std::string key = OFD_FoldCase(full_path);
    pending_.erase(key);
    pending_order_.erase(std::remove(pending_order_.begin(), pending_order_.end(), key),
                         pending_order_.end());
    removed_.insert(key);
    decrypted_[key] = std::move(plain);
    modified_ = true;
}

// A runtime part can be read like others but is not saved, and does not set modified_. It hides an
// archive part of the same name, and is itself hidden by a pending or decrypted one.
void COFD_Package::SetRuntimePart(const std::string& full_path, std::string data) {
    runtime_parts_[OFD_FoldCase(full_path)] = std::move(data);
}

// Results collect in plain and move to decrypted_ only when all entries tried have been decrypted,
// so a failure midway adds none of them. Blocks without a plugin are passed over, so 0 can also
// mean that nothing was decrypted. Otherwise the result is a decryption code or the load code of
// the reread OFD.xml.
int COFD_Package::LoadEncryptedStreams() {
    COFD_EncryptList* list = GetEncryptList();
    if (!list) return OFD_Encrypt::kMissingPart;
    std::map<std::string, std::string> plain;
    bool entry_part = false;
    for (int i = 0; i < list->GetCount(); ++i) {
        COFD_Encrypt* encrypt = list->GetEncrypt(i);
        if (!encrypt->HasPlugin()) continue;
        for (const auto& entry : encrypt->GetEntries()) {
            std::string bytes;
            const int r = encrypt->DecryptEntry(this, entry.get(), bytes);
            if (r != 0) {
                AddProblem(
                    OFD_Problem::kUnreadablePart, OFD_StripLeadingSlashes(entry->GetEPath()),
                    r == OFD_Encrypt::kMissingPart
                        ? "the encrypted part is missing"
                        : "the encrypted part cannot be decrypted (" + std::to_string(r) + ")");
                return r;
            }
            // An entry has two locations: GetEPath names the encrypted part in the package,
            // GetPath the name under which the plain bytes are read. If two entries share a path,
            // the later one stays.
            const std::string key = OFD_FoldCase(OFD_StripLeadingSlashes(entry->GetPath()));
            entry_part = entry_part || key == OFD_FoldCase(kEntryPart);
            plain[key] = std::move(bytes);
        }
    }
    for (auto& [key, bytes] : plain)
        decrypted_[key] = std::move(bytes);
    // A decrypted OFD.xml replaces what loading had read, so the document entries must be built
    // again. This comes after decrypted_ is filled, since that is where ReadXMLPart finds it.
    return entry_part ? ReloadEntryPart() : 0;
}

// Items go to read_item in document order; other elements and the root's attributes are added to
// kept, which is not cleared first. The document is freed on return, so read_item must copy what
// it needs and not hold on to the node. A list without items is still a success; false means that
// there was no package or the part could not be loaded with the wanted root.
bool OFD_ReadListPart(COFD_Package* package, const std::string& full_path,
                      std::string_view root_name, std::string_view what, std::string_view item,
                      COFD_KeptNodes& kept,
                      const std::function<void(const pugi::xml_node&)>& read_item) {
    std::unique_ptr<CCA_XMLDoc> doc =
        package ? package->LoadPartWithRoot(full_path, root_name, what) : nullptr;
    if (!doc) return false;
    const pugi::xml_node root = doc->Pugi().document_element();
    for (const pugi::xml_attribute& a : root.attributes())
        kept.KeepAttribute(a, root);
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, item))
            read_item(c);
        else
            kept.KeepChild(c);
    }
    return true;
}
