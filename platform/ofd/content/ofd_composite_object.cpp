/*
 * Loads, checks and writes the ResourceID attribute for composite and SVG objects.
 */
#include "platform/ofd/content/ofd_composite_object.h"

#include "platform/ofd/content/ofd_content_util.h"

using namespace ofd_content;

bool COFD_CompositeObject::LoadAttribute(const pugi::xml_attribute& a, COFD_ContentContext& ctx) {
    if (OFD_LocalName(a) != "ResourceID") return false;
    // The flag takes the result of ReadUInt: a refused value such as "abc" leaves it false, and
    // FinishLoad then reports the object as well.
    hasUnit_ = ReadUInt(a, unitID_, ctx);
    return true;
}

void COFD_CompositeObject::FinishLoad(const pugi::xml_node&, COFD_ContentContext& ctx) {
    if (!hasUnit_)
        ctx.Report("CompositeObject " + std::to_string(GetID()) + " without a valid ResourceID");
}

void COFD_CompositeObject::WriteAttributes(pugi::xml_node node) const {
    // A ResourceID read as 0 sets the flag and is written back as 0, while a missing one stays
    // missing.
    if (hasUnit_ || unitID_) SetIntAttr(node, "ResourceID", unitID_);
}

bool COFD_SvgObject::LoadAttribute(const pugi::xml_attribute& a, COFD_ContentContext& ctx) {
    if (OFD_LocalName(a) != "ResourceID") return false;
    ReadUInt(a, resourceID_, ctx);
    return true;
}

void COFD_SvgObject::WriteAttributes(pugi::xml_node node) const {
    // With no flag here, 0 means no reference and is left out.
    if (resourceID_) SetIntAttr(node, "ResourceID", resourceID_);
}
