// The text page interface: what hosts, the searcher and the editors see of a text page.
// The slots here are those built so far, in their interface order; the text tables of
// aligned lines come with that feature. Queries walk areas, lines and characters in order
// and the first match wins; out vectors are appended to, never cleared.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_export_records.h"
#include "src/textpage/tp_records.h"

class IG_TPTaskMonitor;

namespace quire {
class CPB_TableInfo;
class CPB_TextArea;
class CPB_TextLine;
struct RulingTableBlock;
}  // namespace quire

class IG_TextPage {
public:
    virtual ~IG_TextPage() = default;

    virtual void GetText(const CCA_GRect& rect, char16_t** out) const = 0;
    // Characters whose glyph box lies wholly inside rect.
    virtual void GetCharsInRect(const CCA_GRect& rect,
                                std::vector<const quire::TPCharacterData*>& out) const = 0;
    // The glyph box of the first character within tolerance of the point (a negative
    // tolerance is 0.01), or (0, 0, 0, 0); a hit keeps the hit-test results.
    virtual CCA_GRect GetCharRectAtPoint(const CCA_GPoint& point, float tolerance) = 0;
    virtual CCA_GRect GetWordAtPoint(const CCA_GPoint& point) const = 0;
    virtual void GetLineRects(std::vector<CCA_GRect>& out) const = 0;
    virtual float GetMeanCharWidth() const = 0;
    // One box per line the rectangle touches.
    virtual void GetSelectRectsInRect(const CCA_GRect& rect, std::vector<CCA_GRect>& out) = 0;
    // The boxes of the text between the points in reading order; a point whose x is not
    // above 0 is open: the page's start as the first, its end as the second.
    virtual void GetSelectRectsBetweenPoints(const CCA_GPoint& from, const CCA_GPoint& to,
                                             std::vector<CCA_GRect>& out) = 0;
    // The page's text in reading order, the page analysed first when it is not; the text
    // stays valid until the next call in the same mode.
    virtual const char16_t* GetPageText(bool html, bool skipHeaderFooter) = 0;
    // The text of the lines inside the rectangles (consumed); valid until the next call.
    virtual const char16_t* GetTextInRects(std::vector<CCA_GRect>& rects, int unused, bool html,
                                           bool bodyOnly) = 0;
    virtual int GetAreaCount() const = 0;
    virtual quire::CPB_TextArea* GetArea(int index) const = 0;
    virtual CCA_GRect GetAreaRect(int index) const = 0;
    virtual void GetRulingTables(quire::RulingTableBlock* out) const = 0;
    virtual void GetLinesInRect(const CCA_GRect& rect,
                                std::vector<quire::CPB_TextLine*>& out) const = 0;
    virtual void GetSelectRectsFromPoint(const CCA_GPoint& point, std::vector<CCA_GRect>& out) = 0;
    virtual void GetSelectRectsToPoint(const CCA_GPoint& point, std::vector<CCA_GRect>& out) = 0;
    // Analyses the page, again only when the parameter changed (null: keep the stored one).
    // False when the task monitor cancelled the analysis (the page then holds no layout
    // and stays unparsed), else what the monitor's End says (true without a monitor).
    virtual bool Parse(const quire::TextpageParseParam* param) = 0;
    // A new page over copies of this page's records, analysed with the parameter (null:
    // this page's, without duplicate removal). The caller owns it.
    virtual IG_TextPage* CloneAndParse(const quire::TextpageParseParam* param) = 0;
    virtual bool IsParsed() const = 0;
    // The box of count characters forward (direction 1) or backward (0) from the caret
    // position at the point, or (0, 0, 0, 0).
    virtual CCA_GRect GetCharsRectFromPoint(const CCA_GPoint& point, int count,
                                            int direction) const = 0;
    // The left/top corner of the next line below the line under the point, or (0, 0).
    virtual CCA_GPoint GetNextLinePoint(const CCA_GPoint& point) const = 0;
    // The bounding box of the page's text, short marginal notes left out, inflated by 0.01.
    virtual CCA_GRect GetTextBoundingRect(bool bodyOnly) const = 0;
    // One record per area, with copies of the character records.
    virtual void GetParagraphData(std::vector<quire::TPAreaData>& out) const = 0;
    // Not owned; null removes it.
    virtual void SetTaskMonitor(IG_TPTaskMonitor* monitor) = 0;
    // Tables of aligned text lines in the parsed layout, appended; the caller owns them.
    virtual void GetTextTables(std::vector<quire::CPB_TableInfo*>& out) const = 0;
    virtual float GetPageWidth() const = 0;
    virtual float GetPageHeight() const = 0;
    // The page's characters in reading order, with space records where the text has gaps.
    virtual void CollectPage(std::vector<quire::TPCharacterData>& out) = 0;
    // Replaces out with thin boxes outlining the ruled cells, ruling segments and paths.
    virtual void GetRulingDisplayRects(std::vector<CCA_GRect>& out) const = 0;
    // The boxes of positions start..end of the selection's plain text; mode 1 selects by
    // the rectangle of the two points, any other between them.
    virtual void GetTextRangeRects(const quire::TextRangeQuery& query, int mode,
                                   std::vector<CCA_GRect>& out) = 0;
};
