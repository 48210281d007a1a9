// Text search and selection across the pages of a document.
#include <algorithm>
#include <vector>

#include "platform/utility/qv_json.h"
#include "quire/search.h"
#include "src/model/document.h"
#include "src/process/process_state.h"
#include "src/textpage/document_selection.h"
#include "src/textpage/tp_page.h"

namespace quire {
namespace {

// Closes, when it ends, the pages of first..last that a selection loaded and the host did
// not hold before it.
class LoadedPagesCloser {
public:
    LoadedPagesCloser(IG_Document* document, int first, int last) : document_(document) {
        first_ = std::max(first, 0);
        last_ = std::min(last, document->PageCount() - 1);
        for (int i = first_; i <= last_; ++i)
            held_.push_back(document->CachedPage(i) != nullptr);
    }
    ~LoadedPagesCloser() {
        for (int i = first_; i <= last_; ++i)
            if (!held_[i - first_] && document_->CachedPage(i)) document_->ClosePage(i);
    }
    LoadedPagesCloser(const LoadedPagesCloser&) = delete;
    LoadedPagesCloser& operator=(const LoadedPagesCloser&) = delete;

private:
    IG_Document* document_;
    int first_ = 0, last_ = -1;
    std::vector<bool> held_;
};

}  // namespace

IG_TextSearcher* OFDDocument::CreateTextSearcher(const IG_TextSearcher::SearchConfig* config,
                                                 QVSharedPtr<const QVJson> options) {
    // The interface slot carries no context: reports go to the process's.
    return quire::CreateTextSearcher(g_ApiContext, this, config, std::move(options));
}

bool OFDDocument::IsPointOnChar(const CCA_GPoint& point, int pageIndex) {
    TraceEntry("quire::OFDDocument::IsPointOnChar");
    LoadedPagesCloser closer(this, pageIndex, pageIndex);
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
    LoadedPagesCloser closer(this, from.pageIndex, to.pageIndex);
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
    LoadedPagesCloser closer(this, a.pageIndex, b.pageIndex);
    return CollectTextBetweenPoints(a, b, GetIGTextPageNoOptions, this, html, bodyOnly);
}

}  // namespace quire
