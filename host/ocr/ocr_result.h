// The reference host's recognition results: lines of characters with their boxes, the words
// they form, their confidences and the size of their type, behind the library's IG_OCRResult.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quire/quire.h"

namespace quire_host {

class OcrLine : public IG_OCRLine {
public:
    void Text(CCA_WString& out) const override;
    int CharCount() const override { return static_cast<int>(chars.size()); }
    void Rect(CCA_Rect& out) const override { out = rect; }
    uint32_t Color() const override { return color; }
    float Angle() const override { return angle; }
    bool IsBold() const override { return bold; }
    bool IsItalic() const override { return italic; }
    void FontName(CCA_WString& out) const override { out = font; }
    CCA_Rect CharRect(int index) const override;
    uint32_t CharColor(int index) const override;
    void CharFontName(int index, CCA_WString& out) const override;
    void SetCharFontName(int index, const CCA_WString& name) override;

    struct Char {
        char32_t code = 0;
        CCA_Rect rect;
        float confidence = 0;  // 0 to 100; a space between words has its neighbours' least
        int word = 0;          // index of its word in the line (a space: the word before it)
        CCA_WString font;
        uint32_t color = 0;  // red in the lowest byte
    };
    std::vector<Char> chars;
    CCA_Rect rect;
    uint32_t color = 0;  // the line's, red in the lowest byte
    float angle = 0;
    float confidence = 0;
    float pointSize = 0;  // the type's size in points
    bool bold = false, italic = false;
    CCA_WString font;
};

class OcrResult : public IG_OCRResult {
public:
    int LineCount() const override { return static_cast<int>(lines.size()); }
    IG_OCRLine* Line(int index) override;
    // A text page of the lines through the library (quire::CreateOCRTextPage).
    IG_TextPage* ToTextPage(int flags) override;

    std::vector<std::unique_ptr<OcrLine>> lines;
};

}  // namespace quire_host
