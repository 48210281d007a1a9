// The protector's view of the encryption list: entries, their types, parameters and
// extended data.
#include "platform/base/ca_base64.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_package.h"
#include "src/security/document_protector_impl.h"
#include "src/security/page_protector_data.h"
#include "src/security/secret_wipe.h"
#include "src/security/segment_impl.h"

namespace {

// Shifts the list's types 0 to 3 onto the protector's 7 to 10: type 2 gives 9, while -1 or 4 gives
// kNone.
int ProtectorTypeOfModel(int model_type) {
    return model_type >= 0 && model_type <= 3 ? model_type + 7 : ProtectorType::kNone;
}

}  // namespace

// The library's own log is the only one, and the SM entry is found in the list itself: the
// logger and the type are not needed.
IDocumentProtector* OpenDocumentProtector(COFD_Package* package, void*, int) {
    return package ? new DocumentProtectorImpl(package) : nullptr;
}

IDocumentProtector* CreateDocumentProtector(COFD_Document* document, void*, int) {
    return document ? new DocumentProtectorImpl(document) : nullptr;
}

// Ends a protector made by either of the two functions above, which create it with new and hand it
// to the caller. Null is accepted, since deleting it does nothing.
void ReleaseDocumentProtector(IDocumentProtector* protector) {
    delete protector;
}

// The package is borrowed, not owned: the destructor does not delete it but does reach into its
// encryption list, so the package has to outlive the protector.
DocumentProtectorImpl::DocumentProtectorImpl(COFD_Package* package) : package_(package) {}

DocumentProtectorImpl::~DocumentProtectorImpl() {
    // The entries this protector opened must not keep handles that are about to go.
    for (int index : opened_entries_)
        if (COFD_Encrypt* e = Entry(index)) e->SetOECPlugin(nullptr, 0);
    // Runs after the entries have been detached, and needs the plug-in still alive, because the
    // handles are released through it.
    for (OEC_HANDLE h : handles_)
        if (plugin_) plugin_->Crypto_Release(h);
    WipeSecret(session_key_);
    WipeSecret(key_password_);
    WipeSecret(inner_seed_);
}

// The old password is wiped before the assignment, which by itself would not promise to clear the
// old text.
void DocumentProtectorImpl::SetKeyPassword(const CCA_String& password) {
    WipeSecret(key_password_);
    key_password_ = password;
}

// Null is ignored and does not unset the plug-in, so handles made earlier can still be released.
void DocumentProtectorImpl::SetEncryptPlugin(CRF_OECPlugin* plugin) {
    if (plugin) plugin_ = plugin;
}

COFD_EncryptList* DocumentProtectorImpl::List() {
    return package_ ? package_->GetEncryptList() : nullptr;
}

COFD_Encrypt* DocumentProtectorImpl::Entry(int index) {
    COFD_EncryptList* list = List();
    return list ? list->GetEncrypt(index) : nullptr;
}

// The list takes precedence: a package that has one is not an envelope, even if it also holds
// /Envelope.xml.
bool DocumentProtectorImpl::IsEnvelope() {
    return package_ && !List() && package_->HasStream(nullptr, "/Envelope.xml");
}

int DocumentProtectorImpl::SmEntryIndex() {
    COFD_EncryptList* list = List();
    if (!list) return -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetEncrypt(i)->GetType() == ModelType::kSM) return i;
    return -1;
}

int DocumentProtectorImpl::GetEncryptCount() {
    COFD_EncryptList* list = List();
    return list ? list->GetCount() : 0;
}

// An envelope has no list and so no entries; it is reported as if it were a single entry at index
// 0. Any other index gives kNone.
int DocumentProtectorImpl::GetEncryptType(int index) {
    if (COFD_Encrypt* e = Entry(index)) return ProtectorTypeOfModel(e->GetType());
    if (index == 0 && IsEnvelope()) return ProtectorType::kEnvelope;
    return ProtectorType::kNone;
}

// One SM entry anywhere in the list decides the answer for every index, even one that has no
// entry. GetEncryptType gives the type of the single entry.
int DocumentProtectorImpl::GetEncryptTypeAt(int index) {
    if (SmEntryIndex() >= 0) return ProtectorType::kSM;
    return GetEncryptType(index);
}

// The "name" is the entry's seed text as stored, or empty when there is no entry or no
// information.
CCA_String DocumentProtectorImpl::GetEncryptEntryName(int index) {
    COFD_Encrypt* e = Entry(index);
    return e && e->GetEncryptInfo() ? CCA_String(e->GetEncryptInfo()->seed) : CCA_String();
}

bool DocumentProtectorImpl::SeedIsEncrypted(int index) {
    COFD_Encrypt* e = Entry(index);
    return e && e->GetEncryptInfo() && e->GetEncryptInfo()->seed_encrypted;
}

CCA_String DocumentProtectorImpl::GetEncryptParameter(int index, const CCA_String& name) {
    COFD_Encrypt* e = Entry(index);
    return e && e->GetEncryptInfo() ? CCA_String(e->GetEncryptInfo()->GetParameter(name.str()))
                                    : CCA_String();
}

std::vector<std::pair<std::string, std::string>> DocumentProtectorImpl::GetEncryptParameters(
    int index) {
    COFD_Encrypt* e = Entry(index);
    if (!e || !e->GetEncryptInfo()) return {};
    return e->GetEncryptInfo()->Parameters();
}

// Creates the entry's information if it has none, and writes the list back at once, so each call
// is complete in itself. Only a missing entry or an empty name gives false.
bool DocumentProtectorImpl::SetEncryptParameter(const CCA_String& name, const CCA_String& value,
                                                int index) {
    COFD_Encrypt* e = Entry(index);
    if (!e || name.IsEmpty()) return false;
    e->CreateEncryptInfo()->SetParameter(name.str(), value.str());
    List()->FlushToPackage(package_);
    return true;
}

// True means that the parameter is not there afterwards, whether or not it was before. The list is
// written back only if something was removed.
bool DocumentProtectorImpl::RemoveEncryptParameter(const CCA_String& name, int index) {
    COFD_Encrypt* e = Entry(index);
    if (!e || !e->GetEncryptInfo()) return false;
    if (e->GetEncryptInfo()->RemoveParameter(name.str())) List()->FlushToPackage(package_);
    return true;
}

COFD_ExtendedData* DocumentProtectorImpl::GetExtendedData(int index) {
    COFD_Encrypt* e = Entry(index);
    return e ? e->GetExtendedData() : nullptr;
}

int DocumentProtectorImpl::UpdateExtendedData(int index) {
    COFD_Encrypt* e = Entry(index);
    if (!e || !e->GetExtendedData()) return ProtectorResult::kBadArgument;
    // Written only through the entry's own opened handle: never in the clear.
    if (!e->HasPlugin()) return ProtectorResult::kNoPlugin;
    // Sealing comes first: if it fails, the entry is not marked as modified and the list is not
    // written back.
    const int r = e->EncryptExtendedData(package_);
    if (r != 0) return r;
    e->SetModified(true);
    List()->FlushToPackage(package_);
    return 0;
}

// The old key is wiped before the new one is read, so the argument must not be session_key_
// itself.
void DocumentProtectorImpl::SetSessionKey(const CCA_String& key) {
    WipeSecret(session_key_);
    session_key_ = key;
}

// Gives 0 for a plain package, 1 for an encrypted one or an envelope, and 2 when the seed is
// itself encrypted under an outer layer. Only the first entry is asked about the second layer.
int DocumentProtectorImpl::IsEncryptPackage() {
    if (IsEnvelope()) return 1;
    COFD_EncryptList* list = List();
    if (!list || list->GetCount() == 0) return 0;
    return SeedIsEncrypted(0) ? 2 : 1;
}
