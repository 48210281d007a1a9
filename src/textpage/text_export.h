// Text out of a parsed page: the line writer (spaces where the gaps ask for them, HTML style
// spans), the line classifier that gives each selected line its layout kind, and the page
// writer that joins classified lines into plain text or one HTML document.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/textpage/tp_line.h"
#include "src/textpage/tp_records.h"

namespace quire {

class CPB_TextPage;

// How the page writer places a line (see WriteLinesAsText).
enum TPSelectedKind : uint32_t {
    TP_SEL_CENTRED = 0,
    TP_SEL_RIGHT = 1,
    TP_SEL_START = 2,  // the classifier's start state, never a line's kind
    TP_SEL_PARAGRAPH_FULL = 3,
    TP_SEL_PARAGRAPH_SHORT = 4,
    TP_SEL_CONTINUATION_FULL = 5,
    TP_SEL_CONTINUATION_SHORT = 6,
    TP_SEL_SAME_ROW = 7,
    TP_SEL_BLOCK_FULL = 8,
    TP_SEL_BLOCK_SHORT = 9,
    TP_SEL_SAME_ROW_SHORT = 10,
};

// One classified line; the entry owns its line, a copy pointing into the page's records.
struct SelectedLine {
    std::unique_ptr<CPB_TextLine> line;
    uint32_t kind = TP_SEL_START;
    int32_t count = 0;     // indentation in mean character widths (kinds 7 to 10)
    float leftIndent = 0;  // from the text's bounding box (vertical lines: top from top)
    float rightGap = 0;    // to the bounding box (vertical lines: bottom to bottom)
};

// The width the spacing decision uses for Latin letters and digits.
float GetSpacingCharWidth(const CPB_TextLine& line);

// The line's text with synthetic spaces, and in HTML mode its style spans with every text
// and attribute value escaped; stored as the line's formatted text. A plain call records
// where it inserted spaces in the line's inserted positions.
const CCA_WString& WriteLineText(CPB_TextLine& line, bool html);

// Appends the lines of the page inside the rectangles (emptied on return), repeats
// dropped, each with its layout kind. The page is analysed first when it is not.
void SelectLinesInRects(std::vector<SelectedLine>& out, CPB_TextPage& page,
                        std::vector<CCA_GRect>& rects, uint32_t startKind, bool bodyOnly);

// The boxes of the page's lines in area and line order, header, footer and page-number
// lines left out when asked; the page is analysed first when it is not.
std::vector<CCA_GRect> PageLineBoxes(CPB_TextPage& page, bool skipHeaderFooter);

// The classified lines as plain text or one HTML document; positions receives where plain
// text holds characters that belong to no glyph.
CCA_WString& WriteLinesAsText(CCA_WString& out, const std::vector<SelectedLine>& lines, bool html,
                              std::set<int32_t>& positions);
// What the page writer puts between its HTML head and tail; continuing says that out
// already holds lines, so the first line is not the first of the text.
void WriteLinesBody(CCA_WString& out, const std::vector<SelectedLine>& lines, bool html,
                    bool continuing, std::set<int32_t>& positions);
extern const std::u16string_view kHtmlHead;  // up to and including the first "<pre>"
extern const std::u16string_view kHtmlTail;

// Appends the text with "<", ">", "&" and both quotes as character references.
void AppendHtmlEscaped(CCA_WString& out, std::u16string_view text);

// The line's characters with space records where the gaps ask for them.
void LineCharsWithSpaces(const CPB_TextLine& line, std::vector<TPCharacterData>& out);

// Maps two positions of the line's plain formatted text to character indexes; false, with
// both unchanged, when either lies outside the text.
bool ClampCharRange(const CPB_TextLine& line, int32_t& start, int32_t& end);

}  // namespace quire
