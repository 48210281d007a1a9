// The page-object wrappers, one per model kind: each keeps its model object and appearance
// and forwards the common operations to an OFDPageObjectBase made over itself.
#pragma once

#include <memory>

#include "platform/api/ig_page_object_kinds.h"
#include "src/model/page_object_base.h"

class COFD_Resource;
class COFD_TextObject;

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
    uint32_t ResID() const override;
    void SetResID(uint32_t id) override;
    // Non-finite sizes are refused.
    void SetImageSize(float width, float height) override;
};

class OFDPathObject final : public OFDPageObjectOf<IG_PathObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
    bool IsStroke() const override;
    bool IsFill() const override;
    CA_FillMode FillMode() const override;
    CCA_Path PathData() const override;
    void SetStroke(bool stroke) override;
    void SetFill(bool fill) override;
    void SetFillMode(CA_FillMode mode) override;
    // A path with a non-finite point is refused.
    void SetPathData(const CCA_Path& path) override;
};

class OFDTextObject final : public OFDPageObjectOf<IG_TextObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
    G_Font Font() const override;
    float FontSize() const override;
    bool IsStroke() const override;
    bool IsFill() const override;
    int ReadDirection() const override;
    int CharDirection() const override;
    float HScale() const override;
    int Weight() const override;
    bool IsItalic() const override;
    CCA_ObjArrayTemplate<G_TextCode> TextInfo() const override;
    void SetFont(const G_Font& font) override;
    void SetFontSize(float size) override;
    void SetStroke(bool stroke) override;
    void SetFill(bool fill) override;
    void SetReadDirection(int direction) override;
    void SetCharDirection(int direction) override;
    void SetHScale(float scale) override;
    // Weights other than 0, 100, ..., 900 are refused: a part cannot carry them.
    void SetWeight(int weight) override;
    void SetItalic(bool italic) override;
    void SetTextInfo(const CCA_ObjArrayTemplate<G_TextCode>& codes) override;
    CCA_WString Text() const override;
    CCA_Path ToPath() const override;

    // 1 when the model font has the description's font name, family name and font file.
    static int JudgeFont(const G_Font& font, const COFD_Resource& modelFont);
    COFD_TextObject* GetOFDTextObject() const;
};

class OFDVideoObject final : public OFDPageObjectOf<IG_VideoObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
};

class OFDCompositeObject final : public OFDPageObjectOf<IG_CompositeObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
    uint32_t GraphicUnitID() const override;
    COFD_PageObject* GetOFDPageObject() const override {
        return OFDPageObjectOf::GetOFDPageObject();
    }
};

class OFDSvgObject final : public OFDPageObjectOf<IG_SvgObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
};

// Children come with the block's appearance, so that their changes mark what holds the block.
class OFDBlockObject final : public OFDPageObjectOf<IG_BlockObject> {
public:
    using OFDPageObjectOf::OFDPageObjectOf;
    int PageObjectCount() const override;
    IG_PageObject* PageObjectByID(uint32_t id) const override;
    IG_PageObject* PageObject(int index) const override;
    COFD_PageObject* GetOFDPageObject() const override {
        return OFDPageObjectOf::GetOFDPageObject();
    }
};

// Stroke and fill flags and the fill rule by model kind: a text object's own, a path
// object's own; any other kind reads false (rule 0) and takes nothing.
bool PageObjectIsStroke(const COFD_PageObject* object);
bool PageObjectIsFill(const COFD_PageObject* object);
CA_FillMode PageObjectFillMode(const COFD_PageObject* object);
void SetPageObjectStroke(COFD_PageObject* object, bool stroke);
void SetPageObjectFill(COFD_PageObject* object, bool fill);
void SetPageObjectFillMode(COFD_PageObject* object, CA_FillMode mode);

// The wrapper of the object's model kind; null for a null object or an unknown kind.
std::unique_ptr<IG_PageObject> CreatePageObjectWrapper(OFDAppearance* appearance,
                                                       COFD_PageObject* object);
// The model object behind a wrapper of this library; null for anything else.
COFD_PageObject* GetOFDPageObject(IG_PageObject* object);

}  // namespace quire
