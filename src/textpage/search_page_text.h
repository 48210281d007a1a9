// What a search reads of an analysed text page, kept apart from the page: each line's texts
// and its characters' codes and boxes, inside the areas that hold them. It is a tenth of the
// page's size, so a searcher can keep it for a whole document and match later keys, plain
// or regular, against it without building the page again.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/base/ca_geometry.h"

class IG_TextPage;

namespace quire {

struct SearchLineText {
    uint32_t kind = 0;                    // TPLineKind
    std::u16string plain;                 // the plain formatted text, the writer's spaces in
    std::set<int32_t> insertedPositions;  // where plain has those spaces
    std::u16string text;                  // the characters' own text
    std::vector<uint32_t> codes;          // one per character, in line order
    std::vector<CCA_GRect> boxes;         // the characters' boxes as the page holds them
    float charSize = 0;                   // as CPB_TextLine::GetCharSize
    float charSpacing = 0;                // as CPB_TextLine::GetCharSpacing

    int GetCharCount() const { return static_cast<int>(codes.size()); }
};

struct SearchAreaText {
    CCA_GRect rect;
    uint32_t kind = 0;  // TPAreaKind, as CPB_TextArea::GetKind
    float lineGap = 0;  // as GetAreaLineGap
    std::vector<SearchLineText> lines;
};

struct SearchPageText {
    std::vector<SearchAreaText> areas;
    uint64_t bytes = 0;  // about what it holds in memory
};

// The page's searchable text; the page is analysed first when it is not.
SearchPageText MakeSearchPageText(IG_TextPage& page);

// The box of positions from..to of the line's plain text; false, with out untouched, when
// either lies outside it. The same box LineRangeRect gives for the line it was made from.
bool LineRangeRect(const SearchLineText& line, int from, int to, CCA_GRect& out);

}  // namespace quire
