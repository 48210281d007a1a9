// quire::OFDColor and quire::OFDPattern: a model colour and its tiling pattern, which the
// model object holding the colour owns. A colour wrapper owns its pattern wrapper, which
// owns the appearance of its cell.
#pragma once

#include <memory>

#include "platform/api/ig_color.h"

class COFD_Color;
class COFD_Pattern;

namespace quire {

class OFDAppearance;
class OFDDocument;
class OFDPattern;

class OFDColor : public IG_Color {
public:
    // The colour may be null: every getter then gives its default and setters do nothing.
    OFDColor(OFDDocument* document, COFD_Color* color);
    // A colour of the wrapper's own, freed with it (a new colour nobody else holds yet).
    OFDColor(OFDDocument* document, std::unique_ptr<COFD_Color> owned);
    ~OFDColor() override;
    OFDColor(const OFDColor&) = delete;
    OFDColor& operator=(const OFDColor&) = delete;

    const IG_Document* Document() const override;
    IG_Document* Document() override;
    uint8_t Alpha() const override;
    void SetAlpha(uint8_t alpha) override;
    // The kind of the colour's space; None for a space the document does not hold.
    G_ColorSpace ColorSpace() const override;
    // The document's stock space of that kind (made when it has none) becomes the colour's.
    void SetColorSpace(G_ColorSpace space) override;
    uint32_t ColorValue() const override;
    void SetColorValue(uint32_t value) override;
    IG_Pattern* Pattern() override;
    IG_Pattern* CreatePattern() override;
    // {"Alpha", "ColorSpace", "ColorValue"} when there is a colour, "Pattern" when there is
    // a pattern; {} over no colour.
    QVSharedPtr<QVJson> ToJson() override;
    void WriteJson(QVJsonWriter& out);  // the same object, written into out
    void FromJson(QVSharedPtr<const QVJson> json) override;

    COFD_Color* GetOFDColor() const { return color_; }
    OFDDocument* GetOFDDocument() const { return document_; }
    // The page object whose fill or stroke this colour is; its changes, and those of its
    // pattern, then mark that object modified, so that a save that writes only what changed
    // keeps them. The object must outlive the colour wrapper.
    void SetOwnerObject(IG_PageObject* object);
    IG_PageObject* GetOwnerObject() const { return owner_; }
    void MarkModified() const;

private:
    OFDDocument* document_;
    std::unique_ptr<COFD_Color> owned_;  // before pattern_: the pattern wrapper goes first
    std::unique_ptr<OFDPattern> pattern_;
    COFD_Color* color_;
    IG_PageObject* owner_ = nullptr;
};

class OFDPattern : public IG_Pattern {
public:
    OFDPattern(OFDColor* color, COFD_Pattern* pattern);
    ~OFDPattern() override;
    OFDPattern(const OFDPattern&) = delete;
    OFDPattern& operator=(const OFDPattern&) = delete;

    float Width() const override;
    void SetWidth(float width) override;
    float Height() const override;
    void SetHeight(float height) override;
    float XStep() const override;
    void SetXStep(float step) override;
    float YStep() const override;
    void SetYStep(float step) override;
    G_ReflectMethod ReflectMethod() const override;
    void SetReflectMethod(G_ReflectMethod method) override;
    G_RelativeType RelativeType() const override;
    void SetRelativeType(G_RelativeType type) override;
    CCA_Matrix CTM() const override;
    void SetCTM(const CCA_Matrix& ctm) override;
    IG_Appearance* CreateAppearance() override;
    IG_Appearance* Appearance() override;
    // "Width", "Height", "XStep", "YStep", "ReflectMethod", "RelativeType", "CTM", and
    // "CellContent" when the pattern has a cell appearance whose JSON form can be made.
    QVSharedPtr<QVJson> ToJson() override;
    void WriteJson(QVJsonWriter& out);  // the same object, written into out
    // Missing numbers become 0; "CTM" and "CellContent" apply only when present.
    void FromJson(QVSharedPtr<const QVJson> json) override;

    COFD_Pattern* GetOFDPattern() const { return pattern_; }
    // Tells the cell appearance which page object its changes belong to.
    void SetOwnerObject(IG_PageObject* object);

private:
    std::unique_ptr<OFDAppearance> MakeCellAppearance();

    OFDColor* color_;
    std::unique_ptr<OFDAppearance> cell_;
    COFD_Pattern* pattern_;
};

}  // namespace quire
