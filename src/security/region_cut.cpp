// The region cut's walk over a page's layers and its payload.
#include "src/security/region_cut.h"

#include <algorithm>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/security/segment_cover.h"

namespace {

// Cuts rectangles out of copies of the page's layers and puts the result back in one step. The
// constructor makes the copies, and CropPageContent walks them once per region, sending each
// object it meets to be taken whole, split, clipped or reported. Touch records what changed, while
// LeaveVisible records what could not be cut and thereby makes the whole cut fail for good. With
// keep_, removed content collects in cut_ and moves into payload annotations, which can be saved
// through PayloadXml before Apply. Until Apply runs, the original layers keep their objects.
constexpr float kTolerance = 0.0001f;

const char* KindName(int kind) {
    switch (kind) {
        case OFD_PAGEOBJ_IMAGE:
            return "image";
        case OFD_PAGEOBJ_PATH:
            return "path";
        case OFD_PAGEOBJ_TEXT:
            return "text";
        case OFD_PAGEOBJ_VIDEO:
            return "video";
        case OFD_PAGEOBJ_COMPOSITE:
            return "composite";
        case OFD_PAGEOBJ_SVG:
            return "SVG";
        default:
            return "block";
    }
}

bool IsSegmentMark(const COFD_Annotation& a) {
    const CCA_String& subtype = a.GetSubtype();
    return subtype == "MarkContent" || subtype == "MarkEncContent" || subtype == "MarkDecContent";
}

}  // namespace

// Only the boundary is normalised here; the region must come in normalised, as CropPageContent
// passes it. For a region from 10 to 20, a box starting at 20 fails 20 < 20, while a flat rule at
// 15 passes both 15 < 20 and 15 > 10.
bool RegionMeets(const CCA_GRect& boundary, const CCA_GRect& region) {
    CCA_GRect b = boundary;
    b.Normalize();
    return b.left < region.right && b.right > region.left && b.top < region.bottom &&
           b.bottom > region.top;
}

// The tolerance absorbs float rounding: with a region starting at 10, an edge at 9.99995 still
// counts as inside and one at 9.999 does not.
bool RegionHolds(const CCA_GRect& region, const CCA_GRect& boundary) {
    CCA_GRect b = boundary;
    b.Normalize();
    return b.left >= region.left - kTolerance && b.right <= region.right + kTolerance &&
           b.top >= region.top - kTolerance && b.bottom <= region.bottom + kTolerance;
}

RegionCut::RegionCut(COFD_Page& page, bool keepCut, PageLookup pages)
    : page_(page), document_(page.GetDocument()), keep_(keepCut), pages_(std::move(pages)) {
    page_.ParseContents();
    // NewID increments before it returns, so the first new object gets MaxUnitID + 1. Without a
    // document both stay 0, and CropPageContent refuses to cut.
    if (document_) first_id_ = next_id_ = document_->GetCommonData()->GetMaxUnitID();
    for (int i = 0; i < page_.GetLayerCount(); ++i) {
        COFD_Layer* layer = page_.GetLayer(i);
        // Run-time layers and the layers restored content is shown in are never cut.
        if (!layer || layer->IsRuntime() || layer->GetFlags() == 1) continue;
        auto copy = std::make_unique<LayerCopy>();
        copy->original = layer;
        copy->copy = std::make_unique<COFD_Layer>(*layer);
        layers_.push_back(std::move(copy));
    }
}

// Defined here, not in the header, because destroying the unique_ptr members needs complete types
// that the header only forward-declares.
RegionCut::~RegionCut() = default;

bool RegionCut::CropPageContent(const CCA_GRect& given) {
    // A failure is permanent: regions cut successfully before it are lost too, since Apply also
    // checks failed_.
    if (failed_) return false;
    CCA_GRect region = given;
    region.Normalize();
    if (region.Width() <= kTolerance || region.Height() <= kTolerance) return true;
    if (!document_) {
        LeaveVisible("the page belongs to no document");
        return false;
    }
    // The walk does not stop at the first obstacle, so left_visible_ names everything that stands
    // in the way of this region.
    for (const auto& layer : layers_) {
        current_ = layer.get();
        CutBlock(*layer->copy, region);
    }
    current_ = nullptr;
    CheckAnnotations(region);
    // One payload annotation per region. The vector has been moved from, so it is cleared below
    // before the next region uses it.
    if (keep_ && !cut_.empty()) AddEncContentAnnot(std::move(cut_), std::string());
    cut_.clear();
    if (!left_visible_.empty()) failed_ = true;
    return !failed_;
}

void RegionCut::CutBlock(COFD_PageBlock& block, const CCA_GRect& region) {
    // The index advances only past objects that stay. With A, B, C and B taken at index 1, C moves
    // to 1 and must be looked at next; an increment here would skip it.
    for (int i = 0; i < block.GetPageObjectCount();) {
        COFD_PageObject* o = block.GetPageObject(i);
        if (!o || o->IsRuntime()) {
            ++i;
            continue;
        }
        // A block has no space of its own: its objects lie in the page's.
        if (o->GetType() == OFD_PAGEOBJ_BLOCK) {
            CutBlock(*static_cast<COFD_PageBlock*>(o), region);
            ++i;
            continue;
        }
        if (!RegionMeets(o->GetBoundary(), region)) {
            ++i;
            continue;
        }
        const bool inside = RegionHolds(region, o->GetBoundary());
        switch (o->GetType()) {
            case OFD_PAGEOBJ_TEXT:
                // The helper for straddling text and the one for images move the index themselves,
                // so these cases have no increment.
                if (inside) {
                    Touch(o->GetID());
                    TakeWhole(block, i);
                } else {
                    CreateTextObjectsForRegion(block, i, *static_cast<COFD_TextObject*>(o), region);
                }
                break;
            case OFD_PAGEOBJ_PATH:
                Touch(o->GetID());
                if (inside) {
                    TakeWhole(block, i);
                } else {
                    // The returned bool can be ignored: a failed clip has gone through
                    // LeaveVisible, which makes CropPageContent return false.
                    ClipAway(*o, region);
                    ++i;
                }
                break;
            case OFD_PAGEOBJ_IMAGE:
                CropImageObject(block, i, *static_cast<COFD_ImageObject*>(o), region, inside);
                break;
            default:
                // Their content lies in a resource the page shares: it cannot be taken off
                // one page, and would stay in the package in the clear.
                LeaveVisible(std::string(KindName(o->GetType())) + " object " +
                             std::to_string(o->GetID()) + " meets the region");
                ++i;
                break;
        }
    }
}

// Leaves index alone because the next object slides into its place. Without keep_, the object is
// destroyed on return.
void RegionCut::TakeWhole(COFD_PageBlock& block, int& index) {
    std::unique_ptr<COFD_PageObject> object = block.TakePageObject(index);
    if (keep_ && object) cut_.push_back(std::move(object));
}

// With keep_, a path from 0 to 50 and a region from 10 to 20 end up as two objects: the original
// showing all but 10 to 20, and a clone showing just that strip. The clone needs an ID of its own.
bool RegionCut::ClipAway(COFD_PageObject& object, const CCA_GRect& region) {
    std::unique_ptr<COFD_PageObject> shown;
    if (keep_) {
        shown = object.Clone();
        shown->SetID(NewID());
        if (!ClipToRect(*shown, region, false)) shown.reset();
    }
    // The clone is clipped first, and if that failed the original is not touched.
    if ((keep_ && !shown) || !ClipToRect(object, region, true)) {
        LeaveVisible(std::string(KindName(object.GetType())) + " object " +
                     std::to_string(object.GetID()) + " has a matrix that cannot be inverted");
        return false;
    }
    if (shown) cut_.push_back(std::move(shown));
    return true;
}

void RegionCut::CheckAnnotations(const CCA_GRect& region) {
    // Goes through both annotation lists. Segment marks are passed over, because they lie on the
    // regions being cut and would otherwise block every cut; an annotation without drawn objects
    // has nothing to show.
    for (bool runtime : {false, true}) {
        COFD_Annotations* list = document_->GetAnnotations(runtime);
        if (!list) continue;
        list->Load();
        for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(page_.GetID())) {
            file->Load();
            for (int k = 0; k < file->GetAnnotationCount(); ++k) {
                const COFD_Annotation* a = file->GetAnnotation(k);
                if (!a || a->IsRuntime() || IsSegmentMark(*a)) continue;
                const COFD_PageBlock* look = a->GetAppearance();
                if (!look || look->GetPageObjectCount() == 0) continue;
                if (RegionHolds(region, a->GetBoundary()))
                    LeaveVisible("annotation " + std::to_string(a->GetID()) +
                                 " lies inside the region");
            }
        }
    }
}

// Sets the flag that makes Apply replace this layer, and lists each ID once even when several
// regions hit the same object.
void RegionCut::Touch(uint32_t id) {
    if (current_) current_->changed = true;
    if (std::find(touched_.begin(), touched_.end(), id) == touched_.end()) touched_.push_back(id);
}

void RegionCut::LeaveVisible(std::string what) {
    CA_LogError("%s: %s; the region is not cut", page_.GetPartPath().c_str(), what.c_str());
    left_visible_.push_back(std::move(what));
}

void RegionCut::AddEncContentAnnot(std::vector<std::unique_ptr<COFD_PageObject>> objects,
                                   const std::string& imageBase64) {
    auto annot = std::make_unique<COFD_Annotation>(document_, OFD_ANNOT_HIGHLIGHT, false);
    // Payload annotations are numbered from 1 by their own counter, apart from the document's
    // object IDs.
    annot->SetID(++next_annot_id_);
    annot->SetSubtype("MarkEncContent");
    annot->SetReadOnly(0);
    annot->SetLastModDate(AnnotDate());
    // The boundary starts at 0,0 and spans the page, so the objects keep their page coordinates
    // unchanged.
    annot->SetBoundary(CCA_GRect(0, 0, page_.GetWidth(), page_.GetHeight()));
    auto look = COFD_PageBlock::Create(document_, false);
    for (auto& object : objects)
        look->Add(std::move(object));
    annot->SetAppearance(std::move(look));
    if (!imageBase64.empty()) annot->SetParameter("ImageBase64", CCA_String(imageBase64));
    payload_.push_back(std::move(annot));
}

std::string RegionCut::PayloadXml() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "PageAnnot");
    for (const auto& annot : payload_)
        annot->Write(root);
    return OFD_SavePart(doc);
}

void RegionCut::Apply() {
    // A failed, unchanged or already applied cut does nothing here, so a repeated call cannot
    // replace the layers twice.
    if (applied_ || failed_ || !Changed()) return;
    applied_ = true;
    // New objects took IDs above the document's MaxUnitID; it takes them before anything
    // else draws a new ID.
    if (next_id_ > first_id_) document_->TakeObjectID(next_id_);
    for (const auto& layer : layers_)
        if (layer->changed) layer->original->ReplaceObjects(*layer->copy);
    ApplyImages();
    page_.SetModified(1);
}
