// The annotation list of a page.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/page.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

bool OFDPage::_LoadAnnot() {
    IG_NotImplemented("quire::OFDPage::_LoadAnnot");
    return false;
}

int OFDPage::_AnnotCount() {
    return 0;
}

IG_Annot* OFDPage::_Annot(int) {
    return nullptr;
}

IG_Annot* OFDPage::_InsertAnnot(IG_Annot*, int, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::_InsertAnnot");
    return nullptr;
}

IG_Annot* OFDPage::_InsertAnnot(G_AnnotType, const CCA_String&, int, bool,
                                QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::_InsertAnnot");
    return nullptr;
}

IG_Annot* OFDPage::_RemoveAnnot(int, bool) {
    IG_NotImplemented("quire::OFDPage::_RemoveAnnot");
    return nullptr;
}

}  // namespace quire
