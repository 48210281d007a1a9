// Signatures of a document and the stamps registered for its pages. The stamp index holds
// records (signature, stamp, page ID); the stamp annotations SignatureAnnots hands out are
// made from them when first asked for.
#include <algorithm>
#include <cctype>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_datetime.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_page_object.h"
#include "platform/ofd/ofd_annotation.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_signatures.h"
#include "platform/seal/stampery.h"
#include "platform/utility/qv_json.h"
#include "src/model/annot.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/model/page_object_geometry.h"
#include "src/model/page_objects.h"
#include "src/process/process_state.h"

namespace quire {

namespace {

COFD_Signatures* SignatureList(COFD_Document* document) {
    return document ? document->GetSignatures() : nullptr;
}

// The number a signature or stamp ID carries: files write "1" as well as "s001". 0 when it
// holds no digits or more than fit.
uint32_t NumberInID(const std::string& id) {
    const auto first =
        std::find_if(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    uint64_t value = 0;
    for (auto it = first; it != id.end() && std::isdigit(static_cast<unsigned char>(*it)); ++it) {
        value = value * 10 + static_cast<uint64_t>(*it - '0');
        if (value > UINT32_MAX) return 0;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

bool OFDDocument::_LoadSignature() {
    TraceEntry("quire::OFDDocument::_LoadSignature");
    COFD_Signatures* list = SignatureList(document_.get());
    if (!list) return true;
    for (int i = 0; i < list->CountSignatures(); ++i)
        RegisterSignatureStamps(list->GetSignature(i));
    return true;
}

bool OFDDocument::AddSignature(COFD_Signature* signature) {
    TraceEntry("quire::OFDDocument::AddSignature");
    COFD_Signatures* list = SignatureList(document_.get());
    // Only the list's own signatures: the index points into them.
    if (!signature || !list || list->IndexOf(signature) < 0) return false;
    RegisterSignatureStamps(signature);
    return true;
}

void OFDDocument::RegisterSignatureStamps(COFD_Signature* signature) {
    if (!registered_signatures_.insert(signature).second) return;
    for (int s = 0; s < signature->GetStampAnnotCount(); ++s) {
        COFD_StampAnnot* stamp = signature->GetStampAnnot(s);
        for (uint32_t pageID : stamp->GetPageRefs()) {
            if (PageIndex(pageID) < 0) {
                CA_LogInfo("%s: stamp \"%s\" names page %u, which the document lacks",
                           signature->GetPath().c_str(), stamp->GetID().c_str(), pageID);
                continue;
            }
            signature_stamps_[pageID].push_back(
                OFDSignatureStamp{signature, stamp, pageID, nullptr});
        }
    }
}

int OFDDocument::SignatureCount() {
    COFD_Signatures* list = SignatureList(document_.get());
    return list ? list->CountSignatures() : 0;
}

COFD_Signature* OFDDocument::GetSignature(int index) {
    COFD_Signatures* list = SignatureList(document_.get());
    return list ? list->GetSignature(index) : nullptr;
}

const std::vector<OFDSignatureStamp>& OFDDocument::SignatureStamps(uint32_t pageID) {
    static const std::vector<OFDSignatureStamp> kNone;
    LoadSignature();
    auto it = signature_stamps_.find(pageID);
    return it == signature_stamps_.end() ? kNone : it->second;
}

void OFDDocument::RemoveSignature(int index) {
    TraceEntry("quire::OFDDocument::RemoveSignature");
    COFD_Signatures* list = SignatureList(document_.get());
    COFD_Signature* signature = list ? list->GetSignature(index) : nullptr;
    if (!signature) return;
    // Every record of the signature goes, whatever page its stamps show on.
    for (auto it = signature_stamps_.begin(); it != signature_stamps_.end();) {
        std::erase_if(it->second,
                      [signature](const OFDSignatureStamp& s) { return s.signature == signature; });
        it = it->second.empty() ? signature_stamps_.erase(it) : std::next(it);
    }
    registered_signatures_.erase(signature);
    if (stampery_) stampery_->RemoveSealImageCache(signature->GetSignedValuePath());
    list->RemoveSignature(index);
    MarkPackageModified(package_);
}

std::vector<OFDStampPlacement> OFDDocument::SignatureStampPlacements(
    const COFD_Signature* signature) const {
    std::vector<OFDStampPlacement> out;
    if (!signature) return out;
    for (int s = 0; s < signature->GetStampAnnotCount(); ++s) {
        const COFD_StampAnnot* stamp = signature->GetStampAnnot(s);
        for (uint32_t pageID : stamp->GetPageRefs()) {
            const int index = PageIndex(pageID);
            if (index < 0) continue;
            out.push_back(OFDStampPlacement{index, pageID, stamp->GetBoundary(), stamp->HasClip(),
                                            stamp->GetClip(), stamp});
        }
    }
    return out;
}

uint32_t OFDDocument::SignatureNumber(const COFD_Signature* signature) const {
    COFD_Signatures* list = SignatureList(document_.get());
    const int index = list ? list->IndexOf(signature) : -1;
    return index < 0 ? 0 : NumberInID(list->GetSignatureID(index));
}

uint32_t OFDDocument::SignatureIDAt(const CCA_String& baseLoc) const {
    COFD_Signatures* list = SignatureList(document_.get());
    if (!list || baseLoc.IsEmpty()) return 0;
    for (int i = 0; i < list->CountSignatures(); ++i)
        if (list->GetBaseLoc(i) == baseLoc.c_str()) return NumberInID(list->GetSignatureID(i));
    return 0;
}

void OFDDocument::SignatureAnnots(uint32_t pageID, CCA_ArrayTemplate<IG_Annot*>& annots) {
    LoadSignature();
    auto it = signature_stamps_.find(pageID);
    if (it == signature_stamps_.end()) return;
    for (OFDSignatureStamp& record : it->second) {
        if (!record.wrapper) {
            // A page that does not load shows none of its stamps.
            auto* page = static_cast<OFDPage*>(LoadPageByID(pageID));
            if (!page) continue;
            std::unique_ptr<COFD_Annotation> stamp =
                COFD_Annotation::Create(document_.get(), OFD_ANNOT_STAMP, false);
            stamp->SetID(NumberInID(record.stamp->GetID()));
            stamp->SetBoundary(record.stamp->GetBoundary());
            if (record.stamp->HasClip()) stamp->SetSealClip(record.stamp->GetClip());
            stamp->SetAnnoReference(record.stamp->GetPageRefs());
            record.wrapper = std::make_shared<OFDAnnot>(page, std::move(stamp),
                                                        SignatureNumber(record.signature));
        }
        annots.Add(record.wrapper.get());
    }
}

void OFDDocument::SignatureToStamp(COFD_Signature* signature, ICA_StreamReader* image,
                                   const CCA_String& creator, QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDDocument::SignatureToStamp");
    if (!signature || !options || !options->IsObject()) return;
    const std::vector<OFDStampPlacement> placements = SignatureStampPlacements(signature);
    if (placements.empty()) return;
    const uint32_t resource = CreateMultiMediaRes(image, G_MultiMediaInfo::Image, false);
    const QVSharedPtr<const QVJson> extra = options->GetArray("AnnotParameters");
    const QVSharedPtr<const QVJson> none = QVJsonFactory::ParseJsonString("{}");
    for (const OFDStampPlacement& place : placements) {
        IG_Page* page = LoadPage(place.pageIndex);
        if (!page) continue;
        if (!page->AnnotIsLoaded()) page->LoadAnnot();
        IG_Annot* annot = page->InsertAnnot(G_AnnotType_Stamp, "Stamp", -1, false, none);
        if (!annot) continue;
        annot->SetAnnotParameter("qv_readonly", "true");
        annot->SetBoundary(place.boundary);
        annot->SetCreator(creator);
        annot->SetLastModDate(CA_GetSystemDatetimeString());
        for (int i = 0; extra && i < extra->Size(); ++i) {
            const QVSharedPtr<const QVJson> item = extra->At(i);
            if (item && item->IsObject() && item->HasKey("Name") && item->HasKey("Value"))
                annot->SetAnnotParameter(item->GetString("Name"), item->GetString("Value"));
        }
        IG_Appearance* appearance = annot->Appearance();
        if (!appearance) appearance = annot->CreateAppearance();
        auto* picture = appearance ? dynamic_cast<IG_ImageObject*>(appearance->InsertPageObject(
                                         G_PageObjType_Image, -1, false))
                                   : nullptr;
        if (picture) {
            picture->SetResID(resource);
            picture->SetImageSize(place.boundary.Width(), place.boundary.Height());
            picture->SetBlendMode(CA_BLEND_MULTIPLY);
            // A seal riding over the page's edge shows only its part on this page.
            if (place.hasClip)
                if (COFD_PageObject* object = GetOFDPageObject(picture))
                    object->SetClips(RectClip(document_.get(), place.clip));
        }
        page->FlushToPackage();
    }
}

}  // namespace quire
