// The page-object wrappers, one per model kind: each keeps its model object and appearance
// and forwards the common operations to an OFDPageObjectBase made over itself.
#pragma once

#include <memory>

#include "platform/api/ig_page_object_kinds.h"
#include "src/model/page_object_base.h"

namespace quire {

class OFDAppearance;

template <typename Interface>
class OFDPageObjectOf : public Interface {
public:
    OFDPageObjectOf(OFDAppearance* appearance, COFD_PageObject* object)
        : Interface(std::make_unique<OFDPageObjectBase>(appearance, object, nullptr)),
          object_(object),
          appearance_(appearance) {
        // Only now is this object an IG_PageObject the base may point to.
        static_cast<OFDPageObjectBase*>(this->Base())->SetOwner(this);
    }

    COFD_PageObject* GetOFDPageObject() const { return object_; }
    OFDAppearance* GetOFDAppearance() const { return appearance_; }

private:
    COFD_PageObject* object_;
    OFDAppearance* appearance_;
};

class OFDImageObject final : public OFDPageObjectOf<IG_ImageObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
};

class OFDPathObject final : public OFDPageObjectOf<IG_PathObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
};

class OFDTextObject final : public OFDPageObjectOf<IG_TextObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
};

class OFDVideoObject final : public OFDPageObjectOf<IG_VideoObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
};

class OFDCompositeObject final : public OFDPageObjectOf<IG_CompositeObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
    COFD_PageObject* GetOFDPageObject() const override {
        return OFDPageObjectOf::GetOFDPageObject();
    }
};

class OFDSvgObject final : public OFDPageObjectOf<IG_SvgObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
};

class OFDBlockObject final : public OFDPageObjectOf<IG_BlockObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
    COFD_PageObject* GetOFDPageObject() const override {
        return OFDPageObjectOf::GetOFDPageObject();
    }
};

// The wrapper of the object's model kind; null for a null object or an unknown kind.
std::unique_ptr<IG_PageObject> CreatePageObjectWrapper(OFDAppearance* appearance,
                                                       COFD_PageObject* object);
// The model object behind a wrapper of this library; null for anything else.
COFD_PageObject* GetOFDPageObject(IG_PageObject* object);

}  // namespace quire
