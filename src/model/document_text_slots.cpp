// Text search and selection across the pages of a document.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/document.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

IG_TextSearcher* OFDDocument::CreateTextSearcher(const IG_TextSearcher::SearchConfig*,
                                                 QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDDocument::CreateTextSearcher");
    return nullptr;
}

bool OFDDocument::IsPointOnChar(const CCA_GPoint&, int) {
    IG_NotImplemented("quire::OFDDocument::IsPointOnChar");
    return false;
}

CCA_ObjArrayTemplate<G_SelectRects> OFDDocument::LinesBoundaryBetweenPoints(
    const G_SelectPoint&, const G_SelectPoint&, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDDocument::LinesBoundaryBetweenPoints");
    return {};
}

CCA_WString OFDDocument::SelectedTextBetweenPoints(const G_SelectPoint&, const G_SelectPoint&,
                                                   QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDDocument::SelectedTextBetweenPoints");
    return {};
}

}  // namespace quire
