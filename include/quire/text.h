// A document's text as a whole: what a host needs to index, copy or convert the text of
// many pages at once.
#pragma once

#include "platform/base/ca_string.h"

class IG_Document;

namespace quire {

// The text of pages first..last (0-based, inclusive) in reading order: plain text with a form
// feed after every page, or one HTML document holding all of them. Each page is loaded for
// its turn and closed again. False when the range is not one of the document's pages
// (0x2000002, out empty) or a page cannot be loaded (0x200000e, reported to the process's
// context for each such page); out then holds the text of every other page, a page that
// failed standing as an empty one.
bool ExportDocumentText(IG_Document* document, int first, int last, bool html, CCA_WString& out);

}  // namespace quire
