// The text page of an OFD page.
#pragma once

#include "src/textpage/ig_text_page.h"
#include "src/textpage/tp_records.h"

class COFD_Page;

namespace quire {

// A new text page over the page's characters and paths, parsed with the parameter (null:
// the defaults). The caller owns it; null only when the page is null.
IG_TextPage* CreateOFDTextPage(COFD_Page* page, const TextpageParseParam* param);

}  // namespace quire
