/*
 * Answers the library's questions about recognised lines from plain vectors, where an index out of
 * range gives an empty value, or is ignored when setting, instead of failing.
 */
#include "host/ocr/ocr_result.h"

#include "quire/quire.h"

namespace quire_host {

// Characters are kept as UTF-32 but handed out as UTF-16, so one beyond U+FFFF takes two units and
// the text can be longer than CharCount().
void OcrLine::Text(CCA_WString& out) const {
    std::u32string codes;
    for (const Char& c : chars)
        codes += c.code;
    std::u16string wide;
    CA_UTF32ToUTF16(codes, wide);
    out = CCA_WString(std::move(wide));
}

CCA_Rect OcrLine::CharRect(int index) const {
    return index >= 0 && index < CharCount() ? chars[static_cast<size_t>(index)].rect : CCA_Rect();
}

uint32_t OcrLine::CharColor(int index) const {
    return index >= 0 && index < CharCount() ? chars[static_cast<size_t>(index)].color : 0;
}

void OcrLine::CharFontName(int index, CCA_WString& out) const {
    out =
        index >= 0 && index < CharCount() ? chars[static_cast<size_t>(index)].font : CCA_WString();
}

void OcrLine::SetCharFontName(int index, const CCA_WString& name) {
    if (index >= 0 && index < CharCount()) chars[static_cast<size_t>(index)].font = name;
}

// The line still belongs to the result; the caller must not delete it or keep it longer.
IG_OCRLine* OcrResult::Line(int index) {
    return index >= 0 && index < LineCount() ? lines[static_cast<size_t>(index)].get() : nullptr;
}

IG_TextPage* OcrResult::ToTextPage(int) {
    return quire::CreateOCRTextPage(this);
}

}  // namespace quire_host
