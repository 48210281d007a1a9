// Text selection, editing and text pages of a page.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/page.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

void OFDPage::SelectTextObjectIDs(const CCA_GRect&, CCA_ArrayTemplate<unsigned int>&) {
    IG_NotImplemented("quire::OFDPage::SelectTextObjectIDs");
}

bool OFDPage::AddText(const CCA_GRect&, const CCA_ObjArrayTemplate<G_TextUnit>&,
                      CC_TextParagraphData&, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::AddText");
    return false;
}

void OFDPage::ParagraphFromPoint(const CCA_GPoint&, CC_TextParagraphData&) {
    IG_NotImplemented("quire::OFDPage::ParagraphFromPoint");
}

bool OFDPage::EditParagraphText(const CCA_GRect&, CC_TextParagraphData&,
                                QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::EditParagraphText");
    return false;
}

IG_TextEdit* OFDPage::CreateTextEdit(const CCA_GPoint&) {
    IG_NotImplemented("quire::OFDPage::CreateTextEdit");
    return nullptr;
}

IG_TextEdit* OFDPage::CreateTextEdit(const CCA_GRect&) {
    IG_NotImplemented("quire::OFDPage::CreateTextEdit");
    return nullptr;
}

void OFDPage::ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>&, bool, const CCA_WString&) {
    IG_NotImplemented("quire::OFDPage::ReplaceAreaText");
}

IG_TextPage* OFDPage::_TextPage(QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDPage::_TextPage");
    return nullptr;
}

}  // namespace quire
