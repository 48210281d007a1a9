// The text page: the character and path records of one page and, once analysed, its areas,
// paragraphs, lines and tables.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/textpage/ig_text_page.h"
#include "src/textpage/ruling_table.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_character_provider.h"
#include "src/textpage/tp_records.h"
#include "src/textpage/tp_table_info.h"

namespace quire {

class CPB_TextPage : public IG_TextPage {
public:
    // Copies every non-null record of the provider (which may be destroyed afterwards),
    // leaving out characters whose glyph box is not finite, with a warning; without a
    // provider the page is empty. A page size not above 0 becomes 210 x 297.
    explicit CPB_TextPage(textpage::IG_CharacterProvider* provider = nullptr);
    // The same over records handed over whole (a provider's own, which it gives up), so that
    // no character is held twice while the page is made.
    CPB_TextPage(std::vector<TPCharacterData>&& records, std::vector<TPPathData>&& pathRecords,
                 float width, float height);
    // Lines point into this page's records, so a page is not copied member by member.
    CPB_TextPage(const CPB_TextPage&) = delete;
    CPB_TextPage& operator=(const CPB_TextPage&) = delete;
    ~CPB_TextPage() override;

    // The text of the lines inside rect, joined without separator, as a zero-terminated
    // string from malloc (the caller frees it); *out is left as it was when no line is there
    // or out is null.
    void GetText(const CCA_GRect& rect, char16_t** out) const override;
    void GetCharsInRect(const CCA_GRect& rect,
                        std::vector<const TPCharacterData*>& out) const override;
    CCA_GRect GetCharRectAtPoint(const CCA_GPoint& point, float tolerance) override;
    CCA_GRect GetWordAtPoint(const CCA_GPoint& point) const override;
    void GetLineRects(std::vector<CCA_GRect>& out) const override;
    float GetMeanCharWidth() const override { return meanCharWidth; }
    void GetSelectRectsInRect(const CCA_GRect& rect, std::vector<CCA_GRect>& out) override;
    void GetSelectRectsBetweenPoints(const CCA_GPoint& from, const CCA_GPoint& to,
                                     std::vector<CCA_GRect>& out) override;
    const char16_t* GetPageText(bool html, bool skipHeaderFooter) override;
    const char16_t* GetTextInRects(std::vector<CCA_GRect>& rects, int unused, bool html,
                                   bool bodyOnly) override;
    int GetAreaCount() const override { return static_cast<int>(areas.size()); }
    CPB_TextArea* GetArea(int index) const override;
    // (0, 0, 0, 0) out of range.
    CCA_GRect GetAreaRect(int index) const override;
    // Copies the ruling-table block into *out; nothing without a block or with a null out.
    void GetRulingTables(RulingTableBlock* out) const override;
    // Appends new lines (the caller deletes them) holding the characters inside rect: whole
    // lines where a line lies inside, else the characters that do.
    void GetLinesInRect(const CCA_GRect& rect, std::vector<CPB_TextLine*>& out) const override;
    void GetSelectRectsFromPoint(const CCA_GPoint& point, std::vector<CCA_GRect>& out) override;
    void GetSelectRectsToPoint(const CCA_GPoint& point, std::vector<CCA_GRect>& out) override;
    bool Parse(const TextpageParseParam* param) override;
    IG_TextPage* CloneAndParse(const TextpageParseParam* param) override;
    bool IsParsed() const override { return parsed != 0; }
    CCA_GRect GetCharsRectFromPoint(const CCA_GPoint& point, int count,
                                    int direction) const override;
    CCA_GPoint GetNextLinePoint(const CCA_GPoint& point) const override;
    CCA_GRect GetTextBoundingRect(bool bodyOnly) const override;
    void GetParagraphData(std::vector<TPAreaData>& out) const override;
    void SetTaskMonitor(IG_TPTaskMonitor* monitor) override { taskMonitor = monitor; }
    // Appends the tables that aligned lines of the parsed layout form, top to bottom; each
    // cell lists the page's lines in it. The caller deletes each table, before the page is
    // parsed again or goes. Nothing is kept in the page.
    void GetTextTables(std::vector<CPB_TableInfo*>& out) const override;
    float GetPageWidth() const override { return pageWidth; }
    float GetPageHeight() const override { return pageHeight; }
    void CollectPage(std::vector<TPCharacterData>& out) override;
    // Without an analysis there is no ruling block: only the path boxes are given.
    void GetRulingDisplayRects(std::vector<CCA_GRect>& out) const override;
    void GetTextRangeRects(const TextRangeQuery& query, int mode,
                           std::vector<CCA_GRect>& out) override;
    virtual float GetHitCharAdvance() const { return hitCharAdvance; }
    virtual float GetHitCharSpacing() const { return hitCharSpacing; }
    virtual float GetHitLineLeft() const { return hitLineLeft; }

    uint8_t parsed = 0;
    std::vector<CCA_GRect> cellRects;  // the ruled tables' cells after the build
    TPAreaList areas;
    std::unique_ptr<RulingTableBlock> rulingBlock;
    TextpageParseParam param;
    float hitCharAdvance = 1.0f;
    float hitLineLeft = 0;
    float hitCharSpacing = 1.0f;
    int32_t passCounter = 0;
    int32_t pathCount = 0;
    int32_t workCounter = 0;
    std::vector<TPCharacterData> chars;
    std::vector<TPPathData> paths;
    float pageWidth = 210;
    float pageHeight = 297;
    float meanCharWidth = 1.0f;
    // The texts GetPageText and GetTextInRects hand out: plain, HTML, in rectangles.
    CCA_WString plainTextCache;
    CCA_WString htmlTextCache;
    CCA_WString rectTextCache;
    IG_TPTaskMonitor* taskMonitor = nullptr;  // not owned
    bool cancelled = false;                   // the monitor stopped the running analysis
    int32_t progressMax = 100;
    int32_t progressPos = 0;
    std::vector<RulingSegment> rulingSegments;
    std::vector<CCA_GRect> buildCellRects;  // the ruled tables' cells used during the build
    std::vector<std::unique_ptr<CPB_TableInfo>> tableInfos;

private:
    void Adopt(std::vector<TPCharacterData>&& records, std::vector<TPPathData>&& pathRecords,
               float width, float height);
};

// A new page over the provider's records; the caller owns it.
CPB_TextPage* CreateTextPage(textpage::IG_CharacterProvider* provider);

}  // namespace quire
