// Text for the layout and editing benchmarks: Chinese and Latin mixed, with punctuation,
// spaces and digits, repeated to the length asked for.
#pragma once

#include <string>

#include "platform/base/ca_convert.h"

namespace quire_bench {

inline std::u32string MixedText(size_t length) {
    const char* pieces[] = {"版式文档的文字",          "laid out ",      "在框中换行，",
                            "with words kept whole, ", "标点不在行首。", "2026年12月31日 "};
    std::u32string text;
    for (size_t i = 0; text.size() < length; ++i) {
        std::u32string piece;
        CA_UTF8ToUTF32(pieces[i % (sizeof(pieces) / sizeof(pieces[0]))], piece);
        text += piece;
    }
    text.resize(length);
    return text;
}

}  // namespace quire_bench
