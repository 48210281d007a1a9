#include "src/model/annot.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_annotation.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/appearance.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page.h"

namespace quire {

namespace {

std::mutex g_user_lock;
CCA_String g_user_name, g_user_id;

bool IsFinite(const CCA_GRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
           std::isfinite(r.bottom);
}

}  // namespace

CCA_String LocalFromUTF8Text(const CCA_String& utf8) {
    std::string out;
    return CA_UTF8ToLocal(utf8.view(), out) ? CCA_String(std::move(out)) : utf8;
}

CCA_String UTF8FromLocalText(const CCA_String& local) {
    std::string out;
    return CA_LocalToUTF8(local.view(), out) ? CCA_String(std::move(out)) : local;
}

OFDAnnot::OFDAnnot(OFDPage* page, COFD_Annotation* annot, uint32_t signatureID)
    : annot_(annot),
      document_(page ? page->GetOFDDocument() : nullptr),
      page_id_(page ? page->PageID() : 0),
      signature_id_(signatureID) {
    if (annot_ && annot_->GetAppearance())
        appearance_ =
            std::make_unique<OFDAppearance>(document_, nullptr, page ? page->GetOFDPage() : nullptr,
                                            annot_, annot_->GetAppearance());
}

OFDAnnot::OFDAnnot(OFDPage* page, std::unique_ptr<COFD_Annotation> owned, uint32_t signatureID)
    : OFDAnnot(page, owned.get(), signatureID) {
    owned_ = std::move(owned);
}

std::unique_ptr<COFD_Annotation> OFDAnnot::ReleaseOwned() {
    return std::move(owned_);
}

void OFDAnnot::AttachToPage(OFDPage* page) {
    if (!page) return;
    document_ = page->GetOFDDocument();
    page_id_ = page->PageID();
    appearance_.reset();
    if (annot_ && annot_->GetAppearance())
        appearance_ = std::make_unique<OFDAppearance>(document_, nullptr, page->GetOFDPage(),
                                                      annot_, annot_->GetAppearance());
}

OFDAnnot::~OFDAnnot() {
    // The appearance's wrappers point into the model annotation, which may be owned here.
    appearance_.reset();
}

OFDPage* OFDAnnot::LivePage() const {
    if (!document_ || page_id_ == 0) return nullptr;
    const int index = document_->PageIndex(page_id_);
    return index < 0 ? nullptr : static_cast<OFDPage*>(document_->CachedPage(index));
}

COFD_Page* OFDAnnot::LiveModelPage() const {
    OFDPage* page = LivePage();
    return page && page->LoadSuccessed() ? page->GetOFDPage() : nullptr;
}

const IG_Page* OFDAnnot::Page() const {
    return LivePage();
}
IG_Page* OFDAnnot::Page() {
    return LivePage();
}

void OFDAnnot::Changed() {
    MarkAnnotModified(this);
}

uint32_t OFDAnnot::AnnotID() const {
    return annot_ ? annot_->GetID() : 0;
}

bool OFDAnnot::IsSignature() {
    if (!annot_) return false;
    return signature_id_ != 0 || annot_->GetType() == OFD_ANNOT_SEAL ||
           !annot_->GetParameter("SignRef").IsEmpty() ||
           !annot_->GetParameter("_SignatureLoc").IsEmpty();
}

uint32_t OFDAnnot::SignatureID() {
    if (signature_id_ != 0 || !annot_) return signature_id_;
    const CCA_String ref = annot_->GetParameter("SignRef");
    if (!ref.IsEmpty()) {
        // Leading digits, as atoi reads them; a negative or oversized value names nothing.
        const long long value = std::atoll(ref.c_str());
        if (value > 0 && value <= UINT32_MAX) signature_id_ = static_cast<uint32_t>(value);
        return signature_id_;
    }
    // The signature whose list entry names that location; unverified like "SignRef".
    const CCA_String loc = annot_->GetParameter("_SignatureLoc");
    if (!loc.IsEmpty() && document_) signature_id_ = document_->SignatureIDAt(loc);
    return signature_id_;
}

G_AnnotType OFDAnnot::AnnotType() const {
    const int code = annot_ ? annot_->GetType() : 0;
    return code >= 1 && code <= 12 ? static_cast<G_AnnotType>(1 << (code - 1))
                                   : G_AnnotType_Unknown;
}

void OFDAnnot::SetAnnotSubType(const CCA_String& subtype) {
    if (!annot_ || subtype.IsEmpty()) return;
    annot_->SetSubtype(subtype);
    Changed();
}

CCA_String OFDAnnot::AnnotSubType() const {
    return annot_ ? annot_->GetSubtype() : CCA_String();
}

bool OFDAnnot::IsRuntime() const {
    return annot_ && annot_->IsRuntime();
}

void OFDAnnot::SetCreator(const CCA_String& creator) {
    if (!annot_ || creator.IsEmpty()) return;
    annot_->SetCreator(CA_UTF8ToWide(creator.view()));
    Changed();
}

CCA_String OFDAnnot::Creator() const {
    return annot_ ? CA_WideToUTF8(annot_->GetCreator()) : CCA_String();
}

void OFDAnnot::SetLastModDate(const CCA_String& date) {
    if (!annot_ || date.GetLength() != 19) return;
    if (date[4] != '-' || date[7] != '-' || date[10] != ' ' || date[13] != ':' || date[16] != ':')
        return;
    annot_->SetLastModDate(CA_UTF8ToWide(date.view()));
    Changed();
}

CCA_String OFDAnnot::LastModDate() const {
    return annot_ ? CA_WideToUTF8(annot_->GetLastModDate()) : CCA_String();
}

void OFDAnnot::SetVisible(const bool& visible, bool temporary) {
    if (temporary) {
        // A view setting: shown or hidden until changed, never saved.
        display_override_set_ = true;
        display_override_ = visible;
        return;
    }
    if (!annot_) return;
    annot_->SetVisible(visible ? 1 : 0);
    Changed();
}

bool OFDAnnot::IsVisible(bool useOverride) const {
    if (useOverride && display_override_set_) return display_override_;
    return annot_ && annot_->GetVisible() == 1;
}

void OFDAnnot::SetPrint(const bool& print) {
    if (!annot_) return;
    annot_->SetPrint(print ? 1 : 0);
    Changed();
}
bool OFDAnnot::IsPrint() const {
    return annot_ && annot_->GetPrint() == 1;
}
void OFDAnnot::SetNoZoom(const bool& noZoom) {
    if (!annot_) return;
    annot_->SetNoZoom(noZoom ? 1 : 0);
    Changed();
}
bool OFDAnnot::IsNoZoom() const {
    return annot_ && annot_->GetNoZoom() == 1;
}
void OFDAnnot::SetNoRotate(const bool& noRotate) {
    if (!annot_) return;
    annot_->SetNoRotate(noRotate ? 1 : 0);
    Changed();
}
bool OFDAnnot::IsNoRotate() const {
    return annot_ && annot_->GetNoRotate() == 1;
}
void OFDAnnot::SetReadOnly(const bool& readOnly) {
    if (!annot_) return;
    annot_->SetReadOnly(readOnly ? 1 : 0);
    Changed();
}
bool OFDAnnot::IsReadOnly() const {
    return annot_ && annot_->GetReadOnly() == 1;
}

void OFDAnnot::SetRemark(const CCA_String& remark) {
    if (!annot_) return;
    annot_->SetRemark(CA_UTF8ToWide(remark.view()));
    Changed();
}

CCA_String OFDAnnot::Remark() const {
    return annot_ ? CA_WideToUTF8(annot_->GetRemark()) : CCA_String();
}

void OFDAnnot::SetBoundary(const CCA_GRect& boundary) {
    if (!annot_ || !IsFinite(boundary)) return;
    annot_->SetBoundary(boundary);
    Changed();
}

CCA_GRect OFDAnnot::Boundary() const {
    return annot_ ? annot_->GetBoundary() : CCA_GRect();
}

void OFDAnnot::SetAnnotVertices(const CCA_String& vertices) {
    if (!annot_) return;
    annot_->SetVertices(CA_UTF8ToWide(vertices.view()));
    Changed();
}

CCA_String OFDAnnot::GetAnnotVertices() const {
    return annot_ ? CA_WideToUTF8(annot_->GetVertices()) : CCA_String();
}

IG_Appearance* OFDAnnot::CreateAppearance() {
    if (appearance_ || !annot_) return appearance_.get();
    COFD_Document* model = document_ ? document_->GetOFDDocument() : annot_->GetDocument();
    annot_->SetAppearance(COFD_PageBlock::Create(model, IsRuntime()));
    appearance_ = std::make_unique<OFDAppearance>(document_, nullptr, LiveModelPage(), annot_,
                                                  annot_->GetAppearance());
    Changed();
    return appearance_.get();
}

IG_Appearance* OFDAnnot::Appearance() {
    return appearance_.get();
}

CCA_String OFDAnnot::AnnotParameter(const CCA_String& name) const {
    if (!annot_) return {};
    return UTF8FromLocalText(annot_->GetParameter(LocalFromUTF8Text(name)));
}

void OFDAnnot::SetAnnotParameter(const CCA_String& name, const CCA_String& value) {
    if (!annot_) return;
    annot_->SetParameter(LocalFromUTF8Text(name), LocalFromUTF8Text(value));
    if (name == "Vertices") SetAnnotVertices(value);
    Changed();
}

bool OFDAnnot::RemoveParameter(const CCA_String& name) {
    if (!annot_) return false;
    const bool removed = annot_->RemoveParameter(LocalFromUTF8Text(name));
    Changed();
    return removed;
}

const CCA_ObjMapObj<CCA_String, CCA_String>* OFDAnnot::AnnotParameters() const {
    return annot_ ? &annot_->GetParameters() : nullptr;
}

std::vector<uint32_t> OFDAnnot::GetAnnoReference() const {
    return annot_ ? annot_->GetAnnoReference() : std::vector<uint32_t>();
}

void OFDAnnot::SetUserInfo(const CCA_String& name, const CCA_String& id) {
    std::lock_guard<std::mutex> hold(g_user_lock);
    g_user_name = name;
    g_user_id = id;
}

CCA_String OFDAnnot::UserName() {
    std::lock_guard<std::mutex> hold(g_user_lock);
    return g_user_name;
}

CCA_String OFDAnnot::UserID() {
    std::lock_guard<std::mutex> hold(g_user_lock);
    return g_user_id;
}

}  // namespace quire
