/*
 * Holds up to five optional page rectangles, one slot per box type, and carries them between an
 * XML element and memory. Read first drops all that was held, then fills the slots from child
 * elements and puts attributes and unrecognised or repeated children into kept_. Write emits the
 * slots in index order, then what was kept. Both go through one name table, so a slot's index is
 * also its name's position there.
 */
#include "platform/ofd/ofd_page_area.h"

#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_xml.h"

namespace {
constexpr const char* kNames[5] = {"PhysicalBox", "ApplicationBox", "ContentBox", "BleedBox",
                                   "CropBox"};
}

int COFD_PageArea::Slot(int type) {
    return type >= 0 && type < 5 ? type : -1;
}

bool COFD_PageArea::GetBox(int type, CCA_GRect& out) const {
    const int slot = Slot(type);
    if (slot < 0 || !boxes_[slot]) return false;
    out = *boxes_[slot];
    return true;
}

bool COFD_PageArea::HasBox(int type) const {
    const int slot = Slot(type);
    return slot >= 0 && boxes_[slot].has_value();
}

void COFD_PageArea::SetBox(int type, const CCA_GRect& box) {
    const int slot = Slot(type);
    if (slot < 0) return;
    // Both sides must be zero or less to clear a slot: a 100 by 0 box is stored.
    if (slot != 0 && box.Width() <= 0 && box.Height() <= 0)
        boxes_[slot].reset();
    else
        boxes_[slot] = box;
}

void COFD_PageArea::Read(const pugi::xml_node& node, std::string& problems) {
    kept_ = COFD_KeptNodes();
    for (auto& box : boxes_)
        box.reset();
    for (const pugi::xml_attribute& a : node.attributes())
        kept_.KeepAttribute(a, node);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        int slot = -1;
        for (int i = 0; i < 5; ++i)
            if (OFD_NameIs(child, kNames[i])) slot = i;
        // The first readable box of a name wins. A refused one leaves its slot empty, so a later
        // sibling of that name can still fill it.
        if (slot < 0 || boxes_[slot]) {
            kept_.KeepChild(child);
            continue;
        }
        CCA_GRect box;
        const std::string text = OFD_Text(child);
        if (OFD_ParseBox(text, box)) {
            boxes_[slot] = box;
        } else {
            if (!problems.empty()) problems += "; ";
            problems += std::string(kNames[slot]) + " \"" + text.substr(0, 64) + "\" refused";
        }
    }
}

void COFD_PageArea::Write(pugi::xml_node node, const CCA_GRect& fallback) const {
    for (int i = 0; i < 5; ++i) {
        if (!boxes_[i] && i != 0) continue;
        OFD_AppendTextElement(node, kNames[i], OFD_FormatBox(boxes_[i].value_or(fallback)));
    }
    kept_.WriteAllChildren(node);
    kept_.WriteAttributes(node);
}
