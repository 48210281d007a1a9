#include "platform/render/render_resources.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_xml.h"

namespace {

// Relative chains longer than this are cycles or hostile; the rest of the chain is ignored.
constexpr int kMaxRelativeDepth = 16;

std::mutex& CacheSlotMutex() {
    static std::mutex m;
    return m;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return CCA_String(a).CompareNoCase(b) == 0;
}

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

CA_RenderResources::~CA_RenderResources() {
    for (auto& [id, surface] : images_)
        if (surface) cairo_surface_destroy(surface);
}

CA_RenderResources* CA_RenderResources::For(COFD_Document* document) {
    if (!document) {
        // Objects outside any document still draw, with the default font and colours.
        static CA_RenderResources detached(nullptr);
        return &detached;
    }
    std::lock_guard<std::mutex> lock(CacheSlotMutex());
    if (auto* cache = dynamic_cast<CA_RenderResources*>(document->GetRenderCache())) return cache;
    auto cache = std::make_unique<CA_RenderResources>(document);
    CA_RenderResources* raw = cache.get();
    document->SetRenderCache(std::move(cache));
    return raw;
}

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
    if (!out.lineWidth && OFD_ParseFloat(OFD_Attr(e, "LineWidth").value(), f) && f >= 0)
        out.lineWidth = f;
    if (!out.miterLimit && OFD_ParseFloat(OFD_Attr(e, "MiterLimit").value(), f) && f > 0)
        out.miterLimit = f;
    if (!out.dashOffset && OFD_ParseFloat(OFD_Attr(e, "DashOffset").value(), f)) out.dashOffset = f;
    std::vector<float> dashes;
    if (!out.dashPattern && OFD_ParseNumberList(OFD_Attr(e, "DashPattern").value(), dashes) &&
        !dashes.empty())
        out.dashPattern = dashes;
    const std::string_view join = OFD_Attr(e, "Join").value();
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
    if (OFD_ParseUInt(OFD_Attr(e, "Relative").value(), relative) && relative != id) {
        if (depth + 1 >= kMaxRelativeDepth) {
            CA_LogWarning("render: draw parameter %u: Relative chain too long, cut", id);
            return;
        }
        ResolveDrawParam(relative, out, depth + 1);
    }
}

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
        if (OFD_ParseInt(OFD_Attr(e, "BitsPerComponent").value(), bits) && bits >= 1 && bits <= 16)
            space->bitsPerComponent = bits;
        for (const pugi::xml_node& cv : OFD_Child(e, "Palette").children()) {
            COFD_Color entry;
            std::vector<float> values;
            // Palette entries are colour values, decimal or "#hh".
            pugi::xml_document tmp;
            tmp.append_child("c").append_attribute("Value") = OFD_Text(cv).c_str();
            COFD_ContentContext ctx;
            entry.Load(tmp.first_child(), ctx);
            space->palette.push_back(entry.GetValue());
        }
    }
    const CA_ColorSpace& out = space ? *space : kRGB;
    colorSpaces_[id] = std::move(space);
    return out;
}

const CA_RenderFont* CA_RenderResources::Font(uint32_t id) {
    if (id == 0) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = fonts_.find(id);
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<CA_RenderFont> font;
    COFD_Resource* res = Find(id);
    if (res && res->GetKind() == OFD_RES_FONT) {
        font = std::make_unique<CA_RenderFont>();
        const pugi::xml_node e = res->GetElement();
        bool flag = false;
        if (OFD_ParseBool(OFD_Attr(e, "Bold").value(), flag) && flag)
            font->weight = kCA_FontWeightBold;
        if (OFD_ParseBool(OFD_Attr(e, "Italic").value(), flag) && flag) font->italic = true;
        const std::string path = res->GetFilePath("FontFile");
        std::string bytes;
        if (!path.empty()) {
            if (ReadFile(path, bytes))
                font->embedded = CCA_Font::CreateFromMemory(
                    std::vector<uint8_t>(bytes.begin(), bytes.end()), 0, path.c_str());
            else
                CA_LogWarning("render: font %u: %s cannot be read", id, path.c_str());
        }
        auto installed = std::make_unique<CCA_Font>();
        if (installed->LoadFont(res->GetAttribute("FontName"), res->GetAttribute("FamilyName"),
                                kCA_FontModeDefault, font->weight, font->italic))
            font->installed = std::move(installed);
    }
    const CA_RenderFont* raw = font.get();
    fonts_[id] = std::move(font);
    return raw;
}

cairo_surface_t* CA_RenderResources::Image(uint32_t id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = images_.find(id);
    if (it != images_.end()) return it->second;
    cairo_surface_t* surface = nullptr;
    COFD_Resource* res = Find(id);
    std::string bytes;
    if (!res || res->GetKind() != OFD_RES_MULTIMEDIA) {
        CA_LogWarning("render: image resource %u is missing", id);
    } else if (!ReadFile(res->GetFilePath("MediaFile"), bytes)) {
        CA_LogWarning("render: image resource %u: its file cannot be read", id);
    } else if (std::unique_ptr<CCA_Dib> decoded =
                   CA_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        std::unique_ptr<CCA_Dib> bgra = decoded->GetFormat() == CA_DIB_BGRA32
                                            ? std::move(decoded)
                                            : decoded->CloneConvert(CA_DIB_BGRA32, nullptr);
        if (bgra) {
            const int w = bgra->GetWidth(), h = bgra->GetHeight();
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(surface);
                surface = nullptr;
            } else {
                cairo_surface_flush(surface);
                uint8_t* dst = cairo_image_surface_get_data(surface);
                const int stride = cairo_image_surface_get_stride(surface);
                for (int y = 0; y < h; ++y) {
                    const uint8_t* s = bgra->GetScanline(y);
                    uint8_t* d = dst + static_cast<ptrdiff_t>(y) * stride;
                    for (int x = 0; x < w; ++x, s += 4, d += 4) {
                        const unsigned a = s[3];
                        d[0] = static_cast<uint8_t>((s[0] * a + 127) / 255);
                        d[1] = static_cast<uint8_t>((s[1] * a + 127) / 255);
                        d[2] = static_cast<uint8_t>((s[2] * a + 127) / 255);
                        d[3] = static_cast<uint8_t>(a);
                    }
                }
                cairo_surface_mark_dirty(surface);
            }
        }
    } else {
        CA_LogWarning("render: image resource %u cannot be decoded", id);
    }
    images_[id] = surface;
    return surface;
}

const CCA_Path* CA_RenderResources::GlyphPath(const CCA_Font* font, uint32_t glyph, int weight,
                                              bool italic) {
    if (!font) return nullptr;
    const GlyphKey key{font, glyph, weight, italic};
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second.get();
    auto path = std::make_unique<CCA_Path>();
    if (!font->GetGlyphPath(glyph, weight, italic, *path) || path->IsEmpty()) path.reset();
    const CCA_Path* raw = path.get();
    glyphs_[key] = std::move(path);
    return raw;
}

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
