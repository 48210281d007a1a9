/*
 * Turns the text and path objects of an OFD page into the character and path records that the
 * layout analysis reads. The constructor does all the work: it builds the mask rectangles,
 * collects the objects of the page's layers and then of its template pages, and converts them into
 * records. Masks and page box have to exist before the text is converted, since AddTextChars
 * filters against both. Afterwards the getters hand out pointers into the provider's own arrays,
 * or null for an index out of range.
 */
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
#include "src/textpage/text_object_records.h"
#include "src/textpage/tp_log.h"

namespace quire::ofdtextpage {
namespace {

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
    // Each side, the closing one included, must keep x or y exactly; a slightly rotated outline
    // fails. The width and height check on opposite corners then rejects figures folded flat into
    // a line.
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
    // Paths are taken all or not at all: a page that collects kMaxPathObjects - 1 or more gets no
    // path records, while its text is unaffected.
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
    // A page box with hardly any height cannot serve as a frame, so the crop box replaces it and
    // also sets how far the strips reach.
    if (h < 1.0f) {
        box = crop;
        h = crop.Height();
    }
    pageBox_ = box;
    // Four overlapping strips surround the visible area and reach one page height beyond the page
    // box. With a box of 0,0..200,300 and a crop top of 30, the upper strip runs from -300,-300 to
    // 500,30. An almost empty crop gets no strips, as they would cover the whole page.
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
                // texts and fromTemplate are parallel arrays; they grow together, and the
                // constructor reads both with one index.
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
    // Only the records added by this object are filtered. Survivors move down over dropped ones in
    // their original order, and the tail is cut off at the end.
    const size_t first = chars_.size();
    AppendTextObjectRecords(text, fonts.FontOf(text), chars_);
    // Template objects die with this provider: their records name no source.
    size_t kept = first;
    for (size_t i = first; i < chars_.size(); ++i) {
        TPCharacterData& c = chars_[i];
        if (fromTemplate) c.source = nullptr;
        bool masked = false;
        for (const CCA_GRect& mask : masks_)
            if (mask.Contains(c.rect)) {
                masked = true;
                break;
            }
        if (masked || !pageBox_.Intersects(c.rect)) continue;
        // Skips moving a record onto itself, which could empty it.
        if (kept != i) chars_[kept] = std::move(c);
        ++kept;
    }
    chars_.resize(kept);
}

void OFDCharacterProvider::AddPath(const COFD_PathObject& object) {
    TPPathData path;
    path.isStroke = object.IsStroke();
    path.isFill = object.IsFill();
    if (path.isStroke) path.strokeColor = RecordColorOf(object.GetStrokeColor()).argb;
    if (path.isFill) path.fillColor = RecordColorOf(object.GetFillColor()).argb;
    path.lineWidth = object.GetLineWidth();
    CCA_Path outline = object.GetPath();
    // The matrix applies to the object's own coordinates, so it has to come before the boundary
    // offset: a point that lands on x = 10 with a boundary left of 50 is stored as 60.
    outline.Transform(object.GetCTM());
    const CCA_GRect& boundary = object.GetBoundary();
    path.points.reserve(static_cast<size_t>(outline.GetPointCount()));
    for (const CA_PathPoint& p : outline.Points())
        path.points.push_back({boundary.left + p.x, boundary.top + p.y, p.flag});
    // Tested after the transform, so a rectangle turned by 45 degrees does not count as one. The
    // missing offset makes no difference to the shape.
    path.isRect = IsRectPath(outline);
    paths_.push_back(std::move(path));
}

}  // namespace quire::ofdtextpage
