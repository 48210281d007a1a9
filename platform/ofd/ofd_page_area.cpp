#include "platform/ofd/ofd_page_area.h"

#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_xml.h"

namespace {
constexpr const char* kNames[4] = {"PhysicalBox", "ApplicationBox", "ContentBox", "BleedBox"};
}

int COFD_PageArea::Slot(int type) {
    if (type == OFD_BOX_CROP) return OFD_BOX_APPLICATION;
    return type >= 0 && type < 4 ? type : -1;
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
    if (slot != 0 && box.Width() <= 0 && box.Height() <= 0)
        boxes_[slot].reset();
    else
        boxes_[slot] = box;
}

void COFD_PageArea::Read(const pugi::xml_node& node, std::string& problems) {
    for (int i = 0; i < 4; ++i) {
        boxes_[i].reset();
        const pugi::xml_node child = OFD_Child(node, kNames[i]);
        if (!child) continue;
        CCA_GRect box;
        const std::string text = OFD_Text(child);
        if (OFD_ParseBox(text, box)) {
            boxes_[i] = box;
        } else {
            if (!problems.empty()) problems += "; ";
            problems += std::string(kNames[i]) + " \"" + text.substr(0, 64) + "\" refused";
        }
    }
}

void COFD_PageArea::Write(pugi::xml_node node, const CCA_GRect& fallback) const {
    for (int i = 0; i < 4; ++i) {
        if (!boxes_[i] && i != 0) continue;
        OFD_AppendTextElement(node, kNames[i], OFD_FormatBox(boxes_[i].value_or(fallback)));
    }
}
