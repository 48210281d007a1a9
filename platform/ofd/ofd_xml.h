// XML helpers shared by the model's parts: tolerant matching on the way in (any prefix, the
// older namespace or none, names in any case), one canonical form on the way out, and the
// store of nodes a typed object does not understand so that a save writes them back.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "platform/ofd/content/ofd_xml_extras.h"
#include "platform/ofd/ofd_number.h"

// True when the node is an element whose local name equals name, ignoring ASCII case.
bool OFD_NameIs(const pugi::xml_node& node, std::string_view name);
// The first child element with that local name, or an empty node.
pugi::xml_node OFD_Child(const pugi::xml_node& parent, std::string_view name);
// An attribute by name, ignoring ASCII case and any prefix; empty when absent.
pugi::xml_attribute OFD_Attr(const pugi::xml_node& node, std::string_view name);
// The node's text with surrounding white space removed.
std::string OFD_Text(const pugi::xml_node& node);

// Adds "<element> <what> "<value>" refused" to a part's list of problems ("; " between).
void OFD_NoteRefused(std::string& problems, std::string_view element, std::string_view what,
                     std::string_view value);

// Appends a child element "ofd:name" (with text when given).
pugi::xml_node OFD_AppendElement(pugi::xml_node parent, std::string_view name);
pugi::xml_node OFD_AppendTextElement(pugi::xml_node parent, std::string_view name,
                                     std::string_view text);
// Starts a part: the root "ofd:name" bound to the namespace (OFD_SavePart writes the
// declaration).
pugi::xml_node OFD_StartPart(pugi::xml_document& doc, std::string_view root_name);
// The serialised part, UTF-8, without indentation.
std::string OFD_SavePart(const pugi::xml_document& doc);
// Parses bytes into doc; false (with a reason) when the text is not well-formed XML.
bool OFD_ParsePart(pugi::xml_document& doc, const void* data, size_t size, std::string& reason);
// The same without a copy: the tree points into bytes, which must outlive it unchanged.
bool OFD_ParsePartInPlace(pugi::xml_document& doc, std::string& bytes, std::string& reason);

// A location element (Signatures, Annotations, ...): its text, and whether the element was
// read, so that an empty one comes back on save. Setting an empty location removes it.
struct COFD_LocElement {
    std::string loc;
    bool present = false;

    void Read(const pugi::xml_node& node);
    void Set(std::string value);
    void Write(pugi::xml_node parent, std::string_view name) const;
};

// What a typed object of the package parts keeps of its element beyond what it understood,
// written back on save; the content model's store, with writers that put kept children in
// their schema place.
class COFD_KeptNodes : public COFD_XmlExtras {
public:
    using COFD_XmlExtras::WriteChildren;
    // Appends the kept children whose local name is name (ignoring case).
    void WriteChildren(pugi::xml_node parent, std::string_view name) const;
    // Appends the kept children whose local name is none of names, in their order.
    void WriteOtherChildren(pugi::xml_node parent,
                            std::initializer_list<std::string_view> names) const;
    void WriteAllChildren(pugi::xml_node parent) const { WriteChildren(parent); }
};
