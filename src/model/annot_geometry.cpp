// Moving, scaling, mirroring, rotating, hit-testing, flattening and copying an annotation.
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_annotation.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/annot.h"
#include "src/model/appearance.h"
#include "src/model/block_geometry.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/model/page_object_geometry.h"
#include "src/model/page_objects.h"
#include "src/process/process_state.h"

namespace quire {

namespace {

bool EqualsNoCase(const CCA_String& a, const char* b) {
    return a.CompareNoCase(b) == 0;
}

// Highlights, watermarks and pencil strokes multiply with what lies under them, as do seal
// stamps and rectangle highlights, once they are page content.
void ApplyAnnotBlendMode(COFD_PageObject* object, G_AnnotType type, const CCA_String& subtype) {
    static const char* const kSealStamps[] = {"Stamp",         "Chapter", "Affix",  "DateStamp",
                                              "PDFWidgetSign", "Seal",    "Rubber", "CustomStamp",
                                              "DynamicStamp",  "PreSeal"};
    bool multiply = false;
    switch (type) {
        case G_AnnotType_Highlight:
        case G_AnnotType_Watermark:
        case G_AnnotType_Pencil:
            multiply = true;
            break;
        case G_AnnotType_Stamp:
            for (const char* s : kSealStamps)
                multiply = multiply || EqualsNoCase(subtype, s);
            break;
        case G_AnnotType_Strikeout:
            multiply = EqualsNoCase(subtype, "RectHighlight");
            break;
        default:
            break;
    }
    if (multiply) object->SetBlendMode(CA_BLEND_MULTIPLY);
}

bool IsCopiedKind(int kind) {
    return kind == OFD_PAGEOBJ_IMAGE || kind == OFD_PAGEOBJ_PATH || kind == OFD_PAGEOBJ_TEXT;
}

}  // namespace

void OFDAnnot::Translate(float dx, float dy) {
    if (!annot_ || !std::isfinite(dx) || !std::isfinite(dy)) return;
    CCA_GRect b = annot_->GetBoundary();
    b.Offset(dx, dy);
    annot_->SetBoundary(b);
    Changed();
}

void OFDAnnot::ScaleAbout(const CCA_Matrix& m, bool useWhere, G_OperateLocationType where) {
    COFD_PageBlock* block = annot_ ? annot_->GetAppearance() : nullptr;
    if (!block) return;
    annot_->SetBoundary(TransformBlockContent(block, annot_->GetBoundary(), m,
                                              useWhere ? where : G_OperateLocation_Center));
    if (appearance_) MarkAppearanceModified(appearance_.get());
    Changed();
}

void OFDAnnot::Scale(float sx, float sy, G_OperateLocationType where) {
    if (!std::isfinite(sx) || !std::isfinite(sy)) return;
    ScaleAbout(CCA_Matrix::Scaling(sx, sy), true, where);
}

void OFDAnnot::Rotate(int angle) {
    const float radians = static_cast<float>(angle * std::numbers::pi / 180.0);
    ScaleAbout(CCA_Matrix::Rotation(radians), false, G_OperateLocation_Center);
}

void OFDAnnot::Overturn(bool horizontal) {
    Scale(horizontal ? -1.0f : 1.0f, horizontal ? 1.0f : -1.0f, G_OperateLocation_Center);
}

bool OFDAnnot::HitTest(float x, float y, float tolerance, float scale) {
    if (!appearance_ || appearance_->PageObjectCount() == 0) return false;
    if (!std::isfinite(scale) || scale <= 0) return false;
    const CCA_GRect b = Boundary();
    const float t = tolerance / scale;
    if (AnnotType() == G_AnnotType_Link) return IsPointNearRect(b, CCA_GPoint(x, y), t);
    const CCA_GPoint p(x - b.left, y - b.top);
    for (int i = 0; i < appearance_->PageObjectCount(); ++i) {
        IG_PageObject* object = appearance_->PageObject(i);
        if (!object) continue;
        if (AnnotType() == G_AnnotType_Highlight) {
            const COFD_PageObject* model = GetOFDPageObject(object);
            if (model && IsPointNearRect(model->GetBoundary(), p, t)) return true;
        } else if (object->IsPointOn(p, tolerance, scale, nullptr)) {
            return true;
        }
    }
    return false;
}

void OFDAnnot::Flatten(IG_Layer* layer, bool keepIDs) {
    TraceEntry("quire::OFDAnnot::Flatten");
    auto* target = layer ? dynamic_cast<OFDAppearance*>(layer->Appearance()) : nullptr;
    COFD_PageBlock* block = annot_ ? annot_->GetAppearance() : nullptr;
    if (!target || !block || !appearance_) return;
    if (target == appearance_.get()) return;
    const CCA_GRect b = Boundary();
    const G_AnnotType type = AnnotType();
    const CCA_String subtype = AnnotSubType();
    auto place = [&](std::unique_ptr<COFD_PageObject> object) {
        CCA_GRect ob = object->GetBoundary();
        ob.Offset(b.left, b.top);
        object->SetBoundary(ob);
        ApplyAnnotBlendMode(object.get(), type, subtype);
        target->AdoptPageObject(std::move(object), -1);
    };
    if (keepIDs) {
        // The objects themselves move, every kind with them: their IDs stay unique.
        while (appearance_->PageObjectCount() > 0) {
            std::unique_ptr<COFD_PageObject> object = appearance_->TakePageObject(0);
            if (!object) break;
            place(std::move(object));
        }
        Changed();
        // The annotation has given up its content; it leaves the page (destroying this
        // wrapper, so nothing below may touch it).
        OFDPage* page = owned_ ? nullptr : LivePage();
        const uint32_t id = AnnotID();
        if (page) page->RemoveAnnotByID(id, false);
        return;
    }
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        const COFD_PageObject* source = block->GetPageObject(i);
        // Kinds that hold further objects or media are left out rather than copied half.
        if (!IsCopiedKind(source->GetType())) continue;
        const uint32_t id = !model                ? 0
                            : source->IsRuntime() ? model->MakeIDForRunTimeObject()
                                                  : model->MakeIDForNextIndirectObject();
        if (model && id == 0) return;  // no ID left (logged by the document)
        std::unique_ptr<COFD_PageObject> copy = source->Clone();
        copy->SetID(id);
        place(std::move(copy));
    }
}

void OFDAnnot::Copy(OFDAnnot* source) {
    if (!source || source == this || !annot_ || !source->annot_) return;
    if (source->AnnotType() != AnnotType() || source->AnnotSubType() != AnnotSubType()) return;
    SetCreator(source->Creator());
    SetLastModDate(source->LastModDate());
    // Flags move one way only: what the source restricts, this annotation restricts too.
    if (!source->IsVisible(false)) SetVisible(false, false);
    if (!source->IsPrint()) SetPrint(false);
    if (!source->IsReadOnly()) SetReadOnly(false);
    if (source->IsNoZoom()) SetNoZoom(true);
    if (source->IsNoRotate()) SetNoRotate(true);
    if (!source->Remark().IsEmpty()) SetRemark(source->Remark());
    SetBoundary(source->Boundary());
    // Taken first: the map locks while it is walked.
    std::vector<std::pair<CCA_String, CCA_String>> params;
    source->annot_->GetParameters().ForEach(
        [&](const CCA_String& name, const CCA_String& value) { params.emplace_back(name, value); });
    for (const auto& [name, value] : params)
        SetAnnotParameter(UTF8FromLocalText(name), UTF8FromLocalText(value));
    auto* from = static_cast<OFDAppearance*>(source->Appearance());
    if (!from) return;
    auto* to = static_cast<OFDAppearance*>(CreateAppearance());
    OFDPage* sourcePage = source->LivePage();
    OFDPage* targetPage = LivePage();
    if (to && sourcePage && targetPage) to->Copy(from, sourcePage, targetPage);
}

}  // namespace quire
