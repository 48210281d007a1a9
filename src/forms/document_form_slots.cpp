// The forms of a document and the form objects of its pages.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/document.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

bool OFDDocument::LoadForms() {
    IG_NotImplemented("quire::OFDDocument::LoadForms");
    return false;
}

int OFDDocument::FormCount() {
    IG_NotImplemented("quire::OFDDocument::FormCount");
    return 0;
}

IG_Form* OFDDocument::Form(int) {
    IG_NotImplemented("quire::OFDDocument::Form");
    return nullptr;
}

void OFDDocument::FormObjects(CCA_ArrayTemplate<IG_FormObject*>&, uint32_t) {
    IG_NotImplemented("quire::OFDDocument::FormObjects");
}

}  // namespace quire
