// The searcher a host is handed: every call of the real one run through GuardedCall, so that a
// search that runs out of memory fails (false, no result) and nothing is thrown at the host.
#pragma once

#include <memory>

#include "platform/api/ig_text_searcher.h"

namespace quire {

// The searcher, wrapped; the caller owns the result. Null for a null searcher.
IG_TextSearcher* GuardTextSearcher(std::unique_ptr<IG_TextSearcher> searcher);

}  // namespace quire
