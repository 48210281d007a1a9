/*
 * Converts a layer's type between its attribute text and its number, leaving other attributes to
 * the page block.
 */
#include "platform/ofd/ofd_layer.h"

#include <string_view>

const char* COFD_Layer::TypeName(int type) {
    switch (type) {
        case OFD_LAYER_BACKGROUND:
            return "Background";
        case OFD_LAYER_FOREGROUND:
            return "Foreground";
        default:
            return "Body";
    }
}

bool COFD_Layer::LoadAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx) {
    if (OFD_LocalName(attr) == "Type") {
        const std::string_view v = attr.value();
        if (v == "Background")
            type_ = OFD_LAYER_BACKGROUND;
        else if (v == "Foreground")
            type_ = OFD_LAYER_FOREGROUND;
        else if (v == "Body")
            type_ = OFD_LAYER_BODY;
        else
            ctx.Report("layer type \"" + std::string(v.substr(0, 32)) + "\" read as Body");
        // Set for an unknown name as well: a fresh layer read with Type="Header" is reported and
        // saved with Type="Body".
        type_written_ = true;
        return true;
    }
    return COFD_PageBlock::LoadAttribute(attr, ctx);
}

void COFD_Layer::WriteAttributes(pugi::xml_node node) const {
    COFD_PageBlock::WriteAttributes(node);
    // A Body layer whose source had no Type is saved without one.
    if (type_ != OFD_LAYER_BODY || type_written_) node.append_attribute("Type") = TypeName(type_);
}
