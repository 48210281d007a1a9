// A recognition result read from JSON, for the tests that place OCR text without running OCR:
//
//   {"Lines": [{"Text": "...", "Angle": 0, "Color": 0x332211, "Bold": false, "Italic": false,
//               "Font": "宋体", "Rect": [l, t, r, b],
//               "Chars": [[l, t, r, b], ...],          one box a character, in pixels
//               "CharFonts": ["...", ...],             optional, else "Font"
//               "CharColors": [n, ...]}]}              optional, else "Color"
//
// A line without "Rect" takes the box of its characters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_ocr_result.h"

namespace quire_test {

class JsonOCRLine : public IG_OCRLine {
public:
    void Text(CCA_WString& out) const override { out = text; }
    int CharCount() const override { return static_cast<int>(chars.size()); }
    void Rect(CCA_Rect& out) const override { out = rect; }
    uint32_t Color() const override { return color; }
    float Angle() const override { return angle; }
    bool IsBold() const override { return bold; }
    bool IsItalic() const override { return italic; }
    void FontName(CCA_WString& out) const override { out = font; }
    CCA_Rect CharRect(int i) const override;
    uint32_t CharColor(int i) const override;
    void CharFontName(int i, CCA_WString& out) const override;
    void SetCharFontName(int i, const CCA_WString& name) override;

    CCA_WString text, font;
    CCA_Rect rect;
    uint32_t color = 0;
    float angle = 0;
    bool bold = false, italic = false;
    std::vector<CCA_Rect> chars;
    std::vector<CCA_WString> charFonts;
    std::vector<uint32_t> charColors;
};

class JsonOCRResult : public IG_OCRResult {
public:
    // Fails the current test on JSON it cannot read.
    explicit JsonOCRResult(const std::string& json);
    int LineCount() const override { return static_cast<int>(lines.size()); }
    IG_OCRLine* Line(int i) override;
    IG_TextPage* ToTextPage(int flags) override;

    std::vector<std::unique_ptr<JsonOCRLine>> lines;
    int textPagesMade = 0;
};

}  // namespace quire_test
