/*
 * Exports a range of pages as plain text or as one HTML document, handing the sink one piece per
 * page in page order. Both public overloads run ExportText inside GuardedCall; the string overload
 * is just a sink that appends. A page comes either ready written from the pages built ahead or is
 * loaded and written here, and the same lambda does the writing in both cases. A page that cannot
 * be loaded does not stop the export but turns the final result into kLoadFailed, while a sink
 * that refuses a piece ends it at once.
 */
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "quire/text.h"
#include "src/process/guarded_call.h"
#include "src/process/process_state.h"
#include "src/textpage/document_selection.h"
#include "src/textpage/page_read_alone.h"
#include "src/textpage/parallel_text_pages.h"
#include "src/textpage/text_export.h"
#include "src/textpage/tp_page.h"

namespace quire {

namespace {

QVErrorCode ExportText(IQVApiContext* context, IG_Document* document, int first, int last,
                       bool html, const std::function<bool(std::u16string_view)>& sink) {
    if (!document) {
        if (context)
            context->ReportError(QVError::kNullHandleOrStreamLoad,
                                 "ExportDocumentText: no document");
        return QVError::kNullHandleOrStreamLoad;
    }
    // Indexes count from zero and the message from one: asking for 0 to 5 in a five-page document
    // is reported as pages 1 to 6.
    if (first < 0 || last < first || last >= document->PageCount()) {
        if (context)
            context->ReportErrorF(QVError::kInvalidArgument,
                                  "ExportDocumentText: pages %d to %d are not in the document",
                                  first + 1, last + 1);
        return QVError::kInvalidArgument;
    }
    // Declared before ahead, whose callback holds a reference to it, so that it is destroyed after
    // ahead. It captures plain values and writes only to the string it is given, because calls for
    // different pages may run at the same time.
    auto write = [html, first](int i, CPB_TextPage& page, CCA_WString& out) {
        if (html) {
            std::vector<CCA_GRect> boxes = PageLineBoxes(page, false);
            std::vector<SelectedLine> lines;
            SelectLinesInRects(lines, page, boxes, TP_SEL_START, false);
            std::set<int32_t> positions;
            WriteLinesBody(out, lines, true, i > first, positions);
        } else {
            out += std::u16string_view(page.GetPageText(false, false));
            // Each page ends in a form feed, and a page that fails to load still gets its own, so
            // later pages keep their place: if the second of three fails, two form feeds stand
            // together.
            out += u'\f';
        }
    };
    // Pages the host does not hold are built and written ahead on the other CPUs.
    std::unique_ptr<ParallelTextPages> ahead = ParallelTextPages::Start(
        document, nullptr, first, last, [&write](int i, IG_TextPage& page, CCA_WString& out) {
            write(i, static_cast<CPB_TextPage&>(page), out);
        });
    CCA_WString out;
    if (html) out += kHtmlHead;
    bool complete = true;
    for (int i = first; i <= last; ++i) {
        // Has to be asked before anything below loads the page, or a page brought in by this loop
        // would look like one the host holds and would stay open.
        const bool wasLoaded = document->CachedPage(i) != nullptr;
        ParallelTextPages::Built built;
        if (!wasLoaded && ahead && ahead->Covers(i)) built = ahead->Take(i);
        // Set up before the page is loaded and released only after it is closed, so it spans the
        // whole use of a page that this loop loads itself.
        std::optional<PageReadAlone> alone;
        if (!wasLoaded && !built.page) alone.emplace(document, i);
        auto* page =
            built.page ? nullptr : static_cast<CPB_TextPage*>(GetIGTextPageNoOptions(i, document));
        if (built.page) {
            out += built.finished.view();
        } else if (!page) {
            // One bad page costs its own text only: the others are still read.
            if (context)
                context->ReportErrorF(QVError::kLoadFailed,
                                      "ExportDocumentText: page %d cannot be loaded", i + 1);
            if (!wasLoaded) document->ClosePage(i);
            if (!html) out += u'\f';
            complete = false;
        } else {
            write(i, *page, out);
        }
        // One page at a time: a long document needs no more than its page list.
        built.page.reset();
        if (!wasLoaded) document->ClosePage(i);
        alone.reset();
        if (html && i == last) out += kHtmlTail;
        // The piece for the first page also carries the HTML head and that for the last page the
        // tail; a single page brings all three in one call. The page is already closed here, so a
        // refusal leaves nothing of it open.
        if (!sink(out.view())) {
            if (context)
                context->ReportErrorF(QVError::kCancelled,
                                      "ExportDocumentText: the text was not taken after page %d",
                                      i + 1);
            return QVError::kCancelled;
        }
        out.Empty();
    }
    // kLoadFailed here still means that the sink took every piece; only the text of the failed
    // pages is absent.
    return complete ? QVError::kSuccess : QVError::kLoadFailed;
}

}  // namespace

QVErrorCode ExportDocumentText(IQVApiContext* context, IG_Document* document, int first, int last,
                               bool html, CCA_WString& out) {
    TraceEntry("quire::ExportDocumentText");
    // Emptied before any check, so old text does not survive a refused call. Pieces appended
    // before a later failure stay in out.
    out.Empty();
    return GuardedCall(context, "quire::ExportDocumentText", QVError::kLoadFailed,
                       QVErrorCode(QVError::kLoadFailed), [&] {
                           return ExportText(context, document, first, last, html,
                                             [&out](std::u16string_view t) {
                                                 out += t;
                                                 return true;
                                             });
                       });
}

QVErrorCode ExportDocumentText(IQVApiContext* context, IG_Document* document, int first, int last,
                               bool html, const std::function<bool(std::u16string_view)>& sink) {
    TraceEntry("quire::ExportDocumentText");
    return GuardedCall(context, "quire::ExportDocumentText", QVError::kLoadFailed,
                       QVErrorCode(QVError::kLoadFailed),
                       [&] { return ExportText(context, document, first, last, html, sink); });
}

}  // namespace quire
