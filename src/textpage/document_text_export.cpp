#include <set>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "quire/text.h"
#include "src/process/process_state.h"
#include "src/textpage/document_selection.h"
#include "src/textpage/text_export.h"
#include "src/textpage/tp_page.h"

namespace quire {

QVErrorCode ExportDocumentText(IQVApiContext* context, IG_Document* document, int first, int last,
                               bool html, CCA_WString& out) {
    TraceEntry("quire::ExportDocumentText");
    out.Empty();
    if (!document) {
        if (context)
            context->ReportError(QVError::kNullHandleOrStreamLoad,
                                 "ExportDocumentText: no document");
        return QVError::kNullHandleOrStreamLoad;
    }
    if (first < 0 || last < first || last >= document->PageCount()) {
        if (context)
            context->ReportErrorF(QVError::kInvalidArgument,
                                  "ExportDocumentText: pages %d to %d are not in the document",
                                  first + 1, last + 1);
        return QVError::kInvalidArgument;
    }
    if (html) out += kHtmlHead;
    bool complete = true;
    for (int i = first; i <= last; ++i) {
        const bool wasLoaded = document->CachedPage(i) != nullptr;
        auto* page = static_cast<CPB_TextPage*>(GetIGTextPageNoOptions(i, document));
        if (!page) {
            // One bad page costs its own text only: the others are still read.
            if (context)
                context->ReportErrorF(QVError::kLoadFailed,
                                      "ExportDocumentText: page %d cannot be loaded", i + 1);
            if (!wasLoaded) document->ClosePage(i);
            if (!html) out += u'\f';
            complete = false;
            continue;
        }
        if (html) {
            std::vector<CCA_GRect> boxes = PageLineBoxes(*page, false);
            std::vector<SelectedLine> lines;
            SelectLinesInRects(lines, *page, boxes, TP_SEL_START, false);
            std::set<int32_t> positions;
            WriteLinesBody(out, lines, true, i > first, positions);
        } else {
            out += std::u16string_view(page->GetPageText(false, false));
            out += u'\f';
        }
        // One page at a time: a long document needs no more than its page list.
        if (!wasLoaded) document->ClosePage(i);
    }
    if (html) out += kHtmlTail;
    return complete ? QVError::kSuccess : QVError::kLoadFailed;
}

}  // namespace quire
