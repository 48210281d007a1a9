/*
 * Holds the behaviour that layers, appearances and page objects share regardless of the derived
 * class. Lookups by ID or by identity are linear scans that ask for a count, then fetch entry by
 * entry, so no index is kept that could go stale. A layer forwards its object calls to the
 * appearance it owns.
 */
#include "platform/api/ig_layer.h"

#include "platform/api/ig_color.h"
#include "platform/api/ig_not_implemented.h"
#include "platform/api/ig_page_object.h"
#include "platform/api/ig_page_object_kinds.h"

IG_Appearance::~IG_Appearance() = default;

IG_PageObject* IG_Appearance::PageObjectByID(uint32_t id) {
    const int count = _PageObjectCount();
    for (int i = 0; i < count; ++i) {
        IG_PageObject* object = _PageObject(i);
        // Null entries are skipped, and the first match wins if two objects carry the same ID.
        if (object && object->PageObjectID() == id) return object;
    }
    return nullptr;
}

QVSharedPtr<QVJson> IG_Appearance::_ToJson() {
    IG_NotImplemented("IG_Appearance::ToJson");
    return nullptr;
}

void IG_Appearance::_FromJson(QVSharedPtr<const QVJson>) {
    IG_NotImplemented("IG_Appearance::FromJson");
}

IG_Layer::IG_Layer(std::unique_ptr<IG_Appearance> appearance)
    : appearance_(std::move(appearance)) {}

IG_Layer::~IG_Layer() = default;

IG_PageObject* IG_Layer::InsertPageObject(G_PageObjType type, int index, bool runtime) {
    return appearance_ ? appearance_->InsertPageObject(type, index, runtime) : nullptr;
}

IG_PageObject* IG_Layer::PageObject(int index) {
    return appearance_ ? appearance_->PageObject(index) : nullptr;
}

IG_PageObject* IG_Layer::PageObjectByID(uint32_t id) {
    return appearance_ ? appearance_->PageObjectByID(id) : nullptr;
}

int IG_Layer::PageObjectCount() {
    return appearance_ ? appearance_->PageObjectCount() : 0;
}

bool IG_Layer::RemovePageObjectByID(uint32_t id) {
    // The appearance removes by position, so the ID is first turned into an index. Returning
    // straight after the removal keeps the loop from running on with an outdated count. With IDs
    // 7, 9, 9, removing 9 takes out index 1 and leaves the last object.
    if (!appearance_) return false;
    const int count = appearance_->PageObjectCount();
    for (int i = 0; i < count; ++i) {
        IG_PageObject* object = appearance_->PageObject(i);
        if (object && object->PageObjectID() == id) return appearance_->RemovePageObject(i);
    }
    return false;
}

IG_PageObject::~IG_PageObject() = default;

// Compares addresses, not IDs, so duplicate IDs cannot confuse it. The result holds only until
// objects are inserted or removed.
int IG_PageObject::PageObjectIndex() {
    IG_Appearance* appearance = Appearance();
    if (!appearance) return -1;
    const int count = appearance->PageObjectCount();
    for (int i = 0; i < count; ++i) {
        if (appearance->PageObject(i) == this) return i;
    }
    return -1;
}

IG_Annot::~IG_Annot() = default;

IG_Pattern::~IG_Pattern() = default;
IG_Color::~IG_Color() = default;

IG_ImageObject::~IG_ImageObject() = default;
IG_PathObject::~IG_PathObject() = default;
IG_TextObject::~IG_TextObject() = default;
IG_VideoObject::~IG_VideoObject() = default;
IG_CompositeObject::~IG_CompositeObject() = default;
IG_SvgObject::~IG_SvgObject() = default;
IG_BlockObject::~IG_BlockObject() = default;
