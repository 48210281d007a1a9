// Image and video objects: a multimedia resource drawn into the unit square of content
// space, with an optional border.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/ca_clone_ptr.h"
#include "platform/ofd/content/ofd_page_object.h"

// Border settings with their defaults, filled by COFD_ImageObject::LoadChild, which raises
// negative widths and radii to 0. Code that sets the fields directly gets no such check.
struct COFD_ImageBorder {
    std::optional<float> lineWidth;  // default 0.353
    float horizontalCornerRadius = 0;
    float verticalCornerRadius = 0;
    float dashOffset = 0;
    // Empty means no pattern, and the attribute is then not written.
    std::vector<float> dashPattern;
    CA_ClonePtr<COFD_Color> borderColor;

    // Use this for drawing and the field itself for saving, so that the default is not written out
    // as if it had been given.
    float GetLineWidth() const { return lineWidth.value_or(0.353f); }
};

// Serves as the base of COFD_VideoObject too, which changes only the kind, the element name and
// the cloning.
class COFD_ImageObject : public COFD_PageObject {
public:
    COFD_ImageObject(COFD_Document* document, bool runtime)
        : COFD_PageObject(OFD_PAGEOBJ_IMAGE, document, runtime) {}
    COFD_ImageObject(const COFD_ImageObject& other) = default;
    static std::unique_ptr<COFD_ImageObject> Create(COFD_Document* document, bool runtime) {
        return std::make_unique<COFD_ImageObject>(document, runtime);
    }
    static void Copy(COFD_ImageObject* dst, const COFD_ImageObject* src);
    std::unique_ptr<COFD_PageObject> Clone() const override {
        return std::make_unique<COFD_ImageObject>(*this);
    }
    const char* ElementName() const override { return "ImageObject"; }

    // The multimedia resource; 0 when none.
    uint32_t GetResourceID() const { return resourceID_; }
    // Marks the reference as given even for 0, which is then saved as ResourceID 0.
    void SetResourceID(uint32_t id) {
        resourceID_ = id;
        hasResource_ = true;
    }
    // A replacement image for devices that cannot show the resource (0: none).
    uint32_t GetSubstitution() const { return substitution_; }
    void SetSubstitution(uint32_t id) { substitution_ = id; }
    // An image whose values mask this one (0: none).
    uint32_t GetImageMask() const { return imageMask_; }
    // 0 removes the mask reference, since a save writes only nonzero values.
    void SetImageMask(uint32_t id) { imageMask_ = id; }
    // The object keeps ownership; the pointer is null without a border and must not be used after
    // SetBorder replaces it.
    const COFD_ImageBorder* GetBorder() const { return border_.get(); }
    COFD_ImageBorder* GetBorder() { return border_.get(); }
    // Takes ownership of the border; passing null removes it.
    void SetBorder(std::unique_ptr<COFD_ImageBorder> border) { border_ = std::move(border); }

protected:
    // Lets a derived class pass its own kind while sharing the loading and writing.
    COFD_ImageObject(OFD_PageObjectKind kind, COFD_Document* document, bool runtime)
        : COFD_PageObject(kind, document, runtime) {}
    bool LoadAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx) override;
    bool LoadChild(const pugi::xml_node& child, COFD_ContentContext& ctx) override;
    void FinishLoad(const pugi::xml_node& node, COFD_ContentContext& ctx) override;
    void WriteAttributes(pugi::xml_node node) const override;
    void WriteChildren(pugi::xml_node node) const override;

private:
    uint32_t resourceID_ = 0;
    uint32_t substitution_ = 0;
    uint32_t imageMask_ = 0;
    // Separates a ResourceID given as 0 from one that is missing or unreadable; FinishLoad reports
    // only the latter.
    bool hasResource_ = false;
    CA_ClonePtr<COFD_ImageBorder> border_;
};

// A video: the image object's attributes over a video resource. Element "VideoObject".
class COFD_VideoObject : public COFD_ImageObject {
public:
    COFD_VideoObject(COFD_Document* document, bool runtime)
        : COFD_ImageObject(OFD_PAGEOBJ_VIDEO, document, runtime) {}
    COFD_VideoObject(const COFD_VideoObject& other) = default;
    static std::unique_ptr<COFD_VideoObject> Create(COFD_Document* document, bool runtime) {
        return std::make_unique<COFD_VideoObject>(document, runtime);
    }
    // Needed although the base has a Clone: the inherited one would build a COFD_ImageObject, and
    // the copy would be saved as an ImageObject.
    std::unique_ptr<COFD_PageObject> Clone() const override {
        return std::make_unique<COFD_VideoObject>(*this);
    }
    // Also used by the inherited FinishLoad, so its report names a VideoObject.
    const char* ElementName() const override { return "VideoObject"; }
};
