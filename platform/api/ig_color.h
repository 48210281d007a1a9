// Colours and tiling patterns as the interfaces see them. A colour may carry a pattern,
// whose cell is an appearance of its own.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/api/ig_types.h"
#include "platform/base/ca_geometry.h"
#include "platform/utility/qv_shared_ptr.h"

class IG_Pattern {
public:
    // How cells next to each other are mirrored.
    enum G_ReflectMethod : int32_t { Normal = 0, Row = 1, Column = 2, RowAndColumn = 3 };
    // What the pattern's CTM is relative to.
    enum G_RelativeType : int32_t { Object = 0, Page = 1 };

    IG_Pattern() = default;
    virtual ~IG_Pattern();
    IG_Pattern(const IG_Pattern&) = delete;
    IG_Pattern& operator=(const IG_Pattern&) = delete;

    virtual float Width() const = 0;
    virtual void SetWidth(float width) = 0;
    virtual float Height() const = 0;
    virtual void SetHeight(float height) = 0;
    virtual float XStep() const = 0;
    virtual void SetXStep(float step) = 0;
    virtual float YStep() const = 0;
    virtual void SetYStep(float step) = 0;
    virtual G_ReflectMethod ReflectMethod() const = 0;
    virtual void SetReflectMethod(G_ReflectMethod method) = 0;
    virtual G_RelativeType RelativeType() const = 0;
    virtual void SetRelativeType(G_RelativeType type) = 0;
    virtual CCA_Matrix CTM() const = 0;
    virtual void SetCTM(const CCA_Matrix& ctm) = 0;
    // The cell's appearance, made when the pattern has no cell yet; the pattern owns it.
    virtual IG_Appearance* CreateAppearance() = 0;
    // Null while the pattern has no cell.
    virtual IG_Appearance* Appearance() = 0;
    virtual QVSharedPtr<QVJson> ToJson() = 0;
    // A null json changes nothing.
    virtual void FromJson(QVSharedPtr<const QVJson> json) = 0;
};

class IG_Color {
public:
    // The kind of a colour's colour space; None when it has none.
    enum G_ColorSpace : int32_t { None = 0, Gray = 1, RGB = 2, CMYK = 3 };

    IG_Color() = default;
    virtual ~IG_Color();
    IG_Color(const IG_Color&) = delete;
    IG_Color& operator=(const IG_Color&) = delete;

    virtual const IG_Document* Document() const = 0;
    virtual IG_Document* Document() = 0;
    virtual uint8_t Alpha() const = 0;
    virtual void SetAlpha(uint8_t alpha) = 0;
    virtual G_ColorSpace ColorSpace() const = 0;
    virtual void SetColorSpace(G_ColorSpace space) = 0;
    // Packed: 0xRRGGBB, 0xCCMMYYKK or the grey level.
    virtual uint32_t ColorValue() const = 0;
    virtual void SetColorValue(uint32_t value) = 0;
    // The colour's pattern, null when it has none; the colour owns it.
    virtual IG_Pattern* Pattern() = 0;
    // The pattern, made when the colour has none.
    virtual IG_Pattern* CreatePattern() = 0;
    virtual QVSharedPtr<QVJson> ToJson() = 0;
    // Only the keys present are applied; a null json changes nothing.
    virtual void FromJson(QVSharedPtr<const QVJson> json) = 0;
};

#pragma GCC visibility pop
