// A glyph measurer of fixed advances for layout tests: ASCII is half an em wide, everything
// else a full em, unless a test sets a width; ascent 0.8 em, descent 0.2 em. It records the
// sizes it was asked for, so that tests can follow the shrink trials.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "src/layout/char_size.h"
#include "src/layout/text_layout_box.h"

namespace layout_test {

// The log every layout test reads: one recording context for the whole program (the library
// keeps its logger past QVUninitQuire), emptied by each call.
inline quire_host::RecordingContext& FreshLog() {
    static quire_host::RecordingContext* context = [] {
        auto* c = new quire_host::RecordingContext;
        QVInitQuire(c);
        return c;
    }();
    context->Clear();
    return *context;
}

class FixedMeasurer : public quire::QV_CharSize {
public:
    std::map<uint32_t, float> widths;  // font units per code, overriding the defaults
    std::vector<float> sizesAsked;

    int32_t MeasureChar() override {
        const auto it = widths.find(code);
        const float units = it != widths.end() ? it->second : (code < 0x80 ? 500.0f : 1000.0f);
        const float scale = fontSize / 1000.0f;
        advance = units * scale;
        emSize = fontSize;
        ascent = 800 * scale;
        descent = 200 * scale;
        glyphIndex = code;
        fontBox = {0, 800, 1000, -200};
        glyphBox = {0, 800, units, -200};
        sizesAsked.push_back(fontSize);
        return 0;
    }
    CCA_GRect GetGlyphBox(const quire::LayoutChar& ch, const CCA_GPoint& origin) override {
        return quire::LayoutGlyphBox(ch, origin);
    }
};

// A layout box over one run of UTF-8 text at the size, in a rectangle at (0, 0).
inline void SetText(quire::TextLayoutBox& box, const std::string& utf8, float size) {
    quire::LayoutRun run;
    std::u32string codes;
    CA_UTF8ToUTF32(utf8, codes);
    run.codes.assign(codes.begin(), codes.end());
    run.fontName = u"Test";
    run.fontSize = size;
    box.runs = {run};
}

inline void SetRect(quire::TextLayoutBox& box, float w, float h) {
    box.settings.left = 0;
    box.settings.top = 0;
    box.settings.right = w;
    box.settings.bottom = h;
}

// The text of a line, in UTF-8.
inline std::string Text(const quire::LayoutLine& line) {
    std::u32string codes;
    for (const quire::LayoutChar& ch : line)
        codes.push_back(static_cast<char32_t>(ch.code));
    std::string out;
    CA_UTF32ToUTF8(codes, out);
    return out;
}

inline std::vector<std::string> Texts(const quire::LayoutLines& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(Text(line));
    return out;
}

// The output split into rows by baseline (horizontal text) or columns by x (vertical).
inline std::vector<std::string> OutputRows(const quire::TextLayoutBox& box, bool byX = false) {
    std::vector<std::string> rows;
    quire::LayoutLine row;
    float key = 0;
    for (const quire::LayoutChar& ch : box.OutputChars()) {
        const float k = byX ? ch.x : ch.y;
        if (!row.empty() && k != key) {
            rows.push_back(Text(row));
            row.clear();
        }
        key = k;
        row.push_back(ch);
    }
    if (!row.empty()) rows.push_back(Text(row));
    return rows;
}

}  // namespace layout_test
