// Laying text out into a layer.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/layer.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

bool OFDLayer::AddText(const CCA_GRect&, const CCA_ObjArrayTemplate<G_TextUnit>&,
                       CC_TextParagraphData&, CCA_ArrayTemplate<IG_PageObject*>&,
                       QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDLayer::AddText");
    return false;
}

bool OFDLayer::EditParagraphText(const CCA_GRect&, CC_TextParagraphData&,
                                 CCA_ArrayTemplate<IG_PageObject*>&, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDLayer::EditParagraphText");
    return false;
}

}  // namespace quire
