// The characters of a text object for the splitter, at the positions and with the glyph
// boxes the text page gives them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "platform/base/ca_convert.h"
#include "src/textedit/text_object_split.h"
#include "src/textpage/char_glyph_rect.h"
#include "src/textpage/ofd_text_font.h"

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
    OFDTextFonts fonts;
    const OFDTextFont& font = fonts.FontOf(text);
    const bool hasFont = font.found && font.faces;
    const std::vector<COFD_TextCode>& codes = text.GetTextCodeArray();
    float lastX = 0, lastY = 0;
    std::u32string chars;
    for (size_t c = 0; c < codes.size(); ++c) {
        const COFD_TextCode& code = codes[c];
        chars.clear();
        CA_UTF16ToUTF32(code.text.view(), chars);
        COFD_TextCode placed;
        placed.text = code.text;
        placed.x = code.x ? code.x : lastX;
        placed.y = code.y ? code.y : lastY;
        placed.deltaX = code.deltaX;
        placed.deltaY = code.deltaY;
        const std::vector<float> xs = placed.XPositions();
        const std::vector<float> ys = placed.YPositions();
        const size_t n = std::min({chars.size(), xs.size(), ys.size()});
        const std::vector<const COFD_CGTransform*> cover = OFD_TransformCover(code, n);
        const size_t base = out.size();
        for (size_t i = 0; i < n; ++i) {
            TextObjectChar ch;
            ch.info.code = static_cast<uint32_t>(chars[i]);
            ch.info.x = xs[i];
            ch.info.y = ys[i];
            ch.code = c;
            ch.index = i;
            ch.clusterFirst = base + i;
            ch.clusterEnd = base + i + 1;
            COFD_GlyphRecord record{ch.info.code, 0, xs[i], ys[i]};
            if (const COFD_CGTransform* t = cover[i]) {
                ch.transform = static_cast<int>(t - code.transforms.data());
                ch.oneToOne = OneToOne(*t);
                const size_t usable =
                    std::min(t->glyphs.size(), static_cast<size_t>(std::max(t->glyphCount, 1)));
                const size_t k = std::min(i - static_cast<size_t>(t->codePosition), usable - 1);
                record.glyphIndex = t->glyphs[k] | OFD_kGlyphFromTransform;
                ch.info.glyph = static_cast<int32_t>(t->glyphs[k]);
            }
            if (hasFont) ch.box = GetCharGlyphRect(text, record, font.faces);
            out.push_back(std::move(ch));
        }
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
        if (n > 0) {
            lastX = xs[n - 1];
            lastY = ys[n - 1];
        }
    }
    return hasFont;
}

bool CoveredRange(const std::vector<TextObjectChar>& chars, const CCA_GRect& rect, size_t& first,
                  size_t& end) {
    size_t i = 0;
    const auto covered = [&](size_t k) {
        const CCA_GRect& box = chars[k].box;
        return !box.IsEmpty() && Covers(rect, box);
    };
    while (i < chars.size() && !covered(i))
        ++i;
    if (i == chars.size()) return false;
    first = i;
    while (i < chars.size() && covered(i))
        ++i;
    end = i;
    // A cluster straddling either end comes in whole; the ones inside are whole already.
    for (size_t k = first; k < end; ++k) {
        first = std::min(first, chars[k].clusterFirst);
        end = std::max(end, chars[k].clusterEnd);
    }
    return true;
}

}  // namespace quire
