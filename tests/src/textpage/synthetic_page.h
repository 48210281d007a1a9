// An analysed page made by hand: areas of lines over characters on a grid, for the queries,
// selection and export tests that need exact boxes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "src/textpage/tp_page.h"
#include "tests/src/textpage/tp_fixtures.h"

namespace tp_test {

struct LineSpec {
    std::u16string text;
    float left;
    float top;
};

class SyntheticPage {
public:
    // Characters are `width` wide and `height` tall with `gap` between neighbours; W, the
    // page's mean character width, is width + gap.
    explicit SyntheticPage(float width = 3, float height = 4, float gap = 0.5f)
        : width_(width), height_(height), gap_(gap) {
        page.parsed = 1;
        page.meanCharWidth = width + gap;
    }

    // One area of the lines, each its own paragraph; returns the area.
    quire::CPB_TextArea* Area(std::initializer_list<LineSpec> lines) {
        auto area = std::make_unique<quire::CPB_TextArea>();
        for (const LineSpec& l : lines) {
            auto line = store_.Line(l.text, l.left, l.top, width_, height_, gap_);
            auto paragraph = std::make_unique<quire::CPB_TextParagraph>();
            paragraph->lines.push_back(line.get());
            paragraph->rect = line->rect;
            area->AddLine(std::move(line));
            area->paragraphs.push_back(std::move(paragraph));
        }
        page.areas.push_back(std::move(area));
        return page.areas.back().get();
    }
    quire::CPB_TextLine* Line(int area, int line) { return page.GetArea(area)->GetLine(line); }

    CharStore store_;  // declared first: the page's lines point into it
    quire::CPB_TextPage page;

private:
    float width_, height_, gap_;
};

inline std::string Utf8(std::u16string_view text) {
    return CCA_WString(text).ToUTF8().c_str();
}

}  // namespace tp_test
