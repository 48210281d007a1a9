// A recognition result read from JSON, for the tests that place OCR text without running OCR,
// in the reference host's own result classes:
//
//   {"Lines": [{"Text": "...", "Angle": 0, "Color": 0x332211, "Bold": false, "Italic": false,
//               "Font": "宋体", "Rect": [l, t, r, b],
//               "Chars": [[l, t, r, b], ...],          one box a character, in pixels
//               "CharFonts": ["...", ...],             optional, else "Font"
//               "CharColors": [n, ...]}]}              optional, else "Color"
//
// A line without "Rect" takes the box of its characters; characters beyond the boxes given are
// left out.
#pragma once

#include <string>

#include "host/ocr/ocr_result.h"

namespace quire_test {

class JsonOCRResult : public quire_host::OcrResult {
public:
    // Fails the current test on JSON it cannot read.
    explicit JsonOCRResult(const std::string& json);
    IG_TextPage* ToTextPage(int flags) override;

    int textPagesMade = 0;
};

}  // namespace quire_test
