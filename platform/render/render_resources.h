// What drawing a document's pages needs from its resources, looked up once and kept for the
// document: draw parameters with their Relative chains resolved, colour spaces, fonts (the
// embedded file, else an installed face), decoded images as Cairo surfaces, glyph outlines
// and loaded template pages. Every lookup is safe from several threads at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/ca_font.h"
#include "platform/base/ca_line_style.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_document.h"
#include "platform/render/glyph_mask_cache.h"

typedef struct _cairo_surface cairo_surface_t;
class COFD_Page;

// A draw parameter with every Relative ancestor merged in (the nearer one wins).
struct CA_DrawParam {
    std::optional<float> lineWidth;
    std::optional<CA_LineJoin> join;
    std::optional<CA_LineCap> cap;
    std::optional<float> dashOffset;
    std::optional<std::vector<float>> dashPattern;
    std::optional<float> miterLimit;
    std::unique_ptr<COFD_Color> fill;
    std::unique_ptr<COFD_Color> stroke;
};

enum class CA_ColorSpaceType { kGray, kRGB, kCMYK };

struct CA_ColorSpace {
    CA_ColorSpaceType type = CA_ColorSpaceType::kRGB;
    int bitsPerComponent = 8;
    std::vector<std::vector<float>> palette;  // entries, each in the space's components
    std::shared_ptr<void> profile;            // to sRGB, from the space's ICC profile; may be null
};

// A premultiplied ARGB32 surface with the bitmap's pixels (any format, converted), which the
// caller releases with cairo_surface_destroy; null when it cannot be made.
cairo_surface_t* CA_CreateSurfaceFromDib(const CCA_Dib& bitmap);
// The same from a bitmap handed over: an opaque BGRX32 one becomes an RGB24 surface over its
// own pixels, which it frees, with nothing copied.
cairo_surface_t* CA_CreateSurfaceFromDib(std::unique_ptr<CCA_Dib> bitmap);

// A transform from the ICC profile's bytes to sRGB; null (logged) when the profile cannot be
// read or is not for that type of space.
std::shared_ptr<void> CA_MakeProfileTransform(const std::string& icc, CA_ColorSpaceType type);
// The components, each in 0..1 (four for CMYK, one for grey), through the transform.
void CA_ApplyProfile(const void* transform, CA_ColorSpaceType type, const double* unit,
                     double rgb[3]);

// A reusable graphic unit: its size and its content, parsed once.
struct CA_CompositeUnit {
    float width = 0;
    float height = 0;
    std::unique_ptr<COFD_PageBlock> content;
};

// What making one glyph mask takes: its cache key and the glyph's outline (null: no ink).
struct CA_GlyphMaskJob {
    CA_GlyphMaskKey key;
    const CCA_Path* outline;
};

class CA_RenderResources : public COFD_DocumentCache {
public:
    explicit CA_RenderResources(COFD_Document* document);
    ~CA_RenderResources() override;

    // The document's cache, made on first use; for no document, one without resources.
    static CA_RenderResources* For(COFD_Document* document);

    // Null when the ID names no draw parameter.
    const CA_DrawParam* DrawParam(uint32_t id);
    // The space of that ID, else the document's default space, else RGB with 8 bits.
    const CA_ColorSpace& ColorSpace(uint32_t id);
    // The image of a multimedia resource, premultiplied ARGB32, with a reference the caller
    // releases (cairo_surface_destroy); null (logged once) when it is missing or cannot be
    // decoded. Decoded images are kept up to a budget, past which the cache starts afresh.
    // A cover size other than 0 x 0 lets a decoder that can scale (JPEG) make a smaller
    // surface that still covers those device pixels; a later larger request decodes again.
    cairo_surface_t* Image(uint32_t id, int32_t coverWidth = 0, int32_t coverHeight = 0);
    // The bytes of a multimedia resource's file, read afresh; false (logged by the caller)
    // when there is no such resource or its file cannot be read.
    bool MediaFile(uint32_t id, std::string& out);
    // The coverage of that image used as a mask (A8, white shows, black hides), made once and
    // kept under the same budget; a reference the caller releases, null like Image.
    cairo_surface_t* ImageMask(uint32_t id);
    // A glyph's outline in em units, y up; null when the glyph has none.
    const CCA_Path* GlyphPath(const CCA_Font* font, uint32_t glyph, int weight, bool italic);
    // The glyph's mask for the linear part of its em-to-device matrix (a, b, c, d) and its
    // origin's phase in quarter pixels, from the process's glyph mask cache; null when the
    // glyph is too large for a mask.
    std::shared_ptr<const CA_GlyphMask> GlyphMask(const CCA_Font* font, uint32_t glyph, int weight,
                                                  bool italic, const double linear[4], int phaseX,
                                                  int phaseY);
    // GlyphMask in two steps, for threads that make masks ahead of drawing: the first finds
    // what making the mask takes, its outline read (nothing when the cache holds it already
    // or the matrix is out of range); the second makes it and keeps it in the cache. Null
    // when the glyph is too large for a mask. Both may run on any thread.
    std::optional<CA_GlyphMaskJob> PrepareGlyphMask(const CCA_Font* font, uint32_t glyph,
                                                    int weight, bool italic, const double linear[4],
                                                    int phaseX, int phaseY);
    static std::shared_ptr<const CA_GlyphMask> MakeGlyphMask(const CA_GlyphMaskJob& job);
    // Whether that mask is still to be made: the first step's test, without the outline.
    bool LacksGlyphMask(const CCA_Font* font, uint32_t glyph, int weight, bool italic,
                        const double linear[4], int phaseX, int phaseY) const;
    // Whether the document's pages still gather their glyph masks ahead of drawing: once a
    // page found too few of its masks unmade to share out, the pages after it, which mostly
    // repeat its faces and sizes, make theirs as they draw.
    bool WarmsGlyphMasks() const { return warmsGlyphMasks_; }
    void StopWarmingGlyphMasks() { warmsGlyphMasks_ = false; }
    // The composite unit of that ID; null (logged once) when there is none or it has no
    // content.
    const CA_CompositeUnit* CompositeUnit(uint32_t id);
    // The template page of that ID, loaded and parsed; null when it cannot be.
    COFD_Page* TemplatePage(uint32_t id);

private:
    COFD_Resource* Find(uint32_t id);
    bool ReadFile(const std::string& path, std::string& out);
    void ResolveDrawParam(uint32_t id, CA_DrawParam& out, int depth);
    // Keeps the surface (null too) under the ID within the images' budget; a new reference.
    cairo_surface_t* Keep(std::unordered_map<uint32_t, cairo_surface_t*>& into, uint32_t id,
                          cairo_surface_t* surface);

    COFD_Document* document_;
    std::recursive_mutex mutex_;
    std::atomic<bool> warmsGlyphMasks_{true};
    std::unordered_map<uint32_t, std::unique_ptr<CA_DrawParam>> drawParams_;
    std::unordered_map<uint32_t, std::unique_ptr<CA_ColorSpace>> colorSpaces_;
    std::unordered_map<uint32_t, cairo_surface_t*> images_;
    std::unordered_map<uint32_t, cairo_surface_t*> imageMasks_;
    std::unordered_set<uint32_t> reducedImages_;  // kept images decoded below their size
    size_t imageBytes_ = 0;
    struct GlyphKey {
        const CCA_Font* font;
        uint32_t glyph;
        int weight;
        bool italic;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphHash {
        size_t operator()(const GlyphKey& k) const {
            return std::hash<const void*>()(k.font) ^ (static_cast<size_t>(k.glyph) * 0x9E3779B1u) ^
                   (static_cast<size_t>(k.weight) << 20) ^ (k.italic ? 0x55555555u : 0u);
        }
    };
    std::unordered_map<GlyphKey, std::unique_ptr<CCA_Path>, GlyphHash> glyphs_;
    std::unordered_map<uint32_t, std::unique_ptr<COFD_Page>> templates_;
    std::unordered_map<uint32_t, std::unique_ptr<CA_CompositeUnit>> units_;
};
