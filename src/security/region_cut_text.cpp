// Cutting the characters of a text object that a region covers, with the text editor's
// splitter: the object keeps the characters outside, and every run of characters inside
// becomes a piece of its own that leaves the page.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "src/security/region_cut.h"
#include "src/textedit/text_object_split.h"

namespace {

using quire::TextObjectChar;

struct Range {
    size_t first = 0;
    size_t end = 0;
    bool cut = false;
};

bool Holds(const CCA_GRect& region, float x, float y) {
    return x >= region.left && x <= region.right && y >= region.top && y <= region.bottom;
}

// A character is in the region when the points a third and two thirds along its glyph box
// both are: a glyph that only grazes the region stays.
bool CharInside(const TextObjectChar& ch, const CCA_GRect& region) {
    CCA_GRect b = ch.box;
    if (b.IsEmpty()) return false;
    b.Normalize();
    const float w = b.Width(), h = b.Height();
    return Holds(region, b.left + w / 3, b.top + h / 3) &&
           Holds(region, b.left + 2 * w / 3, b.top + 2 * h / 3);
}

// The object's characters in order as kept and cut ranges: every run inside is cut, not
// only the first, each widened by the splitter to the clusters it meets.
std::vector<Range> Ranges(const std::vector<TextObjectChar>& chars, const CCA_GRect& region) {
    std::vector<Range> ranges;
    size_t from = 0;  // the characters before it are placed already
    const auto inside = [&](const TextObjectChar& ch) {
        return static_cast<size_t>(&ch - chars.data()) >= from && CharInside(ch, region);
    };
    size_t first = 0, end = 0;
    while (from < chars.size() && quire::FirstRunOf(chars, inside, first, end)) {
        // A cluster that the run before took already stays with it.
        first = std::max(first, from);
        if (first == from && !ranges.empty()) {
            ranges.back().end = end;
        } else {
            if (first > from) ranges.push_back({from, first, false});
            ranges.push_back({first, end, true});
        }
        from = end;
    }
    if (!ranges.empty() && from < chars.size()) ranges.push_back({from, chars.size(), false});
    return ranges;
}

}  // namespace

bool RegionCut::CreateTextObjectsForRegion(COFD_PageBlock& block, int& index, COFD_TextObject& text,
                                           const CCA_GRect& region) {
    std::vector<TextObjectChar> chars;
    if (!quire::TextObjectChars(text, chars)) {
        LeaveVisible("text object " + std::to_string(text.GetID()) +
                     " meets the region, and the document has no glyph data to find its "
                     "characters by");
        ++index;
        return false;
    }
    const std::vector<Range> ranges = Ranges(chars, region);
    if (ranges.empty()) {  // no character lies in the region
        ++index;
        return true;
    }
    Touch(text.GetID());
    if (std::none_of(ranges.begin(), ranges.end(), [](const Range& r) { return !r.cut; })) {
        TakeWhole(block, index);
        return true;
    }
    // Every piece is made from the whole object, so the object itself, which keeps the first
    // range left on the page, is cut last.
    const Range* own = nullptr;
    std::vector<std::unique_ptr<COFD_PageObject>> kept;
    for (const Range& r : ranges) {
        if (!r.cut && !own) {
            own = &r;
            continue;
        }
        if (r.cut && !keep_) continue;
        auto piece = COFD_TextObject::Create(document_, false);
        piece->SetID(NewID());
        quire::makeTextObj(text, chars, *piece, r.first, r.end);
        (r.cut ? cut_ : kept).push_back(std::move(piece));
    }
    quire::makeTextObj(text, chars, text, own->first, own->end);
    ++index;
    for (auto& piece : kept)
        block.Insert(index++, std::move(piece));
    return true;
}
