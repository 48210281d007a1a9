// A document's text as a whole: what a host needs to index, copy or convert the text of
// many pages at once.
#pragma once
#pragma GCC visibility push(default)

#include <functional>
#include <string_view>

#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"

class IG_Document;

namespace quire {

// The text of pages first..last (0-based, inclusive) in reading order: plain text with a form
// feed after every page, or one HTML document holding all of them. Each page is loaded for
// its turn and closed again. QVError::kSuccess, or the code reported to the context: no
// document (kNullHandleOrStreamLoad) or a range that is not the document's pages
// (kInvalidArgument), out empty; or a page that cannot be loaded (kLoadFailed, reported for
// each such page), out then holding the text of every other page, a page that failed standing
// as an empty one.
QVErrorCode ExportDocumentText(IQVApiContext* context, IG_Document* document, int first, int last,
                               bool html, CCA_WString& out);

// The same text handed to sink in page order as each page is done (the HTML document's head
// with the first page, its tail after the last), so that the text of a long document is never
// held whole. A sink that returns false stops the export: QVError::kCancelled, reported.
// Otherwise the same results as above; nothing reaches the sink when the range is wrong.
QVErrorCode ExportDocumentText(IQVApiContext* context, IG_Document* document, int first, int last,
                               bool html, const std::function<bool(std::u16string_view)>& sink);

}  // namespace quire

#pragma GCC visibility pop
