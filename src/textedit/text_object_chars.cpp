// The characters of a text object for the splitter, at the object's one placement of its
// glyphs (the renderer's and the text page's), with the glyph boxes of the faces that draw them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "platform/ofd/ofd_font_data.h"
#include "src/textedit/text_object_split.h"
#include "src/textpage/char_glyph_rect.h"

namespace quire {
namespace {

constexpr float kCoverTolerance = 0.0001f;

bool OneToOne(const COFD_CGTransform& t) {
    return t.codeCount == t.glyphCount && t.glyphCount > 0 &&
           t.glyphs.size() >= static_cast<size_t>(t.glyphCount);
}

// Inside with the tolerance: each difference in single precision, compared in double.
bool Covers(const CCA_GRect& rect, const CCA_GRect& box) {
    const auto below = [](float a, float b) {
        return static_cast<double>(a - b) < static_cast<double>(kCoverTolerance);
    };
    return below(rect.left, box.left) && below(rect.top, box.top) && below(box.right, rect.right) &&
           below(box.bottom, rect.bottom);
}

}  // namespace

bool TextObjectChars(const COFD_TextObject& text, std::vector<TextObjectChar>& out) {
    out.clear();
    const COFD_TextFaces* faces = OFD_TextFacesOf(text);
    const bool hasFont = faces && (faces->Embedded() || faces->Installed());
    const std::vector<COFD_TextCode>& codes = text.GetTextCodeArray();
    // The records follow the placement character for character, in the same order.
    const std::vector<COFD_GlyphRecord> records = text.GetCharRecords();
    size_t next = 0;
    for (const COFD_PlacedCode& placed : text.PlaceTextCodes()) {
        const COFD_TextCode& code = *placed.code;
        const size_t n = std::min(placed.chars.size(), records.size() - next);
        const std::vector<const COFD_CGTransform*> cover = OFD_TransformCover(code, n);
        const size_t base = out.size();
        for (size_t i = 0; i < n; ++i) {
            const COFD_GlyphRecord& record = records[next + i];
            TextObjectChar ch;
            ch.info.code = record.charCode;
            ch.info.x = record.x;
            ch.info.y = record.y;
            ch.code = static_cast<size_t>(&code - codes.data());
            ch.index = i;
            ch.clusterFirst = base + i;
            ch.clusterEnd = base + i + 1;
            if (const COFD_CGTransform* t = cover[i]) {
                ch.transform = static_cast<int>(t - code.transforms.data());
                ch.oneToOne = OneToOne(*t);
                ch.info.glyph = static_cast<int32_t>(record.glyphIndex & ~OFD_kGlyphFromTransform);
            }
            if (hasFont) ch.box = GetCharGlyphRect(text, record, faces);
            out.push_back(std::move(ch));
        }
        next += n;
        // The characters a cluster's transform draws are cut together.
        std::vector<std::pair<size_t, size_t>> spans(code.transforms.size(), {SIZE_MAX, 0});
        for (size_t i = 0; i < n; ++i) {
            const TextObjectChar& ch = out[base + i];
            if (ch.transform < 0 || ch.oneToOne) continue;
            auto& span = spans[static_cast<size_t>(ch.transform)];
            span.first = std::min(span.first, base + i);
            span.second = base + i + 1;
        }
        for (size_t i = 0; i < n; ++i) {
            TextObjectChar& ch = out[base + i];
            if (ch.transform < 0 || ch.oneToOne) continue;
            std::tie(ch.clusterFirst, ch.clusterEnd) = spans[static_cast<size_t>(ch.transform)];
        }
    }
    return hasFont;
}

bool FirstRunOf(const std::vector<TextObjectChar>& chars,
                const std::function<bool(const TextObjectChar&)>& inside, size_t& first,
                size_t& end) {
    size_t i = 0;
    while (i < chars.size() && !inside(chars[i]))
        ++i;
    if (i == chars.size()) return false;
    first = i;
    while (i < chars.size() && inside(chars[i]))
        ++i;
    end = i;
    // A cluster straddling either end comes in whole; the ones inside are whole already.
    for (size_t k = first; k < end; ++k) {
        first = std::min(first, chars[k].clusterFirst);
        end = std::max(end, chars[k].clusterEnd);
    }
    return true;
}

bool CoveredRange(const std::vector<TextObjectChar>& chars, const CCA_GRect& rect, size_t& first,
                  size_t& end) {
    return FirstRunOf(
        chars,
        [&rect](const TextObjectChar& ch) { return !ch.box.IsEmpty() && Covers(rect, ch.box); },
        first, end);
}

}  // namespace quire
