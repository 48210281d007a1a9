// The selection a text box reports, and the character formats it collects.
#pragma once

#include <vector>

#include "platform/api/g_text_values.h"
#include "platform/api/ig_text_edit.h"
#include "platform/base/ca_array.h"

namespace quire {

// The format of one character record.
G_TextFormat TextFormatOf(const TPCharacterData& c);
// Equal flags, colours and font names, and sizes within 0.00001.
bool SameTextFormat(const G_TextFormat& a, const G_TextFormat& b);

class TextSelection_impl : public IG_TextSelection {
public:
    // Refills the selection with the characters [start, end) of the lines, numbered across
    // all runs in order (start <= end, both within the characters).
    void Fill(const CC_TextParagraphData& lines, int start, int end);

    CCA_WString GetText() const override { return text_; }
    const CCA_ArrayTemplate<CCA_GRect>& GetRects() const override { return rects_; }
    G_TextFormat GetFormat(bool first) const override;
    void GetRange(int& start, int& end) const override {
        start = start_;
        end = end_;
    }
    int GetStart() const override { return start_; }
    int GetEnd() const override { return end_; }
    bool HasRange() const override { return start_ != end_; }

private:
    int start_ = 0;
    int end_ = 0;
    CCA_WString text_;
    CCA_ArrayTemplate<CCA_GRect> rects_;
    CCA_ObjArrayTemplate<G_TextFormat> formats_;
};

}  // namespace quire
