/*
 * Merges a text box's characters with the records that layout placed, so that characters layout
 * left out, line breaks among them, still get a record. Both lists are walked once in step, which
 * relies on the placed records being in the order of the characters. The result holds one record
 * per given character.
 */
#include "src/textedit/text_box_places.h"

#include <utility>

#include "src/textedit/code_points.h"

namespace quire {
namespace {

// A record without width where the pen stood after previous, else before next, else at the
// box's corner, a font size high.
TPCharacterData Unplaced(const TPCharacterData& c, const TPCharacterData* previous,
                         const TPCharacterData* next, const CCA_GRect& box) {
    // The code and style stay those of c; only the place is borrowed. After a box from 10 to 18,
    // the record stands at 18 with no width, and further unplaced ones pile up there.
    TPCharacterData out = c;
    if (previous) {
        out.rect = CCA_GRect(previous->rect.right, previous->rect.top, previous->rect.right,
                             previous->rect.bottom);
        out.origin = CCA_GPoint(previous->rect.right, previous->origin.y);
    } else if (next) {
        out.rect = CCA_GRect(next->rect.left, next->rect.top, next->rect.left, next->rect.bottom);
        out.origin = CCA_GPoint(next->rect.left, next->origin.y);
    } else {
        const float height = c.fontSize > 0 ? c.fontSize : 0;
        out.rect = CCA_GRect(box.left, box.top, box.left, box.top + height);
        out.origin = CCA_GPoint(box.left, box.top + height);
    }
    out.objectId = -1;
    return out;
}

}  // namespace

bool IsLineBreak(uint32_t code) {
    return code == 10 || code == 13;
}

void KeepUnplacedCharacters(const std::vector<TPCharacterData>& chars, const CCA_GRect& box,
                            CC_TextParagraphData& laidOut) {
    // The placed records in order, each with the run it came from.
    std::vector<std::pair<const TPCharacterData*, size_t>> placed;
    // These pointers reach into laidOut's own runs, so the merge builds separate runs and clears
    // laidOut only afterwards.
    for (size_t r = 0; r < laidOut.runs.size(); ++r)
        for (const TPCharacterData& c : laidOut.runs[r].chars)
            placed.emplace_back(&c, r);

    std::vector<TextRunRecord> runs(laidOut.runs.size());
    for (size_t r = 0; r < runs.size(); ++r)
        runs[r].direction = laidOut.runs[r].direction;
    // With nothing laid out, one run is still needed to take the unplaced characters.
    if (runs.empty()) runs.emplace_back();
    size_t next = 0;
    size_t run = 0;
    TPCharacterData previous;
    bool any = false;
    for (const TPCharacterData& c : chars) {
        // For A, line feed, B with A placed in run 0 and B in run 1, the line feed matches nothing
        // and joins run 0 behind A.
        if (!IsLineBreak(c.code) && next < placed.size() && placed[next].first->code == c.code) {
            run = placed[next].second;
            runs[run].chars.push_back(*placed[next].first);
            ++next;
        } else {
            const TPCharacterData* after = next < placed.size() ? placed[next].first : nullptr;
            runs[run].chars.push_back(Unplaced(c, any ? &previous : nullptr, after, box));
        }
        // Kept as a copy, because a later push_back may move the run's records.
        previous = runs[run].chars.back();
        any = true;
    }
    laidOut.runs.clear();
    for (TextRunRecord& r : runs) {
        if (r.chars.empty()) continue;
        r.text = CCA_WString();
        r.rect = r.chars.front().rect;
        for (const TPCharacterData& c : r.chars) {
            r.rect.Union(c.rect);
            AppendCodePoint(r.text, c.code);
        }
        laidOut.runs.push_back(std::move(r));
    }
}

}  // namespace quire
