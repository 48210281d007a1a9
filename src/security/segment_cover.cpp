/*
 * Draws and recolours cover rectangles in page blocks, makes the mark annotations, and prepares
 * the rectangles, name lists and text that go with them. New and recoloured covers take their
 * colours from RgbColor and their opacity from CoverAlpha, so one style gives the same values in
 * both. Nothing is kept here between calls; new IDs come from the document.
 */
#include "src/security/segment_cover.h"

#include <cmath>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_datetime.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/ofd_annotation.h"
#include "platform/ofd/ofd_color_space.h"
#include "platform/ofd/ofd_document.h"

namespace {

// The mask drops the top byte, so 0xFF336699 is stored as 0x336699. Opacity is set on the path
// instead.
std::unique_ptr<COFD_Color> RgbColor(COFD_Document* document, uint32_t rgb) {
    auto color = std::make_unique<COFD_Color>();
    color->SetColorSpaceID(OFD_GetStockCS(document, OFD_CS_RGB));
    color->SetColor(rgb & 0xFFFFFFu);
    return color;
}

// Empty items between separators are kept, but an empty last one is not: "a,,b" split at commas
// gives three items, "a," gives one and empty text none.
template <typename S, typename C>
std::vector<S> Split(const S& text, C separator) {
    std::vector<S> out;
    S token;
    for (auto c : text.view()) {
        if (c == separator) {
            out.push_back(token);
            token = S();
        } else {
            token += c;
        }
    }
    if (!token.IsEmpty()) out.push_back(token);
    return out;
}

}  // namespace

uint8_t CoverAlpha(const CoverStyle& style) {
    // NaN would pass both comparisons of the clamp and reach the integer cast, so it is taken as
    // opaque first.
    const float t = std::isnan(style.transparency) ? 0.0f : style.transparency;
    const float clamped = t < 0 ? 0.0f : t > 1 ? 1.0f : t;
    // The fraction is cut off: a transparency of 0.5 gives 127.5 and so 127.
    return static_cast<uint8_t>((1.0f - clamped) * 255.0f);
}

// A null stroke turns the outline off, while a null fill leaves filling on with the colour the
// path already has.
void PaintCover(COFD_Document* document, COFD_PathObject& path, const uint32_t* fill,
                const uint32_t* stroke, uint8_t alpha) {
    path.SetFill(true);
    path.SetStroke(stroke != nullptr);
    if (fill) path.SetFillColor(RgbColor(document, *fill));
    if (stroke) path.SetStrokeColor(RgbColor(document, *stroke));
    path.SetAlpha(alpha);
}

// The boundary is relative to origin and the shape to the boundary. A rectangle from (30, 40) to
// (80, 60) with origin (10, 10) gets the boundary (20, 30) to (70, 50) and a 50 by 20 shape at (0,
// 0). The block owns the path returned.
COFD_PathObject* AddCoverRect(COFD_Document* document, COFD_PageBlock* block, const CCA_GRect& rect,
                              const CCA_GPoint& origin, const CoverStyle& style) {
    if (!document || !block) return nullptr;
    auto path = COFD_PathObject::Create(document, false);
    path->SetID(document->MakeIDForNextIndirectObject());
    CCA_GRect r = rect;
    r.Normalize();
    path->SetBoundary(
        CCA_GRect(r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y));
    CCA_Path shape;
    shape.AppendRect(CCA_GRect(0, 0, r.Width(), r.Height()));
    path->SetPath(shape);
    PaintCover(document, *path, style.fill ? &style.fillColor : nullptr,
               style.stroke ? &style.strokeColor : nullptr, CoverAlpha(style));
    return static_cast<COFD_PathObject*>(block->Add(std::move(path)));
}

// Only paths directly in the block change; nested blocks are not entered. A colour the style lacks
// stays as it is, but the opacity is always replaced.
void RecolorPageBlock(COFD_Document* document, COFD_PageBlock* block, const CoverStyle& style) {
    for (int i = 0; block && i < block->GetPageObjectCount(); ++i) {
        COFD_PageObject* o = block->GetPageObject(i);
        if (!o || o->GetType() != OFD_PAGEOBJ_PATH) continue;
        auto& path = static_cast<COFD_PathObject&>(*o);
        if (style.fill) path.SetFillColor(RgbColor(document, style.fillColor));
        if (style.stroke) {
            path.SetStroke(true);
            path.SetStrokeColor(RgbColor(document, style.strokeColor));
        }
        path.SetAlpha(CoverAlpha(style));
    }
}

CCA_WString AnnotDate() {
    return CA_UTF8ToWide(CA_GetSystemDatetimeString().Left(10).view());
}

std::unique_ptr<COFD_Annotation> NewMarkAnnot(COFD_Document* document, const CCA_GRect& area) {
    auto annot = std::make_unique<COFD_Annotation>(document, OFD_ANNOT_HIGHLIGHT, false);
    annot->SetID(document->MakeIDForNextIndirectObject());
    annot->SetSubtype("MarkContent");
    annot->SetBoundary(area);
    annot->SetNoZoom(0);
    annot->SetNoRotate(0);
    annot->SetReadOnly(0);
    annot->SetLastModDate(AnnotDate());
    return annot;
}

// Rectangles are normalized before the size test, so swapped corners do not make one count as
// empty. When none is kept, area is not written.
std::vector<CCA_GRect> NonEmptyRects(const std::vector<CCA_GRect>& rects, CCA_GRect* area) {
    std::vector<CCA_GRect> out;
    for (CCA_GRect r : rects) {
        r.Normalize();
        if (r.Width() <= 0.0001f || r.Height() <= 0.0001f) continue;
        if (area) {
            // The first one is assigned, so that whatever area held before does not enter the
            // union.
            if (out.empty())
                *area = r;
            else
                area->Union(r);
        }
        out.push_back(r);
    }
    return out;
}

std::vector<CCA_String> SplitString(const CCA_String& text, char separator) {
    return Split(text, separator);
}

std::vector<CCA_WString> SplitString(const CCA_WString& text, char16_t separator) {
    return Split(text, separator);
}

// The key comes first in each pair, and keys match names by position. Names a, b with the single
// key x give (x, a) and (empty, b); spare keys are dropped.
std::vector<std::pair<CCA_String, CCA_WString>> ParseNameValuePairs(const CCA_WString& users,
                                                                    const CCA_String& keys) {
    const std::vector<CCA_WString> names = SplitString(users);
    const std::vector<CCA_String> secrets = SplitString(keys);
    std::vector<std::pair<CCA_String, CCA_WString>> pairs;
    for (size_t i = 0; i < names.size(); ++i)
        pairs.emplace_back(i < secrets.size() ? secrets[i] : CCA_String(), names[i]);
    return pairs;
}

// Text that cannot be converted is returned as UTF-8, and FromLocalText likewise reads its input
// as UTF-8 when its own conversion fails.
CCA_String ToLocalText(const CCA_WString& text) {
    std::string local;
    const CCA_String utf8 = CA_WideToUTF8(text);
    return CA_UTF8ToLocal(utf8.view(), local) ? CCA_String(std::move(local)) : utf8;
}

CCA_WString FromLocalText(const CCA_String& text) {
    std::string utf8;
    return CA_LocalToUTF8(text.view(), utf8) ? CA_UTF8ToWide(utf8) : CA_UTF8ToWide(text.view());
}
