/*
 * Builds text lines out of character records and measures them. AddChar is where a line grows: it
 * keeps the box, the character list and the UTF-16 text in step, so SubLine and CloneTextLine
 * rebuild through it instead of copying those fields. Lines hold plain pointers to the records, so
 * a copy shares them with its source and depends on the same page staying alive.
 */
#include "src/textpage/tp_line.h"

#include <algorithm>
#include <cmath>

#include "src/textpage/text_export.h"
#include "src/textpage/tp_char_class.h"

namespace quire {

TPCharacterData* CPB_TextLine::GetChar(int index) const {
    if (index < 0 || index >= GetCharCount()) return nullptr;
    return chars[static_cast<size_t>(index)];
}

const char16_t* CPB_TextLine::GetFormattedText(bool html) {
    return WriteLineText(*this, html).c_str();
}

void CPB_TextLine::AddChar(TPCharacterData* c) {
    if (!c) return;
    // The first box is taken as it is, so the line's initial box has no influence.
    if (chars.empty())
        rect = c->rect;
    else
        rect.Union(c->rect);
    chars.push_back(c);
    AppendCodePointUtf16(c->code, text.str());
}

float CPB_TextLine::GetCharSpacing() const {
    const size_t n = chars.size();
    if (n == 0) return 0;
    if (n == 1) return std::fabs(chars[0]->rect.right - chars[0]->rect.left);
    float sum = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const CCA_GRect& a = chars[i]->rect;
        const CCA_GRect& b = chars[i + 1]->rect;
        sum += direction == 0 ? b.left - a.right : b.top - a.bottom;
    }
    // The n - 1 gaps are divided by n: gaps of 2 and 4 among three characters give 6 / 3 = 2.
    // Overlapping glyphs contribute negative gaps.
    return sum / static_cast<float>(n);
}

float CPB_TextLine::GetCharSize() const {
    const size_t n = chars.size();
    if (n == 0) return 0;
    float sum = 0;
    int counted = 0;
    for (size_t i = 1; i < n; ++i) {
        if (IsInClassSet(TP_SET_PUNCT, chars[i]->code)) continue;
        sum += chars[i]->rect.right - chars[i]->rect.left;
        ++counted;
    }
    // With nothing counted, as in a one-character line, the box width is shared among all
    // characters.
    float size = counted > 0 ? sum / static_cast<float>(counted)
                             : (rect.right - rect.left) / static_cast<float>(n);
    if (!(size > 0)) size = rect.bottom - rect.top;
    return size;
}

int CPB_TextLine::GetScriptKind() const {
    bool mongolian = false;
    bool other = false;
    for (const TPCharacterData* c : chars) {
        if (c->code >= 0x1800 && c->code <= 0x18AF)
            mongolian = true;
        else
            other = true;
        // Once both kinds are seen, no later character can change the result.
        if (mongolian && other) break;
    }
    if (direction != 0) return mongolian ? 1 : 0;
    return other ? 3 : 2;
}

CPB_TextLine* CPB_TextLine::SubLine(int from, int to) const {
    const int count = GetCharCount();
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    if (!(lo < count && hi >= 0)) return nullptr;
    auto line = std::make_unique<CPB_TextLine>();
    // With five characters, SubLine(7, 3) gives lo = 3 and hi = 7, and the clamp to 4 leaves
    // characters 3 and 4.
    const int last = std::min(hi, count - 1);
    for (int i = std::max(lo, 0); i <= last; ++i)
        line->AddChar(chars[static_cast<size_t>(i)]);
    return line.release();
}

std::unique_ptr<CPB_TextLine> CloneTextLine(const CPB_TextLine* line) {
    if (!line) return nullptr;
    auto copy = std::make_unique<CPB_TextLine>();
    for (TPCharacterData* c : line->chars)
        copy->AddChar(c);
    // AddChar sets none of these three, so they are copied by hand.
    copy->kind = line->kind;
    copy->direction = line->direction;
    copy->unfilteredChars = line->unfilteredChars;
    return copy;
}

CCA_WString JoinLineTexts(const std::vector<CPB_TextLine*>& lines) {
    CCA_WString joined;
    for (const CPB_TextLine* line : lines)
        if (line) joined += line->text;
    return joined;
}

}  // namespace quire
