// Signatures of a document and the stamps registered for its pages. The stamp index holds
// plain records (signature, stamp, page ID); the annotation wrappers SignatureAnnots hands
// out are made from them by the annotation object, which this file does not build.
#include <algorithm>

#include "platform/api/ig_not_implemented.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_signatures.h"
#include "platform/seal/stampery.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/process/process_state.h"

namespace quire {

namespace {

COFD_Signatures* SignatureList(COFD_Document* document) {
    return document ? document->GetSignatures() : nullptr;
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
            signature_stamps_[pageID].push_back(OFDSignatureStamp{signature, stamp, pageID});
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

void OFDDocument::SignatureAnnots(uint32_t pageID, CCA_ArrayTemplate<IG_Annot*>&) {
    // The wrappers come with the annotation object; the records are SignatureStamps(pageID).
    (void)pageID;
    IG_NotImplemented("quire::OFDDocument::SignatureAnnots");
}

}  // namespace quire
