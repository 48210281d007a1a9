// A recognition result as a text page: its characters as records for the text page's
// analysis, in the result's pixels.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "quire/ocr.h"
#include "src/processing/ocr_text_objects.h"
#include "src/textpage/tp_page.h"

namespace quire {
namespace {

// Takes all characters from the result in the constructor and afterwards answers from its own
// records. GetChar hands out pointers into chars_, which must not grow once they are in use; only
// the constructor adds to it.
class OCRCharacterProvider : public textpage::IG_CharacterProvider {
public:
    explicit OCRCharacterProvider(IG_OCRResult& result) {
        for (int i = 0; i < result.LineCount(); ++i) {
            const IG_OCRLine* line = result.Line(i);
            if (line) Add(*line);
        }
    }
    int GetCharCount() override { return static_cast<int>(chars_.size()); }
    TPCharacterData* GetChar(int index) override {
        return index >= 0 && index < GetCharCount() ? &chars_[static_cast<size_t>(index)] : nullptr;
    }
    int GetPathCount() override { return 0; }
    TPPathData* GetPath(int) override { return nullptr; }
    float GetPageWidth() override { return width_; }
    float GetPageHeight() override { return height_; }

private:
    void Add(const IG_OCRLine& line) {
        CCA_WString text;
        line.Text(text);
        const std::u32string codes = CodePoints(text);
        // Characters are indexed by code point, not by UTF-16 unit, and the shorter of the two
        // counts keeps j valid both for codes and for the line's per-character calls.
        const size_t count = std::min(codes.size(), static_cast<size_t>(line.CharCount()));
        const bool bold = line.IsBold(), italic = line.IsItalic();
        for (size_t j = 0; j < count; ++j) {
            const int index = static_cast<int>(j);
            const CCA_Rect r = line.CharRect(index);
            TPCharacterData c;
            c.code = codes[j];
            c.rect = CCA_GRect(static_cast<float>(r.left), static_cast<float>(r.top),
                               static_cast<float>(r.right), static_cast<float>(r.bottom));
            c.fillColor = line.CharColor(index);
            line.CharFontName(index, c.fontName);
            c.familyName = c.fontName;
            // The height of the box serves as font size: top 20 and bottom 50 give 30.
            c.fontSize = static_cast<float>(r.Height());
            c.isBold = bold ? 1 : 0;
            c.isItalic = italic ? 1 : 0;
            c.isFill = 1;
            c.weight = bold ? 700 : 400;
            // The origin is the box's lower left corner, so the bottom edge stands in for the
            // baseline.
            c.origin = CCA_GPoint(c.rect.left, c.rect.bottom);
            // The page reaches as far as the rightmost and lowest character edges, measured from
            // 0; a result without characters gives a page of 0 by 0.
            width_ = std::max(width_, c.rect.right);
            height_ = std::max(height_, c.rect.bottom);
            chars_.push_back(std::move(c));
        }
    }

    std::vector<TPCharacterData> chars_;
    float width_ = 0, height_ = 0;
};

}  // namespace

// The caller owns the returned page. The provider is local and gone when this returns.
IG_TextPage* CreateOCRTextPage(IG_OCRResult* result) {
    if (!result) return nullptr;
    OCRCharacterProvider provider(*result);
    return CreateTextPage(&provider);
}

}  // namespace quire
