// The outline of a document: the Outlines element of "Document.xml", a tree of titled
// entries ("OutlineElem") that may carry actions.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/ofd/content/ofd_actions.h"
#include "platform/ofd/ofd_xml.h"

class COFD_OutlineItem;

// What holds outline entries: the outline itself or an entry.
class COFD_OutlineList {
public:
    virtual ~COFD_OutlineList();
    int GetSubItemCount() const { return static_cast<int>(items_.size()); }
    // Null for an index out of range.
    COFD_OutlineItem* GetSubItem(int index) const;
    // A new entry at index (out of range: at the end).
    COFD_OutlineItem* InsertSubItem(int index);
    bool RemoveSubItem(int index);

protected:
    void ReadItems(const pugi::xml_node& node, COFD_ContentContext& ctx);
    void WriteItems(pugi::xml_node parent) const;
    std::vector<std::unique_ptr<COFD_OutlineItem>> items_;
};

class COFD_OutlineItem : public COFD_OutlineList {
public:
    const CCA_WString& GetTitle() const { return title_; }
    void SetTitle(const CCA_WString& title) { title_ = title; }
    // 1 expanded (also when the file does not say), 0 collapsed.
    int IsExpanded() const { return expanded_.value_or(true) ? 1 : 0; }
    void SetExpanded(bool expanded) { expanded_ = expanded; }
    // The Count the file gives; -1 when it gives none.
    int GetCount() const { return count_.value_or(-1); }
    void SetCount(int count) { count_ = count; }
    // Null when the entry has no actions.
    const COFD_Actions* LoadActions() const { return actions_.get(); }
    // Null or empty removes them.
    void SetActions(std::unique_ptr<COFD_Actions> actions);

    void Read(const pugi::xml_node& node, COFD_ContentContext& ctx);
    void Write(pugi::xml_node parent) const;

private:
    CCA_WString title_;
    std::optional<int> count_;
    std::optional<bool> expanded_;
    std::unique_ptr<COFD_Actions> actions_;
    COFD_KeptNodes kept_;
};

class COFD_Outlines : public COFD_OutlineList {
public:
    void Read(const pugi::xml_node& node, COFD_ContentContext& ctx);
    // Appends "Outlines"; nothing when it holds no entry (the schema wants one at least).
    void Write(pugi::xml_node parent) const;

private:
    COFD_KeptNodes kept_;
};
