// The page's cut of one text object at a rectangle: the characters whose glyph boxes lie
// inside it go to an object of their own, between the parts before and after them.
#include <vector>

#include "platform/api/ig_layer.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "src/model/page.h"
#include "src/model/page_objects.h"
#include "src/textedit/text_object_split.h"

namespace quire {
namespace {

COFD_TextObject* ModelOf(IG_PageObject* object) {
    return dynamic_cast<COFD_TextObject*>(GetOFDPageObject(object));
}

}  // namespace

uint32_t OFDPage::SplitTextObj(const CCA_GRect& rect, IG_Layer* layer, IG_TextObject* object,
                               int& index) {
    COFD_TextObject* text = object ? ModelOf(object) : nullptr;
    if (!layer || !text) return 0;
    std::vector<TextObjectChar> chars;
    if (!TextObjectChars(*text, chars)) {
        CA_LogWarning(
            "quire::OFDPage::SplitTextObj: text object %u has no font data to measure its "
            "characters by; it is not split",
            text->GetID());
        return 0;
    }
    size_t first = 0, end = 0;
    const bool covered = CoveredRange(chars, rect, first, end);
    CA_LogInfo("SelectRect[%f,%f,%f,%f], CharCount[%d], Selected[%d:%d]", rect.left, rect.top,
               rect.right, rect.bottom, static_cast<int>(chars.size()),
               covered ? static_cast<int>(first) : -1, covered ? static_cast<int>(end) : -1);
    if (!covered) return 0;
    const size_t n = chars.size();
    if (first == 0 && end == n) return text->GetID();

    // The new objects are made first: a layer that refuses one leaves the object whole.
    const bool before = first == 0;
    const bool twoNew = first > 0 && end < n;
    const int at = before ? index : index + 1;
    IG_PageObject* a = layer->InsertPageObject(G_PageObjType_Text, at, false);
    IG_PageObject* b =
        twoNew && a ? layer->InsertPageObject(G_PageObjType_Text, at + 1, false) : nullptr;
    if (!a || (twoNew && !b)) {
        if (a) layer->Appearance()->RemovePageObject(at);
        CA_LogError(
            "quire::OFDPage::SplitTextObj: the layer takes no new text object; %u is "
            "not split",
            text->GetID());
        return 0;
    }
    COFD_TextObject* covering = ModelOf(a);
    // Every piece is made from the whole object, so the object itself is cut last.
    if (before) {
        makeTextObj(*text, chars, *covering, 0, end);
        makeTextObj(*text, chars, *text, end, n);
        index += 1;
    } else if (!twoNew) {
        makeTextObj(*text, chars, *covering, first, n);
        makeTextObj(*text, chars, *text, 0, first);
        index += 1;
    } else {
        makeTextObj(*text, chars, *covering, first, end);
        makeTextObj(*text, chars, *ModelOf(b), end, n);
        makeTextObj(*text, chars, *text, 0, first);
        index += 2;
    }
    return covering->GetID();
}

}  // namespace quire
