// The unit of work of the line passes: a box and the characters that may form one line.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_records.h"

namespace quire {

struct TPLineCandidate {
    CCA_GRect rect;
    std::vector<TPCharacterData*> chars;  // into the page's records
};

using TPCandidateList = std::vector<TPLineCandidate>;

}  // namespace quire
