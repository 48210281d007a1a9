// The attributes and children of an element that the model does not know, kept so that a
// save writes them back; and the element-name helpers every content parser uses.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/ca_clone_ptr.h"

// The prefix and namespace written on every element.
inline constexpr const char* OFD_kPrefix = "ofd";
inline constexpr const char* OFD_kNamespace = "http://www.ofdspec.org/2016";

// The name without its prefix: "ofd:TextObject" -> "TextObject". Parts in the 2016
// namespace, the older "http://www.ofdspec.org", a default namespace or none all match.
std::string_view OFD_LocalName(const pugi::xml_node& node);
std::string_view OFD_LocalName(const pugi::xml_attribute& attr);
// The first child element with that local name, or an empty node.
pugi::xml_node OFD_FindChild(const pugi::xml_node& parent, std::string_view localName);
// Appends an element "ofd:<localName>".
pugi::xml_node OFD_AppendChild(pugi::xml_node parent, std::string_view localName);
// The element's character data: its text and CDATA children joined, as XML defines it (a
// comment or processing instruction between them splits the text into several children).
// Points into the node when it has one text child, else into scratch.
const char* OFD_CharacterData(const pugi::xml_node& node, std::string& scratch);
// True for namespace declarations (xmlns, xmlns:*), which the writer of the part owns.
bool OFD_IsNamespaceDeclaration(const pugi::xml_attribute& attr);

class COFD_XmlExtras {
public:
    COFD_XmlExtras() = default;
    COFD_XmlExtras(const COFD_XmlExtras& other) = default;
    COFD_XmlExtras& operator=(const COFD_XmlExtras& other) = default;
    COFD_XmlExtras(COFD_XmlExtras&&) noexcept = default;
    COFD_XmlExtras& operator=(COFD_XmlExtras&&) noexcept = default;
    ~COFD_XmlExtras();

    // Namespace declarations are not kept (see OFD_IsNamespaceDeclaration). With the owner
    // element given, the prefix is resolved there: an attribute in an OFD namespace, in the
    // part's own or in none is written with "ofd", one in a foreign namespace keeps its
    // declaration (under a prefix of its own where the source bound that namespace to "ofd").
    void KeepAttribute(const pugi::xml_attribute& attr, const pugi::xml_node& owner = {});
    // A deep copy of the element. Its elements in an OFD namespace (or in none) are written
    // back with the "ofd" prefix; a foreign prefix keeps its declaration.
    void KeepChild(const pugi::xml_node& child);

    bool IsEmpty() const { return !store_ || (store_->attributes.empty() && !store_->children); }
    const std::vector<std::pair<std::string, std::string>>& Attributes() const;
    // The kept children, in order, as elements of a private document (empty when none).
    pugi::xml_node Children() const;
    size_t ChildCount() const;

    void WriteAttributes(pugi::xml_node node) const;
    void WriteChildren(pugi::xml_node node) const;
    void Clear();

private:
    // Almost every element holds nothing unknown, and every object and text code carries
    // one of these: the store is made on the first kept attribute or child.
    struct Store {
        std::vector<std::pair<std::string, std::string>> attributes;
        // The attribute prefixes already resolved, each with the prefix it is written with.
        std::vector<std::pair<std::string, std::string>> prefixes;
        std::unique_ptr<pugi::xml_document> children;  // made on the first kept child
        // A pugixml document does not copy itself; its tree is copied into a new one.
        std::unique_ptr<Store> Clone() const;
    };
    Store& MadeStore();
    CA_ClonePtr<Store> store_;
};
