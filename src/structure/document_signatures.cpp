// The signature list of a document as plain records, for hosts that list signatures.
#include <unordered_set>

#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_signatures.h"
#include "quire/signatures.h"
#include "src/model/document.h"
#include "src/process/guarded_call.h"
#include "src/process/process_state.h"
#include "src/structure/copied_signatures.h"

namespace quire {

namespace {

// A null document, one that is not an OFDDocument, or one without a signature list gives an empty
// result, the same as a list with no entries.
std::vector<SignatureInfo> ListSignatures(IG_Document* document) {
    std::vector<SignatureInfo> out;
    auto* own = dynamic_cast<OFDDocument*>(document);
    COFD_Document* model = own ? own->GetOFDDocument() : nullptr;
    COFD_Signatures* list = model ? model->GetSignatures() : nullptr;
    if (!list) return out;
    for (int i = 0; i < list->CountSignatures(); ++i) {
        SignatureInfo info;
        info.id = list->GetSignatureID(i);
        info.type = list->GetSignatureType(i);
        const COFD_Signature* signature = list->GetSignature(i);
        // A signature that could not be loaded still gets its record, with its ID, type and copied
        // mark; only the details inside this branch are left at their defaults.
        if (signature && signature->IsLoaded()) {
            info.read = true;
            info.provider = signature->GetProviderName();
            info.company = signature->GetProviderCompany();
            info.version = signature->GetProviderVersion();
            info.method = signature->GetSignatureMethod();
            info.dateTime = signature->GetSignatureDateTime();
            // Several stamps may lie on one page, and insert reports true just for the first of
            // them. Placements on pages 2, 0 and 2 give the pages 2, 0, in order of first
            // appearance and not sorted.
            std::unordered_set<int> seen;
            for (const OFDStampPlacement& placement : own->SignatureStampPlacements(signature))
                if (seen.insert(placement.pageIndex).second)
                    info.pages.push_back(placement.pageIndex);
        }
        // This is asked by ID, outside the branch above, so it is answered for unloaded signatures
        // as well.
        info.copied = IsSignatureCopied(model, std::string(info.id.view()));
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace

// Empty, with the failure logged, when memory runs out on the way.
std::vector<SignatureInfo> DocumentSignatures(IG_Document* document) {
    TraceEntry("quire::DocumentSignatures");
    return GuardedCall(nullptr, "quire::DocumentSignatures", QVError::kLoadFailed,
                       std::vector<SignatureInfo>(), [&] { return ListSignatures(document); });
}

}  // namespace quire
