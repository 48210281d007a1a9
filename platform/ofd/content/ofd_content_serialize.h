// Writing content pieces into the XML of other parts (forms, annotations, styles), which
// embed page blocks, colours and actions of the page vocabulary.
#pragma once

#include <pugixml.hpp>

class COFD_Actions;
class COFD_Color;
class COFD_PageBlock;
class COFD_PageObject;

class COFD_ContentSerialize {
public:
    // Appends "ofd:<name>" to `parent` holding the block's objects (and its ID when it has
    // one); returns the new element, or an empty node for a null block.
    static pugi::xml_node CreateXmlNodeFromPageBlock(pugi::xml_node parent,
                                                     const COFD_PageBlock* block, const char* name);
    // Writes the colour's attributes and children into `element` (a CT_Color element the
    // caller made); nothing for a null colour.
    static void WriteColorInfoToNode(const COFD_Color* color, pugi::xml_node element);
    // Appends one "ofd:Action" per action to `element` (an "Actions" element).
    static void WriteActionsInfoToNode(const COFD_Actions* actions, pugi::xml_node element);
    // Appends the object as its page-block element ("ofd:TextObject", ...); an empty node
    // for a null object.
    static pugi::xml_node AppendPageObject(pugi::xml_node parent, const COFD_PageObject* object);
};
