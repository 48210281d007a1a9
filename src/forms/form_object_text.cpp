// A field's text: read from its appearance and laid out into it.
// Waits for the layout bridge: both log that they are not implemented.
#include "platform/api/ig_not_implemented.h"
#include "src/forms/form_object.h"

namespace quire {

void OFDFormObject::GetFormObjectText(CC_TextParagraphData&, CCA_GRect&) {
    IG_NotImplemented("quire::OFDFormObject::GetFormObjectText");
}

bool OFDFormObject::EditFormObjectText(const CCA_GRect&, CC_TextParagraphData&,
                                       QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDFormObject::EditFormObjectText");
    return false;
}

}  // namespace quire
