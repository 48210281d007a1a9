// The drawing of one call: walks page objects onto a Cairo context. Internal to the
// rasteriser; split by what it draws (render_path.cpp, render_text.cpp, render_image.cpp).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_line_style.h"
#include "platform/base/ca_path.h"
#include "platform/render/ofd_progressive_render.h"
#include "platform/render/render_resources.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
class COFD_Color;
class COFD_Shading;
class COFD_Pattern;
class COFD_ClipArea;
class COFD_ClipRegion;
class COFD_CompositeObject;
class COFD_ImageObject;
class COFD_PathObject;
class COFD_SvgObject;
class COFD_TextObject;

// Cairo keeps device coordinates in 24.8 fixed point: points beyond this would wrap.
inline bool CA_DeviceReachable(double x, double y) {
    constexpr double kMaxDeviceCoordinate = 4.0e6;
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMaxDeviceCoordinate &&
           std::fabs(y) <= kMaxDeviceCoordinate;
}

struct CA_Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// The stroke of an object: its own attributes over its draw parameter's.
struct CA_StrokeStyle {
    float width = 0.353f;
    CA_LineCap cap = CA_LINECAP_BUTT;
    CA_LineJoin join = CA_LINEJOIN_MITER;
    float miterLimit = 4.234f;
    float dashOffset = 0;
    std::vector<float> dashes;
};

// Where each glyph of a text object goes: the glyph, its origin in the text's space, and the
// matrix from em units (y up) to that space, the origin's move left out.
struct CA_PlacedGlyph {
    const CCA_Font* font;
    uint32_t glyph;
    float x, y;
};
struct CA_TextLayout {
    int weight = 400;
    bool italic = false;
    CCA_Matrix glyphShape;
    std::vector<CA_PlacedGlyph> glyphs;
};

// A glyph mask a text object asks for: what CA_RenderResources::GlyphMask takes.
struct CA_GlyphMaskRequest {
    const CCA_Font* font;
    uint32_t glyph;
    int weight;
    bool italic;
    double linear[4];  // em units to device pixels, without the move
    int phaseX, phaseY;
};

class CA_PageDrawer {
public:
    CA_PageDrawer(cairo_t* cr, COFD_Document* document, CA_RenderNotes* notes, uint32_t switches);

    // Draws the object through the matrix (its parent's space to device pixels).
    void DrawObject(const COFD_PageObject* object, const CCA_Matrix& toDevice);
    void DrawBlock(const COFD_PageBlock* block, const CCA_Matrix& toDevice);
    // Opens a group for what is drawn under a blend mode; false (nothing to close) for the
    // normal mode and for codes without a meaning, which are drawn normally and noted.
    bool BeginBlend(CA_BlendMode mode);
    // Paints the group BeginBlend opened with the mode's operator.
    void EndBlend(CA_BlendMode mode);

    // Used by the kinds' files.
    cairo_t* Cairo() const { return cr_; }
    CA_RenderResources* Resources() const { return resources_; }
    void Note(const char* what);
    // The draw parameter that applies to the object: its own, else its nearest block's.
    const CA_DrawParam* DrawParamOf(const COFD_PageObject* object);
    CA_StrokeStyle StrokeOf(const COFD_PageObject* object, const CA_DrawParam* param);
    // The colour's plain value; false when it has none.
    bool ToRgba(const COFD_Color* color, double objectAlpha, CA_Rgba& out);
    // Sets the colour as the source in the current matrix's space: its plain value or its
    // shading. A shading extended on one side only also cuts the clip to that side, keeping
    // the current path: call it between cairo_save and cairo_restore. False when there is
    // nothing to draw.
    bool SetSource(const COFD_Color* color, double objectAlpha);
    // Sets the matrix when it is finite and invertible; false otherwise (nothing drawn).
    bool SetMatrix(const CCA_Matrix& m);
    // Appends the path in the current matrix's space; false when a point is not finite.
    bool AppendPath(const CCA_Path& path);
    void ApplyStroke(const CA_StrokeStyle& style, const CCA_Matrix& m);
    // Fills and strokes the current path with the object's colours and stroke (its own,
    // else its draw parameter's), the current fill rule, and its alpha.
    void PaintCurrentPath(const COFD_PageObject& object, bool fill, bool stroke,
                          const CCA_Matrix& m);
    // Appends the outlines of the text object's glyphs, in the space of `m` (the text's own
    // space to device), leaving the matrix at m. False when nothing could be appended.
    bool AppendTextOutline(const COFD_TextObject& text, const CCA_Matrix& m);

    bool LayOutText(const COFD_TextObject& text, CA_TextLayout& out);
    // Whether the text is filled from glyph masks rather than from its outlines.
    bool TakesMasks(const COFD_TextObject& text) const;
    // Appends the masks that drawing the block's visible objects through toDevice asks
    // for, without drawing anything (the drawer needs no Cairo context for it).
    void CollectMasks(const COFD_PageBlock* block, const CCA_Matrix& toDevice,
                      std::vector<CA_GlyphMaskRequest>& out);
    void CollectTextMasks(const COFD_TextObject& text, const CCA_Matrix& m,
                          std::vector<CA_GlyphMaskRequest>& out);
    // Fills the glyphs from the cache's masks with the current source; false when a glyph is
    // too large for a mask (nothing drawn then).
    bool FillTextByMasks(const COFD_TextObject& text, const CCA_Matrix& m);

    void DrawPath(const COFD_PathObject& path, const CCA_Matrix& m);
    void DrawText(const COFD_TextObject& text, const CCA_Matrix& m);
    void DrawImage(const COFD_ImageObject& image, const CCA_Matrix& m);
    void DrawComposite(const COFD_CompositeObject& unit, const CCA_Matrix& m);
    void DrawSvg(const COFD_SvgObject& svg, const CCA_Matrix& m);

private:
    // Calls place(request, origin pixel) for each glyph of the text within the device's
    // reach, stopping at the first false; false then, else true.
    template <typename Place>
    bool PlaceMasks(const COFD_TextObject& text, const CCA_Matrix& m, Place place);
    // Intersects the Cairo clip with each clip region of one area; regions of several areas,
    // whose union no single clip path gives, are left in `unions` for MaskByUnions. False
    // when a clip leaves nothing to draw.
    // Areas are drawn through OFD_ClipAreaMatrix, in the object's boundary space.
    bool ApplyClips(const COFD_PageObject* object, const CCA_Matrix& boundaryToDevice,
                    std::vector<const COFD_ClipRegion*>& unions);
    // Pops the group the object was drawn into and paints it through each region's union.
    void MaskByUnions(const COFD_PageObject& owner,
                      const std::vector<const COFD_ClipRegion*>& unions,
                      const CCA_Matrix& boundaryToDevice);
    // New references (null when the shading is unusable or refused by a limit).
    cairo_pattern_t* MakeShading(const COFD_Shading& shading, double alpha);
    cairo_pattern_t* MakeMesh(const COFD_Shading& shading, double alpha);
    cairo_pattern_t* MakeTiling(const COFD_Pattern& pattern, double alpha);
    // Takes the reference; false for null.
    bool SetPattern(cairo_pattern_t* pattern);
    void DrawUnblended(const COFD_PageObject* object, const CCA_Matrix& toDevice);
    void DrawKind(const COFD_PageObject* object, const CCA_Matrix& m);
    bool AppendClipArea(const COFD_PageObject& owner, const COFD_ClipArea& area,
                        const CCA_Matrix& boundaryToDevice, bool& evenOdd);

    cairo_t* cr_;
    COFD_Document* document_;
    CA_RenderResources* resources_;
    CA_RenderNotes* notes_;
    uint32_t switches_;
    // Page space to device: the matrix of the first object or block drawn.
    std::optional<CCA_Matrix> page_;
};
