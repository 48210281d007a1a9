// A text line: characters of one direction, in reading order, pointing into the page's
// character records. Lines never outlive their page.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/textpage/tp_records.h"

namespace quire {

enum TPLineKind : uint32_t {
    TP_LINE_HEADER = 0,
    TP_LINE_FOOTER = 1,
    TP_LINE_PAGE_NUMBER = 2,
    TP_LINE_BODY = 3,
};

class CPB_TextLine {
public:
    CPB_TextLine() = default;
    CPB_TextLine(const CPB_TextLine&) = default;
    CPB_TextLine& operator=(const CPB_TextLine&) = default;
    virtual ~CPB_TextLine() = default;

    // Zero-terminated, owned by the line.
    virtual const char16_t* GetText() const { return text.c_str(); }
    // The text with spaces where the gaps ask for them, and in HTML one style span per run
    // of equal formatting; kept in the line until the next call.
    virtual const char16_t* GetFormattedText(bool html);
    virtual CCA_GRect GetRect() const { return rect; }
    virtual int GetCharCount() const { return static_cast<int>(chars.size()); }
    // Null out of range.
    virtual TPCharacterData* GetChar(int index) const;
    // Mean gap to the next character along the line, over the character count.
    virtual float GetCharSpacing() const;
    // Mean width of the characters after the first that are not punctuation.
    virtual float GetCharSize() const;
    virtual uint32_t GetDirection() const { return direction; }
    // Vertical: 1 with Mongolian text, else 0. Horizontal: 3 with non-Mongolian text, else 2.
    virtual int GetScriptKind() const;
    // The characters between the two indexes (either order, clamped); null when the range
    // misses the line. The caller owns the result.
    virtual CPB_TextLine* SubLine(int from, int to) const;

    // Appends the character, widening the box and the text.
    void AddChar(TPCharacterData* c);

    uint32_t direction = 0;  // 0 horizontal, 90 vertical
    CCA_GRect rect;
    std::vector<TPCharacterData*> chars;
    std::vector<TPCharacterData*> unfilteredChars;  // kept by the duplicate removal
    CCA_WString text;                               // the code points as UTF-16
    CCA_WString formattedText;                      // the writers' text
    uint32_t kind = TP_LINE_BODY;
    std::set<int32_t> insertedPositions;  // positions the writers insert at
};

// A new line with the same characters, kind, direction and unfiltered characters; the
// formatted text and inserted positions start empty. Null for a null line.
std::unique_ptr<CPB_TextLine> CloneTextLine(const CPB_TextLine* line);

// The texts of the non-null lines, concatenated.
CCA_WString JoinLineTexts(const std::vector<CPB_TextLine*>& lines);

}  // namespace quire
