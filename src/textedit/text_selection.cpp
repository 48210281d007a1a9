/*
 * Gathers what a range of a text box's characters holds: their text, one rectangle for each run
 * touched, and the distinct formats among them. Fill drops the earlier results and walks the runs
 * once, comparing each selected character's format with those found so far. GetFormat answers from
 * that list, so it reflects the last Fill.
 */
#include "src/textedit/text_selection.h"

#include <cmath>

#include "src/textedit/code_points.h"

namespace quire {

G_TextFormat TextFormatOf(const TPCharacterData& c) {
    G_TextFormat f;
    f.stroke = c.isStroke != 0;
    f.fill = c.isFill != 0;
    f.bold = c.isBold != 0;
    f.italic = c.isItalic != 0;
    f.fontSize = c.fontSize;
    f.fontName = c.fontName.Get();
    f.strokeColor = c.strokeColor;
    f.fillColor = c.fillColor;
    return f;
}

bool SameTextFormat(const G_TextFormat& a, const G_TextFormat& b) {
    return a.bold == b.bold && a.fill == b.fill && a.italic == b.italic && a.stroke == b.stroke &&
           a.fillColor == b.fillColor && a.strokeColor == b.strokeColor &&
           a.fontName == b.fontName && std::fabs(a.fontSize - b.fontSize) <= 0.00001f;
}

void TextSelection_impl::Fill(const CC_TextParagraphData& lines, int start, int end) {
    start_ = start;
    end_ = end;
    text_.Empty();
    rects_.RemoveAll();
    formats_.RemoveAll();
    std::vector<G_TextFormat> formats;
    int number = 0;
    for (const TextRunRecord& run : lines.runs) {
        bool any = false;
        CCA_GRect rect;
        for (const TPCharacterData& c : run.chars) {
            // Counted before the range test, so skipped characters still advance the number. With
            // runs of 3 and 4 characters, [2, 5) takes the last of the first run and two of the
            // second, giving two rectangles.
            const int n = number++;
            if (n < start || n >= end) continue;
            AppendCodePoint(text_, c.code);
            if (!any)
                rect = c.rect;
            else
                rect.Union(c.rect);
            any = true;
            const G_TextFormat f = TextFormatOf(c);
            // Neighbours mostly share a format: the last one is asked first.
            bool known = !formats.empty() && SameTextFormat(formats.back(), f);
            // The last entry was compared above, so the search stops before it. Formats A, B, A
            // leave A and B, in order of first appearance.
            for (size_t k = 0; !known && k + 1 < formats.size(); ++k)
                known = SameTextFormat(formats[k], f);
            if (!known) formats.push_back(f);
        }
        if (any) rects_.Add(rect);
    }
    for (G_TextFormat& f : formats)
        formats_.Add(std::move(f));
}

G_TextFormat TextSelection_impl::GetFormat(bool first) const {
    auto hold = formats_.Lock();
    const std::vector<G_TextFormat>& formats = formats_.Items();
    if (formats.empty()) return G_TextFormat();
    return first ? formats.front() : formats.back();
}

}  // namespace quire
