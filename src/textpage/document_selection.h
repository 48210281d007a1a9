// Text across the pages of a document: the selection boxes and the selected text between
// two page positions, each page's own text page doing the work.
#pragma once

#include <vector>

#include "platform/api/g_values.h"
#include "platform/base/ca_string.h"
#include "src/textpage/selection.h"

class IG_Document;
class IG_TextPage;

namespace quire {

// The page's own text page (it stays the page's, and the page stays loaded); null, with an
// error line, when the document is null or the page cannot be loaded.
IG_TextPage* GetIGTextPageNoOptions(int pageIndex, IG_Document* document);

using GetTextPageFunc = IG_TextPage* (*)(int pageIndex, IG_Document* document);

// One entry per page from from's page to to's page (none when from comes later); mode 1
// selects by rectangle, any other between the points in reading order.
std::vector<PageSelection> CollectLineBoundsBetweenPoints(const G_SelectPoint& from,
                                                          const G_SelectPoint& to,
                                                          GetTextPageFunc get,
                                                          IG_Document* document, int mode);
// The text between the points, in reading order over the pages, as one text or one HTML
// document.
CCA_WString CollectTextBetweenPoints(const G_SelectPoint& from, const G_SelectPoint& to,
                                     GetTextPageFunc get, IG_Document* document, bool html,
                                     bool bodyOnly);

}  // namespace quire
