// The base of every page object: the attributes common to text, path, image, video,
// composite, SVG and block objects, their clips and actions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "platform/base/ca_clone_ptr.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_line_style.h"
#include "platform/base/ca_string.h"
#include "platform/ofd/content/ofd_actions.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/content/ofd_xml_extras.h"

class COFD_Document;
class COFD_Page;
class COFD_PageBlock;

enum OFD_PageObjectKind : int32_t {
    OFD_PAGEOBJ_IMAGE = 1,
    OFD_PAGEOBJ_PATH = 2,
    OFD_PAGEOBJ_TEXT = 3,
    OFD_PAGEOBJ_VIDEO = 4,
    OFD_PAGEOBJ_COMPOSITE = 5,
    OFD_PAGEOBJ_SVG = 6,
    OFD_PAGEOBJ_BLOCK = 7,
};

// Defaults of the optional drawing attributes.
inline constexpr float OFD_kDefaultLineWidth = 0.353f;
inline constexpr float OFD_kDefaultMiterLimit = 4.234f;

class COFD_PageObject {
public:
    virtual ~COFD_PageObject();
    COFD_PageObject& operator=(const COFD_PageObject&) = delete;

    // A deep copy with the same ID, not in any block.
    virtual std::unique_ptr<COFD_PageObject> Clone() const = 0;
    // The element name in a page block: "TextObject", "PathObject", ...
    virtual const char* ElementName() const = 0;

    OFD_PageObjectKind GetType() const { return kind_; }
    COFD_Document* GetDocument() const { return document_; }
    void SetDocument(COFD_Document* document) { document_ = document; }
    // The block holding this object, null for a top-level block or a free object.
    COFD_PageBlock* GetParent() const { return parent_.block; }

    uint32_t GetID() const { return id_; }
    void SetID(uint32_t id) { id_ = id; }
    // Run-time objects live in memory only: a save skips them.
    bool IsRuntime() const { return runtime_; }
    void SetRuntime(bool runtime) { runtime_ = runtime; }

    const CCA_WString& GetName() const;
    void SetName(const CCA_WString& name) {
        Seldom().name = name;
        hasName_ = true;
    }
    bool IsVisible() const { return visible_.value_or(true); }
    void SetVisible(bool visible) { visible_ = visible; }

    // In page space (the parent block's space for nested objects).
    const CCA_GRect& GetBoundary() const { return boundary_; }
    void SetBoundary(const CCA_GRect& boundary) {
        boundary_ = boundary;
        hasBoundary_ = true;
    }
    bool HasBoundary() const { return hasBoundary_; }
    // Content space to the boundary's space; the identity when not set.
    const CCA_Matrix& GetCTM() const { return ctm_; }
    void SetCTM(const CCA_Matrix& ctm) {
        ctm_ = ctm;
        hasCTM_ = true;
    }
    bool HasCTM() const { return hasCTM_; }
    uint32_t GetDrawParam() const { return drawParam_; }  // 0: none
    void SetDrawParam(uint32_t id) { drawParam_ = id; }

    // The drawing attributes. Each reads its default while not set; a set value overrides
    // the draw parameter's (Has* says whether the object sets it).
    float GetLineWidth() const {
        return seldom_ ? seldom_->lineWidth.value_or(OFD_kDefaultLineWidth) : OFD_kDefaultLineWidth;
    }
    void SetLineWidth(float w) { Seldom().lineWidth = w; }
    bool HasLineWidth() const { return seldom_ && seldom_->lineWidth.has_value(); }
    CA_LineCap GetLineCap() const {
        return seldom_ ? seldom_->cap.value_or(CA_LINECAP_BUTT) : CA_LINECAP_BUTT;
    }
    void SetLineCap(CA_LineCap cap) { Seldom().cap = cap; }
    bool HasLineCap() const { return seldom_ && seldom_->cap.has_value(); }
    CA_LineJoin GetLineJoin() const {
        return seldom_ ? seldom_->join.value_or(CA_LINEJOIN_MITER) : CA_LINEJOIN_MITER;
    }
    void SetLineJoin(CA_LineJoin join) { Seldom().join = join; }
    bool HasLineJoin() const { return seldom_ && seldom_->join.has_value(); }
    float GetMiterLimit() const {
        return seldom_ ? seldom_->miterLimit.value_or(OFD_kDefaultMiterLimit)
                       : OFD_kDefaultMiterLimit;
    }
    void SetMiterLimit(float v) { Seldom().miterLimit = v; }
    bool HasMiterLimit() const { return seldom_ && seldom_->miterLimit.has_value(); }
    float GetDashOffset() const { return seldom_ ? seldom_->dashOffset.value_or(0.0f) : 0.0f; }
    void SetDashOffset(float v) { Seldom().dashOffset = v; }
    bool HasDashOffset() const { return seldom_ && seldom_->dashOffset.has_value(); }
    const std::vector<float>& GetDashPattern() const;
    void SetDashPattern(const std::vector<float>& pattern) { Seldom().dashPattern = pattern; }
    uint8_t GetAlpha() const { return alpha_.value_or(255); }
    void SetAlpha(uint8_t alpha) { alpha_ = alpha; }
    bool HasAlpha() const { return alpha_.has_value(); }

    // Fill and stroke colours (text and path objects write them; null when not set).
    COFD_Color* GetFillColor() const { return fillColor_.get(); }
    COFD_Color* GetStrokeColor() const { return strokeColor_.get(); }
    void SetFillColor(std::unique_ptr<COFD_Color> color) { fillColor_ = std::move(color); }
    void SetStrokeColor(std::unique_ptr<COFD_Color> color) { strokeColor_ = std::move(color); }
    // Copies (null clears).
    void SetFillColor(const COFD_Color* color);
    void SetStrokeColor(const COFD_Color* color);

    COFD_Clips* GetClips() const { return seldom_ ? seldom_->clips.get() : nullptr; }
    void SetClips(std::unique_ptr<COFD_Clips> clips) {
        if (clips || seldom_) Seldom().clips = std::move(clips);
    }
    COFD_Actions* GetActions() const { return seldom_ ? seldom_->actions.get() : nullptr; }
    void SetActions(std::unique_ptr<COFD_Actions> actions) {
        if (actions || seldom_) Seldom().actions = std::move(actions);
    }

    // Kept in memory and copied with the object; the part vocabulary has no attribute for it.
    bool HasBlendMode() const { return seldom_ && seldom_->blendMode.has_value(); }
    CA_BlendMode GetBlendMode() const {
        return seldom_ ? seldom_->blendMode.value_or(CA_BLEND_NORMAL) : CA_BLEND_NORMAL;
    }
    void SetBlendMode(CA_BlendMode mode) { Seldom().blendMode = mode; }
    void ClearBlendMode() {
        if (seldom_) seldom_->blendMode.reset();
    }

    // Tells a block (and the blocks inside it) which page it is drawn on.
    static void SetPage(COFD_PageBlock* block, COFD_Page* page);

    // Reads the element of this kind (attributes, then children) into this object. Problems
    // go to ctx; the object is always left usable (see each kind for its repairs). An object
    // that names its ID (every object in a page block) registers it with ctx.
    virtual bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx, bool withID = true);
    // Writes attributes and children into `node`, whose name the caller has set. Known
    // attributes come first, then the kept unknown ones; children in schema order, then the
    // kept unknown children.
    void Write(pugi::xml_node node, bool withID = true) const;

    COFD_XmlExtras& Extras() { return extras_; }
    const COFD_XmlExtras& Extras() const { return extras_; }

protected:
    COFD_PageObject(OFD_PageObjectKind kind, COFD_Document* document, bool runtime)
        : kind_(kind), document_(document), runtime_(runtime) {}
    // A copy has the ID but sits in no block until one takes it.
    COFD_PageObject(const COFD_PageObject& other) = default;

    // The kind's own attributes and children; true when consumed.
    virtual bool LoadAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx);
    virtual bool LoadChild(const pugi::xml_node& child, COFD_ContentContext& ctx);
    // Called after all attributes and children: checks what is required.
    virtual void FinishLoad(const pugi::xml_node& node, COFD_ContentContext& ctx);
    virtual void WriteAttributes(pugi::xml_node node) const;
    // Writes the kind's children after Actions and Clips.
    virtual void WriteChildren(pugi::xml_node node) const;
    // Kinds that write the fill and stroke colours as children.
    void WriteColor(pugi::xml_node node, const char* name, const COFD_Color* color) const;
    bool LoadColor(const pugi::xml_node& child, CA_ClonePtr<COFD_Color>& slot,
                   COFD_ContentContext& ctx);

    bool CommonAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx);
    CA_ClonePtr<COFD_Color>& FillColorSlot() { return fillColor_; }
    CA_ClonePtr<COFD_Color>& StrokeColorSlot() { return strokeColor_; }
    // Copies every common field of `src` but the ID and the place in a block.
    void AssignCommon(const COFD_PageObject& src);

private:
    friend class COFD_PageBlock;
    // Moves the content by (dx, dy) in the boundary's space, through the CTM and the clip
    // areas that do not go through it.
    void KeepContentOrigin(float dx, float dy);
    // What few objects set, made on the first of them set: a page holds thousands of objects
    // that name only a box, a transform and their kind's attributes.
    struct SeldomFields {
        CCA_WString name;
        std::vector<float> dashPattern;
        std::optional<float> lineWidth;
        std::optional<float> miterLimit;
        std::optional<float> dashOffset;
        std::optional<CA_LineCap> cap;
        std::optional<CA_LineJoin> join;
        std::optional<CA_BlendMode> blendMode;
        CA_ClonePtr<COFD_Clips> clips;
        CA_ClonePtr<COFD_Actions> actions;
    };
    SeldomFields& Seldom() {
        if (!seldom_) seldom_ = std::make_unique<SeldomFields>();
        return *seldom_;
    }
    // The block the object sits in. The link is not copied: a copy sits in no block.
    struct BlockLink {
        COFD_PageBlock* block = nullptr;
        BlockLink() = default;
        BlockLink(const BlockLink&) {}
        BlockLink& operator=(const BlockLink&) { return *this; }
    };

    OFD_PageObjectKind kind_;
    uint32_t id_ = 0;
    COFD_Document* document_ = nullptr;
    BlockLink parent_;
    CCA_GRect boundary_;
    CCA_Matrix ctm_;
    uint32_t drawParam_ = 0;
    bool runtime_ = false;
    bool hasName_ = false;
    bool hasBoundary_ = false;
    bool hasCTM_ = false;
    std::optional<bool> visible_;
    std::optional<uint8_t> alpha_;
    CA_ClonePtr<SeldomFields> seldom_;
    CA_ClonePtr<COFD_Color> fillColor_;
    CA_ClonePtr<COFD_Color> strokeColor_;
    COFD_XmlExtras extras_;
};
