/*
 * Copies the searchable content of a text page into plain values that no longer refer to the page,
 * and keeps a running estimate of their memory. MakeSearchPageText walks areas and lines, LineText
 * copies one line and BytesOf sizes it. LineRangeRect later turns text positions into a box from
 * the copy alone.
 */
#include "src/textpage/search_page_text.h"

#include "src/textpage/ig_text_page.h"
#include "src/textpage/line_positions.h"
#include "src/textpage/tp_area.h"

namespace quire {
namespace {

// A set node: the value and the tree's three links and colour, as the common libraries make it.
constexpr uint64_t kSetNodeBytes = 48;

SearchLineText LineText(CPB_TextLine& line) {
    SearchLineText out;
    out.kind = line.kind;
    // The writer records its spaces in the line as it writes.
    out.plain = line.GetFormattedText(false);
    out.insertedPositions = line.insertedPositions;
    out.text = line.GetText();
    const int count = line.GetCharCount();
    out.codes.reserve(static_cast<size_t>(count));
    out.boxes.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        const TPCharacterData* ch = line.GetChar(c);
        out.codes.push_back(ch->code);
        out.boxes.push_back(ch->rect);
    }
    out.charSize = line.GetCharSize();
    out.charSpacing = line.GetCharSpacing();
    return out;
}

// Counts capacity rather than size for the strings and vectors, since reserved room is held too;
// the factor 2 is the size of a char16_t.
uint64_t BytesOf(const SearchLineText& line) {
    return sizeof(SearchLineText) + (line.plain.capacity() + line.text.capacity()) * 2 +
           line.codes.capacity() * sizeof(uint32_t) + line.boxes.capacity() * sizeof(CCA_GRect) +
           line.insertedPositions.size() * kSetNodeBytes;
}

}  // namespace

SearchPageText MakeSearchPageText(IG_TextPage& page) {
    if (!page.IsParsed()) page.Parse(nullptr);
    SearchPageText out;
    out.bytes = sizeof(SearchPageText);
    // Null areas and lines are skipped, so an index into the copy can be lower than the page's
    // index for the same item.
    out.areas.reserve(static_cast<size_t>(page.GetAreaCount()));
    for (int a = 0; a < page.GetAreaCount(); ++a) {
        CPB_TextArea* area = page.GetArea(a);
        if (!area) continue;
        SearchAreaText& kept = out.areas.emplace_back();
        kept.rect = area->GetRect();
        kept.kind = area->GetKind();
        kept.lineGap = GetAreaLineGap(area);
        kept.lines.reserve(static_cast<size_t>(area->GetLineCount()));
        for (int l = 0; l < area->GetLineCount(); ++l)
            if (CPB_TextLine* line = area->GetLine(l)) {
                kept.lines.push_back(LineText(*line));
                out.bytes += BytesOf(kept.lines.back());
            }
        // BytesOf has already counted the slots in use, so only the spare ones are added: room for
        // 10 lines with 8 kept adds 2.
        out.bytes += sizeof(SearchAreaText) +
                     (kept.lines.capacity() - kept.lines.size()) * sizeof(SearchLineText);
    }
    return out;
}

bool LineRangeRect(const SearchLineText& line, int from, int to, CCA_GRect& out) {
    return PositionRangeRect(
        line.GetCharCount(), line.insertedPositions, from, to,
        [&line](int i) { return line.boxes[static_cast<size_t>(i)]; },
        [&line] { return line.charSpacing; }, out);
}

}  // namespace quire
