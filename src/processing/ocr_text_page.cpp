// A recognition result as a text page: its characters as records for the text page's
// analysis, in the result's pixels.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "quire/ocr.h"
#include "src/processing/ocr_text_objects.h"
#include "src/textpage/character_list_provider.h"
#include "src/textpage/tp_page.h"

namespace quire {
namespace {

class OCRCharacterProvider : public textpage::CharacterListProvider {
public:
    explicit OCRCharacterProvider(IG_OCRResult& result) {
        for (int i = 0; i < result.LineCount(); ++i) {
            const IG_OCRLine* line = result.Line(i);
            if (line) Add(*line);
        }
    }

private:
    void Add(const IG_OCRLine& line) {
        CCA_WString text;
        line.Text(text);
        const std::u32string codes = CodePoints(text);
        const size_t count = std::min(codes.size(), static_cast<size_t>(line.CharCount()));
        const bool bold = line.IsBold(), italic = line.IsItalic();
        // Characters of one font share its name, as the records of a page's text do.
        CCA_WString name;
        TPFontName font;
        for (size_t j = 0; j < count; ++j) {
            const int index = static_cast<int>(j);
            const CCA_Rect r = line.CharRect(index);
            TPCharacterData c;
            c.code = codes[j];
            c.rect = CCA_GRect(static_cast<float>(r.left), static_cast<float>(r.top),
                               static_cast<float>(r.right), static_cast<float>(r.bottom));
            c.fillColor = line.CharColor(index);
            line.CharFontName(index, name);
            if (name.view() != font.Get().view()) font = TPFontName(name);
            c.fontName = font;
            c.familyName = font;
            c.fontSize = static_cast<float>(r.Height());
            c.isBold = bold ? 1 : 0;
            c.isItalic = italic ? 1 : 0;
            c.isFill = 1;
            c.weight = bold ? 700 : 400;
            c.origin = CCA_GPoint(c.rect.left, c.rect.bottom);
            width_ = std::max(width_, c.rect.right);
            height_ = std::max(height_, c.rect.bottom);
            Chars().push_back(std::move(c));
        }
    }
};

}  // namespace

IG_TextPage* CreateOCRTextPage(IG_OCRResult* result) {
    if (!result) return nullptr;
    OCRCharacterProvider provider(*result);
    return CreateTextPage(&provider);
}

}  // namespace quire
