#include "platform/ofd/ofd_merge_ofd.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"

namespace {

// Moves an object by the placement p (a scale and a shift): its Boundary to where p puts it,
// its content scaled through the CTM, and the clip areas that do not go through the CTM
// scaled with it.
void Place(COFD_PageObject& object, const CCA_Matrix& p) {
    if (object.GetType() == OFD_PAGEOBJ_BLOCK) {
        auto& block = static_cast<COFD_PageBlock&>(object);
        for (int i = 0; i < block.GetPageObjectCount(); ++i)
            Place(*block.GetPageObject(i), p);
        return;
    }
    const CCA_Matrix scale(p.a, 0, 0, p.d, 0, 0);
    CCA_GRect box = p.TransformRect(object.GetBoundary());
    box.Normalize();
    object.SetBoundary(box);
    object.SetCTM(object.GetCTM() * scale);
    COFD_Clips* clips = object.GetClips();
    if (!clips || clips->IsRelativeToCTM()) return;
    for (size_t i = 0; i < clips->GetClipCount(); ++i) {
        COFD_ClipRegion* region = clips->GetClip(i);
        for (size_t j = 0; region && j < region->GetAreaCount(); ++j)
            if (COFD_ClipArea* area = region->GetArea(j)) area->SetCTM(area->GetCTM() * scale);
    }
}

}  // namespace

COFD_MergeOFD::COFD_MergeOFD(COFD_Document* document, ObjectCopier copier)
    : document_(document), copier_(std::move(copier)) {}

CCA_Matrix COFD_MergeOFD::Placement(const COFD_Page* second) const {
    const CCA_GRect from = second->GetDisplayBox();
    CCA_GRect to = parameter_.rect;
    to.Normalize();
    if (to.IsEmpty()) to = from;
    if (from.IsEmpty()) return CCA_Matrix();
    float sx = to.Width() / from.Width(), sy = to.Height() / from.Height();
    float x = to.left, y = to.top;
    if (parameter_.keepRatio) {
        sx = sy = std::min(sx, sy);
        if (parameter_.centre) {
            x += (to.Width() - from.Width() * sx) / 2;
            y += (to.Height() - from.Height() * sy) / 2;
        }
    }
    return CCA_Matrix(sx, 0, 0, sy, x - from.left * sx, y - from.top * sy);
}

void COFD_MergeOFD::PlaceLayers(COFD_Page* first, COFD_Page* from, bool below) {
    const bool wanted[] = {parameter_.background != 0, parameter_.body != 0,
                           parameter_.foreground != 0};
    int at = 0;
    for (int i = 0; i < from->GetLayerCount(); ++i) {
        const COFD_Layer* layer = from->GetLayer(i);
        const int type = layer->GetLayerType();
        if (type >= 0 && type < 3 && !wanted[type]) continue;
        auto made = COFD_Layer::Create(document_, 0);
        made->SetID(document_->MakeIDForNextIndirectObject());
        made->SetLayerType(type);
        for (int k = 0; k < layer->GetPageObjectCount(); ++k) {
            const COFD_PageObject* object = layer->GetPageObject(k);
            if (!parameter_.hidden && !object->IsVisible()) continue;
            std::unique_ptr<COFD_PageObject> copy = copier_(*object);
            if (!copy) continue;
            Place(*copy, placement_);
            made->Add(std::move(copy));
        }
        first->InsertLayer(below ? at++ : -1, std::move(made));
    }
}

bool COFD_MergeOFD::MergePageInfo(COFD_Document*, COFD_Page* first, COFD_Page* second) {
    if (!first || !second || !copier_ || !first->ParseContents() || !second->ParseContents())
        return false;
    placement_ = Placement(second);
    if (parameter_.replace)
        while (first->GetLayerCount() > 0)
            first->RemoveLayer(first->GetLayer(0));
    if (parameter_.content) PlaceLayers(first, second, false);
    if (parameter_.pageActions && second->GetActions()) {
        std::unique_ptr<COFD_Actions> actions =
            first->GetActions() ? first->GetActions()->Clone() : std::make_unique<COFD_Actions>();
        for (size_t i = 0; i < second->GetActions()->GetActionCount(); ++i)
            actions->AddAction(*second->GetActions()->GetAction(i));
        first->SetActions(std::move(actions));
    }
    first->SetModified(1);
    return true;
}

bool COFD_MergeOFD::MergeTemplates(COFD_Page* first, COFD_Page* second) {
    if (!first || !second || !copier_ || !parameter_.templates) return first && second;
    placement_ = Placement(second);
    COFD_Document* from = second->GetDocument();
    for (int i = 0; i < second->GetTemplatePageCount(); ++i) {
        const COFD_TemplateRef* ref = second->GetTemplatePage(i);
        COFD_TemplatePage* node = from ? from->GetTemplateByID(ref->template_id) : nullptr;
        COFD_Page page;
        if (!node || !page.LoadPage(from, node) || !page.ParseContents()) {
            CA_LogWarning("template %u of the second page cannot be read", ref->template_id);
            continue;
        }
        const std::string& z = ref->z_order.empty() ? node->GetZOrder() : ref->z_order;
        PlaceLayers(first, &page, z.empty() || z == "Background");
    }
    first->SetModified(1);
    return true;
}
