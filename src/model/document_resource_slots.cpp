// Fonts, attachments, multimedia and font resources and colours of a document.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/document.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

CCA_ObjArrayTemplate<G_Font> OFDDocument::Fonts() {
    IG_NotImplemented("quire::OFDDocument::Fonts");
    return {};
}

int OFDDocument::AttachmentCount() {
    IG_NotImplemented("quire::OFDDocument::AttachmentCount");
    return 0;
}

int OFDDocument::AttachmentIndex(uint32_t) {
    IG_NotImplemented("quire::OFDDocument::AttachmentIndex");
    return -1;
}

G_AttachmentInfo OFDDocument::GetAttachmentInfo(int) {
    IG_NotImplemented("quire::OFDDocument::GetAttachmentInfo");
    return {};
}

ICA_StreamReader* OFDDocument::GetAttachmentData(int) {
    IG_NotImplemented("quire::OFDDocument::GetAttachmentData");
    return nullptr;
}

bool OFDDocument::ExportAttachment(int, ICA_StreamWriter*) {
    IG_NotImplemented("quire::OFDDocument::ExportAttachment");
    return false;
}

uint32_t OFDDocument::AddAttachment(ICA_StreamReader*, bool, const char*, const char*, const char*,
                                    const char*, bool) {
    IG_NotImplemented("quire::OFDDocument::AddAttachment");
    return 0;
}

void OFDDocument::RemoveAttachment(int) {
    IG_NotImplemented("quire::OFDDocument::RemoveAttachment");
}

uint32_t OFDDocument::CreateMultiMediaRes(ICA_StreamReader*, G_MultiMediaInfo::MultiMediaType,
                                          bool) {
    IG_NotImplemented("quire::OFDDocument::CreateMultiMediaRes");
    return 0;
}

bool OFDDocument::ReplaceMultiMediaRes(uint32_t, ICA_StreamReader*,
                                       G_MultiMediaInfo::MultiMediaType) {
    IG_NotImplemented("quire::OFDDocument::ReplaceMultiMediaRes");
    return false;
}

uint32_t OFDDocument::CreateFontRes(const char*, const char*, bool, bool, bool, bool) {
    IG_NotImplemented("quire::OFDDocument::CreateFontRes");
    return 0;
}

int OFDDocument::GetMultiMediaCount() {
    IG_NotImplemented("quire::OFDDocument::GetMultiMediaCount");
    return 0;
}

uint32_t OFDDocument::MultiMediaId(int) {
    IG_NotImplemented("quire::OFDDocument::MultiMediaId");
    return 0;
}

G_MultiMediaInfo OFDDocument::GetMultiMediaInfo(uint32_t) {
    IG_NotImplemented("quire::OFDDocument::GetMultiMediaInfo");
    return {};
}

ICA_StreamReader* OFDDocument::GetMultiMediaData(uint32_t) {
    IG_NotImplemented("quire::OFDDocument::GetMultiMediaData");
    return nullptr;
}

ICA_StreamReader* OFDDocument::GetFontRes(uint32_t) {
    IG_NotImplemented("quire::OFDDocument::GetFontRes");
    return nullptr;
}

IG_Color* OFDDocument::CreateColor() {
    IG_NotImplemented("quire::OFDDocument::CreateColor");
    return nullptr;
}

}  // namespace quire
