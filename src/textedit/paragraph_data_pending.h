// Stand-in for the paragraph records the interface values will declare; removed when they
// land. Field names follow the value types' description.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/textpage/tp_records.h"

struct TextRunRecord {
    uint32_t header = 0;
    CCA_GRect rect;
    std::vector<quire::TPCharacterData> chars;
    CCA_WString text;
};

struct CC_TextParagraphData {
    std::vector<TextRunRecord> runs;
    CCA_GRect rect;
};
