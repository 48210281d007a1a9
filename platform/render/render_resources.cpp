/*
 * Turns a document's resources, asked for by id, into what drawing needs, and keeps the results
 * with the document. A request looks in its map first, then goes through Find to the resource's
 * XML or its package file; a failure is kept as a null entry, so it is not tried again at each
 * use. Surfaces pass through Keep, which bounds their memory and can empty the maps, so callers
 * get references of their own. The maps are guarded by mutex_, which is recursive since a lookup
 * may call another while holding it. Glyph masks go to a process-wide cache instead and are drawn
 * outside the lock.
 */
#include "platform/render/render_resources.h"

#include <cairo.h>

#include "platform/render/render_cairo_path.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_font_face.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_font_data.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_xml.h"

namespace {

// Relative chains longer than this are cycles or hostile; the rest of the chain is ignored.
constexpr int kMaxRelativeDepth = 16;

// One lock for the cache slots of all documents: without it, two threads drawing the same document
// for the first time could each install a cache. It covers just finding or installing one; the
// cache's contents have their own lock.
std::mutex& CacheSlotMutex() {
    static std::mutex m;
    return m;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return CCA_String(a).CompareNoCase(b) == 0;
}

// Null when the element is absent, which lets ResolveDrawParam look further down the Relative
// chain. An element that is present gives a colour object and so ends that search.
std::unique_ptr<COFD_Color> ReadColor(const pugi::xml_node& node, COFD_Document* document) {
    if (!node) return nullptr;
    COFD_ContentContext ctx;
    ctx.partPath = "DrawParam";
    ctx.document = document;
    auto color = std::make_unique<COFD_Color>();
    color->Load(node, ctx);
    return color;
}

}  // namespace

CA_RenderResources::CA_RenderResources(COFD_Document* document) : document_(document) {}

// Each entry that is not null owns one reference. A surface someone is still drawing lives on by
// the reference Image or ImageMask gave out.
CA_RenderResources::~CA_RenderResources() {
    for (auto* kept : {&images_, &imageMasks_})
        for (auto& [id, surface] : *kept)
            if (surface) cairo_surface_destroy(surface);
}

// The cache is made on first use and then belongs to the document, so callers must not delete the
// pointer. Callers without a document share one detached cache, whose Find gives null for every
// id.
CA_RenderResources* CA_RenderResources::For(COFD_Document* document) {
    if (!document) {
        // Objects outside any document still draw, with the default font and colours.
        static CA_RenderResources detached(nullptr);
        return &detached;
    }
    std::lock_guard<std::mutex> lock(CacheSlotMutex());
    // An empty slot, or one holding another type of cache, gives null here, and a new cache takes
    // the slot.
    if (auto* cache = dynamic_cast<CA_RenderResources*>(document->GetRenderCache())) return cache;
    auto cache = std::make_unique<CA_RenderResources>(document);
    CA_RenderResources* raw = cache.get();
    document->SetRenderCache(std::move(cache));
    return raw;
}

// Id 0 means no resource, so callers can pass an absent attribute's zero straight in.
COFD_Resource* CA_RenderResources::Find(uint32_t id) {
    if (id == 0 || !document_ || !document_->GetResourceContainer()) return nullptr;
    return document_->GetResourceContainer()->FindResource(id);
}

bool CA_RenderResources::ReadFile(const std::string& path, std::string& out) {
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    return !path.empty() && package && package->ReadPart(path, out, false);
}

void CA_RenderResources::ResolveDrawParam(uint32_t id, CA_DrawParam& out, int depth) {
    COFD_Resource* res = Find(id);
    if (!res || res->GetKind() != OFD_RES_DRAWPARAM) return;
    const pugi::xml_node e = res->GetElement();
    float f = 0;
    // A value that does not parse or is out of range counts as absent and leaves the field to the
    // rest of the chain. A width of 0 is accepted, a miter limit of 0 is not.
    if (!out.lineWidth && OFD_ParseFloat(OFD_Attr(e, "LineWidth").value(), f) && f >= 0)
        out.lineWidth = f;
    if (!out.miterLimit && OFD_ParseFloat(OFD_Attr(e, "MiterLimit").value(), f) && f > 0)
        out.miterLimit = f;
    if (!out.dashOffset && OFD_ParseFloat(OFD_Attr(e, "DashOffset").value(), f)) out.dashOffset = f;
    std::vector<float> dashes;
    // An empty list does not count as a pattern, so a dash pattern further down the chain still
    // applies.
    if (!out.dashPattern && OFD_ParseNumberList(OFD_Attr(e, "DashPattern").value(), dashes) &&
        !dashes.empty())
        out.dashPattern = dashes;
    const std::string_view join = OFD_Attr(e, "Join").value();
    // An unknown name is taken as a miter join and ends the search, while an absent attribute
    // leaves the join to be inherited. Cap works the same way, with butt as its fallback.
    if (!out.join && !join.empty()) {
        if (EqualsNoCase(join, "Round"))
            out.join = CA_LINEJOIN_ROUND;
        else if (EqualsNoCase(join, "Bevel"))
            out.join = CA_LINEJOIN_BEVEL;
        else
            out.join = CA_LINEJOIN_MITER;
    }
    const std::string_view cap = OFD_Attr(e, "Cap").value();
    if (!out.cap && !cap.empty()) {
        if (EqualsNoCase(cap, "Round"))
            out.cap = CA_LINECAP_ROUND;
        else if (EqualsNoCase(cap, "Square"))
            out.cap = CA_LINECAP_SQUARE;
        else
            out.cap = CA_LINECAP_BUTT;
    }
    if (!out.fill) out.fill = ReadColor(OFD_Child(e, "FillColor"), document_);
    if (!out.stroke) out.stroke = ReadColor(OFD_Child(e, "StrokeColor"), document_);
    uint32_t relative = 0;
    // A parameter that refers to itself stops here. A longer cycle, such as 5 to 3 to 5, runs
    // until the depth limit: sixteen parameters are read, depths 0 to 15, and the repeated ones
    // add nothing because their fields are already set.
    if (OFD_ParseUInt(OFD_Attr(e, "Relative").value(), relative) && relative != id) {
        if (depth + 1 >= kMaxRelativeDepth) {
            CA_LogWarning("render: draw parameter %u: Relative chain too long, cut", id);
            return;
        }
        ResolveDrawParam(relative, out, depth + 1);
    }
}

// Null for id 0 and for an id that is not a draw parameter. The pointer stays good when the map
// grows, since the map holds the object through a unique_ptr. Parameters met along a Relative
// chain are merged into this entry and get none of their own.
const CA_DrawParam* CA_RenderResources::DrawParam(uint32_t id) {
    if (id == 0) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = drawParams_.find(id);
    if (it != drawParams_.end()) return it->second.get();
    std::unique_ptr<CA_DrawParam> param;
    COFD_Resource* res = Find(id);
    if (res && res->GetKind() == OFD_RES_DRAWPARAM) {
        param = std::make_unique<CA_DrawParam>();
        ResolveDrawParam(id, *param, 0);
    }
    const CA_DrawParam* raw = param.get();
    drawParams_[id] = std::move(param);
    return raw;
}

// Does not fail: an id that is missing or of another kind gives the default space, and id 0 first
// tries the document's default one. The null entry kept for a bad id is turned back into the
// default space on later calls.
const CA_ColorSpace& CA_RenderResources::ColorSpace(uint32_t id) {
    static const CA_ColorSpace kRGB;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (id == 0 && document_) id = document_->GetCommonData()->GetDefaultCS();
    if (id == 0) return kRGB;
    auto it = colorSpaces_.find(id);
    if (it != colorSpaces_.end()) return it->second ? *it->second : kRGB;
    std::unique_ptr<CA_ColorSpace> space;
    COFD_Resource* res = Find(id);
    if (res && res->GetKind() == OFD_RES_COLORSPACE) {
        space = std::make_unique<CA_ColorSpace>();
        const pugi::xml_node e = res->GetElement();
        const std::string_view type = OFD_Attr(e, "Type").value();
        if (EqualsNoCase(type, "GRAY"))
            space->type = CA_ColorSpaceType::kGray;
        else if (EqualsNoCase(type, "CMYK"))
            space->type = CA_ColorSpaceType::kCMYK;
        int32_t bits = 8;
        // A depth outside 1..16 is ignored and the structure's default stays.
        if (OFD_ParseInt(OFD_Attr(e, "BitsPerComponent").value(), bits) && bits >= 1 && bits <= 16)
            space->bitsPerComponent = bits;
        for (const pugi::xml_node& cv : OFD_Child(e, "Palette").children()) {
            COFD_Color entry;
            // Palette entries are colour values, decimal or "#hh".
            pugi::xml_document tmp;
            // The entry is wrapped in a temporary element with a Value attribute, so that
            // COFD_Color's own parser reads it and palette entries follow the same syntax as other
            // colours.
            tmp.append_child("c").append_attribute("Value") = OFD_Text(cv).c_str();
            COFD_ContentContext ctx;
            entry.Load(tmp.first_child(), ctx);
            space->palette.push_back(entry.GetValue());
        }
        const std::string loc = OFD_Attr(e, "Profile").value();
        std::string icc;
        if (!loc.empty() && res->GetOwner()) {
            // The profile's path is relative to the base directory of the resource's owner, so a
            // resource without an owner cannot have one. The transform is made after the type is
            // known, since the type decides which profiles are accepted.
            const std::string path = OFD_ResolvePart(res->GetOwner()->GetBaseDir(), loc);
            if (ReadFile(path, icc))
                space->profile = CA_MakeProfileTransform(icc, space->type);
            else
                CA_LogWarning("render: colour space %u: its profile cannot be read", id);
        }
    }
    // The reference is bound before the move below empties `space`; the object itself stays at the
    // same address.
    const CA_ColorSpace& out = space ? *space : kRGB;
    colorSpaces_[id] = std::move(space);
    return out;
}

// Scans are large: the usual formats go over in one pass, opaque pixels without the
// multiplication.
cairo_surface_t* CA_CreateSurfaceFromDib(const CCA_Dib& bitmap) {
    const CA_DibFormat format = bitmap.GetFormat();
    std::unique_ptr<CCA_Dib> converted;
    // These three layouts are copied directly; anything else is converted to BGRA first, so the
    // loops below deal with three or four bytes a pixel.
    if (format != CA_DIB_BGRA32 && format != CA_DIB_BGR24 && format != CA_DIB_BGRX32) {
        converted = bitmap.CloneConvert(CA_DIB_BGRA32, nullptr);
        if (!converted) return nullptr;
    }
    const CCA_Dib& bgra = converted ? *converted : bitmap;
    const int w = bgra.GetWidth(), h = bgra.GetHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo reports failure through an error surface rather than null, and that surface has to be
    // destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    uint8_t* dst = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const CA_DibFormat kept = bgra.GetFormat();
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = bgra.GetScanline(y);
        uint8_t* d = dst + static_cast<ptrdiff_t>(y) * stride;
        if (kept == CA_DIB_BGR24) {
            for (int x = 0; x < w; ++x, s += 3, d += 4)
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
            continue;
        }
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            // The fourth byte of BGRX carries no alpha and is not read.
            const unsigned a = kept == CA_DIB_BGRX32 ? 255u : s[3];
            if (a == 255) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
                continue;
            }
            // Cairo wants colours premultiplied by alpha. Adding 127 rounds to the nearest value:
            // 200 at alpha 128 gives (25600 + 127) / 255 = 100. A full 255 gives exactly the
            // alpha, so no component exceeds it, as the format requires.
            d[0] = static_cast<uint8_t>((s[0] * a + 127) / 255);
            d[1] = static_cast<uint8_t>((s[1] * a + 127) / 255);
            d[2] = static_cast<uint8_t>((s[2] * a + 127) / 255);
            d[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

namespace {

// JPEG and JBIG2 have no alpha: their decoders write the surface's opaque layout themselves,
// and the surface takes the bitmap as it is. The other formats decode as they are.
CA_DibFormat OpaqueLayout(const std::string& bytes) {
    const CA_ImageFormat format =
        CA_GetImageFormat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return format == CA_IMAGE_JPG || format == CA_IMAGE_JB2 ? CA_DIB_BGRX32 : CA_DIB_INVALID;
}

}  // namespace

// Takes the bitmap over. When its layout is already Cairo's opaque one, the surface uses the
// bitmap's buffer without a copy; otherwise the pixels are copied and the bitmap is freed on
// return.
cairo_surface_t* CA_CreateSurfaceFromDib(std::unique_ptr<CCA_Dib> bitmap) {
    if (!bitmap) return nullptr;
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    // Cairo refuses a stride other than its own for the width, which is four bytes a pixel here:
    // 40 for a width of 10. A bitmap with padded rows goes through the copy.
    if (bitmap->GetFormat() != CA_DIB_BGRX32 ||
        bitmap->GetStride() != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w))
        return CA_CreateSurfaceFromDib(*bitmap);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        bitmap->GetBuffer(), CAIRO_FORMAT_RGB24, w, h, static_cast<int>(bitmap->GetStride()));
    static const cairo_user_data_key_t kPixels{};
    // The bitmap is tied to the surface as user data, to be deleted with the surface's last
    // reference. The key is known by its address, hence the static.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kPixels, bitmap.get(), [](void* dib) {
            delete static_cast<CCA_Dib*>(dib);
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Ownership is given up only once the surface has it. On the failure path above the callback
    // is not attached, so the unique_ptr still frees the bitmap.
    bitmap.release();
    return surface;
}

// Returns a new reference the caller must destroy, or null. A cover size of 0 on either side asks
// for the whole image; otherwise the decoder may reduce it as long as it covers that size. With
// 500 by 700 kept as reduced, a request for 400 by 600 is served from it, while 800 by 1100 or the
// whole image is decoded again and replaces it. The lock is held through the decoding, so one
// image is not decoded twice at once.
cairo_surface_t* CA_RenderResources::Image(uint32_t id, int32_t coverWidth, int32_t coverHeight) {
    const bool whole = coverWidth <= 0 || coverHeight <= 0;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = images_.find(id);
    if (it != images_.end()) {
        cairo_surface_t* kept = it->second;
        if (!kept) return nullptr;
        // A reduced decoding serves only the sizes it covers; larger ones decode again.
        const bool enough = !reducedImages_.count(id) ||
                            (!whole && cairo_image_surface_get_width(kept) >= coverWidth &&
                             cairo_image_surface_get_height(kept) >= coverHeight);
        if (enough) return cairo_surface_reference(kept);
    }
    cairo_surface_t* surface = nullptr;
    bool reduced = false;
    COFD_Resource* res = Find(id);
    std::string bytes;
    if (!res || res->GetKind() != OFD_RES_MULTIMEDIA) {
        CA_LogWarning("render: image resource %u is missing", id);
    } else if (!ReadFile(res->GetFilePath("MediaFile"), bytes)) {
        CA_LogWarning("render: image resource %u: its file cannot be read", id);
    } else if (std::unique_ptr<CCA_Dib> decoded =
                   CA_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  whole ? 0 : coverWidth, whole ? 0 : coverHeight, &reduced,
                                  OpaqueLayout(bytes))) {
        surface = CA_CreateSurfaceFromDib(std::move(decoded));
    } else {
        CA_LogWarning("render: image resource %u cannot be decoded", id);
    }
    cairo_surface_t* kept = Keep(images_, id, surface);
    // This comes after Keep, which may clear reducedImages_ along with the maps; an id inserted
    // earlier would be lost, and the reduced image would then pass for a whole one. The erase
    // covers a whole decoding that replaces a reduced one.
    if (reduced && surface)
        reducedImages_.insert(id);
    else
        reducedImages_.erase(id);
    return kept;
}

// The file's bytes as they are stored, read from the package at each call and not cached.
bool CA_RenderResources::MediaFile(uint32_t id, std::string& out) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    COFD_Resource* res = Find(id);
    return res && res->GetKind() == OFD_RES_MULTIMEDIA &&
           ReadFile(res->GetFilePath("MediaFile"), out);
}

// Takes over the caller's reference for the map and returns a second one for the caller. Call it
// with mutex_ held. A null surface is stored as well, to remember the failure.
cairo_surface_t* CA_RenderResources::Keep(std::unordered_map<uint32_t, cairo_surface_t*>& into,
                                          uint32_t id, cairo_surface_t* surface) {
    // Decoded images of a document full of scans would fill the memory: past this budget
    // the kept ones are let go (those being drawn live on by their references).
    constexpr size_t kMaxImageBytes = 256u << 20;
    auto bytesOf = [](cairo_surface_t* s) {
        return static_cast<size_t>(cairo_image_surface_get_stride(s)) *
               static_cast<size_t>(cairo_image_surface_get_height(s));
    };
    // The entry being replaced goes first, so its bytes do not count against its successor. The
    // min keeps the unsigned total from wrapping below zero.
    if (auto old = into.find(id); old != into.end() && old->second) {
        imageBytes_ -= std::min(imageBytes_, bytesOf(old->second));
        cairo_surface_destroy(old->second);
        into.erase(old);
    }
    if (surface) {
        const size_t bytes = bytesOf(surface);
        // Images and masks share the budget and are dropped together, remembered failures
        // included. A scan of 2480 by 3508 pixels takes about 33 MiB: seven fit in 256 MiB, and
        // the eighth empties both maps and stays as the sole entry. A surface larger than the
        // whole budget is still kept, alone.
        if (imageBytes_ + bytes > kMaxImageBytes) {
            for (auto* kept : {&images_, &imageMasks_}) {
                for (auto& [key, held] : *kept)
                    if (held) cairo_surface_destroy(held);
                kept->clear();
            }
            reducedImages_.clear();
            imageBytes_ = 0;
        }
        imageBytes_ += bytes;
    }
    into[id] = surface;
    return surface ? cairo_surface_reference(surface) : nullptr;
}

// Null when the glyph has no outline, as for a space, or cannot be read. The cache owns the path,
// and the pointer stays good while other glyphs are added.
const CCA_Path* CA_RenderResources::GlyphPath(const CCA_Font* font, uint32_t glyph, int weight,
                                              bool italic) {
    if (!font) return nullptr;
    const GlyphKey key{font, glyph, weight, italic};
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second.get();
    }
    // Read outside the lock, which threads making masks side by side would queue on; the
    // face keeps its own. Of two threads reading the same outline, the first one kept serves.
    auto path = std::make_unique<CCA_Path>();
    if (!font->GetGlyphPath(glyph, weight, italic, *path) || path->IsEmpty()) path.reset();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // try_emplace leaves an existing entry alone, so a pointer already handed to another thread is
    // not invalidated by this thread's copy, which is freed here.
    return glyphs_.try_emplace(key, std::move(path)).first->second.get();
}

namespace {

// The cache's key for the glyph: the face's process-wide id and the matrix in 1/4096 steps;
// none for a matrix beyond the key's range.
std::optional<CA_GlyphMaskKey> MaskKey(const CCA_Font* font, uint32_t glyph, int weight,
                                       bool italic, const double linear[4], int phaseX,
                                       int phaseY) {
    // Both phases, counted in quarters of a pixel from 0 to 3, share one number: 2 and 3 give 11,
    // which MakeGlyphMask splits again by dividing by 4.
    CA_GlyphMaskKey key{font->Face()->Id(), glyph, weight, italic, {}, phaseX * 4 + phaseY};
    for (int i = 0; i < 4; ++i) {
        // Nearby matrices share a mask: 12.00005 and 12 both become 49152. The limit of 1.0e9
        // keeps the result within int32_t and is checked before the cast, which would be undefined
        // beyond that range.
        const double q = std::round(linear[i] * 4096.0);
        if (!std::isfinite(q) || std::fabs(q) > 1.0e9) return std::nullopt;
        key.m[i] = static_cast<int32_t>(q);
    }
    return key;
}

}  // namespace

// Gives a job when there is a mask to make, and nothing when it is already kept or cannot have a
// key. The job points at the outline in this object's glyph map, so this object must outlive it.
std::optional<CA_GlyphMaskJob> CA_RenderResources::PrepareGlyphMask(const CCA_Font* font,
                                                                    uint32_t glyph, int weight,
                                                                    bool italic,
                                                                    const double linear[4],
                                                                    int phaseX, int phaseY) {
    if (!font || !font->Face()) return std::nullopt;
    const std::optional<CA_GlyphMaskKey> key =
        MaskKey(font, glyph, weight, italic, linear, phaseX, phaseY);
    if (!key || CA_GlyphMaskCache::Get().Find(*key)) return std::nullopt;
    return CA_GlyphMaskJob{*key, GlyphPath(font, glyph, weight, italic)};
}

// Asks the same question as PrepareGlyphMask without reading the outline. A glyph refused for its
// size keeps answering true, because that refusal is not stored.
bool CA_RenderResources::LacksGlyphMask(const CCA_Font* font, uint32_t glyph, int weight,
                                        bool italic, const double linear[4], int phaseX,
                                        int phaseY) const {
    if (!font || !font->Face()) return false;
    const std::optional<CA_GlyphMaskKey> key =
        MaskKey(font, glyph, weight, italic, linear, phaseX, phaseY);
    return key && !CA_GlyphMaskCache::Get().Find(*key);
}

// Works from the job alone and touches none of this object's maps, so workers can run it side by
// side. Null means the glyph is too large; a glyph without an outline gives a mask with no
// surface, which is kept like the others.
std::shared_ptr<const CA_GlyphMask> CA_RenderResources::MakeGlyphMask(const CA_GlyphMaskJob& job) {
    // Masks larger than this are not worth keeping: big glyphs are few.
    constexpr int kMaxMaskSide = 256;
    const CA_GlyphMaskKey& key = job.key;
    // Drawn outside any lock: another worker that wants the same mask meanwhile draws the
    // same pixels, and the first one kept serves both.
    auto mask = std::make_shared<CA_GlyphMask>();
    size_t bytes = 0;
    if (const CCA_Path* outline = job.outline) {
        // The matrix is rebuilt from the key and not from the caller's numbers, so equal keys
        // always give equal pixels, whoever draws first.
        const double a = key.m[0] / 4096.0, b = key.m[1] / 4096.0, c = key.m[2] / 4096.0,
                     d = key.m[3] / 4096.0, e = (key.phase / 4) / 4.0, f = (key.phase % 4) / 4.0;
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const CA_PathPoint& p : outline->Points()) {
            const double x = a * p.x + c * p.y + e, y = b * p.x + d * p.y + f;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // One pixel of margin on each side leaves room for smoothed edges. Points from 3.2 to 11.6
        // give left 2 and width 12 + 1 - 2 = 11. Control points count too, so the box may be
        // larger than the ink but not smaller.
        const double left = std::floor(minX) - 1, top = std::floor(minY) - 1;
        const double width = std::ceil(maxX) + 1 - left, height = std::ceil(maxY) + 1 - top;
        // Written as a negated test so that a width or height that is not a number is refused as
        // well.
        if (!(width <= kMaxMaskSide && height <= kMaxMaskSide)) return nullptr;
        mask->left = static_cast<int>(left);
        mask->top = static_cast<int>(top);
        mask->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width),
                                                   static_cast<int>(height));
        cairo_t* cr = cairo_create(mask->surface);
        cairo_matrix_t cm;
        // Moving by -left and -top puts the box's corner at the surface's origin; mask->left and
        // mask->top let the caller put it back.
        cairo_matrix_init(&cm, a, b, c, d, e - left, f - top);
        // A matrix that flattens the glyph would put the Cairo context into an error state; the
        // mask stays blank instead.
        if (cairo_status(cr) == CAIRO_STATUS_SUCCESS && std::fabs(a * d - b * c) > 1e-12) {
            cairo_set_matrix(cr, &cm);
            cairo_set_tolerance(cr, 0.25);
            CA_CairoAppendPath(cr, *outline);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(mask->surface);
        bytes = static_cast<size_t>(width * height);
    }
    return CA_GlyphMaskCache::Get().Keep(key, std::move(mask), bytes);
}

// Two results must be told apart: null means no mask can serve and the glyph has to be drawn
// another way, while a mask without a surface means there is nothing to draw.
std::shared_ptr<const CA_GlyphMask> CA_RenderResources::GlyphMask(const CCA_Font* font,
                                                                  uint32_t glyph, int weight,
                                                                  bool italic,
                                                                  const double linear[4],
                                                                  int phaseX, int phaseY) {
    static const auto kNoInk = std::make_shared<const CA_GlyphMask>();
    if (!font || !font->Face()) return kNoInk;
    const std::optional<CA_GlyphMaskKey> key =
        MaskKey(font, glyph, weight, italic, linear, phaseX, phaseY);
    if (!key) return nullptr;
    if (auto kept = CA_GlyphMaskCache::Get().Find(*key)) return kept;
    return MakeGlyphMask({*key, GlyphPath(font, glyph, weight, italic)});
}

// Loads and parses the template once for all pages that use it. The cache owns the page, and a
// template that is missing or fails to load stays null.
COFD_Page* CA_RenderResources::TemplatePage(uint32_t id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = templates_.find(id);
    if (it != templates_.end()) return it->second.get();
    std::unique_ptr<COFD_Page> page;
    COFD_TemplatePage* node = document_ ? document_->GetTemplateByID(id) : nullptr;
    if (node) {
        page = std::make_unique<COFD_Page>();
        if (!page->LoadPage(document_, node) || !page->ParseContents()) {
            CA_LogWarning("render: template page %u cannot be loaded", id);
            page.reset();
        }
    }
    COFD_Page* raw = page.get();
    templates_[id] = std::move(page);
    return raw;
}
