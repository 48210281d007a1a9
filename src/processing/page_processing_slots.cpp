// Placing text pages and recognition results on a page.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/page.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

bool OFDPage::InsertTextPage(IG_TextPage*, const CCA_GRect&, const CCA_Matrix&,
                             QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::InsertTextPage");
    return false;
}

bool OFDPage::InsertOCRResult(IG_OCRResult*, const CCA_GRect&, const CCA_GRect&, const CCA_Matrix&,
                              QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::InsertOCRResult");
    return false;
}

bool OFDPage::_InsertOCRResultStandard(IG_OCRResult*, const CCA_GRect&, const CCA_GRect&,
                                       const CCA_Matrix&, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::_InsertOCRResultStandard");
    return false;
}

bool OFDPage::_InsertOCRResultFontSize(IG_OCRResult*, const CCA_GRect&, const CCA_GRect&,
                                       const CCA_Matrix&, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::_InsertOCRResultFontSize");
    return false;
}

}  // namespace quire
