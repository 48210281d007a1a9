#include "platform/ofd/content/ofd_color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/ofd/content/ofd_content_util.h"
#include "platform/ofd/content/ofd_page_block.h"

using namespace ofd_content;

namespace {

// Colour values: numbers, or "#hh" hexadecimal components as some writers emit.
bool ParseColorValue(std::string_view s, std::vector<float>& out) {
    std::vector<float> values;
    for (std::string_view t : OFD_SplitXmlTokens(s)) {
        if (t[0] == '#') {
            uint32_t v = 0;
            const char* first = t.data() + 1;
            const char* last = t.data() + t.size();
            const auto [p, ec] = std::from_chars(first, last, v, 16);
            if (first == last || ec != std::errc() || p != last) return false;
            values.push_back(static_cast<float>(v));
        } else {
            float f = 0;
            if (!OFD_ParseFloat(t, f)) return false;
            values.push_back(f);
        }
    }
    out = std::move(values);
    return true;
}

// Refused values are kept as they were (see COFD_PageObject::Load): made before an attribute
// is read, it keeps the attribute when reading it recorded a problem.
struct KeepIfRefused {
    size_t before;
    COFD_ContentContext& ctx;
    COFD_XmlExtras& extras;
    const pugi::xml_attribute& a;
    const pugi::xml_node& node;
    ~KeepIfRefused() {
        if (ctx.ProblemCount() != before) extras.KeepAttribute(a, node);
    }
};

uint32_t Component(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(std::lround(v));
}

}  // namespace

// ---- pattern

COFD_Pattern::COFD_Pattern() = default;
COFD_Pattern::~COFD_Pattern() = default;

COFD_Pattern::COFD_Pattern(const COFD_Pattern&) = default;

void COFD_Pattern::SetCellContent(std::unique_ptr<COFD_PageBlock> block) {
    cell_ = std::move(block);
}

bool COFD_Pattern::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    bool haveWidth = false, haveHeight = false;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = OFD_LocalName(a);
        const KeepIfRefused keep{ctx.ProblemCount(), ctx, extras_, a, node};
        if (n == "Width") {
            haveWidth = ReadFloat(a, width_, ctx);
        } else if (n == "Height") {
            haveHeight = ReadFloat(a, height_, ctx);
        } else if (n == "XStep") {
            ReadFloat(a, xStep_, ctx);
        } else if (n == "YStep") {
            ReadFloat(a, yStep_, ctx);
        } else if (n == "ReflectMethod") {
            const std::string_view v = a.value();
            if (v == "Normal")
                reflect_ = OFD_REFLECT_NORMAL;
            else if (v == "Row")
                reflect_ = OFD_REFLECT_ROW;
            else if (v == "Column")
                reflect_ = OFD_REFLECT_COLUMN;
            else if (v == "RowAndColumn")
                reflect_ = OFD_REFLECT_ROWANDCOLUMN;
            else
                ReportBadValue(ctx, a, "a reflect method");
        } else if (n == "RelativeTo") {
            const std::string_view v = a.value();
            if (v == "Object")
                relative_ = OFD_PATTERN_RELATIVE_OBJECT;
            else if (v == "Page")
                relative_ = OFD_PATTERN_RELATIVE_PAGE;
            else
                ReportBadValue(ctx, a, "Page or Object");
        } else if (n == "CTM") {
            hasCTM_ = ReadMatrix(a, ctm_, ctx);
        } else {
            extras_.KeepAttribute(a, node);
        }
    }
    if (!haveWidth || !haveHeight || width_ < 0 || height_ < 0) {
        ctx.Report("pattern without a valid cell size; it draws nothing");
        if (width_ < 0) width_ = 0;
        if (height_ < 0) height_ = 0;
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && OFD_LocalName(c) == "CellContent" && !cell_) {
            auto block = std::make_unique<COFD_PageBlock>(ctx.document, false);
            block->Load(c, ctx, false);
            cell_ = std::move(block);
        } else {
            extras_.KeepChild(c);
        }
    }
    return true;
}

void COFD_Pattern::Write(pugi::xml_node node) const {
    SetAttr(node, "Width", width_);
    SetAttr(node, "Height", height_);
    if (xStep_) SetAttr(node, "XStep", *xStep_);
    if (yStep_) SetAttr(node, "YStep", *yStep_);
    static const char* const kReflect[] = {"Normal", "Row", "Column", "RowAndColumn"};
    if (reflect_ != OFD_REFLECT_NORMAL && reflect_ >= 0 && reflect_ <= 3)
        SetAttr(node, "ReflectMethod", kReflect[reflect_]);
    if (relative_ == OFD_PATTERN_RELATIVE_PAGE) SetAttr(node, "RelativeTo", "Page");
    if (hasCTM_) SetAttr(node, "CTM", OFD_FormatMatrix(ctm_));
    extras_.WriteAttributes(node);
    // The cell is required: an empty one keeps the part valid.
    pugi::xml_node cell = OFD_AppendChild(node, "CellContent");
    if (cell_) cell_->Write(cell, false);
    extras_.WriteChildren(node);
}

// ---- shading

COFD_Shading::~COFD_Shading() = default;

COFD_Shading::COFD_Shading(const COFD_Shading&) = default;

const char* COFD_Shading::ElementName(OFD_ShadingType type) {
    switch (type) {
        case OFD_SHADING_AXIAL:
            return "AxialShd";
        case OFD_SHADING_RADIAL:
            return "RadialShd";
        case OFD_SHADING_GOURAUD:
            return "GouraudShd";
        case OFD_SHADING_LAGOURAUD:
            return "LaGourandShd";
    }
    return "AxialShd";
}

bool COFD_Shading::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    const bool axisKind = type_ == OFD_SHADING_AXIAL || type_ == OFD_SHADING_RADIAL;
    bool haveStart = false, haveEnd = false, haveEndRadius = false, haveRows = false;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = OFD_LocalName(a);
        const KeepIfRefused keep{ctx.ProblemCount(), ctx, extras_, a, node};
        if (axisKind && n == "MapType") {
            const std::string_view v = a.value();
            if (v == "Direct")
                mapType = OFD_MAP_DIRECT;
            else if (v == "Repeat")
                mapType = OFD_MAP_REPEAT;
            else if (v == "Reflect")
                mapType = OFD_MAP_REFLECT;
            else
                ReportBadValue(ctx, a, "a map type");
        } else if (axisKind && n == "MapUnit") {
            ReadFloat(a, mapUnit, ctx);
        } else if (n == "Extend") {
            ReadInt(a, extend, ctx);
        } else if (axisKind && n == "StartPoint") {
            haveStart = ReadPos(a, startPoint, ctx);
        } else if (axisKind && n == "EndPoint") {
            haveEnd = ReadPos(a, endPoint, ctx);
        } else if (type_ == OFD_SHADING_RADIAL && n == "Eccentricity") {
            ReadFloat(a, eccentricity, ctx);
        } else if (type_ == OFD_SHADING_RADIAL && n == "Angle") {
            ReadFloat(a, angle, ctx);
        } else if (type_ == OFD_SHADING_RADIAL && n == "StartRadius") {
            ReadFloat(a, startRadius, ctx);
        } else if (type_ == OFD_SHADING_RADIAL && n == "EndRadius") {
            haveEndRadius = ReadFloat(a, endRadius, ctx);
        } else if (type_ == OFD_SHADING_LAGOURAUD && n == "VerticesPerRow") {
            haveRows = ReadInt(a, verticesPerRow, ctx);
        } else {
            extras_.KeepAttribute(a, node);
        }
    }
    if (axisKind && (!haveStart || !haveEnd)) ctx.Report("shading without start or end point");
    if (type_ == OFD_SHADING_RADIAL && (!haveEndRadius || endRadius < 0 || startRadius < 0)) {
        ctx.Report("radial shading without a valid radius");
        endRadius = std::max(endRadius, 0.0f);
        startRadius = std::max(startRadius, 0.0f);
    }
    if (type_ == OFD_SHADING_LAGOURAUD && (!haveRows || verticesPerRow < 2)) {
        ctx.Report("lattice shading needs at least two vertices per row");
        verticesPerRow = std::max(verticesPerRow, 0);
    }

    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const std::string_view n = c.type() == pugi::node_element ? OFD_LocalName(c) : "";
        pugi::xml_node colorNode = OFD_FindChild(c, "Color");
        if (axisKind && n == "Segment" && colorNode) {
            COFD_ShadingSegment seg;
            if (pugi::xml_attribute p = c.attribute("Position")) ReadFloat(p, seg.position, ctx);
            seg.color = std::make_unique<COFD_Color>();
            seg.color->Load(colorNode, ctx);
            segments.push_back(std::move(seg));
        } else if (!axisKind && n == "Point" && colorNode) {
            COFD_ShadingPoint pt;
            if (pugi::xml_attribute x = c.attribute("X")) ReadFloat(x, pt.x, ctx);
            if (pugi::xml_attribute y = c.attribute("Y")) ReadFloat(y, pt.y, ctx);
            if (pugi::xml_attribute e = c.attribute("EdgeFlag")) ReadInt(e, pt.edgeFlag, ctx);
            pt.color = std::make_unique<COFD_Color>();
            pt.color->Load(colorNode, ctx);
            points.push_back(std::move(pt));
        } else if (!axisKind && n == "BackColor" && !backColor) {
            backColor = std::make_unique<COFD_Color>();
            backColor->Load(c, ctx);
        } else {
            extras_.KeepChild(c);
        }
    }
    if (axisKind && segments.size() < 2) ctx.Report("shading with fewer than two segments");
    if (type_ == OFD_SHADING_GOURAUD && points.size() < 3)
        ctx.Report("Gouraud shading with fewer than three points");
    if (type_ == OFD_SHADING_LAGOURAUD && points.size() < 4)
        ctx.Report("lattice shading with fewer than four points");
    return true;
}

void COFD_Shading::Write(pugi::xml_node node) const {
    const bool axisKind = type_ == OFD_SHADING_AXIAL || type_ == OFD_SHADING_RADIAL;
    if (axisKind) {
        static const char* const kMap[] = {"Direct", "Repeat", "Reflect"};
        if (mapType != OFD_MAP_DIRECT && mapType >= 0 && mapType <= 2)
            SetAttr(node, "MapType", kMap[mapType]);
        if (mapUnit) SetAttr(node, "MapUnit", *mapUnit);
    }
    if (type_ == OFD_SHADING_RADIAL) {
        if (eccentricity != 0) SetAttr(node, "Eccentricity", eccentricity);
        if (angle != 0) SetAttr(node, "Angle", angle);
    }
    if (axisKind) SetAttr(node, "StartPoint", OFD_FormatPos(startPoint));
    if (type_ == OFD_SHADING_RADIAL && startRadius != 0) SetAttr(node, "StartRadius", startRadius);
    if (axisKind) SetAttr(node, "EndPoint", OFD_FormatPos(endPoint));
    if (type_ == OFD_SHADING_RADIAL) SetAttr(node, "EndRadius", endRadius);
    if (type_ == OFD_SHADING_LAGOURAUD) SetIntAttr(node, "VerticesPerRow", verticesPerRow);
    if (extend) SetIntAttr(node, "Extend", *extend);
    extras_.WriteAttributes(node);
    if (axisKind) {
        for (const auto& s : segments) {
            pugi::xml_node seg = OFD_AppendChild(node, "Segment");
            if (s.position) SetAttr(seg, "Position", *s.position);
            if (s.color) s.color->Write(OFD_AppendChild(seg, "Color"));
        }
    } else {
        for (const auto& p : points) {
            pugi::xml_node pt = OFD_AppendChild(node, "Point");
            SetAttr(pt, "X", p.x);
            SetAttr(pt, "Y", p.y);
            if (p.edgeFlag) SetIntAttr(pt, "EdgeFlag", *p.edgeFlag);
            if (p.color) p.color->Write(OFD_AppendChild(pt, "Color"));
        }
        if (backColor) backColor->Write(OFD_AppendChild(node, "BackColor"));
    }
    extras_.WriteChildren(node);
}

// ---- colour

COFD_Color::~COFD_Color() = default;

COFD_Color::COFD_Color(const COFD_Color&) = default;
COFD_Color::COFD_Color(COFD_Color&&) noexcept = default;
COFD_Color& COFD_Color::operator=(COFD_Color&&) noexcept = default;

std::unique_ptr<COFD_Color> COFD_Color::Black() {
    auto c = std::make_unique<COFD_Color>();
    c->value_ = {0, 0, 0};
    return c;
}

uint32_t COFD_Color::GetColor() const {
    switch (value_.size()) {
        case 1:
            return Component(value_[0]);
        case 3:
            return Component(value_[0]) << 16 | Component(value_[1]) << 8 | Component(value_[2]);
        case 4:
            return Component(value_[0]) << 24 | Component(value_[1]) << 16 |
                   Component(value_[2]) << 8 | Component(value_[3]);
        default:
            return 0;
    }
}

void COFD_Color::SetColor(uint32_t packed) {
    const auto byte = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFF); };
    switch (value_.size()) {
        case 1:
            value_ = {byte(0)};
            break;
        case 4:
            value_ = {byte(24), byte(16), byte(8), byte(0)};
            break;
        default:
            value_ = {byte(16), byte(8), byte(0)};
            break;
    }
}

void COFD_Color::SetPattern(std::unique_ptr<COFD_Pattern> pattern) {
    pattern_ = std::move(pattern);
    if (pattern_) shading_.reset();
}

void COFD_Color::SetShading(std::unique_ptr<COFD_Shading> shading) {
    shading_ = std::move(shading);
    if (shading_) pattern_.reset();
}

bool COFD_Color::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = OFD_LocalName(a);
        const KeepIfRefused keep{ctx.ProblemCount(), ctx, extras_, a, node};
        if (n == "Value") {
            if (!ParseColorValue(a.value(), value_)) ReportBadValue(ctx, a, "a colour value");
        } else if (n == "Index") {
            ReadInt(a, index_, ctx);
        } else if (n == "ColorSpace") {
            ReadUInt(a, colorSpace_, ctx);
        } else if (n == "Alpha") {
            int32_t v = 255;
            if (ReadInt(a, v, ctx)) {
                if (v < 0 || v > 255)
                    ctx.Report("colour Alpha " + std::to_string(v) + " is outside 0..255; clamped");
                alpha_ = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        } else {
            extras_.KeepAttribute(a, node);
        }
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const std::string_view n = c.type() == pugi::node_element ? OFD_LocalName(c) : "";
        const bool free = !pattern_ && !shading_;
        if (free && n == "Pattern") {
            auto p = std::make_unique<COFD_Pattern>();
            p->Load(c, ctx);
            pattern_ = std::move(p);
            continue;
        }
        OFD_ShadingType type{};
        bool isShading = true;
        if (n == "AxialShd")
            type = OFD_SHADING_AXIAL;
        else if (n == "RadialShd")
            type = OFD_SHADING_RADIAL;
        else if (n == "GouraudShd")
            type = OFD_SHADING_GOURAUD;
        else if (n == "LaGourandShd" || n == "LaGouraudShd")
            type = OFD_SHADING_LAGOURAUD;
        else
            isShading = false;
        if (free && isShading) {
            auto s = std::make_unique<COFD_Shading>(type);
            s->Load(c, ctx);
            shading_ = std::move(s);
        } else {
            extras_.KeepChild(c);
        }
    }
    return true;
}

void COFD_Color::Write(pugi::xml_node node) const {
    if (!value_.empty()) SetAttr(node, "Value", OFD_FormatNumberList(value_));
    if (index_) SetIntAttr(node, "Index", *index_);
    if (colorSpace_) SetIntAttr(node, "ColorSpace", colorSpace_);
    if (alpha_) SetIntAttr(node, "Alpha", *alpha_);
    extras_.WriteAttributes(node);
    if (pattern_) pattern_->Write(OFD_AppendChild(node, "Pattern"));
    if (shading_)
        shading_->Write(OFD_AppendChild(node, COFD_Shading::ElementName(shading_->GetType())));
    extras_.WriteChildren(node);
}
