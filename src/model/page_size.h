// The size a page shows at: its physical box, else the document's, else A4 (also for a page
// that did not load).
#pragma once

#include "platform/base/ca_geometry.h"

class COFD_Page;

namespace quire {

CCA_GSize ShownPageSize(const COFD_Page* page);

}  // namespace quire
