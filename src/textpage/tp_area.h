// Text areas (blocks of lines) and the paragraphs the areas are split into.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_line.h"

namespace quire {

enum TPAreaKind : uint32_t {
    TP_AREA_HEADER = 0,
    TP_AREA_FOOTER = 1,
    TP_AREA_BODY = 3,
    TP_AREA_TABLE_CELL = 4,
    TP_AREA_TWO_COLUMN = 5,
};

// The lines of a paragraph belong to its area.
class CPB_TextParagraph {
public:
    CPB_TextParagraph() = default;
    CPB_TextParagraph(const CPB_TextParagraph&) = default;
    CPB_TextParagraph& operator=(const CPB_TextParagraph&) = default;
    virtual ~CPB_TextParagraph() = default;

    virtual CCA_GRect GetRect() const { return rect; }
    virtual int GetLineCount() const { return static_cast<int>(lines.size()); }
    virtual CPB_TextLine* GetLine(int index) const;

    std::vector<CPB_TextLine*> lines;
    CCA_GRect rect;
};

class CPB_TextArea {
public:
    CPB_TextArea() = default;
    // A copy owns copies of the lines, and paragraphs that point at those copies.
    CPB_TextArea(const CPB_TextArea& other);
    CPB_TextArea& operator=(const CPB_TextArea& other);
    virtual ~CPB_TextArea() = default;

    virtual CCA_GRect GetRect() const { return rect; }
    virtual int GetParagraphCount() const { return static_cast<int>(paragraphs.size()); }
    virtual CPB_TextParagraph* GetParagraph(int index) const;
    virtual int GetLineCount() const { return static_cast<int>(lines.size()); }
    virtual CPB_TextLine* GetLine(int index) const;
    // Header (0) or footer (1) when the first line says so (a page-number line makes a
    // footer area, and that kind is stored); otherwise the stored kind.
    virtual uint32_t GetKind();

    // Takes ownership of the line; the first line sets the box, later ones widen it. A null
    // line is ignored. Returns true.
    bool AddLine(CPB_TextLine* line);
    bool AddLine(std::unique_ptr<CPB_TextLine> line) { return AddLine(line.release()); }
    // The box as the union of the line boxes, the first line setting it; unchanged when
    // there is no line.
    void RecomputeRect();

    std::vector<std::unique_ptr<CPB_TextLine>> lines;
    CCA_GRect rect;
    std::vector<std::unique_ptr<CPB_TextParagraph>> paragraphs;
    uint32_t kind = TP_AREA_BODY;
};

// An owning list of areas, as the layout passes hand it on.
using TPAreaList = std::vector<std::unique_ptr<CPB_TextArea>>;

// Mean gap between the first line's bottom and the tops of the later lines (gaps above
// 0.01 only); the first line's height for a one-line area; 0 otherwise.
float GetAreaLineGap(const CPB_TextArea* area);

}  // namespace quire
