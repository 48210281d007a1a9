// Colours of page objects: a value in a colour space, or a pattern, or one of the shadings
// (axial, radial, Gouraud, lattice Gouraud), all kept as data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/base/ca_clone_ptr.h"
#include "platform/base/ca_geometry.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/content/ofd_xml_extras.h"

class COFD_Color;
class COFD_PageBlock;

enum OFD_ReflectMethod : int32_t {
    OFD_REFLECT_NORMAL = 0,
    OFD_REFLECT_ROW = 1,
    OFD_REFLECT_COLUMN = 2,
    OFD_REFLECT_ROWANDCOLUMN = 3,
};

enum OFD_PatternRelative : int32_t {
    OFD_PATTERN_RELATIVE_OBJECT = 0,  // the default
    OFD_PATTERN_RELATIVE_PAGE = 1,
};

// A tiling pattern: a cell of page content repeated with steps.
class COFD_Pattern {
public:
    COFD_Pattern();
    COFD_Pattern(const COFD_Pattern& other);
    COFD_Pattern& operator=(const COFD_Pattern&) = delete;
    ~COFD_Pattern();

    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    void SetWidth(float v) { width_ = v; }
    void SetHeight(float v) { height_ = v; }
    // Without an explicit step, a cell follows the next at its own width (height).
    float GetXStep() const { return xStep_.value_or(width_); }
    float GetYStep() const { return yStep_.value_or(height_); }
    void SetXStep(float v) { xStep_ = v; }
    void SetYStep(float v) { yStep_ = v; }
    OFD_ReflectMethod GetReflectMethod() const { return reflect_; }
    void SetReflectMethod(OFD_ReflectMethod m) { reflect_ = m; }
    OFD_PatternRelative GetRelativeType() const { return relative_; }
    void SetRelativeType(OFD_PatternRelative r) { relative_ = r; }
    const CCA_Matrix& GetCTM() const { return ctm_; }
    void SetCTM(const CCA_Matrix& m) {
        ctm_ = m;
        hasCTM_ = true;
    }
    // The cell's content, null when there is none. Its kept attributes hold the cell's
    // Thumbnail reference.
    COFD_PageBlock* GetCellContent() const { return cell_.get(); }
    void SetCellContent(std::unique_ptr<COFD_PageBlock> block);

    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    void Write(pugi::xml_node node) const;
    COFD_XmlExtras& Extras() { return extras_; }

private:
    float width_ = 0;
    float height_ = 0;
    std::optional<float> xStep_, yStep_;
    OFD_ReflectMethod reflect_ = OFD_REFLECT_NORMAL;
    OFD_PatternRelative relative_ = OFD_PATTERN_RELATIVE_OBJECT;
    CCA_Matrix ctm_;
    bool hasCTM_ = false;
    CA_ClonePtr<COFD_PageBlock> cell_;
    COFD_XmlExtras extras_;
};

enum OFD_ShadingType : int32_t {
    OFD_SHADING_AXIAL = 1,
    OFD_SHADING_RADIAL = 2,
    OFD_SHADING_GOURAUD = 3,
    OFD_SHADING_LAGOURAUD = 4,  // lattice-form Gouraud
};

enum OFD_ShadingMapType : int32_t {
    OFD_MAP_DIRECT = 0,
    OFD_MAP_REPEAT = 1,
    OFD_MAP_REFLECT = 2,
};

struct COFD_ShadingSegment {
    std::optional<float> position;
    CA_ClonePtr<COFD_Color> color;  // never null after a load
};

struct COFD_ShadingPoint {
    float x = 0;
    float y = 0;
    std::optional<int32_t> edgeFlag;  // Gouraud only: 0, 1 or 2
    CA_ClonePtr<COFD_Color> color;
};

// Axial and radial shadings use the segments and the axis fields; the two Gouraud kinds use
// the points, the back colour and (lattice form) the vertices per row.
class COFD_Shading {
public:
    explicit COFD_Shading(OFD_ShadingType type) : type_(type) {}
    COFD_Shading(const COFD_Shading& other);
    COFD_Shading& operator=(const COFD_Shading&) = delete;
    ~COFD_Shading();

    OFD_ShadingType GetType() const { return type_; }

    OFD_ShadingMapType mapType = OFD_MAP_DIRECT;
    std::optional<float> mapUnit;
    std::optional<int32_t> extend;
    CCA_GPoint startPoint, endPoint;
    // Radial only.
    float eccentricity = 0;
    float angle = 0;
    float startRadius = 0;
    float endRadius = 0;
    std::vector<COFD_ShadingSegment> segments;
    std::vector<COFD_ShadingPoint> points;
    int32_t verticesPerRow = 0;
    CA_ClonePtr<COFD_Color> backColor;

    // The element names: "AxialShd", "RadialShd", "GouraudShd", "LaGourandShd".
    static const char* ElementName(OFD_ShadingType type);
    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    void Write(pugi::xml_node node) const;
    COFD_XmlExtras& Extras() { return extras_; }

private:
    OFD_ShadingType type_;
    COFD_XmlExtras extras_;
};

// A colour. Its value has one number per component of its colour space (a resource the
// document owns, named here by ID); an Index picks an entry of that space's palette.
class COFD_Color {
public:
    COFD_Color() = default;
    COFD_Color(const COFD_Color& other);
    COFD_Color(COFD_Color&&) noexcept;
    // Copies before it replaces: the source may sit inside this colour's own pattern.
    COFD_Color& operator=(const COFD_Color& other) { return *this = COFD_Color(other); }
    COFD_Color& operator=(COFD_Color&&) noexcept;
    ~COFD_Color();

    static std::unique_ptr<COFD_Color> Black();  // value "0 0 0", default colour space
    std::unique_ptr<COFD_Color> Clone() const { return std::make_unique<COFD_Color>(*this); }

    const std::vector<float>& GetValue() const { return value_; }
    void SetValue(std::vector<float> value) { value_ = std::move(value); }
    bool HasValue() const { return !value_.empty(); }
    // The value packed as 0xRRGGBB for three components, 0xCCMMYYKK for four and the bare
    // value for one (components clamped to 0..255); 0 without a value.
    uint32_t GetColor() const;
    // Sets the value from a packed colour with the current number of components (three when
    // there is no value yet, or when the count is not 1, 3 or 4).
    void SetColor(uint32_t packed);

    std::optional<int32_t> GetIndex() const { return index_; }
    void SetIndex(std::optional<int32_t> index) { index_ = index; }
    uint32_t GetColorSpaceID() const { return colorSpace_; }  // 0: the document default
    void SetColorSpaceID(uint32_t id) { colorSpace_ = id; }
    uint8_t GetAlpha() const { return alpha_.value_or(255); }
    void SetAlpha(uint8_t alpha) { alpha_ = alpha; }

    COFD_Pattern* GetPattern() const { return pattern_.get(); }
    void SetPattern(std::unique_ptr<COFD_Pattern> pattern);  // drops any shading
    COFD_Shading* GetShading() const { return shading_.get(); }
    void SetShading(std::unique_ptr<COFD_Shading> shading);  // drops any pattern

    // Reads a CT_Color element. Bad attribute values are reported and left at their
    // defaults; the colour is always usable.
    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    void Write(pugi::xml_node node) const;
    COFD_XmlExtras& Extras() { return extras_; }

private:
    std::vector<float> value_;
    std::optional<int32_t> index_;
    uint32_t colorSpace_ = 0;
    std::optional<uint8_t> alpha_;
    CA_ClonePtr<COFD_Pattern> pattern_;
    CA_ClonePtr<COFD_Shading> shading_;
    COFD_XmlExtras extras_;
};
