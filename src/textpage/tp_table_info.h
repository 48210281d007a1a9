// Tables as the text page reports them: a table of rows, a row of cells, a cell holding
// text lines or areas and, for a split cell, a nested table.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/ca_clone_ptr.h"
#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_area.h"

namespace quire {

class CPB_TableInfo;

class CPB_TableColumnInfo {
public:
    CPB_TableColumnInfo() = default;
    // A copy shares the lines and areas (the page owns them) and owns a copy of the nested
    // table.
    CPB_TableColumnInfo(const CPB_TableColumnInfo& other);
    CPB_TableColumnInfo& operator=(const CPB_TableColumnInfo& other);
    virtual ~CPB_TableColumnInfo();

    virtual int GetChildCount() const { return static_cast<int>(children.size()); }
    virtual CPB_TextLine* GetChild(int index) const;
    virtual CCA_GRect GetRect() const { return rect; }
    virtual CPB_TableInfo* GetNestedTable() const { return nestedTable.get(); }

    CCA_GRect rect;
    std::vector<CPB_TextLine*> children;  // the lines of a text-table cell
    std::vector<CPB_TextArea*> areas;     // the areas assigned to a ruled cell
    CA_ClonePtr<CPB_TableInfo> nestedTable;
};

class CPB_TableLineInfo {
public:
    CPB_TableLineInfo() = default;
    CPB_TableLineInfo(const CPB_TableLineInfo& other) = default;
    CPB_TableLineInfo& operator=(const CPB_TableLineInfo& other) = default;
    virtual ~CPB_TableLineInfo() = default;

    virtual int GetChildCount() const { return static_cast<int>(children.size()); }
    virtual CPB_TableColumnInfo* GetChild(int index) const;
    virtual CCA_GRect GetRect() const { return rect; }

    CCA_GRect rect;
    std::vector<CA_ClonePtr<CPB_TableColumnInfo>> children;  // cells in column order
};

class CPB_TableInfo {
public:
    CPB_TableInfo() = default;
    CPB_TableInfo(const CPB_TableInfo& other) = default;
    CPB_TableInfo& operator=(const CPB_TableInfo& other) = default;
    virtual ~CPB_TableInfo() = default;

    virtual int GetChildCount() const { return static_cast<int>(children.size()); }
    virtual CPB_TableLineInfo* GetChild(int index) const;
    virtual CCA_GRect GetRect() const { return rect; }

    CCA_GRect rect;
    std::vector<CA_ClonePtr<CPB_TableLineInfo>> children;  // the rows
    int32_t containsOtherTable = 0;
};

// Appends the child (taking ownership): the first child gives the parent its box, each later
// one widens it.
void AddTableChild(CPB_TableInfo& parent, std::unique_ptr<CPB_TableLineInfo> child);
void AddTableChild(CPB_TableLineInfo& parent, std::unique_ptr<CPB_TableColumnInfo> child);

}  // namespace quire
