// The library's glyph measurer: the named font found through the font layer, its metrics
// (1000 units per em) scaled to the character's size in millimetres. A code the font lacks
// is measured with the font mapper's fallback font.
//
// One measurer serves one layout at a time. It keeps every font it has loaded and the
// metrics of every glyph it has measured, so that the shrink trials and the many
// characters of a long text cost a table look-up each.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/ca_font.h"
#include "src/layout/char_size.h"

namespace quire {

class OFDCharSize : public QV_CharSize {
public:
    OFDCharSize();
    ~OFDCharSize() override;
    OFDCharSize(const OFDCharSize&) = delete;
    OFDCharSize& operator=(const OFDCharSize&) = delete;

    // Always 0. When no font at all is installed the character is measured as an em square
    // (with a log line), never as a glyph without width.
    int32_t MeasureChar() override;
    CCA_GRect GetGlyphBox(const LayoutChar& ch, const CCA_GPoint& origin) override;

private:
    // Size-independent metrics of one code in one font, in font units.
    struct GlyphMetrics {
        uint32_t glyph = 0;
        float width = 0;
        float ascent = 0;
        float descent = 0;  // negative below the baseline, as fonts give it
        std::array<float, 4> fontBox{};
        std::array<float, 4> glyphBox{};
    };
    struct LoadedFont {
        CCA_WString name;
        int32_t weight = 400;
        bool italic = false;
        std::unique_ptr<CCA_Font> font;  // null when nothing could be loaded
        std::unordered_map<uint32_t, GlyphMetrics> glyphs;
    };

    LoadedFont& FontFor(const CCA_WString& name, int32_t weight, bool italic);
    GlyphMetrics Lookup(const LoadedFont& font, uint32_t code);

    std::vector<std::unique_ptr<LoadedFont>> fonts_;
    LoadedFont* last_ = nullptr;
    bool reportedNoFont_ = false;
};

}  // namespace quire
