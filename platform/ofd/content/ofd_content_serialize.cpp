/*
 * Appends blocks, objects, colours and actions to XML nodes supplied by the caller, leaving the
 * actual writing to each item's own Write. Null items and empty nodes are ignored, so callers need
 * not test for optional pieces.
 */
#include "platform/ofd/content/ofd_content_serialize.h"

#include "platform/ofd/content/ofd_actions.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_page_block.h"

pugi::xml_node COFD_ContentSerialize::CreateXmlNodeFromPageBlock(pugi::xml_node parent,
                                                                 const COFD_PageBlock* block,
                                                                 const char* name) {
    if (!block || !parent || !name) return {};
    pugi::xml_node node = OFD_AppendChild(parent, name);
    // The second argument asks for the ID: a block with ID 0 has none to write, so the attribute
    // is not requested.
    block->Write(node, block->GetID() != 0);
    return node;
}

void COFD_ContentSerialize::WriteColorInfoToNode(const COFD_Color* color, pugi::xml_node element) {
    if (color && element) color->Write(element);
}

void COFD_ContentSerialize::WriteActionsInfoToNode(const COFD_Actions* actions,
                                                   pugi::xml_node element) {
    if (actions && element) actions->Write(element);
}

pugi::xml_node COFD_ContentSerialize::AppendPageObject(pugi::xml_node parent,
                                                       const COFD_PageObject* object) {
    if (!object || !parent) return {};
    pugi::xml_node node = OFD_AppendChild(parent, object->ElementName());
    // The ID is always requested here. The run-time flag is not looked at, unlike in
    // COFD_PageBlock::WriteObjects, which skips such objects.
    object->Write(node, true);
    return node;
}
