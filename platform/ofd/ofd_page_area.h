// The boxes of a page (CT_PageArea): physical, application, content and bleed, and the crop
// box that real files add after them (read, and written back only when present or set: the
// schema has no place for it).
#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>

#include "platform/base/ca_geometry.h"
#include "platform/ofd/ofd_xml.h"

enum OFD_PageBoxType : int {
    OFD_BOX_PHYSICAL = 0,
    OFD_BOX_APPLICATION = 1,
    OFD_BOX_CONTENT = 2,
    OFD_BOX_BLEED = 3,
    OFD_BOX_CROP = 4,
};

class COFD_PageArea {
public:
    // False when the box is not set (or the type is unknown).
    bool GetBox(int type, CCA_GRect& out) const;
    bool HasBox(int type) const;
    // An empty rectangle clears the box (the physical box cannot be cleared this way: it is
    // required, and an empty one is kept as it is given).
    void SetBox(int type, const CCA_GRect& box);
    bool HasPhysicalBox() const { return boxes_[0].has_value(); }

    // Reads the boxes; a box that is not four finite numbers with a width and a height that are
    // not negative is refused and reported in problems (one line each).
    void Read(const pugi::xml_node& node, std::string& problems);
    // Writes the children of an Area or PageArea element, in schema order. A missing physical
    // box is written from fallback so that the element stays valid.
    void Write(pugi::xml_node node, const CCA_GRect& fallback) const;

private:
    static int Slot(int type);
    std::optional<CCA_GRect> boxes_[5];
    COFD_KeptNodes kept_;
};
