// Where points fall among the text box's lines, and where its caret is drawn. Points are
// page millimetres; a line is hit within half the gap to its neighbour, and a click on a
// character's right third puts the caret after it.
#include <algorithm>

#include "src/textedit/text_box_places.h"
#include "src/textedit/text_edit.h"

namespace quire {
namespace {

constexpr float kEmptyBoxCaretDrop = 2.5f;

float MiddleY(const CCA_GRect& r) {
    return (r.top + r.bottom) / 2;
}

// Half the line's height, and no more than half the gap to the next line.
float HitMargin(const std::vector<TextRunRecord>& runs, size_t i) {
    const CCA_GRect& r = runs[i].rect;
    float h = (r.bottom - r.top) / 2;
    if (i + 1 < runs.size()) h = std::min(h, (runs[i + 1].rect.top - r.bottom) / 2);
    return h;
}

// The line hit at y, with the number of characters before it; false when none is.
bool HitLine(const std::vector<TextRunRecord>& runs, float y, size_t& line, int& before) {
    before = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const CCA_GRect& r = runs[i].rect;
        const float h = HitMargin(runs, i);
        if (r.bottom + h > y && y > r.top - h) {
            line = i;
            return true;
        }
        before += static_cast<int>(runs[i].chars.size());
    }
    return false;
}

// The places for the caret in a run: after each character, but before the line breaks that
// end it (after them is the next line's start).
int CaretPlaces(const TextRunRecord& run) {
    int n = static_cast<int>(run.chars.size());
    while (n > 0 && IsLineBreak(run.chars[static_cast<size_t>(n - 1)].code))
        --n;
    return n;
}

// The first character of the run whose right third begins beyond x, or null, with its index
// in the run (the run's last caret place for none).
const TPCharacterData* CharAfter(const TextRunRecord& run, float x, int& index) {
    const int places = CaretPlaces(run);
    for (int k = 0; k < places; ++k) {
        const CCA_GRect& c = run.chars[static_cast<size_t>(k)].rect;
        if (c.right - (c.right - c.left) / 3 > x) {
            index = k;
            return &run.chars[static_cast<size_t>(k)];
        }
    }
    index = places;
    return nullptr;
}

}  // namespace

int TextEdit_impl::HitIndex(const CCA_GPoint& p) const {
    const int count = GetCharCount();
    if (p.y < lines_.rect.top) return 0;
    if (p.y > lines_.rect.bottom) return count;
    size_t line = 0;
    int before = 0;
    if (!HitLine(lines_.runs, p.y, line, before)) return count;
    const TextRunRecord& run = lines_.runs[line];
    // At the line's left edge or before it: the line's start (Home asks at the content's
    // left, which is the edge of every line that begins there).
    if (p.x <= run.rect.left) return before;
    if (p.x < run.rect.right) {
        int k = 0;
        CharAfter(run, p.x, k);
        return before + k;
    }
    return before + CaretPlaces(run);
}

CCA_GPoint TextEdit_impl::SnappedCaretPoint(const CCA_GPoint& p) const {
    const std::vector<TextRunRecord>& runs = lines_.runs;
    if (runs.empty()) return p;
    auto leftOf = [](const TextRunRecord& run) {
        if (run.chars.empty()) return CCA_GPoint(0, 0);
        const CCA_GRect& c = run.chars.front().rect;
        return CCA_GPoint(c.left, MiddleY(c));
    };
    // After the last character, where the caret of the index the hit test gives is drawn.
    auto rightOfLast = [](const TextRunRecord& run) {
        if (run.chars.empty()) return CCA_GPoint(0, 0);
        const CCA_GRect& c = run.chars.back().rect;
        return CCA_GPoint(c.right, MiddleY(c));
    };
    if (p.y < lines_.rect.top) return leftOf(runs.front());
    if (p.y > lines_.rect.bottom) return rightOfLast(runs.back());
    size_t line = 0;
    int before = 0;
    if (!HitLine(runs, p.y, line, before)) return rightOfLast(runs.back());
    const TextRunRecord& run = runs[line];
    const CCA_GRect& r = run.rect;
    if (p.x <= r.left) return CCA_GPoint(r.left, MiddleY(r));
    if (p.x < r.right) {
        int k = 0;
        if (const TPCharacterData* c = CharAfter(run, p.x, k))
            return CCA_GPoint(c->rect.left, MiddleY(c->rect));
    }
    return CCA_GPoint(r.right, MiddleY(r));
}

CCA_GPoint TextEdit_impl::CaretPoint(int index) const {
    const int count = GetCharCount();
    if (count == 0) return CCA_GPoint(box_.left, box_.top + kEmptyBoxCaretDrop);
    if (index > count || index < 0) return CCA_GPoint(-1, -1);
    if (index < count) {
        const CCA_GRect& c = Chars()[static_cast<size_t>(index)].rect;
        return CCA_GPoint(c.left, MiddleY(c));
    }
    const CCA_GRect& last = Chars().back().rect;
    return CCA_GPoint(last.right, MiddleY(last));
}

}  // namespace quire
