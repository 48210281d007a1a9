// The text page interface: what hosts, the searcher and the editors see of a text page.
// The slots here are those built so far, in their interface order; the export, hit-test and
// selection slots come with those features.
#pragma once

#include <vector>

#include "platform/base/ca_geometry.h"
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
    virtual float GetMeanCharWidth() const = 0;
    virtual int GetAreaCount() const = 0;
    virtual quire::CPB_TextArea* GetArea(int index) const = 0;
    virtual CCA_GRect GetAreaRect(int index) const = 0;
    virtual void GetRulingTables(quire::RulingTableBlock* out) const = 0;
    virtual void GetLinesInRect(const CCA_GRect& rect,
                                std::vector<quire::CPB_TextLine*>& out) const = 0;
    // Analyses the page, again only when the parameter changed (null: keep the stored one).
    // False when the task monitor cancelled the analysis (the page then holds no layout
    // and stays unparsed), else what the monitor's End says (true without a monitor).
    virtual bool Parse(const quire::TextpageParseParam* param) = 0;
    // A new page over copies of this page's records, analysed with the parameter (null:
    // this page's, without duplicate removal). The caller owns it.
    virtual IG_TextPage* CloneAndParse(const quire::TextpageParseParam* param) = 0;
    virtual bool IsParsed() const = 0;
    // Not owned; null removes it.
    virtual void SetTaskMonitor(IG_TPTaskMonitor* monitor) = 0;
    // Tables of aligned text lines in the parsed layout, appended; the caller owns them.
    virtual void GetTextTables(std::vector<quire::CPB_TableInfo*>& out) const = 0;
    virtual float GetPageWidth() const = 0;
    virtual float GetPageHeight() const = 0;
};
