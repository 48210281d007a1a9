// One item of a custom tag: an element of a tag file. A tag file is XML in a vocabulary of
// its own (an invoice's, an official document's header); every element is an item, except
// the two the format defines inside items: "ObjectRef" (PageRef="page ID", the text one or
// more object IDs on that page) and "ObjectData" (text the item carries itself). Both are
// matched by their local name, whatever namespace the file puts them in.
//
// The item works on the tag file's tree directly, so that an edited file keeps everything
// the model does not understand: attributes, namespace declarations, text and the order of
// the children. Edits leave marking the tag's file modified to the caller
// (COFD_CustomTag::SetFileModified).
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_string.h"

class COFD_CustomTag;

// One "ObjectRef" of an item: a page's ID and the IDs of objects on it.
struct COFD_ObjectRef {
    uint32_t page_id = 0;
    std::vector<uint32_t> object_ids;
};

class COFD_CustomTagItem {
public:
    // Builds the items below element too. element belongs to the tag's file.
    COFD_CustomTagItem(COFD_CustomTag* tag, COFD_CustomTagItem* parent, pugi::xml_node element);
    ~COFD_CustomTagItem();
    COFD_CustomTagItem(const COFD_CustomTagItem&) = delete;
    COFD_CustomTagItem& operator=(const COFD_CustomTagItem&) = delete;

    COFD_CustomTag* GetCustomTag() const { return tag_; }
    COFD_CustomTagItem* GetParent() const { return parent_; }
    // The item of the file's root element.
    COFD_CustomTagItem* GetRootItem();

    // The element's local name ("InvoiceNo") and its prefix ("fp"; empty without one).
    CCA_WString GetTagName() const;
    std::string GetPrefix() const;
    // The namespace the element is in; empty when its prefix is bound nowhere.
    std::string GetNamespaceURI() const;
    // Renames the element. A name without a prefix keeps the element's own; a prefix must
    // be bound where the element stands. False, and nothing changed, for a name that is no
    // XML name, names an unbound prefix, or is "ObjectRef" or "ObjectData".
    bool SetTagName(const CCA_WString& name);
    // The namespace declarations of this element, in order: the prefix ("" for the default
    // namespace) and the URI.
    std::vector<std::pair<std::string, std::string>> GetNamespaces() const;
    // Declares prefix for uri on this element unless it is bound to uri here already;
    // false when it is bound to another URI on this element.
    bool DeclareNamespace(const std::string& prefix, const std::string& uri);

    // The attributes an official document's header carries: its version ("版本号", or
    // "version"), its identifier ("公文标识") and its kind ("文种"); empty when absent.
    std::string GetVersion() const;
    CCA_WString GetOfficialLogo() const;
    CCA_WString GetOfficialType() const;

    int GetSubCustomTagItemCount() const { return static_cast<int>(items_.size()); }
    // Null outside 0..count-1.
    COFD_CustomTagItem* GetSubCustomTagItem(int index) const;
    // A new empty item named as SetTagName takes it (with this item's prefix when the name
    // has none), before the sub-item at index (-1 or past the end: after the last). Null,
    // nothing changed, for a name SetTagName refuses.
    COFD_CustomTagItem* InsertSubCustomTagItem(const CCA_WString& name, int index);
    // Removes the sub-item and its element, with everything below it.
    bool RemoveSubCustomTagItem(int index);

    // The texts of the item's "ObjectData" elements, in order.
    std::vector<CCA_WString> GetObjectData() const;
    void AddObjectData(const CCA_WString& text);
    // Removes every "ObjectData" element.
    void ClearObjectData();

    // The item's readable "ObjectRef" elements, in order. One whose page or IDs do not read
    // stays in the file but is not listed.
    std::vector<COFD_ObjectRef> GetPageObjectRefs() const;
    int GetPageObjectRefCount() const;
    // A new "ObjectRef" for one object, after the last child.
    void AddPageObjectRef(uint32_t page_id, uint32_t object_id);
    // Removes the readable reference at index (as GetPageObjectRefs counts).
    bool RemovePageObjectRef(int index);
    // Removes every readable reference.
    void ClearPageObjectRefs();

    // Whether a child element is one of the format's own ("ObjectRef", "ObjectData") rather
    // than an item.
    static bool IsItemElement(const pugi::xml_node& node);
    // Reads an "ObjectRef" element; false when its page or an ID does not read.
    static bool ReadObjectRef(const pugi::xml_node& node, COFD_ObjectRef& out);

private:
    // The name a new "ObjectRef" or "ObjectData" element takes in this file.
    std::string FormatElementName(const char* local);
    pugi::xml_node NthObjectRef(int index) const;
    void RemoveChildren(bool (*match)(const pugi::xml_node&));

    COFD_CustomTag* tag_;
    COFD_CustomTagItem* parent_;
    pugi::xml_node element_;
    std::vector<std::unique_ptr<COFD_CustomTagItem>> items_;
};
