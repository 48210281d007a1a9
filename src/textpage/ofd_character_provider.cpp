#include "src/textpage/ofd_character_provider.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_path.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_common_data.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_font_data.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "src/textpage/char_glyph_rect.h"
#include "src/textpage/ofd_text_font.h"
#include "src/textpage/rect_mask_annots.h"
#include "src/textpage/tp_log.h"

namespace quire::ofdtextpage {
namespace {

// A colour as the records keep it (ARGB; grey and CMYK values turned into RGB), and whether
// it shows (alpha above 0). A filled or stroked object that names no colour draws in opaque
// black, as the format says.
struct RecordColor {
    uint32_t argb = 0;
    bool shows = false;
};

RecordColor ColorOf(const COFD_Color* color) {
    if (!color) return {0xFF000000u, true};
    const uint32_t alpha = color->GetAlpha();
    const uint32_t packed = color->GetColor();
    uint32_t rgb = packed & 0xFFFFFFu;
    if (color->GetValue().size() == 1) {
        rgb = (packed & 0xFFu) * 0x010101u;  // a grey level
    } else if (color->GetValue().size() == 4) {
        const uint32_t k = 255 - (packed & 0xFFu);
        auto channel = [k](uint32_t ink) { return (255 - ink) * k / 255; };
        rgb = channel(packed >> 24) << 16 | channel((packed >> 16) & 0xFFu) << 8 |
              channel((packed >> 8) & 0xFFu);
    }
    return {(alpha << 24) | rgb, alpha != 0};
}

bool IsQuarterTurn(const CCA_Matrix& m) {
    return m.a == 0 && m.d == 0 && m.b != 0 && m.c != 0;
}

// One figure of four straight, axis-parallel sides (the fifth point closing it, or the
// close mark doing so).
bool IsRectPath(const CCA_Path& path) {
    const auto& p = path.Points();
    size_t n = p.size();
    if (n < 4 || n > 5 || !p[0].IsMoveTo()) return false;
    for (size_t i = 1; i < n; ++i)
        if (!p[i].IsLineTo()) return false;
    if (n == 5) {
        if (p[4].x != p[0].x || p[4].y != p[0].y) return false;
        n = 4;
    } else if (!p[3].ClosesFigure()) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const CA_PathPoint& a = p[i];
        const CA_PathPoint& b = p[(i + 1) % n];
        if (a.x != b.x && a.y != b.y) return false;
    }
    const float w = std::fabs(p[2].x - p[0].x), h = std::fabs(p[2].y - p[0].y);
    return w > 0 && h > 0;
}

}  // namespace

OFDCharacterProvider::OFDCharacterProvider(COFD_Page* page) {
    if (!page) return;
    if (!page->IsParsed()) page->ParseContents();
    width_ = page->GetWidth();
    height_ = page->GetHeight();
    BuildMaskRects(*page);

    Collected collected;
    for (int i = 0; i < page->GetLayerCount(); ++i)
        if (const COFD_Layer* layer = page->GetLayer(i))
            CollectBlockObjects(*layer, false, collected);
    // Template pages are read for this provider only; their objects die with it, so their
    // records carry no source object.
    std::vector<std::unique_ptr<COFD_Page>> templates;
    COFD_Document* document = page->GetDocument();
    for (int i = 0; document && i < page->GetTemplatePageCount(); ++i) {
        const COFD_TemplateRef* ref = page->GetTemplatePage(i);
        COFD_TemplatePage* node = ref ? document->GetTemplateByID(ref->template_id) : nullptr;
        if (!node) continue;
        auto tpl = std::make_unique<COFD_Page>();
        if (tpl->LoadPage(document, node) == 0 || tpl->ParseContents() == 0) continue;
        for (int k = 0; k < tpl->GetLayerCount(); ++k)
            if (const COFD_Layer* layer = tpl->GetLayer(k))
                CollectBlockObjects(*layer, true, collected);
        templates.push_back(std::move(tpl));
    }

    OFDTextFonts fonts;
    for (size_t i = 0; i < collected.texts.size(); ++i)
        AddTextChars(*collected.texts[i], collected.fromTemplate[i], fonts);
    if (collected.paths.size() < kMaxPathObjects - 1)
        for (const COFD_PathObject* path : collected.paths)
            AddPath(*path);
}

OFDCharacterProvider::~OFDCharacterProvider() = default;

TPCharacterData* OFDCharacterProvider::GetChar(int index) {
    if (index < 0 || index >= GetCharCount()) return nullptr;
    return &chars_[static_cast<size_t>(index)];
}

TPPathData* OFDCharacterProvider::GetPath(int index) {
    if (index < 0 || index >= GetPathCount()) return nullptr;
    return &paths_[static_cast<size_t>(index)];
}

void OFDCharacterProvider::BuildMaskRects(COFD_Page& page) {
    // What the picture shows: the crop box (else the page box) within the display box.
    CCA_GRect crop = page.GetCropBox();
    CCA_GRect box = page.GetPhysicalBox();
    if (crop.IsEmpty()) crop = box;
    const CCA_GRect display = page.GetDisplayBox();
    if (crop.Intersects(display)) crop.Intersect(display);
    float h = box.bottom - box.top;
    if (h < 1.0f) {
        box = crop;
        h = crop.Height();
    }
    pageBox_ = box;
    if (crop.Height() > 0.1f && crop.Width() > 0.1f) {
        masks_.emplace_back(box.left - h, box.top - h, box.right + h, crop.top);
        masks_.emplace_back(box.left - h, box.top - h, crop.left, box.bottom + h);
        masks_.emplace_back(box.left - h, crop.bottom, box.right + h, box.bottom + h);
        masks_.emplace_back(crop.right, box.top - h, box.right + h, box.bottom + h);
    }
    for (const CCA_GRect& mask : FindRectMaskAnnots(page))
        masks_.push_back(mask);
}

void OFDCharacterProvider::CollectBlockObjects(const COFD_PageBlock& block, bool fromTemplate,
                                               Collected& out) {
    for (int i = 0; i < block.GetPageObjectCount(); ++i) {
        const COFD_PageObject* object = block.GetPageObject(i);
        if (!object) continue;
        switch (object->GetType()) {
            case OFD_PAGEOBJ_TEXT:
                out.texts.push_back(static_cast<const COFD_TextObject*>(object));
                out.fromTemplate.push_back(fromTemplate);
                break;
            case OFD_PAGEOBJ_PATH:
                if (out.paths.size() < kMaxPathObjects)
                    out.paths.push_back(static_cast<const COFD_PathObject*>(object));
                break;
            case OFD_PAGEOBJ_BLOCK:
                // The model bounds how deep blocks nest when it loads them.
                CollectBlockObjects(*static_cast<const COFD_PageBlock*>(object), fromTemplate, out);
                break;
            default:
                break;
        }
    }
}

void OFDCharacterProvider::AddTextChars(const COFD_TextObject& text, bool fromTemplate,
                                        OFDTextFonts& fonts) {
    TPCharacterData base;
    base.objectId = static_cast<int32_t>(text.GetID());
    base.isFill = text.IsFill();
    base.isStroke = text.IsStroke();
    base.isItalic = text.IsItalic();
    base.weight = text.GetWeight();
    base.lineWidth = text.GetLineWidth();
    base.hScale = text.GetHScale();
    base.matrix = text.GetCTM();
    base.fontSize = text.GetCTM().TransformDistance(text.GetSize());
    bool shows = false;
    if (base.isFill) {
        const RecordColor fill = ColorOf(text.GetFillColor());
        base.fillColor = fill.argb;
        shows = shows || fill.shows;
    }
    if (base.isStroke) {
        const RecordColor stroke = ColorOf(text.GetStrokeColor());
        base.strokeColor = stroke.argb;
        shows = shows || stroke.shows;
    }
    base.renderKind = !text.IsVisible() ? 1 : shows ? 0 : 2;
    const OFDTextFont& font = fonts.FontOf(text);
    base.isBold = font.bold;
    base.fontName = font.fontName;
    base.familyName = font.familyName;
    base.readDirection = std::abs(text.GetReadDirection());
    base.rotation = IsQuarterTurn(text.GetCTM()) ? 90 : 0;
    base.source = fromTemplate ? nullptr : const_cast<COFD_TextObject*>(&text);
    // The pen position on the page: the content space through the CTM, from the boundary's
    // corner.
    CCA_Matrix toPage = text.GetCTM();
    toPage.Translate(text.GetBoundary().left, text.GetBoundary().top);
    // Advances along the line are known for upright text only.
    const CCA_Matrix& ctm = text.GetCTM();
    const bool upright = ctm.b == 0 && ctm.c == 0 && ctm.a > 0 && ctm.d > 0 &&
                         text.GetReadDirection() == 0 && text.GetCharDirection() == 0;
    const float advanceScale = upright ? OFD_GlyphShape(text).a * ctm.a / 1000.0f : 0.0f;

    for (const COFD_GlyphRecord& glyph : text.GetCharRecords()) {
        TPCharacterData c = base;
        c.code = glyph.charCode;
        c.rect = GetCharGlyphRect(text, glyph, font.faces);
        c.origin = toPage.Transform(CCA_GPoint(glyph.x, glyph.y));
        if (advanceScale > 0) {
            const COFD_FaceGlyph drawn = OFD_ChooseFace(font.faces, glyph);
            if (drawn.font && drawn.glyph != 0)
                c.advance =
                    static_cast<float>(drawn.font->GetGlyphWidth(drawn.glyph)) * advanceScale;
        }
        bool masked = false;
        for (const CCA_GRect& mask : masks_)
            if (mask.Contains(c.rect)) {
                masked = true;
                break;
            }
        if (masked || !pageBox_.Intersects(c.rect)) continue;
        chars_.push_back(std::move(c));
    }
}

void OFDCharacterProvider::AddPath(const COFD_PathObject& object) {
    TPPathData path;
    path.isStroke = object.IsStroke();
    path.isFill = object.IsFill();
    if (path.isStroke) path.strokeColor = ColorOf(object.GetStrokeColor()).argb;
    if (path.isFill) path.fillColor = ColorOf(object.GetFillColor()).argb;
    path.lineWidth = object.GetLineWidth();
    CCA_Path outline = object.GetPath();
    outline.Transform(object.GetCTM());
    const CCA_GRect& boundary = object.GetBoundary();
    path.points.reserve(static_cast<size_t>(outline.GetPointCount()));
    for (const CA_PathPoint& p : outline.Points())
        path.points.push_back({boundary.left + p.x, boundary.top + p.y, p.flag});
    path.isRect = IsRectPath(outline);
    paths_.push_back(std::move(path));
}

}  // namespace quire::ofdtextpage
