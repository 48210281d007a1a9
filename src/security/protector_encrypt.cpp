// Encrypting a plain package: every part through the crypto plug-in into one new encryption
// entry, and the SM entry beside it. The work is staged: each part is encrypted and decrypted
// back before anything in the package changes, so a failure at any step leaves the package as
// it was, and a plain part leaves the package only once its encrypted form is there and known
// to open. Held entries go in together, so a two-pass encryption is never half done.
#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "src/process/process_state.h"
#include "src/security/certificate_files.h"
#include "src/security/document_protector_impl.h"
#include "src/security/secret_wipe.h"

namespace {

// Compares ASCII text without regard to case. The size test comes first because std::equal reads
// as many characters of b as a has, and the casts keep bytes above 127 from reaching std::tolower
// as negative values, which is undefined.
bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes either kind of slash as a separator: "Doc_0/EncryptList.xml" gives "EncryptList.xml", a
// path without a slash comes back whole, and one that ends in a slash gives an empty name. The
// result is a view into the argument and lives only as long as that text.
std::string_view FileName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Gives the text stored as an entry's "encryptType" parameter. Any value other than 1 and 2, 0
// included, is written as "takeawayfiles".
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

// The "_status" integer of the block data's "_curMBData" object, when it has one.
std::optional<int> SMStatusOf(const std::string& block_data) {
    // Each step down the JSON may come up empty, so the lookups are chained through null tests.
    // Text that does not parse, a missing object and a status that is not an integer all end as
    // "no status", not as an error.
    if (block_data.empty()) return std::nullopt;
    const QVSharedPtr<QVJson> value = QVJsonFactory::ParseJsonString(block_data);
    const QVSharedPtr<const QVJson> current = value ? value->GetObject("_curMBData") : nullptr;
    const QVSharedPtr<const QVJson> status = current ? current->GetMember("_status") : nullptr;
    if (!status || !status->Value().isInt()) return std::nullopt;
    return status->Value().asInt();
}

}  // namespace

EncryptCredential::~EncryptCredential() {
    WipeSecret(password);
    for (std::string& pem : certificates)
        WipeSecret(pem);
}

// Keeps a serialised copy and not the pointer, so the caller's object may go away afterwards. Null
// clears the request; the encrypting methods then treat it as no permissions asked for.
void DocumentProtectorImpl::SetDecryptedExtData(const COFD_ExtendedData* ext) {
    encrypt_ext_ = ext ? ext->Serialise() : std::string();
}

int DocumentProtectorImpl::Encrypt(uint32_t algorithm, const CCA_String& credential) {
    EncryptCredential c;
    // Only the low byte of the algorithm says what kind of credential the text is: 0x0301 and
    // 0x0001 are judged alike. For the two certificate kinds the text is a list of file paths, and
    // for everything else it is the password itself.
    const int wants = algorithm & 0xFF;
    if (wants == OEC_ALG_CERTIFICATE || wants == OEC_ALG_CERTIFICATE2) {
        int number = 0;
        for (const std::string& path : SplitCredentialPaths(credential.str())) {
            ++number;
            std::vector<uint8_t> data;
            // An unreadable file is passed over, and the log names its position, not its path. If
            // no file can be read, the list stays empty and OpenEncryptHandle refuses with
            // kBadArgument once the plug-in asks for a certificate.
            if (!ReadCertificateFile(path, data)) {
                CA_LogWarning("Encrypt: certificate file %d cannot be read", number);
                continue;
            }
            c.certificates.emplace_back(data.begin(), data.end());
            // The bytes were copied into the credential, which wipes its own copy when it is
            // destroyed; this buffer is a second copy and has to be wiped here.
            WipeSecret(data);
        }
    } else {
        c.password = credential;
    }
    return Encrypt(algorithm, c);
}

// Brings a plug-in handle to the point where Seal can use it: create it, give the credential, let
// adopt load an existing key if there is one, fetch the seed, then have the handle take that seed.
// On 0 the caller has a live handle and a non-empty seed; on any other result the handle is 0 and
// the seed is wiped.
int DocumentProtectorImpl::OpenEncryptHandle(uint32_t algorithm,
                                             const EncryptCredential& credential,
                                             OEC_HANDLE& handle, std::vector<uint8_t>& seed,
                                             const AdoptKey& adopt) {
    handle = 0;
    int r = plugin_->Crypto_Init(algorithm, &handle);
    // The handle, not the status, tells whether creation worked, because a non-zero status is also
    // how the plug-in asks for a credential. A zero handle with status 0 becomes kNoPlugin, so the
    // caller never takes it for success.
    if (handle == 0) return r != 0 ? r : ProtectorResult::kNoPlugin;
    // Recorded before any step that can fail, so that the destructor's release loop covers the
    // handle from the start.
    handles_.push_back(handle);
    auto fail = [&](int code, const char* what) {
        CA_LogError("Encrypt: %s (%d); the package is unchanged", what, code);
        ReleaseHandle(handle);
        handle = 0;
        WipeSecret(seed);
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
        // All certificates go to the same handle, and the first refusal ends the whole attempt; a
        // partly accepted list is not used.
        for (const std::string& pem : credential.certificates) {
            r = plugin_->Encrypt_PutUserCert(handle, reinterpret_cast<const uint8_t*>(pem.data()),
                                             static_cast<uint32_t>(pem.size()));
            if (r != 0) return fail(r, "a certificate was refused");
        }
    } else if (r != 0) {
        return fail(r, "the plug-in asks for a credential it was not given");
    }
    // Adoption stands between the credential and the seed: it needs a handle that has its
    // credential, and the seed fetched below must be the one that follows from the adopted key.
    if (adopt) {
        r = adopt(handle, credential);
        if (r != 0) return fail(r, "the entry's key was not taken");
    }
    r = OFD_FetchTwoCall(
        [&](uint8_t* b, uint32_t* l) { return plugin_->GetDecryptSeed(handle, b, l); }, seed);
    if (r != 0) return fail(r, "no seed");
    if (seed.empty()) return fail(ProtectorResult::kEmptySeed, "the plug-in gave an empty seed");
    r = plugin_->InheritSeed(handle);
    if (r != 0) return fail(r, "the seed was not taken");
    return 0;
}

// Encrypts with the handle, then decrypts the result with the same handle and compares it byte for
// byte. The output argument is assigned only on success, so after a failure the caller's string is
// as it was.
int DocumentProtectorImpl::Seal(OEC_HANDLE handle, const std::string& plain, std::string& sealed) {
    const auto* in = reinterpret_cast<const uint8_t*>(plain.data());
    const auto size = static_cast<uint32_t>(plain.size());
    std::string out, back;
    int s = OFD_FetchTwoCall(
        [&](uint8_t* b, uint32_t* l) { return plugin_->Encrypt_Data(handle, in, size, b, l); },
        out);
    if (s != 0) return s;
    // Checked before the plain part may go: a part that does not open again is never kept.
    s = OFD_FetchTwoCall(
        [&](uint8_t* b, uint32_t* l) {
            return plugin_->Decrypt_Data(handle, reinterpret_cast<const uint8_t*>(out.data()),
                                         static_cast<uint32_t>(out.size()), b, l);
        },
        back);
    // The comparison is kept in a flag so that the decrypted copy can be wiped before any of the
    // returns below.
    const bool same = s == 0 && back == plain;
    WipeSecret(back);
    if (s != 0) return s;
    if (!same) return ProtectorResult::kCheckFailed;
    sealed = std::move(out);
    return 0;
}

// Common start for a fresh entry and for an outer layer. On failure the result is null, r holds
// the reason and OpenEncryptHandle has already released the handle, so callers just return r. The
// new object is not in staged_ until Stage puts it there.
std::unique_ptr<DocumentProtectorImpl::StagedEntry> DocumentProtectorImpl::NewStagedEntry(
    int model_type, uint32_t algorithm, const EncryptCredential& credential, int& r) {
    auto staged = std::make_unique<StagedEntry>();
    staged->model_type = model_type;
    staged->id = NextEntryID();
    r = OpenEncryptHandle(algorithm, credential, staged->handle, staged->seed);
    if (r != 0) return nullptr;
    return staged;
}

// Releases only the plug-in handle. The staged object still belongs to the calling method's
// unique_ptr, and its destructor wipes the secrets when that method returns. The code is handed
// back so that callers can return it in one statement.
int DocumentProtectorImpl::Abandon(OEC_HANDLE handle, int code, const char* what) {
    CA_LogError("Encrypt: %s (%d); the package is unchanged", what, code);
    ReleaseHandle(handle);
    return code;
}

// One above the highest ID in use, or 0 when there is none: IDs 0 and 4 give 5, and gaps are not
// filled. Staged entries count too, because a held entry is not in the list yet and a second one
// would otherwise get the same ID.
int DocumentProtectorImpl::NextEntryID() {
    int id = 0;
    if (COFD_EncryptList* list = List())
        for (int i = 0; i < list->GetCount(); ++i)
            id = std::max(id, list->GetEncrypt(i)->GetID() + 1);
    for (const auto& staged : staged_)
        id = std::max(id, staged->id + 1);
    return id;
}

bool DocumentProtectorImpl::HasStagedEntryOfType(int model_type) const {
    return std::any_of(staged_.begin(), staged_.end(),
                       [&](const auto& staged) { return staged->model_type == model_type; });
}

// Wipes what is secret but leaves the handle alone; Abandon, DiscardEncryption or the commit
// methods decide what becomes of that. Plain text that CommitEntry has moved into the package is
// no longer here to be wiped.
DocumentProtectorImpl::StagedEntry::~StagedEntry() {
    WipeSecret(seed);
    WipeSecret(rand_key);
    for (StagedPart& part : parts)
        WipeSecret(part.plain);
}

// Chooses between three jobs. A package without entries gets a new entry covering its parts. One
// that has entries gets a new key if the requested type is authority server, and otherwise an
// outer layer around an existing seed. Work that is staged but not committed counts as already
// encrypted.
int DocumentProtectorImpl::Encrypt(uint32_t algorithm, const EncryptCredential& credential) {
    TraceEntry("DocumentProtectorImpl::Encrypt");
    if (!package_) return ProtectorResult::kNoPackage;
    if (!plugin_) return ProtectorResult::kNoPlugin;
    COFD_EncryptList* existing = List();
    if (IsEnvelope() || package_->HasStream(nullptr, "/Encryptions.xml") || !staged_.empty()) {
        CA_LogError("Encrypt: the package is already encrypted");
        return ProtectorResult::kAlreadyEncrypted;
    }
    // A list that exists but has no entries is no encryption at all, so it falls through to the
    // plain package's path below.
    if (existing && existing->GetCount() > 0)
        return encrypt_entry_type_ == ModelType::kAuthorityServer
                   ? RekeyAuthorityServerEntry(algorithm, credential)
                   : EncryptOuterLayer(algorithm, credential);
    int r = 0;
    auto staged = NewStagedEntry(static_cast<int>(encrypt_entry_type_), algorithm, credential, r);
    if (!staged) return r;
    const OEC_HANDLE handle = staged->handle;
    auto fail = [&](int code, const char* what) { return Abandon(handle, code, what); };
    staged->dir = COFD_Encrypt(staged->id).GetEncryptDir(0);

    for (const std::string& name : package_->ListParts()) {
        // Folder names have no content, and the encryption's own files must stay readable from
        // outside, so none of them are encrypted. The two file names are matched in any folder and
        // in any case.
        if (name.empty() || name.back() == '/' || IEquals(FileName(name), "EncryptList.xml") ||
            IEquals(FileName(name), "ExtendedData.xml"))
            continue;
        StagedPart part;
        part.path = OFD_StripLeadingSlashes(name);
        if (!package_->ReadPart(part.path, part.plain, false))
            return fail(OFD_Encrypt::kMissingPart, "a part cannot be read");
        // An empty part has nothing to hide; it stays as it is.
        if (part.plain.empty()) continue;
        // The root OFD.xml gets a fixed name of its own; the whole path is compared, so an OFD.xml
        // in a folder is treated like other parts. Those keep their path below the entry's
        // directory: "Doc_0/Document.xml" becomes "/", the directory and that path joined with no
        // separator added. CommitEntry relies on the leading slash, which it cuts off with
        // substr(1).
        part.epath =
            IEquals(part.path, "OFD.xml") ? "/OFD_Sec_0.xml" : "/" + staged->dir + part.path;
        r = Seal(handle, part.plain, part.sealed);
        if (r != 0) return fail(r, "a part could not be encrypted");
        // The plain text travels with its sealed form, because CommitEntry hands both to the
        // package. A failure at a later part drops the whole list with the staged entry, and
        // nothing has been written by then.
        staged->parts.push_back(std::move(part));
    }
    // Reached when every listed part was skipped or empty, not only when the package lists
    // nothing.
    if (staged->parts.empty())
        return fail(ProtectorResult::kBadArgument, "the package has no parts");

    staged->ext = std::make_unique<COFD_ExtendedData>();
    // Text that does not parse is treated like no text. A fresh object replaces the one Parse
    // failed on, so nothing half read is sealed.
    if (encrypt_ext_.empty() || !staged->ext->Parse(encrypt_ext_))
        staged->ext = std::make_unique<COFD_ExtendedData>();
    staged->ext->CreatePermissions();
    r = Seal(handle, staged->ext->Serialise(), staged->ext_sealed);
    if (r != 0) return fail(r, "the extended data could not be encrypted");

    // Only an authority-server entry carries a random key. It is fetched while the handle can
    // still be abandoned, and CommitEntry later makes it the session key.
    if (staged->model_type == ModelType::kAuthorityServer &&
        !FetchRandomKey(handle, staged->seed, staged->rand_key))
        return fail(ProtectorResult::kWriteFailed, "no random key");
    return Stage(std::move(staged));
}

// Asks twice: the first call, with null buffers, gives the lengths, and the second fills buffers
// of those sizes. The key is returned as Base64 text, and key_text is left untouched when the
// result is false.
bool DocumentProtectorImpl::FetchRandomKey(OEC_HANDLE handle, const std::vector<uint8_t>& seed,
                                           CCA_String& key_text) {
    uint32_t kind = 0, provider = 0, format = 0, key_length = 0;
    int r =
        plugin_->GetDecryptSeedInfo(handle, seed.data(), static_cast<uint32_t>(seed.size()), &kind,
                                    nullptr, &provider, nullptr, &format, nullptr, &key_length);
    // One spare byte each keeps the buffers non-empty, so data() is usable even where the plug-in
    // reports a length of 0.
    std::vector<char> p(provider + 1), f(format + 1);
    std::vector<uint8_t> key(key_length + 1);
    if (r == 0)
        r = plugin_->GetDecryptSeedInfo(handle, seed.data(), static_cast<uint32_t>(seed.size()),
                                        &kind, p.data(), &provider, f.data(), &format, key.data(),
                                        &key_length);
    // The second call may change key_length, so it is checked against the buffer before resize
    // uses it. With 16 reported first the buffer has 17 bytes: a final length of 16 passes, while
    // 0 or 17 is refused.
    const bool ok = r == 0 && key_length > 0 && key_length < key.size();
    if (ok) {
        key.resize(key_length);
        key_text = CA_Base64Encode(key);
    }
    WipeSecret(key);
    return ok;
}

// Must come before the layer and rekey paths, which use GetEncryptInfo() without testing it for
// null. One entry without information stops the call, even if it is not the entry that would be
// changed.
int DocumentProtectorImpl::CheckEntriesHaveInformation() {
    COFD_EncryptList* list = List();
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (!list->GetEncrypt(i)->GetEncryptInfo()) {
            CA_LogError("Encrypt: entry %d has no encryption information", i);
            return ProtectorResult::kNoEncryptList;
        }
    return 0;
}

// Adds a second key around an entry without touching its parts: the new handle seals the entry's
// seed, and that handle's own seed later takes its place. Opening then needs the outer key first,
// to get the inner seed back.
int DocumentProtectorImpl::EncryptOuterLayer(uint32_t algorithm,
                                             const EncryptCredential& credential) {
    if (const int r = CheckEntriesHaveInformation(); r != 0) return r;
    COFD_EncryptList* list = List();
    int index = -1;
    // Entries of type 1 and SM entries are passed over; the first entry of another type settles
    // the matter, either by being chosen or by ending the call. Types 1 and then 0, with one
    // layer, give index 1. A requested type other than 0 is refused here as well.
    for (int i = 0; i < list->GetCount() && index < 0; ++i) {
        COFD_Encrypt* e = list->GetEncrypt(i);
        if (e->GetType() == 1 || e->GetType() == ModelType::kSM) continue;
        // Only a take-away entry of one layer takes another: opening reads two layers at most.
        // (An authority-server entry takes a new key instead: RekeyAuthorityServerEntry.)
        if (e->GetType() != 0 || e->GetEncryptInfo()->seed_encrypted || encrypt_entry_type_ != 0) {
            CA_LogError("Encrypt: entry %d takes no further layer", i);
            return ProtectorResult::kAlreadyEncrypted;
        }
        index = i;
    }
    if (index < 0) {
        CA_LogError("Encrypt: the package has no entry that takes an outer layer");
        return ProtectorResult::kAlreadyEncrypted;
    }
    COFD_Encrypt* entry = list->GetEncrypt(index);
    int r = 0;
    auto staged = NewStagedEntry(static_cast<int>(encrypt_entry_type_), algorithm, credential, r);
    if (!staged) return r;
    staged->layer_of = index;
    const OEC_HANDLE handle = staged->handle;
    auto fail = [&](int code, const char* what) { return Abandon(handle, code, what); };
    // The outer key seals the entry's seed as its text stands.
    r = Seal(handle, entry->GetEncryptInfo()->seed, staged->sealed_seed);
    if (r != 0) return fail(r, "the seed could not be encrypted");
    r = StageEntryExtendedData(*entry, *staged);
    if (r != 0) return fail(r, "the extended data could not be encrypted");
    return Stage(std::move(staged));
}

int DocumentProtectorImpl::StageEntryExtendedData(COFD_Encrypt& entry, StagedEntry& staged) {
    // Permissions asked for go into the entry's extended data, under the entry's own key.
    COFD_ExtendedData* held = entry.GetExtendedData();
    // Returning 0 with staged.ext still null means there is nothing to change: the entry holds no
    // extended data, none was asked for, or the text is the same. CommitEntryExtendedData takes
    // the null as its sign to do nothing.
    if (!held || encrypt_ext_.empty() || held->Serialise() == encrypt_ext_) return 0;
    staged.ext = std::make_unique<COFD_ExtendedData>();
    // Stricter than for a new entry, where unparsable text gives way to a fresh object: here it is
    // an error, so the data the entry already holds is not replaced by an empty set.
    if (!staged.ext->Parse(encrypt_ext_)) return ProtectorResult::kBadArgument;
    return entry.Seal(encrypt_ext_, staged.ext_sealed);
}

int DocumentProtectorImpl::RekeyAuthorityServerEntry(uint32_t algorithm,
                                                     const EncryptCredential& credential) {
    if (const int r = CheckEntriesHaveInformation(); r != 0) return r;
    COFD_EncryptList* list = List();
    int index = -1;
    for (int i = 0; i < list->GetCount() && index < 0; ++i)
        if (list->GetEncrypt(i)->GetType() == ModelType::kAuthorityServer) index = i;
    COFD_Encrypt* entry = index < 0 ? nullptr : list->GetEncrypt(index);
    // The entry must be open here (its random key known) and of one layer.
    const bool open =
        std::find(opened_entries_.begin(), opened_entries_.end(), index) != opened_entries_.end();
    if (!entry || !open || session_key_.IsEmpty() || entry->GetEncryptInfo()->seed_encrypted) {
        CA_LogError("Encrypt: the package has no open authority-server entry to take a new key");
        return ProtectorResult::kAlreadyEncrypted;
    }
    // The seed's text goes to the plug-in as it stands; the content key, and so every part,
    // stays as it is, and only the key the seed is wrapped under changes.
    const std::string old_seed = entry->GetEncryptInfo()->seed;
    const auto* seed = reinterpret_cast<const uint8_t*>(old_seed.data());
    const auto seed_length = static_cast<uint32_t>(old_seed.size());
    const AdoptKey adopt = [&](OEC_HANDLE h, const EncryptCredential& c) {
        // The first attempt may be answered with a request for what opens the old seed. The
        // password or the random key is then supplied and the update tried once more; whatever
        // that second attempt returns is final, and a non-zero result makes OpenEncryptHandle
        // release the handle.
        int r = plugin_->UpdateDecryptSeed(h, seed, seed_length);
        if (r == OEC_NEED_PASSWORD || r == OEC_NEED_PASSWORD2) {
            if (c.password.IsEmpty()) return static_cast<int>(ProtectorResult::kBadArgument);
            r = plugin_->Encrypt_PutUserPwd(h, c.password.c_str(),
                                            static_cast<uint32_t>(c.password.GetLength()));
            if (r == 0) r = plugin_->UpdateDecryptSeed(h, seed, seed_length);
        } else if (r == OEC_NEED_RANDOM_KEY) {
            // The random key the package was opened with opens the seed on this handle.
            std::vector<uint8_t> key, opened;
            r = CA_Base64Decode(session_key_.view(), key) ? 0 : ProtectorResult::kBadArgument;
            if (r == 0)
                r = OFD_FetchTwoCall(
                    [&](uint8_t* b, uint32_t* l) {
                        return plugin_->SetDecryptSeedRandKey(h, seed, seed_length, key.data(),
                                                              static_cast<uint32_t>(key.size()), b,
                                                              l);
                    },
                    opened);
            WipeSecret(key);
            WipeSecret(opened);
            if (r == 0) r = plugin_->UpdateDecryptSeed(h, seed, seed_length);
        }
        return r;
    };
    int r = 0;
    // Built by hand and not by NewStagedEntry, because the entry keeps its ID and the handle must
    // adopt the old seed. Setting layer_of sends the commit to CommitLayer, and rekey selects the
    // branch there.
    auto staged = std::make_unique<StagedEntry>();
    staged->model_type = ModelType::kAuthorityServer;
    staged->id = entry->GetID();
    staged->layer_of = index;
    staged->rekey = true;
    r = OpenEncryptHandle(algorithm, credential, staged->handle, staged->seed, adopt);
    if (r != 0) return r;
    const OEC_HANDLE handle = staged->handle;
    // Without the new random key nobody could open the entry again.
    if (!FetchRandomKey(handle, staged->seed, staged->rand_key))
        return Abandon(handle, ProtectorResult::kWriteFailed, "no random key");
    r = StageEntryExtendedData(*entry, *staged);
    if (r != 0) return Abandon(handle, r, "the extended data could not be encrypted");
    return Stage(std::move(staged));
}

// Adds an entry that has extended data but no parts of its own. It can only accompany an entry of
// another type, which may be in the list already or still staged; the latter lets both passes be
// held and committed together.
int DocumentProtectorImpl::EncryptSMEntry(uint32_t algorithm, const EncryptCredential& credential) {
    TraceEntry("DocumentProtectorImpl::EncryptSMEntry");
    if (!package_) return ProtectorResult::kNoPackage;
    if (!plugin_) return ProtectorResult::kNoPlugin;
    bool other = false;
    for (const auto& staged : staged_)
        other = other || staged->model_type != ModelType::kSM;
    for (int i = 0; i < GetEncryptCount(); ++i)
        other = other || Entry(i)->GetType() != ModelType::kSM;
    if (!other || SmEntryIndex() >= 0 || HasStagedEntryOfType(ModelType::kSM)) {
        CA_LogError("EncryptSMEntry: an SM entry needs one entry of another type and no SM entry");
        return ProtectorResult::kNoEntryForSM;
    }
    int r = 0;
    auto staged = NewStagedEntry(ModelType::kSM, algorithm, credential, r);
    if (!staged) return r;
    staged->dir = COFD_Encrypt(staged->id).GetEncryptDir(0);
    staged->ext = std::make_unique<COFD_ExtendedData>();
    if (encrypt_ext_.empty() || !staged->ext->Parse(encrypt_ext_))
        staged->ext = std::make_unique<COFD_ExtendedData>();
    staged->ext->CreatePermissions();
    // The status is copied out of the sealed data into a parameter of the entry, which CommitEntry
    // writes to the list. Without an integer status the parameter is left out.
    if (const std::optional<int> status = SMStatusOf(staged->ext->Parameters()["MBBlockData"]))
        staged->parameters.emplace_back("MBStatus", std::to_string(*status) + "\\0");
    r = Seal(staged->handle, staged->ext->Serialise(), staged->ext_sealed);
    if (r != 0)
        return Abandon(staged->handle, r, "the SM entry's extended data could not be encrypted");
    return Stage(std::move(staged));
}

// Takes ownership. While encryption is being held the entry just waits in staged_; otherwise it is
// committed at once, so a 0 from the encrypting methods means "in the package" only when nothing
// is held.
int DocumentProtectorImpl::Stage(std::unique_ptr<StagedEntry> staged) {
    staged_.push_back(std::move(staged));
    if (!holding_) CommitEncryption();
    return 0;
}

// Commits in the order of staging, so an SM entry follows the entry it accompanies. No result is
// returned: the encryption and its checks were finished before anything was staged. Clearing the
// list at the end destroys the staged objects and wipes their keys.
void DocumentProtectorImpl::CommitEncryption() {
    holding_ = false;
    for (auto& staged : staged_) {
        if (staged->layer_of >= 0)
            CommitLayer(*staged);
        else
            CommitEntry(*staged);
    }
    staged_.clear();
}

// The package has not been touched by held entries, so giving up means only releasing their
// handles and dropping them. The handles go first, while the staged objects that name them still
// exist.
void DocumentProtectorImpl::DiscardEncryption() {
    holding_ = false;
    for (const auto& staged : staged_)
        ReleaseHandle(staged->handle);
    staged_.clear();
}

void DocumentProtectorImpl::CommitEntry(StagedEntry& staged) {
    COFD_EncryptList* target = package_->CreateEncryptList();
    COFD_Encrypt* added = target->AddEncrypt();
    added->SetType(staged.model_type);
    // The directory was fixed when the part paths were built, so the list's entry has to agree
    // with it. This comes before the extended data is set and its location asked for.
    if (added->GetEncryptDir() != staged.dir) added->SetEncryptDir(staged.dir);
    COFD_EncryptInfo* info = added->CreateEncryptInfo();
    info->provider = plugin_->GetProviderName().str();
    info->company = plugin_->GetCompany().str();
    info->version = plugin_->GetVersion().str();
    info->seed = CA_Base64Encode(staged.seed).str();
    info->SetParameter("encryptType", ModeName(static_cast<uint32_t>(staged.model_type)));
    info->SetParameter("providerName", info->provider);
    info->SetParameter("company", info->company);
    info->SetParameter("version", info->version);
    for (const auto& [name, value] : staged.parameters)
        info->SetParameter(name, value);
    added->SetExtendedData(std::move(staged.ext), staged.dir);
    package_->SetPartData(added->GetExtendedDataLoc(), std::move(staged.ext_sealed), 0);
    for (StagedPart& part : staged.parts) {
        auto record = std::make_unique<COFD_Entry>();
        // The record stores both paths with a leading slash, while the package calls below take
        // them without one.
        record->SetPath("/" + part.path);
        record->SetEPath(part.epath);
        package_->SetPartData(part.epath.substr(1), std::move(part.sealed), 0);
        package_->KeepPartDecrypted(part.path, std::move(part.plain));
        added->AddEntry(std::move(record));
    }
    // The entry now works through this handle, so unlike a layer's handle it is not released here.
    // It stays with the protector, whose destructor detaches the entry before letting the handle
    // go.
    added->SetOECPlugin(plugin_, staged.handle);
    added->SetModified(true);
    target->FlushToPackage(package_);
    opened_entries_.push_back(target->GetCount() - 1);
    // Entries of other types have no random key; the test keeps an SM entry committed second from
    // overwriting the key of the authority-server entry before it.
    if (!staged.rand_key.IsEmpty()) SetSessionKey(staged.rand_key);
    CA_LogInfo("Encrypt: entry %d with %d parts encrypted", added->GetID(),
               static_cast<int>(staged.parts.size()));
}

// Changes an existing entry in one of two ways. A rekey swaps the seed and the random key and
// leaves the provider fields alone; an outer layer moves the inner provider and the sealed seed
// into parameters and puts the outer ones in their place. No part is rewritten in either case.
void DocumentProtectorImpl::CommitLayer(StagedEntry& staged) {
    COFD_EncryptList* list = List();
    COFD_Encrypt* entry = list->GetEncrypt(staged.layer_of);
    COFD_EncryptInfo* info = entry->GetEncryptInfo();
    if (staged.rekey) {
        info->seed = CA_Base64Encode(staged.seed).str();
        info->SetParameter("encryptType", ModeName(static_cast<uint32_t>(staged.model_type)));
        info->modified = true;
        CommitEntryExtendedData(*entry, staged);
        entry->SetModified(true);
        list->FlushToPackage(package_);
        // The entry keeps the handle that opened it: its content key is the same.
        ReleaseHandle(staged.handle);
        SetSessionKey(staged.rand_key);
        CA_LogInfo("Encrypt: entry %d has a new random key", entry->GetID());
        return;
    }
    // The inner layer's provider stays named beside its sealed seed.
    info->SetParameter("encryptSeed",
                       CA_Base64Encode(staged.sealed_seed.data(), staged.sealed_seed.size()).str());
    info->SetParameter("providerName", info->provider);
    info->SetParameter("company", info->company);
    info->SetParameter("version", info->version);
    info->seed_encrypted = true;
    info->seed = CA_Base64Encode(staged.seed).str();
    info->provider = plugin_->GetProviderName().str();
    info->company = plugin_->GetCompany().str();
    info->version = plugin_->GetVersion().str();
    info->SetParameter("encryptType", ModeName(static_cast<uint32_t>(staged.model_type)));
    info->modified = true;
    entry->SetType(staged.model_type);
    CommitEntryExtendedData(*entry, staged);
    entry->SetModified(true);
    list->FlushToPackage(package_);
    // The entry keeps the handle that opened it; the outer key is needed no more.
    ReleaseHandle(staged.handle);
    CA_LogInfo("Encrypt: entry %d has a second layer", entry->GetID());
}

void DocumentProtectorImpl::CommitEntryExtendedData(COFD_Encrypt& entry, StagedEntry& staged) {
    if (!staged.ext) return;
    entry.ReplaceExtendedData(std::move(staged.ext));
    package_->SetPartData(entry.GetExtendedDataLoc(), std::move(staged.ext_sealed), 0);
}
