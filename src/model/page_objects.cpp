/*
 * Translates between model page objects and the wrappers handed out through the API.
 * CreatePageObjectWrapper picks a wrapper class from the model's type, and GetOFDPageObject goes
 * back from a wrapper to its model object. A new kind needs a case in both switches, or it can be
 * wrapped but not unwrapped. The wrapper keeps a plain pointer to the model object, which must
 * outlive it.
 */
#include "src/model/page_objects.h"

#include "platform/ofd/content/ofd_page_object.h"

namespace quire {

std::unique_ptr<IG_PageObject> CreatePageObjectWrapper(OFDAppearance* appearance,
                                                       COFD_PageObject* object) {
    if (!object) return nullptr;
    switch (object->GetType()) {
        case OFD_PAGEOBJ_IMAGE:
            return std::make_unique<OFDImageObject>(appearance, object);
        case OFD_PAGEOBJ_PATH:
            return std::make_unique<OFDPathObject>(appearance, object);
        case OFD_PAGEOBJ_TEXT:
            return std::make_unique<OFDTextObject>(appearance, object);
        case OFD_PAGEOBJ_VIDEO:
            return std::make_unique<OFDVideoObject>(appearance, object);
        case OFD_PAGEOBJ_COMPOSITE:
            return std::make_unique<OFDCompositeObject>(appearance, object);
        case OFD_PAGEOBJ_SVG:
            return std::make_unique<OFDSvgObject>(appearance, object);
        case OFD_PAGEOBJ_BLOCK:
            return std::make_unique<OFDBlockObject>(appearance, object);
    }
    return nullptr;
}

namespace {
template <typename Wrapper>
COFD_PageObject* ModelOf(IG_PageObject* object) {
    // The reported type alone is not trusted: an object of some other class that reports the same
    // type fails the dynamic_cast and gives null.
    auto* wrapper = dynamic_cast<Wrapper*>(object);
    return wrapper ? wrapper->GetOFDPageObject() : nullptr;
}
}  // namespace

COFD_PageObject* GetOFDPageObject(IG_PageObject* object) {
    if (!object) return nullptr;
    switch (object->PageObjectType()) {
        case G_PageObjType_Image:
            return ModelOf<OFDImageObject>(object);
        case G_PageObjType_Path:
            return ModelOf<OFDPathObject>(object);
        case G_PageObjType_Text:
            return ModelOf<OFDTextObject>(object);
        case G_PageObjType_Video:
            return ModelOf<OFDVideoObject>(object);
        case G_PageObjType_Svg:
            return ModelOf<OFDSvgObject>(object);
        case G_PageObjType_Composite:
            // Composite and block objects are cast to their interfaces, which declare
            // GetOFDPageObject themselves, so the concrete wrapper class need not match.
            return ModelOf<IG_CompositeObject>(object);
        case G_PageObjType_Block:
            return ModelOf<IG_BlockObject>(object);
        default:
            return nullptr;
    }
}

}  // namespace quire
