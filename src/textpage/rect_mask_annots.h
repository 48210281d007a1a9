// The areas a page's "RectMask" annotations hide: text under them is left out of the page's
// text.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"

class COFD_Page;

namespace quire {

// The appearance boxes of the page's path annotations of subtype "RectMask", read from the
// document's annotation parts; none when the document has no annotations, or the parts are
// missing or not XML (logged).
std::vector<CCA_GRect> FindRectMaskAnnots(const COFD_Page& page);

}  // namespace quire
