// A document's text as a whole: what a host needs to index, copy or convert the text of
// many pages at once.
#pragma once
#pragma GCC visibility push(default)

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

}  // namespace quire

#pragma GCC visibility pop
