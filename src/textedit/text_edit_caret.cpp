// Caret and selection movement in the text box, and the keys that drive it. Movements change
// only the caret and the selection's indexes: nothing is queued, nothing laid out.
#include <algorithm>

#include "platform/base/ca_log.h"
#include "src/process/process_state.h"
#include "src/textedit/text_edit.h"

namespace quire {
namespace {

// The virtual-key codes a host maps its keys to.
enum VirtualKey : int {
    kBackspace = 8,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    // This is the key's code, not the queue operation of the same name, which is 0.
    kDelete = 46,
};

// Word moves count only ASCII letters as word characters.
bool IsWordLetter(uint32_t code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// Gives the start of the word before i, or one step back when the character there is no letter. In
// "ab cd", 5 gives 3 (the start of "cd") and 3 gives 2, over the space. An i below 1 comes back as
// it is.
int BackwardWordBoundary(const std::vector<TPCharacterData>& chars, int i) {
    if (i < 1) return i;
    int p = std::min(i, static_cast<int>(chars.size())) - 1;
    while (p >= 0 && IsWordLetter(chars[static_cast<size_t>(p)].code))
        --p;
    if (p < 0) return 0;
    return i - p < 2 ? p : p + 1;
}

// Never past the end of the text.
int ForwardWordBoundary(const std::vector<TPCharacterData>& chars, int i) {
    const int count = static_cast<int>(chars.size());
    int p = std::max(i, 0);
    while (p < count && IsWordLetter(chars[static_cast<size_t>(p)].code))
        ++p;
    // A caret before a letter stops right after the word; before another character it steps over
    // that one. In "ab cd", 0 gives 2 and 2 gives 3.
    return p == i ? std::min(i + 1, count) : p;
}

float MiddleY(const CCA_GRect& r) {
    return (r.top + r.bottom) / 2;
}

}  // namespace

// Shift picks an end of the selection and leaves the caret where it is. The result tells whether
// an index changed; the range is the caller's concern.
bool TextEdit_impl::Place(int value, bool shift, bool toEnd) {
    int& target = !shift ? caret_ : toEnd ? selEnd_ : selStart_;
    if (target == value) return false;
    target = value;
    return true;
}

bool TextEdit_impl::MoveCaretUp(bool shift, bool ctrl) {
    const CCA_GPoint caret = CaretPoint(caret_);
    const std::vector<TextRunRecord>& runs = lines_.runs;
    CCA_GRect above;
    for (size_t i = 0; i < runs.size(); ++i) {
        const CCA_GRect& r = runs[i].rect;
        if (r.top < caret.y && caret.y < r.bottom) {
            // The first line stands in for the line above it. With lines at 10..14 and 16..20 and
            // the caret at y 18, the hit test gets 12, the middle of the first.
            above = runs[i == 0 ? 0 : i - 1].rect;
            break;
        }
    }
    const float y = MiddleY(above);
    if (y <= 0) return false;
    const int target = HitIndex(CCA_GPoint(caret.x, y));
    return Place(ctrl ? 0 : target, shift, false);
}

bool TextEdit_impl::MoveCaretDown(bool shift, bool ctrl) {
    const CCA_GPoint caret = CaretPoint(caret_);
    CCA_GRect below;
    for (const TextRunRecord& run : lines_.runs)
        if (caret.y <= run.rect.bottom && run.rect.top > caret.y) {
            below = run.rect;
            break;
        }
    const float y = MiddleY(below);
    if (y <= 0) return false;
    const int target = HitIndex(CCA_GPoint(caret.x, y));
    return Place(ctrl ? GetCharCount() - 1 : target, shift, true);
}

bool TextEdit_impl::MoveCaretLeft(bool shift, bool ctrl) {
    // The step is zero or negative and measured from the caret, yet with shift it is added to the
    // selection's start. That sum can fall below zero, which SelectedRange clamps when the
    // selection is read.
    const int step = BackwardWordBoundary(Chars(), caret_) - caret_;
    if (!shift) {
        if (ctrl) return Place(caret_ + step, false, false);
        return caret_ >= 1 && Place(caret_ - 1, false, false);
    }
    if (ctrl) return Place(selStart_ + step, true, false);
    return selStart_ >= 1 && Place(selStart_ - 1, true, false);
}

bool TextEdit_impl::MoveCaretRight(bool shift, bool ctrl) {
    const int count = GetCharCount();
    const int step = ForwardWordBoundary(Chars(), caret_) - caret_;
    if (!shift) {
        if (ctrl) return Place(caret_ + step, false, false);
        return caret_ < count - 1 && Place(caret_ + 1, false, false);
    }
    if (ctrl) return Place(selEnd_ + step, true, true);
    return selEnd_ < count - 1 && Place(selEnd_ + 1, true, true);
}

bool TextEdit_impl::MoveCaretHome(bool shift, bool ctrl) {
    const float y = CaretPoint(caret_).y;
    // No line begins left of the content's left edge, so the hit test answers with the start of
    // the caret's line.
    const int target = HitIndex(CCA_GPoint(lines_.rect.left, y));
    return Place(ctrl ? 0 : target, shift, false);
}

bool TextEdit_impl::MoveCaretEnd(bool shift, bool ctrl) {
    const float y = CaretPoint(caret_).y;
    // The hit test stops before the line breaks that end a line: in "ab", break, "cd", End on the
    // first line gives 2.
    const int target = HitIndex(CCA_GPoint(lines_.rect.right, y));
    return Place(ctrl ? GetCharCount() : target, shift, true);
}

CCA_GPoint TextEdit_impl::MoveCaretEndWithPoint(bool shift, bool ctrl) {
    // The point is taken before the caret moves. Where a line wraps without a break, its end has
    // the index of the next line's first character, and CaretPoint would then draw the caret one
    // line lower.
    const CCA_GPoint point = SnappedCaretPoint(CCA_GPoint(lines_.rect.right, CaretPoint(caret_).y));
    MoveCaretEnd(shift, ctrl);
    return point;
}

bool TextEdit_impl::OnVK_Operation(int code, bool shift, bool ctrl) {
    TraceEntry("quire::TextEdit_impl::OnVK_Operation");
    switch (code) {
        case kBackspace:
            return DeleteBackward();
        case kEnd:
            return MoveCaretEnd(shift, ctrl);
        case kHome:
            return MoveCaretHome(shift, ctrl);
        case kLeft:
            return MoveCaretLeft(shift, ctrl);
        case kUp:
            return MoveCaretUp(shift, ctrl);
        case kRight:
            return MoveCaretRight(shift, ctrl);
        case kDown:
            return MoveCaretDown(shift, ctrl);
        case kDelete:
            return DeleteForward();
        default:
            CA_LogWarning("OnVK_Operation in code error, do nothing, code:%d", code);
            return false;
    }
}

}  // namespace quire
