// Cutting the characters of a text object that a region covers.
#include <string>

#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "src/security/region_cut.h"

bool RegionCut::CutText(COFD_PageBlock&, int& index, COFD_TextObject& text, const CCA_GRect&) {
    LeaveVisible("text object " + std::to_string(text.GetID()) +
                 " lies partly in the region, and its characters are not split yet");
    ++index;
    return false;
}
