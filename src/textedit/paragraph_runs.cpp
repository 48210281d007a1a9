/*
 * Turns paragraph records into styled text units or layout characters, and groups layout
 * characters back into records line by line. The round trip is not exact: the bold flag is folded
 * into the weight and derived from it again, and the colour loses its top byte and comes back
 * opaque. Layout characters do not carry the line they belong to, so the way back recovers lines
 * from the baselines alone.
 */
#include "src/textedit/paragraph_runs.h"

#include <string>

#include "platform/api/g_values.h"
#include "src/layout/text_layout_box.h"
#include "src/textedit/code_points.h"
#include "src/textedit/layout_bridge.h"

namespace quire {
namespace {

constexpr int32_t kBoldWeight = 700;
constexpr uint32_t kOpaque = 0xFF000000u;

int32_t UnitWeight(const TPCharacterData& c) {
    // A bold record of weight 400 counts as 700, while one of 900 keeps its 900.
    return c.isBold && c.weight < kBoldWeight ? kBoldWeight : c.weight;
}

bool SameUnitStyle(const TPCharacterData& a, const TPCharacterData& b) {
    return a.fontName == b.fontName && a.fillColor == b.fillColor && a.fontSize == b.fontSize &&
           UnitWeight(a) == UnitWeight(b);
}

void Offset(CCA_GRect& r, const CCA_GPoint& d) {
    r.Offset(-d.x, -d.y);
}

}  // namespace

// Moves para into the space whose origin is d: with d at (100, 50), a point at (110, 55) becomes
// (10, 5). Boxes and origins must move together, since ascent and descent are later read from the
// distance between them.
void OffsetTextRuns(CC_TextParagraphData& para, const CCA_GPoint& d) {
    Offset(para.rect, d);
    for (TextRunRecord& run : para.runs) {
        Offset(run.rect, d);
        for (TPCharacterData& c : run.chars) {
            Offset(c.rect, d);
            c.origin.x -= d.x;
            c.origin.y -= d.y;
        }
    }
}

void ParagraphDataToTextUnits(const CC_TextParagraphData& para,
                              CCA_ObjArrayTemplate<G_TextUnit>& units) {
    for (const TextRunRecord& run : para.runs) {
        const TPCharacterData* first = nullptr;
        G_TextUnit unit;
        // Adds the open unit, if there is one, and replaces the moved-from value before it is
        // filled again.
        auto flush = [&] {
            if (first) units.Add(std::move(unit));
            unit = G_TextUnit();
            first = nullptr;
        };
        for (const TPCharacterData& c : run.chars) {
            if (first && !SameUnitStyle(*first, c)) flush();
            if (!first) {
                first = &c;
                unit.fontName = c.fontName;
                unit.fontSize = c.fontSize;
                unit.weight = UnitWeight(c);
                unit.italic = c.isItalic != 0;
                unit.colour = c.fillColor & 0x00FFFFFFu;
            }
            AppendCodePoint(unit.text, c.code);
        }
        // Closing the unit here keeps it from spanning two runs; a run without characters adds
        // none.
        flush();
    }
}

std::vector<LayoutChar> RunsToLayoutChars(const CCA_GRect& rect, const CC_TextParagraphData& para) {
    std::vector<LayoutChar> chars;
    for (const TextRunRecord& run : para.runs) {
        for (const TPCharacterData& c : run.chars) {
            LayoutChar ch;
            ch.code = c.code;
            ch.fontName = c.fontName;
            ch.fontSize = c.fontSize;
            ch.weight = UnitWeight(c);
            ch.italic = c.isItalic != 0;
            ch.colour = c.fillColor & 0x00FFFFFFu;
            ch.advance = c.rect.Width();
            // A box from 10 to 22 with its origin at 20 gives an em size of 12, an ascent of 10
            // and a descent of 2.
            ch.emSize = c.rect.Height();
            ch.ascent = c.origin.y - c.rect.top;
            ch.descent = c.rect.bottom - c.origin.y;
            ch.x = c.origin.x - rect.left;
            ch.y = c.origin.y - rect.top;
            chars.push_back(std::move(ch));
        }
    }
    return chars;
}

void GroupLayoutCharsIntoRuns(const CCA_GRect& paragraphBox, const std::vector<LayoutChar>& chars,
                              const std::vector<uint32_t>& objectIDs, const CCA_GPoint& corner,
                              uint32_t direction, CC_TextParagraphData& para) {
    para.runs.clear();
    para.rect = paragraphBox;
    para.rect.Offset(corner.x, corner.y);
    const LayoutChar* previous = nullptr;
    for (size_t i = 0; i < chars.size(); ++i) {
        const LayoutChar& ch = chars[i];
        // The step is measured from the character just before, against this character's own em. At
        // an em of 12, going from baseline 20 to 32 starts a run, while a drop of 4 stays in the
        // line. The first character opens a run whatever its place, so back() below has something
        // to return.
        if (!previous || ch.y - previous->y >= ch.emSize - kLayoutTolerance) {
            para.runs.emplace_back();
            para.runs.back().direction = direction;
        }
        previous = &ch;
        TextRunRecord& run = para.runs.back();
        TPCharacterData c;
        c.code = ch.code;
        c.fontName = ch.fontName;
        c.fontSize = ch.fontSize;
        c.weight = ch.weight;
        c.isBold = ch.weight >= kBoldWeight ? 1 : 0;
        c.isItalic = ch.italic ? 1 : 0;
        c.isFill = 1;
        c.fillColor = kOpaque | (ch.colour & 0x00FFFFFFu);
        // The line's cell of the glyph: its ascent above the baseline, its descent below.
        c.rect = CCA_GRect(ch.x, ch.y - ch.ascent, ch.x + ch.advance, ch.y + ch.descent);
        c.rect.Offset(corner.x, corner.y);
        c.origin = CCA_GPoint(corner.x + ch.x, corner.y + ch.y);
        // An ID of 0 and a missing entry both become -1, so objectIDs may be shorter than chars.
        c.objectId = i < objectIDs.size() && objectIDs[i] ? static_cast<int32_t>(objectIDs[i]) : -1;
        if (run.chars.empty())
            run.rect = c.rect;
        else
            run.rect.Union(c.rect);
        AppendCodePoint(run.text, c.code);
        run.chars.push_back(std::move(c));
    }
}

}  // namespace quire
