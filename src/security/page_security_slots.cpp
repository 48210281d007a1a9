// Cutting protected content out of a page.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/page.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

bool OFDPage::CropProtectedContent(const CCA_GRect&, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::CropProtectedContent");
    return false;
}

}  // namespace quire
