// Copying an appearance's objects from one page to another, each with the resources it uses
// brought into the target document.
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "src/model/appearance.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/model/page_objects.h"
#include "src/process/process_state.h"
#include "src/processing/object_copiers.h"
#include "src/processing/ofd_merger.h"

namespace quire {

void OFDAppearance::Copy(OFDAppearance* source, OFDPage* sourcePage, OFDPage* targetPage) {
    TraceEntry("quire::OFDAppearance::Copy");
    if (!source || !sourcePage || !targetPage) return;
    COFD_Page* from = sourcePage->LoadSuccessed() ? sourcePage->GetOFDPage() : nullptr;
    COFD_Page* to = targetPage->LoadSuccessed() ? targetPage->GetOFDPage() : nullptr;
    if (!from || !to) {
        CA_LogError("OFDAppearance::Copy the annots page is null .%d", 727);
        return;
    }
    OFDMerger merger(document_, nullptr, nullptr);

    // Taken before the first insert: the source may be this very appearance.
    const COFD_PageBlock* sourceBlock = source->GetOFDPageBlock();
    std::vector<const COFD_PageObject*> objects;
    for (int i = 0; i < sourceBlock->GetPageObjectCount(); ++i)
        objects.push_back(sourceBlock->GetPageObject(i));

    bool appended = false;
    auto append = [&](std::unique_ptr<COFD_PageObject> copy) {
        if (!copy) return;
        block_->Add(std::move(copy));
        NoteAppended();
        appended = true;
    };
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const COFD_PageObject* object = *it;
        switch (object->GetType()) {
            case OFD_PAGEOBJ_IMAGE: {
                std::unique_ptr<COFD_PageObject> copy = CopyImageObject(merger, to, from, object);
                if (!copy) break;
                IG_PageObject* made = InsertPageObject(G_PageObjType_Image, 0, false);
                if (auto* image = static_cast<COFD_ImageObject*>(GetOFDPageObject(made)))
                    COFD_ImageObject::Copy(image, static_cast<const COFD_ImageObject*>(copy.get()));
                break;
            }
            case OFD_PAGEOBJ_PATH: {
                IG_PageObject* made = InsertPageObject(G_PageObjType_Path, 0, false);
                if (auto* path = static_cast<COFD_PathObject*>(GetOFDPageObject(made))) {
                    COFD_PathObject::Copy(path, static_cast<const COFD_PathObject*>(object));
                    CopyObjectWithNewID(merger, to, from, path);
                }
                break;
            }
            case OFD_PAGEOBJ_TEXT: {
                IG_PageObject* made = InsertPageObject(G_PageObjType_Text, 0, false);
                if (auto* text = static_cast<COFD_TextObject*>(GetOFDPageObject(made))) {
                    COFD_TextObject::Copy(text, static_cast<const COFD_TextObject*>(object));
                    CopyTextObject(merger, to, from, text);
                }
                break;
            }
            default:
                // Video, composite and block copies go to the back; SVG objects are not copied.
                append(CopyPageObject(merger, to, from, object));
                break;
        }
    }
    if (appended) MarkAppearanceModified(this);
}

}  // namespace quire
