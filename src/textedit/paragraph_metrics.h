// The spacing a text box's lines show, for laying the text out again alike when no paragraph
// format was given.
#pragma once

#include <cstdint>

#include "platform/api/g_text_values.h"

namespace quire {

struct ParagraphMetrics {
    int32_t indent = 0;      // characters of the first run's offset from the content's left
    float lineSpace = 0.0f;  // mean gap between runs, less 5% of the mean character width
    float charSpace = 0.0f;  // mean gap between characters, less 14.2% of the mean width
};

// Measured from the lines. A first character without width gives no indent.
ParagraphMetrics MeasureParagraphMetrics(const CC_TextParagraphData& lines);

}  // namespace quire
