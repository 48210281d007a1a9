// The type sizes and fonts of official documents: the table that recognised character
// heights snap to, the mapping of recognised font names to the official ones, and the
// evening-out of font names within the clauses of a recognised line.
#pragma once

#include <array>

#include "platform/api/ig_ocr_result.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_string.h"

namespace quire {

struct StandardDocFontSpec {
    float sizeMM;
    int heavy;  // 1 for title and heading sizes: text in them is set at weight 900
    // Pairs of a key, matched as a part of a recognised font name, and its official font.
    CCA_WString key1, replacement1, key2, replacement2, key3, replacement3;
};

// Seven sizes from 42 pt down to 14 pt, built once when the library is loaded.
extern const std::array<StandardDocFontSpec, 7> StandardDocFontTable;

struct StandardDocFontMatch {
    const StandardDocFontSpec* entry;
    bool matched;  // false for heights under the smallest size
};

// The largest size strictly below the height (single precision), heights between 5.1 and 5.64
// counting as the 16 pt body size and everything from 5.1 down as 14 pt (compared in double
// precision); matched from 4.94 up.
StandardDocFontMatch GetFontInfoByPoint(float heightMM);
// The official name for a character's font: the first key of the entry found in the
// character's font name, else in the line's, gives its replacement; else replacement1.
CCA_WString generateNewCharName(const CCA_WString& charFont, const CCA_WString& lineFont,
                                const CCA_WString& currentName, const StandardDocFontSpec* entry);
// Splits the line into clauses at "。" and "，" (appending to bounds 0, the delimiters'
// positions and the last index), appends each clause's tallest character to tallest, and
// gives every character of a clause the font name most of its characters have (the line's
// own font among equals). The line must have a character.
void adjustOCRResultLineTextFont(IG_OCRLine* line, CCA_ArrayTemplate<int>& tallest,
                                 CCA_ArrayTemplate<int>& bounds);

}  // namespace quire
