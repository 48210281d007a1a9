// What the protector makes of an opened package: the digest of its encrypted parts and a
// copy without its protection.
#include <algorithm>
#include <set>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "src/security/document_protector_impl.h"

// Computes a Base64 digest over the encrypted parts, and builds a package copy in which plain
// parts stand in for encrypted ones. GetAbstract gathers paths from the encrypt list and from
// staged_, brings them into one order and feeds their bytes to the plugin. DecryptDocumentToStream
// walks the same list to learn which names to leave out and which plain parts to write, then fills
// a zip in memory, or copies the envelope's buffer when the first encryption is an envelope. Both
// depend on package_ and on List(), and an empty string or a result code tells the caller that
// nothing was produced.
CCA_String DocumentProtectorImpl::GetAbstract(const CCA_String& algorithm, bool include_sm) {
    COFD_EncryptList* list = List();
    if ((!list && staged_.empty()) || !plugin_) return {};
    // Pending list changes must reach the package before its parts are read back for the digest
    // below.
    if (list && list->IsModified()) list->FlushToPackage(package_);
    // Each path with its held bytes, or null for a part of the package.
    std::vector<std::pair<std::string, const std::string*>> paths;
    // Stays true until an encrypted entry or staged part is met. With include_sm, paths can hold
    // kSM data alone, and that still gives no digest.
    bool only_sm = true;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        COFD_Encrypt* e = list->GetEncrypt(i);
        if (e->GetType() == ModelType::kSM) {
            if (include_sm && !e->GetExtendedDataLoc().empty())
                paths.emplace_back(e->GetExtendedDataLoc(), nullptr);
            continue;
        }
        for (const auto& entry : e->GetEntries())
            if (!entry->GetEPath().empty()) {
                paths.emplace_back(entry->GetEPath(), nullptr);
                only_sm = false;
            }
    }
    for (const auto& staged : staged_) {
        if (staged->model_type == ModelType::kSM) {
            if (include_sm)
                paths.emplace_back(staged->dir + "ExtendedData.xml", &staged->ext_sealed);
            continue;
        }
        for (const StagedPart& part : staged->parts) {
            paths.emplace_back(part.epath, &part.sealed);
            only_sm = false;
        }
    }
    if (paths.empty() || only_sm) return {};
    for (auto& p : paths)
        p.first = OFD_StripLeadingSlashes(p.first);
    // The digest depends on byte order, so list order must not matter. Slashes go first because
    // they would change the sorting: "/B.dat" sorts before "A.dat", but "B.dat" after it.
    std::sort(paths.begin(), paths.end());
    CA_LogInfo("GetAbstract type:%s, mb:%d", algorithm.c_str(), include_sm ? 1 : 0);
    OEC_HANDLE h = 0;
    if (plugin_->Crypto_Init(OEC_ALG_DECRYPT, &h) != 0 || !h) return {};
    CCA_String result;
    OEC_DIGEST_CONTEXT ctx = 0;
    if (plugin_->Digest_Init(h, algorithm.c_str(), static_cast<uint32_t>(algorithm.GetLength()),
                             &ctx) == 0 &&
        ctx) {
        // Once an update fails, the && skips the remaining updates and Digest_Final as well,
        // leaving result empty.
        bool ok = true;
        for (const auto& [path, held] : paths) {
            std::string read;
            if (!held && !package_->ReadPart(path, read, false)) continue;
            const std::string& bytes = held ? *held : read;
            ok =
                ok && plugin_->Digest_Update(h, ctx, reinterpret_cast<const uint8_t*>(bytes.data()),
                                             static_cast<uint32_t>(bytes.size())) == 0;
        }
        std::vector<uint8_t> digest;
        if (ok &&
            OFD_FetchTwoCall(
                [&](uint8_t* b, uint32_t* l) { return plugin_->Digest_Final(h, ctx, b, l); },
                digest) == 0 &&
            !digest.empty())
            result = CA_Base64Encode(digest);
    }
    plugin_->Crypto_Release(h);
    return result;
}

int DocumentProtectorImpl::DecryptDocumentToStream(COFD_Document* document, int decrypt_type,
                                                   std::vector<uint8_t>& out) {
    (void)document;  // the package is written whole, with what its documents handed it
    (void)decrypt_type;
    // Cleared first, so a failure return leaves the caller with an empty buffer and not an earlier
    // copy.
    out.clear();
    if (!package_) return ProtectorResult::kNoPackage;
    // An envelope's inner bytes are already the whole result, so no encrypt list is needed on this
    // path.
    if (GetEncryptTypeAt(0) == ProtectorType::kEnvelope) {
        if (!envelope_ || !envelope_->GetBuffer()) return ProtectorResult::kBadArgument;
        const uint8_t* inner = envelope_->GetBuffer();
        out.assign(inner, inner + envelope_->GetLength());
        return 0;
    }
    COFD_EncryptList* list = List();
    if (!list) return ProtectorResult::kNoEncryptList;
    // Parts that hold protection, and the plain parts that take the place of encrypted ones.
    std::set<std::string> dropped{OFD_FoldCase(list->GetPartName())};
    // Names are kept here in their own case for writing, while dropped holds case-folded keys for
    // comparing.
    std::vector<std::string> plain;
    for (int i = 0; i < list->GetCount(); ++i) {
        COFD_Encrypt* e = list->GetEncrypt(i);
        if (!e->GetExtendedDataLoc().empty())
            dropped.insert(OFD_FoldCase(OFD_StripLeadingSlashes(e->GetExtendedDataLoc())));
        if (e->GetType() == ModelType::kSM) continue;
        // Every entry must be open: a copy half in the clear is no decrypted copy.
        if (!e->HasPlugin() && !e->GetEntries().empty()) return ProtectorResult::kNothingOpened;
        for (const auto& entry : e->GetEntries()) {
            dropped.insert(OFD_FoldCase(OFD_StripLeadingSlashes(entry->GetEPath())));
            plain.push_back(OFD_StripLeadingSlashes(entry->GetPath()));
        }
    }
    auto writer = CCA_ZipWriter::CreateForMemory();
    if (!writer) return ProtectorResult::kWriteFailed;
    std::set<std::string> written;
    // Returns true for a name it skips (empty, dropped or already written) and false just for a
    // failed read or write. The insert into written both tests and records the name, so
    // "Doc_0/A.xml" followed by "doc_0/a.xml" gives one entry.
    auto add = [&](const std::string& name) {
        const std::string key = OFD_FoldCase(name);
        if (name.empty() || dropped.count(key) || !written.insert(key).second) return true;
        std::string bytes;
        if (!package_->ReadPart(name, bytes, false)) return false;
        return writer->AddEntry(name, bytes.data(), bytes.size());
    };
    // Plain parts are asked for by name, so one that ListParts does not report is still written.
    // Any that it does report is skipped in the second loop through written.
    for (const std::string& name : plain)
        if (!add(name)) {
            CA_LogError("DecryptDocumentToStream: %s cannot be read", name.c_str());
            return ProtectorResult::kWriteFailed;
        }
    for (const std::string& name : package_->ListParts())
        if (!add(name)) {
            CA_LogError("DecryptDocumentToStream: %s cannot be read", name.c_str());
            return ProtectorResult::kWriteFailed;
        }
    if (!writer->Commit()) return ProtectorResult::kWriteFailed;
    out = writer->TakeBuffer();
    return 0;
}
