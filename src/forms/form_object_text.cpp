// A field's text, laid out into its appearance through the layout bridge. The appearance's
// text objects are the field's text, so an edit replaces all of them: those a layout wrote in
// this session and those the file brought alike.
#include <unordered_set>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_page_object.h"
#include "src/forms/form_change_tracking.h"
#include "src/forms/form_object.h"
#include "src/forms/forms_model.h"
#include "src/model/appearance.h"
#include "src/process/process_state.h"
#include "src/textedit/layout_bridge.h"

namespace quire {

namespace {

std::unordered_set<IG_PageObject*> Set(const CCA_ArrayTemplate<IG_PageObject*>& objects) {
    std::unordered_set<IG_PageObject*> set;
    for (int i = 0; i < objects.GetSize(); ++i)
        set.insert(objects[i]);
    return set;
}

// Removes those of the appearance's objects, from the last back so that the indexes of the
// ones still to go stay where they are.
void RemoveObjects(IG_Appearance* appearance, const std::unordered_set<IG_PageObject*>& gone) {
    if (gone.empty()) return;
    for (int i = appearance->PageObjectCount() - 1; i >= 0; --i)
        if (gone.count(appearance->PageObject(i))) appearance->RemovePageObject(i);
}

}  // namespace

void OFDFormObject::GetFormObjectText(CC_TextParagraphData& data, CCA_GRect& rect) {
    TraceEntry("quire::OFDFormObject::GetFormObjectText");
    std::scoped_lock hold(lock_);
    if (!appearance_ || !object_) return;
    laid_out_.RemoveAll();
    rect = object_->boundary;
    data.runs.clear();
    data.rect = rect;
    // The appearance is drawn in the Boundary: its own space starts at the box's corner.
    GetParagraphCharacterData(appearance_.get(), data, laid_out_,
                              CCA_GPoint(object_->boundary.left, object_->boundary.top));
}

bool OFDFormObject::EditFormObjectText(const CCA_GRect& rect, CC_TextParagraphData& paragraph,
                                       QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDFormObject::EditFormObjectText");
    std::scoped_lock hold(lock_);
    IG_Appearance* appearance = CreateAppearance();
    if (!appearance) return false;
    std::unordered_set<IG_PageObject*> old;
    for (int i = 0; i < appearance->PageObjectCount(); ++i) {
        IG_PageObject* object = appearance->PageObject(i);
        if (object && object->PageObjectType() == G_PageObjType_Text) old.insert(object);
    }
    CCA_ObjArrayTemplate<G_TextUnit> units;
    ParagraphDataToTextUnits(paragraph, units);
    CCA_ArrayTemplate<IG_PageObject*> written;
    // The appearance is drawn in the Boundary: its own space starts at the box's corner.
    const CCA_GPoint origin(object_->boundary.left, object_->boundary.top);
    // The old text goes only once the new text stands, so that a layout that fails loses
    // nothing; what it wrote before failing goes instead.
    if (!LayoutTextUnits(std::move(units), rect, paragraph, written, appearance, origin,
                         std::move(options))) {
        RemoveObjects(appearance, Set(written));
        return false;
    }
    RemoveObjects(appearance, old);
    laid_out_ = written;
    object_->MarkOwnerModified();
    MarkFormObjectModified(this);
    return true;
}

}  // namespace quire
