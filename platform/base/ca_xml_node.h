// Elements of an XML part, looked up by local name.
//
// OFD parts come with the "ofd:" prefix bound to "http://www.ofdspec.org/2016", with the
// older "http://www.ofdspec.org", with a default namespace or with none at all; every lookup
// here compares local names only, so one reader handles them all. Check the namespace
// separately (CA_XMLNamespaceURI, CA_IsOFDNamespace) where a caller must refuse a foreign one.
//
//   ICA_XMLNode root = doc->GetRoot();                     // <ofd:Document ...>
//   for (ICA_XMLNode page : root.GetChild("Pages").Children("Page"))
//       use(page.GetAttr("ID"), page.GetAttr("BaseLoc"));
//   ICA_XMLNode item = root.AppendChild("Item");           // written as <ofd:Item>
//
// ICA_XMLNode is a small handle (copy it freely); it stays valid while its element is in the
// tree. Mutators through the handle mark the owning CCA_XMLDoc modified; code that edits the
// pugi tree directly (Pugi()) calls CCA_XMLDoc::SetModified itself. The pugi-level helpers
// below are for callers that walk pugi::xml_node directly.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

#include "platform/base/ca_string.h"

class CCA_XMLDoc;
struct CA_XMLChildRange;

// The namespace of the standard, and the older one earlier files carry.
inline constexpr std::string_view kCA_OFDNamespace = "http://www.ofdspec.org/2016";
inline constexpr std::string_view kCA_OFDNamespaceOld = "http://www.ofdspec.org";
bool CA_IsOFDNamespace(std::string_view uri);

// Whether UTF-8 text is an XML element or attribute name with at most one colon, which
// separates a prefix from the local name and neither may be empty ("fp:InvoiceNo", "票号").
bool CA_IsXMLQName(std::string_view utf8);

// The part of a qualified name after the colon ("ofd:Page" -> "Page").
std::string_view CA_XMLLocalName(std::string_view qualified);
// The prefix of a qualified name, empty when there is none ("ofd:Page" -> "ofd").
std::string_view CA_XMLPrefix(std::string_view qualified);

// pugi-level lookups by local name; a null node or attribute when there is no match.
std::string_view CA_XMLLocalName(const pugi::xml_node& node);
pugi::xml_node CA_XMLChild(const pugi::xml_node& parent, std::string_view local);
pugi::xml_node CA_XMLNextSibling(const pugi::xml_node& node, std::string_view local);
// Namespace declarations ("xmlns", "xmlns:p") never match.
pugi::xml_attribute CA_XMLAttribute(const pugi::xml_node& node, std::string_view local);
// The namespace URI the element's prefix (or the default namespace) is bound to on it or an
// ancestor; empty when it is bound nowhere.
std::string_view CA_XMLNamespaceURI(const pugi::xml_node& node);

class ICA_XMLNode {
public:
    ICA_XMLNode() = default;
    explicit ICA_XMLNode(pugi::xml_node node, CCA_XMLDoc* owner = nullptr)
        : node_(node), owner_(owner) {}

    explicit operator bool() const { return static_cast<bool>(node_); }
    bool IsNull() const { return !node_; }
    pugi::xml_node Pugi() const { return node_; }
    CCA_XMLDoc* GetOwner() const { return owner_; }
    friend bool operator==(const ICA_XMLNode& a, const ICA_XMLNode& b) {
        return a.node_ == b.node_;
    }

    // Names: the qualified tag ("ofd:Page"), its local part and its prefix.
    std::string_view GetTagName() const { return node_.name(); }
    std::string_view GetLocalName() const { return CA_XMLLocalName(node_); }
    std::string_view GetPrefix() const { return CA_XMLPrefix(node_.name()); }
    std::string_view GetNamespaceURI() const { return CA_XMLNamespaceURI(node_); }

    // Navigation over elements only (text, comments and the like are skipped); an empty
    // local name matches any element.
    ICA_XMLNode GetParent() const;
    ICA_XMLNode GetChild(std::string_view local = {}) const;
    ICA_XMLNode GetNextSibling(std::string_view local = {}) const;
    int CountChildren(std::string_view local = {}) const;

    // The element children with that local name (all of them when it is empty), in order:
    //   for (ICA_XMLNode page : pages.Children("Page")) ...
    // The name's characters must outlive the loop.
    CA_XMLChildRange Children(std::string_view local = {}) const;

    // Attributes by local name. GetAttr gives a view into the tree that lasts until the
    // attribute changes; the fallback when the attribute is missing.
    bool HasAttr(std::string_view local) const {
        return static_cast<bool>(CA_XMLAttribute(node_, local));
    }
    std::string_view GetAttr(std::string_view local, std::string_view fallback = {}) const;
    CCA_WString GetAttrW(std::string_view local) const;
    // A whole decimal integer, with surrounding spaces allowed; false (and out untouched) for
    // a missing, malformed or out-of-range value.
    bool GetAttrInteger(std::string_view local, int64_t& out) const;
    // Sets the attribute with that name, replacing one with the same local name.
    void SetAttr(std::string_view name, std::string_view value);
    void SetAttrW(std::string_view name, const CCA_WString& value);
    bool RemoveAttr(std::string_view local);

    // The element's text: its first text or CDATA child; empty when it has none.
    std::string_view GetContent() const;
    CCA_WString GetContentW() const;
    // Replaces every text and CDATA child by one text child (none for empty text).
    void SetContent(std::string_view text);
    void SetContentW(const CCA_WString& text);

    // New element children carry this element's prefix: under <ofd:Pages>, AppendChild("Page")
    // writes <ofd:Page>. Null when this handle is null.
    ICA_XMLNode AppendChild(std::string_view local);
    ICA_XMLNode InsertChildBefore(std::string_view local, const ICA_XMLNode& before);
    // Deep copy of an element of any document, appended as the last child.
    ICA_XMLNode AppendCopy(const ICA_XMLNode& source);
    bool RemoveChild(const ICA_XMLNode& child);
    // Removes every child (elements, text and the rest); attributes stay.
    void RemoveAllChildren();

private:
    void Touch() const;
    std::string QualifiedChildName(std::string_view local) const;

    pugi::xml_node node_;
    CCA_XMLDoc* owner_ = nullptr;
};

class CA_XMLChildIterator {
public:
    CA_XMLChildIterator(ICA_XMLNode current, std::string_view local)
        : current_(current), local_(local) {}
    ICA_XMLNode operator*() const { return current_; }
    CA_XMLChildIterator& operator++() {
        current_ = current_.GetNextSibling(local_);
        return *this;
    }
    bool operator!=(const CA_XMLChildIterator& other) const {
        return !(current_ == other.current_);
    }

private:
    ICA_XMLNode current_;
    std::string_view local_;
};

struct CA_XMLChildRange {
    ICA_XMLNode first;
    std::string_view local;
    CA_XMLChildIterator begin() const { return {first, local}; }
    CA_XMLChildIterator end() const { return {ICA_XMLNode(), local}; }
};

inline CA_XMLChildRange ICA_XMLNode::Children(std::string_view local) const {
    return {GetChild(local), local};
}
