// Replaying the text box's queued edits on its characters. Every record counts the
// characters as they stood at the last commit, so after each deletion or insertion the
// indexes of the later ones are moved to the characters as they now stand.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "src/textedit/code_points.h"
#include "src/textedit/text_edit.h"

namespace quire {
namespace {

bool Moves(const TextEditOperation& op) {
    return op.kind == TextEditOperation::kDelete || op.kind == TextEditOperation::kInsert;
}

int32_t Moved(int32_t index, int32_t delta) {
    // A host's index may stand anywhere up to the largest one; it stays out of range.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{index} + delta,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A deletion's last index moves with its first, so that it still takes as many characters.
void MoveBy(TextEditOperation& op, int32_t delta) {
    op.from = Moved(op.from, delta);
    if (op.kind == TextEditOperation::kDelete) op.to = Moved(op.to, delta);
}

void AfterDeletion(std::vector<TextEditOperation>& ops, size_t done, int32_t f, int32_t t) {
    const int32_t length = t - f + 1;
    for (size_t k = done + 1; k < ops.size(); ++k) {
        TextEditOperation& op = ops[k];
        if (!Moves(op)) continue;
        if (op.from > t)
            MoveBy(op, -length);
        else if (op.from > f)
            MoveBy(op, f - op.from);
    }
}

// A later record at the insertion's own index goes after the inserted text: text typed at
// one caret keeps its order, and a deletion there still takes the character that stood there.
void AfterInsertion(std::vector<TextEditOperation>& ops, size_t done, int32_t f, int32_t n) {
    for (size_t k = done + 1; k < ops.size(); ++k) {
        TextEditOperation& op = ops[k];
        if (Moves(op) && op.from >= f) MoveBy(op, n);
    }
}

TPCharacterData WithCode(TPCharacterData c, uint32_t code) {
    c.code = code;
    return c;
}

}  // namespace

void TextEdit_impl::Replay(std::vector<TextEditOperation>& ops) {
    std::vector<TPCharacterData>& chars = Chars();
    for (size_t k = 0; k < ops.size(); ++k) {
        const TextEditOperation op = ops[k];
        switch (op.kind) {
            case TextEditOperation::kReplaceAll: {
                const TPCharacterData model = chars.empty() ? template_ : chars.front();
                std::vector<TPCharacterData> replaced;
                for (uint32_t code : CodePointsOf(op.text))
                    replaced.push_back(WithCode(model, code));
                chars = std::move(replaced);
                break;
            }
            case TextEditOperation::kInsert: {
                const std::vector<uint32_t> codes = CodePointsOf(op.text);
                const int count = static_cast<int>(chars.size());
                if (codes.empty() || op.from < 0 || op.from > count) break;
                TPCharacterData model;
                if (op.from < count) {
                    model = chars[static_cast<size_t>(op.from)];
                } else if (!chars.empty()) {
                    model = chars.back();
                } else {
                    model = template_;
                    model.fontName = paragraphFormat_.textFormat.fontName;
                    model.fontSize = paragraphFormat_.textFormat.fontSize;
                }
                std::vector<TPCharacterData> added;
                added.reserve(codes.size());
                for (uint32_t code : codes)
                    added.push_back(WithCode(model, code));
                chars.insert(chars.begin() + op.from, added.begin(), added.end());
                const int n = static_cast<int>(codes.size());
                // Text inserted after the caret leaves it where it is.
                if (op.from <= caret_) caret_ += n;
                AfterInsertion(ops, k, op.from, n);
                break;
            }
            case TextEditOperation::kDelete: {
                if (chars.empty()) {
                    selStart_ = selEnd_ = caret_;
                    break;
                }
                const int32_t lo = std::min(op.from, op.to);
                const int32_t hi = std::max(op.from, op.to);
                // The count itself is past the last character.
                if (lo < 0 || hi >= static_cast<int32_t>(chars.size())) break;
                chars.erase(chars.begin() + lo, chars.begin() + hi + 1);
                if (caret_ >= lo && caret_ <= hi)
                    caret_ = lo;
                else if (caret_ > hi)
                    caret_ -= hi - lo + 1;
                selStart_ = selEnd_ = caret_;
                AfterDeletion(ops, k, lo, hi);
                break;
            }
            default:
                break;  // formats and boxes are already in the characters and the box
        }
    }
    // Text replaced by a shorter one leaves no index beyond its end.
    const int count = static_cast<int>(chars.size());
    caret_ = std::clamp(caret_, 0, count);
    selStart_ = std::clamp(selStart_, 0, count);
    selEnd_ = std::clamp(selEnd_, 0, count);
}

}  // namespace quire
