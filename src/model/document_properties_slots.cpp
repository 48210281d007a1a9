// What a document says about itself: template pages, actions, permissions, view
// preferences, metadata and extension properties (its security properties are the security
// object's: src/security/document_security_slots.cpp).
//
// Every setter marks what it changed as modified, so that a host that saves only what is
// modified keeps the change.
#include <array>
#include <string_view>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "src/model/action_conversion.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/process/process_state.h"

namespace quire {
namespace {

// The metadata keys that are fields of their own, in the order of G_MetaDatas.
constexpr std::array<std::string_view, 11> kMetadataFields = {
    "DocID",   "Title",    "Author", "Subject", "Abstract",      "CreationDate",
    "ModDate", "DocUsage", "Cover",  "Creator", "CreatorVersion"};

bool IsMetadataField(const CCA_String& key) {
    for (std::string_view f : kMetadataFields)
        if (key.view() == f) return true;
    return false;
}

CCA_String JoinKeywords(const std::vector<CCA_WString>& keywords) {
    std::string joined;
    for (size_t i = 0; i < keywords.size(); ++i) {
        if (i) joined += ',';
        joined += CA_WideToUTF8(keywords[i]).str();
    }
    return CCA_String(joined.c_str());
}

// Pieces are kept as they are: not trimmed, empty ones included.
std::vector<CCA_WString> SplitKeywords(const CCA_String& value) {
    std::vector<CCA_WString> out;
    std::string_view rest = value.view();
    for (size_t comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',')) {
        out.push_back(CA_UTF8ToWide(std::string(rest.substr(0, comma)).c_str()));
        rest.remove_prefix(comma + 1);
    }
    out.push_back(CA_UTF8ToWide(std::string(rest).c_str()));
    return out;
}

// Zoom modes: interface 0, 2, 3, 4, 5 are model 0, 1, 3, 2, 4.
constexpr std::array<std::pair<uint32_t, int>, 5> kZoomModes = {{{0, OFD_ZOOM_DEFAULT},
                                                                 {2, OFD_ZOOM_FITHEIGHT},
                                                                 {3, OFD_ZOOM_FITRECT},
                                                                 {4, OFD_ZOOM_FITWIDTH},
                                                                 {5, OFD_ZOOM_FACTOR}}};

}  // namespace

// Template pages

int OFDDocument::TemplatePageCount() const {
    return document_ ? document_->GetCommonData()->GetTemplatePageCount() : 0;
}

uint32_t OFDDocument::TemplatePageID(int index) const {
    if (!document_ || index < 0) return 0;
    const COFD_TemplatePage* t = document_->GetCommonData()->GetTemplatePage(index);
    return t ? t->GetID() : 0;
}

CCA_String OFDDocument::TemplatePageName(uint32_t id) const {
    const COFD_TemplatePage* t = document_ ? document_->GetTemplateByID(id) : nullptr;
    return t ? CA_WideToUTF8(t->GetName()) : CCA_String();
}

CCA_String OFDDocument::TemplatePageType(uint32_t id) const {
    const COFD_TemplatePage* t = document_ ? document_->GetTemplateByID(id) : nullptr;
    if (!t) return {};
    const std::string& z = t->GetZOrder();
    // A template that names no z-order lies in the background, as the schema's default says.
    if (z.empty() || z == "Background") return "Background";
    if (z == "Body" || z == "Foreground") return CCA_String(z.c_str());
    return {};
}

bool OFDDocument::SetTemplatePageDisplay(uint32_t id, bool show) {
    COFD_TemplatePage* t = document_ ? document_->GetTemplateByID(id) : nullptr;
    if (!t) return false;
    t->SetDisplay(show);
    MarkDocumentModified(this);
    return true;
}

// Document actions

CCA_ArrayTemplate<G_Action*> OFDDocument::Actions() {
    CCA_ArrayTemplate<G_Action*> out;
    if (document_) ModelToActionArray(document_->GetActions(), out, document_.get());
    return out;
}

void OFDDocument::SetActions(const CCA_ArrayTemplate<G_Action*>& actions) {
    if (!document_) return;
    auto model = std::make_unique<COFD_Actions>();
    ActionArrayToModel(actions, model.get(), document_.get());
    document_->SetActions(std::move(model));
    MarkDocumentModified(this);
}

// Permissions

bool OFDDocument::ValidPeriod(CCA_String& start, CCA_String& end) {
    const COFD_Permissions* p = document_ ? document_->GetPermissions() : nullptr;
    if (!p) return false;
    start = p->GetStartDate().c_str();
    end = p->GetEndDate().c_str();
    return true;
}

bool OFDDocument::SetValidPeriod(CCA_String start, CCA_String end) {
    if (!document_) return false;
    COFD_Permissions* p = document_->CreatePermissions();
    p->SetStartDate(start.str());
    p->SetEndDate(end.str());
    MarkDocumentModified(this);
    return true;
}

int OFDDocument::Copies() {
    const COFD_Permissions* p = document_ ? document_->GetPermissions() : nullptr;
    return p ? p->GetCopies() : -1;
}

void OFDDocument::SetCopies(int copies) {
    if (!document_) return;
    document_->CreatePermissions()->SetCopies(copies);
    MarkDocumentModified(this);
}

int OFDDocument::InitAuthorityType() const {
    return init_authority_;
}

int OFDDocument::AuthorityType(bool runtime) const {
    if (runtime && authority_override_) return *authority_override_;
    const COFD_Permissions* p = document_ ? document_->GetPermissions() : nullptr;
    return p ? p->GetMask() : kAllPermissions;
}

void OFDDocument::SetAuthorityType(int mask, bool runtime) {
    if (runtime) {
        // In memory only: what this session lets the host do, never written to the file.
        authority_override_ = mask;
        return;
    }
    if (!document_) return;
    document_->CreatePermissions()->SetMask(mask);
    MarkDocumentModified(this);
}

// View preferences

G_Preferences OFDDocument::InitViewPreferences() const {
    return init_preferences_;
}

bool OFDDocument::ViewPreferences(G_Preferences& out) const {
    const COFD_VPreferences* v = document_ ? document_->GetVPreferences() : nullptr;
    if (!v) return false;
    if (v->GetPageMode() >= 0) out.pageMode = static_cast<uint32_t>(v->GetPageMode());
    if (v->GetPageLayout() >= 0) out.pageLayout = static_cast<uint32_t>(v->GetPageLayout());
    for (const auto& [ui, model] : kZoomModes)
        if (v->GetZoomMode() == model) out.zoomMode = ui;
    if (v->GetTabDisplay() == 0) out.tabDisplay = 1;
    if (v->GetTabDisplay() == 1) out.tabDisplay = 0;
    out.zoom = static_cast<float>(v->GetZoom());
    out.showToolbar = v->GetHideToolbar() == 0;
    out.showMenuBar = v->GetHideMenubar() == 0;
    out.showWindowUI = v->GetHideWindowUI() == 0;
    return true;
}

void OFDDocument::SetViewPreferences(const G_Preferences& in) {
    if (!document_) return;
    COFD_VPreferences* v = document_->CreateVPreferences();
    v->SetPageMode(static_cast<int>(in.pageMode));
    v->SetPageLayout(static_cast<int>(in.pageLayout));
    for (const auto& [ui, model] : kZoomModes)
        if (in.zoomMode == ui) v->SetZoomMode(model);
    if (in.tabDisplay <= 1) v->SetTabDisplay(in.tabDisplay == 0 ? 1 : 0);
    v->SetZoom(in.zoom);
    v->SetHideToolbar(!in.showToolbar);
    v->SetHideMenubar(!in.showMenuBar);
    v->SetHideWindowUI(!in.showWindowUI);
    MarkDocumentModified(this);
}

// Metadata

G_MetaDatas OFDDocument::AllMetadatas() {
    G_MetaDatas out;
    const COFD_Metadata* m = document_ ? document_->GetMetadata() : nullptr;
    if (!m) return out;
    CCA_String* fields[] = {&out.docID,    &out.title,        &out.author,        &out.subject,
                            &out.abstract, &out.creationDate, &out.modDate,       &out.docUsage,
                            &out.cover,    &out.creator,      &out.creatorVersion};
    for (size_t i = 0; i < kMetadataFields.size(); ++i)
        *fields[i] = CA_WideToUTF8(m->GetField(kMetadataFields[i]));
    out.keywords = JoinKeywords(m->GetKeywords());
    for (int i = 0; i < m->GetCustomDataCount(); ++i) {
        const auto& [name, value] = m->GetCustomData(i);
        out.customDatas.SetAt(CA_WideToUTF8(name), CA_WideToUTF8(value));
    }
    return out;
}

CCA_String OFDDocument::Metadata(const CCA_String& key) {
    const COFD_Metadata* m = document_ ? document_->GetMetadata() : nullptr;
    if (!m) return {};
    if (IsMetadataField(key)) return CA_WideToUTF8(m->GetField(key.view()));
    if (key == "Keywords") return JoinKeywords(m->GetKeywords());
    return CA_WideToUTF8(m->GetCustomData(CA_UTF8ToWide(key.c_str())));
}

void OFDDocument::SetMetadata(const CCA_String& key, const CCA_String& value) {
    if (!document_) return;
    COFD_Metadata* m = document_->GetMetadata();
    if (!m) m = document_->CreateMetadata();
    if (!m) return;
    if (IsMetadataField(key))
        m->SetField(key.view(), CA_UTF8ToWide(value.c_str()));
    else if (key == "Keywords")
        m->SetKeywords(SplitKeywords(value));
    else
        m->AddCustomData(CA_UTF8ToWide(key.c_str()), CA_UTF8ToWide(value.c_str()));
    // The metadata lives in the package's entry part, which the package writes.
    MarkPackageModified(package_);
}

void OFDDocument::RemoveMetadata(const CCA_String& key) {
    COFD_Metadata* m = document_ ? document_->GetMetadata() : nullptr;
    if (!m) return;
    if (IsMetadataField(key))
        m->SetField(key.view(), CCA_WString());
    else if (key == "Keywords")
        m->SetKeywords({});
    else if (!m->RemoveCustomData(CA_UTF8ToWide(key.c_str())))
        return;
    MarkPackageModified(package_);
}

CCA_Dib* OFDDocument::Cover() {
    const CCA_String location = Metadata("Cover");
    COFD_Package* model = package_ ? package_->GetOFDPackage() : nullptr;
    if (location.IsEmpty() || !model) return nullptr;
    // Inside the package only: a location that leaves it resolves to nothing.
    const std::string path = model->ResolveLocation(document_.get(), location.view());
    std::string bytes;
    if (path.empty() || !model->ReadPart(path, bytes, false)) {
        CA_LogWarning("Cover \"%s\" is not in the package", location.c_str());
        return nullptr;
    }
    return CA_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).release();
}

// Extension properties: the first extension of the document's extensions part.

CCA_String OFDDocument::ExtendProperty(const CCA_String& name) const {
    COFD_Extensions* e = document_ ? document_->LoadExtensions() : nullptr;
    const COFD_Extension* first = e ? e->GetExtension(0) : nullptr;
    CCA_WString value;
    if (!first || !first->GetProperty(CA_UTF8ToWide(name.c_str()), value)) return {};
    return CA_WideToUTF8(value);
}

void OFDDocument::SetExtendProperty(const CCA_String& name, const CCA_String& value) {
    if (!document_) return;
    COFD_Extensions* e = document_->CreateExtensions();
    COFD_Extension* first = e->GetExtension(0) ? e->GetExtension(0) : e->AddExtension();
    first->SetProperty(CA_UTF8ToWide(name.c_str()), CA_UTF8ToWide(value.c_str()));
    document_->SetExtensionsModified();
    MarkDocumentModified(this);
}

}  // namespace quire
