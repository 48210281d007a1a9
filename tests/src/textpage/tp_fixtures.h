// Small synthetic pages for the text page tests: character records on a grid, lines and
// areas made from them.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "src/textpage/line_candidate.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_char_class.h"
#include "src/textpage/tp_line.h"
#include "src/textpage/tp_records.h"

namespace tp_test {

inline quire::TPCharacterData Char(uint32_t code, float left, float top, float right,
                                   float bottom) {
    quire::TPCharacterData c;
    c.code = code;
    c.rect = CCA_GRect(left, top, right, bottom);
    return c;
}

// Owns character records at stable addresses, as a page does.
class CharStore {
public:
    quire::TPCharacterData* Add(const quire::TPCharacterData& c) {
        records_.push_back(c);
        return &records_.back();
    }
    // A horizontal line of the text's characters, each `width` wide and `height` tall,
    // starting at (left, top) with `gap` between neighbours.
    std::unique_ptr<quire::CPB_TextLine> Line(std::u16string_view text, float left, float top,
                                              float width = 3, float height = 4, float gap = 0.5f) {
        auto line = std::make_unique<quire::CPB_TextLine>();
        std::vector<uint32_t> codes;
        quire::DecodeUtf16ToCodePoints(text.data(), static_cast<int>(text.size()), codes);
        float x = left;
        for (uint32_t code : codes) {
            line->AddChar(Add(Char(code, x, top, x + width, top + height)));
            x += width + gap;
        }
        return line;
    }
    // A line whose box is exactly rect, holding one character per code unit spread over it.
    std::unique_ptr<quire::CPB_TextLine> LineIn(std::u16string_view text, const CCA_GRect& rect) {
        auto line = std::make_unique<quire::CPB_TextLine>();
        const float w = (rect.right - rect.left) / static_cast<float>(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const float x = rect.left + w * static_cast<float>(i);
            line->AddChar(Add(Char(text[i], x, rect.top, x + w, rect.bottom)));
        }
        return line;
    }
    std::unique_ptr<quire::CPB_TextArea> Area(std::u16string_view text, const CCA_GRect& rect) {
        auto area = std::make_unique<quire::CPB_TextArea>();
        area->AddLine(LineIn(text, rect));
        return area;
    }

private:
    std::deque<quire::TPCharacterData> records_;
};

// One candidate holding the characters (stored in store), as the builder starts.
inline quire::TPCandidateList OneCandidate(CharStore& store,
                                           const std::vector<quire::TPCharacterData>& chars) {
    quire::TPCandidateList list(1);
    for (const quire::TPCharacterData& c : chars)
        list[0].chars.push_back(store.Add(c));
    return list;
}

inline std::u16string Text(const quire::CPB_TextLine& line) {
    return line.GetText();
}

}  // namespace tp_test
