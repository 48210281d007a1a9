// Signatures of a document and the stamp annotations registered for its pages.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/document.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

void OFDDocument::SignatureAnnots(uint32_t, CCA_ArrayTemplate<IG_Annot*>&) {
    IG_NotImplemented("quire::OFDDocument::SignatureAnnots");
}

int OFDDocument::SignatureCount() {
    IG_NotImplemented("quire::OFDDocument::SignatureCount");
    return 0;
}
bool OFDDocument::_LoadSignature() {
    IG_NotImplemented("quire::OFDDocument::_LoadSignature");
    return false;
}

}  // namespace quire
