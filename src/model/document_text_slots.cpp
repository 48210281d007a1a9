// Text search and selection across the pages of a document.
#include <algorithm>

#include "platform/utility/qv_json.h"
#include "quire/search.h"
#include "src/model/document.h"
#include "src/process/process_state.h"
#include "src/textpage/document_selection.h"
#include "src/textpage/tp_page.h"

namespace quire {

IG_TextSearcher* OFDDocument::CreateTextSearcher(const IG_TextSearcher::SearchConfig* config,
                                                 QVSharedPtr<const QVJson> options) {
    return quire::CreateTextSearcher(this, config, std::move(options));
}

bool OFDDocument::IsPointOnChar(const CCA_GPoint& point, int pageIndex) {
    TraceEntry("quire::OFDDocument::IsPointOnChar");
    IG_TextPage* page = GetIGTextPageNoOptions(pageIndex, this);
    if (!page) return false;
    if (!page->IsParsed()) page->Parse(nullptr);
    return !page->GetCharRectAtPoint(point, -1.0f).IsEmpty();
}

CCA_ObjArrayTemplate<G_SelectRects> OFDDocument::LinesBoundaryBetweenPoints(
    const G_SelectPoint& from, const G_SelectPoint& to, QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDDocument::LinesBoundaryBetweenPoints");
    const int mode = options && options->IsObject() ? options->GetInt("SelectMode", 0) : 1;
    CCA_ObjArrayTemplate<G_SelectRects> result;
    for (const PageSelection& entry :
         CollectLineBoundsBetweenPoints(from, to, GetIGTextPageNoOptions, this, mode)) {
        G_SelectRects rects;
        for (const CCA_GRect& r : entry.rects)
            rects.rects.Add(r);
        rects.pageIndex = entry.pageIndex;
        result.Add(std::move(rects));
    }
    return result;
}

CCA_WString OFDDocument::SelectedTextBetweenPoints(const G_SelectPoint& from,
                                                   const G_SelectPoint& to,
                                                   QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDDocument::SelectedTextBetweenPoints");
    const bool object = options && options->IsObject();
    const bool html = object && options->GetBool("IsHtml", false);
    const bool bodyOnly = object && options->GetBool("SkipPageHeaderFooter", false);
    G_SelectPoint a = from, b = to;
    a.pageIndex = std::max(a.pageIndex, 0);
    b.pageIndex = std::min(b.pageIndex, PageCount() - 1);
    if (a.pageIndex > b.pageIndex) std::swap(a, b);
    return CollectTextBetweenPoints(a, b, GetIGTextPageNoOptions, this, html, bodyOnly);
}

}  // namespace quire
