// What a document says about itself: template pages, actions, permissions, view
// preferences, metadata, extension and security properties.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/document.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

int OFDDocument::TemplatePageCount() const {
    IG_NotImplemented("quire::OFDDocument::TemplatePageCount");
    return 0;
}

uint32_t OFDDocument::TemplatePageID(int) const {
    IG_NotImplemented("quire::OFDDocument::TemplatePageID");
    return 0;
}

CCA_String OFDDocument::TemplatePageName(uint32_t) const {
    IG_NotImplemented("quire::OFDDocument::TemplatePageName");
    return {};
}

CCA_String OFDDocument::TemplatePageType(uint32_t) const {
    IG_NotImplemented("quire::OFDDocument::TemplatePageType");
    return {};
}

bool OFDDocument::SetTemplatePageDisplay(uint32_t, bool) {
    IG_NotImplemented("quire::OFDDocument::SetTemplatePageDisplay");
    return false;
}

CCA_ArrayTemplate<G_Action*> OFDDocument::Actions() {
    IG_NotImplemented("quire::OFDDocument::Actions");
    return {};
}

void OFDDocument::SetActions(const CCA_ArrayTemplate<G_Action*>&) {
    IG_NotImplemented("quire::OFDDocument::SetActions");
}

CCA_Dib* OFDDocument::Cover() {
    IG_NotImplemented("quire::OFDDocument::Cover");
    return nullptr;
}

bool OFDDocument::ValidPeriod(CCA_String&, CCA_String&) {
    IG_NotImplemented("quire::OFDDocument::ValidPeriod");
    return false;
}

bool OFDDocument::SetValidPeriod(CCA_String, CCA_String) {
    IG_NotImplemented("quire::OFDDocument::SetValidPeriod");
    return false;
}

int OFDDocument::Copies() {
    IG_NotImplemented("quire::OFDDocument::Copies");
    return -1;
}

void OFDDocument::SetCopies(int) {
    IG_NotImplemented("quire::OFDDocument::SetCopies");
}

int OFDDocument::InitAuthorityType() const {
    IG_NotImplemented("quire::OFDDocument::InitAuthorityType");
    return 0;
}

int OFDDocument::AuthorityType(bool) const {
    IG_NotImplemented("quire::OFDDocument::AuthorityType");
    return 0;
}

void OFDDocument::SetAuthorityType(int, bool) {
    IG_NotImplemented("quire::OFDDocument::SetAuthorityType");
}

G_Preferences OFDDocument::InitViewPreferences() const {
    IG_NotImplemented("quire::OFDDocument::InitViewPreferences");
    return {};
}

bool OFDDocument::ViewPreferences(G_Preferences&) const {
    IG_NotImplemented("quire::OFDDocument::ViewPreferences");
    return false;
}

void OFDDocument::SetViewPreferences(const G_Preferences&) {
    IG_NotImplemented("quire::OFDDocument::SetViewPreferences");
}

G_MetaDatas OFDDocument::AllMetadatas() {
    IG_NotImplemented("quire::OFDDocument::AllMetadatas");
    return {};
}

CCA_String OFDDocument::Metadata(const CCA_String&) {
    IG_NotImplemented("quire::OFDDocument::Metadata");
    return {};
}

void OFDDocument::SetMetadata(const CCA_String&, const CCA_String&) {
    IG_NotImplemented("quire::OFDDocument::SetMetadata");
}

void OFDDocument::RemoveMetadata(const CCA_String&) {
    IG_NotImplemented("quire::OFDDocument::RemoveMetadata");
}

CCA_String OFDDocument::ExtendProperty(const CCA_String&) const {
    IG_NotImplemented("quire::OFDDocument::ExtendProperty");
    return {};
}

void OFDDocument::SetExtendProperty(const CCA_String&, const CCA_String&) {
    IG_NotImplemented("quire::OFDDocument::SetExtendProperty");
}

bool OFDDocument::SetSecExtendProperty(IG_SecType, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDDocument::SetSecExtendProperty");
    return false;
}

QVSharedPtr<QVJson> OFDDocument::SecExtendProperty(IG_SecType) {
    IG_NotImplemented("quire::OFDDocument::SecExtendProperty");
    return {};
}

bool OFDDocument::SetSecProperty(IG_SecType, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDDocument::SetSecProperty");
    return false;
}

bool OFDDocument::RemoveSecProperty(IG_SecType, const CCA_String&) {
    IG_NotImplemented("quire::OFDDocument::RemoveSecProperty");
    return false;
}

QVSharedPtr<QVJson> OFDDocument::SecProperty(IG_SecType) {
    IG_NotImplemented("quire::OFDDocument::SecProperty");
    return {};
}

}  // namespace quire
