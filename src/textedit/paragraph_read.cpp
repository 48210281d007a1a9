// Reading an appearance's text objects back into paragraph data, the way the text page
// reads a page: the same character records, at the same placement.
#include <cstdlib>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_page_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "src/model/page_objects.h"
#include "src/process/process_state.h"
#include "src/process/text_routines.h"
#include "src/textedit/code_points.h"
#include "src/textedit/layout_bridge.h"
#include "src/textpage/ofd_text_font.h"
#include "src/textpage/text_object_records.h"

namespace quire {

// Appends one run for each text object whose font is found, and the object itself to objects in
// the same step, so the two lists match index by index if they were equally long on entry. Neither
// list is cleared, para.rect is not set here, and a null appearance changes nothing.
void GetParagraphCharacterData(IG_Appearance* appearance, CC_TextParagraphData& para,
                               CCA_ArrayTemplate<IG_PageObject*>& objects,
                               const CCA_GPoint& origin) {
    TraceEntry("quire::GetParagraphCharacterData");
    if (!appearance) return;
    OFDTextFonts fonts;
    for (int i = 0; i < appearance->PageObjectCount(); ++i) {
        IG_PageObject* object = appearance->PageObject(i);
        if (!object || object->PageObjectType() != G_PageObjType_Text) continue;
        const auto* text = dynamic_cast<const COFD_TextObject*>(GetOFDPageObject(object));
        if (!text) continue;
        const OFDTextFont& font = fonts.FontOf(*text);
        // Skipped before either list grows, which keeps runs and objects paired.
        if (!font.found) {
            DebugPrintf("OFDCharacterProvider::GetCharaterData FONT IS NULL:line:%d\n", __LINE__);
            continue;
        }
        TextRunRecord run;
        // The sign is dropped, so -90, 90 and 270 all become 90, while 180 becomes 0 like unturned
        // text.
        const int turn = std::abs(text->GetReadDirection());
        run.direction = turn == 90 || turn == 270 ? 90 : 0;
        AppendTextObjectRecords(*text, font, run.chars);
        bool first = true;
        for (TPCharacterData& c : run.chars) {
            // Into the caller's space, from the appearance's own.
            c.rect.Offset(origin.x, origin.y);
            c.origin.x += origin.x;
            c.origin.y += origin.y;
            AppendCodePoint(run.text, c.code);
            // The box starts as the first character's, because the default rectangle is not part
            // of the text and must not enter the union. An object without characters still adds a
            // run, with empty text.
            if (first)
                run.rect = c.rect;
            else
                run.rect.Union(c.rect);
            first = false;
        }
        para.runs.push_back(std::move(run));
        objects.Add(object);
    }
}

}  // namespace quire
