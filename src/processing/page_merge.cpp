#include "src/processing/page_merge.h"

#include <memory>
#include <unordered_set>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_common_data.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "src/processing/object_copiers.h"
#include "src/processing/ofd_merger.h"

namespace quire {

namespace {

constexpr int kPageBoxTypes = 5;

void CopyLayers(OFDMerger& merger, COFD_Page* target, COFD_Page* source) {
    COFD_Document* document = merger.GetTargetDocument();
    for (int i = 0; i < source->GetLayerCount(); ++i) {
        const COFD_Layer* from = source->GetLayer(i);
        std::unique_ptr<COFD_Layer> layer = COFD_Layer::Create(document, 0);
        layer->SetID(document->MakeIDForNextIndirectObject());
        // The type decides the drawing order of the layer: it goes with the layer.
        layer->SetLayerType(from->GetLayerType());
        if (!from->GetName().IsEmpty()) layer->SetName(from->GetName());
        // A draw parameter the source does not hold is left out; the layer's objects still
        // come, as the source draws them without it.
        if (from->GetDrawParam() != 0)
            layer->SetDrawParam(merger.CopyResource(source->GetDocument(), from->GetDrawParam()));
        CopyPageBlock(merger, target, source, layer.get(), from, 0);
        target->AddLayer(std::move(layer));
    }
}

}  // namespace

void MergePageContent(OFDMerger& merger, COFD_Page* target, COFD_Page* source) {
    if (!target || !source) return;
    source->ParseContents();
    target->ParseContents();
    // Every box the source page has, its own or its document's. A box the source lacks but
    // the target's document gives its pages would cut the copy: the page gets the whole
    // physical box for it, which is what the source shows.
    const CCA_GRect physical = source->GetPhysicalBox();
    COFD_CommonData* common = merger.GetTargetDocument()->GetCommonData();
    for (int type = 0; type < kPageBoxTypes; ++type) {
        CCA_GRect box, inherited;
        if (source->GetPageBox(type, box) && !box.IsEmpty())
            target->SetPageArea(type, box);
        else if (type != 0 && common->GetPageBox(type, inherited) && !physical.IsEmpty())
            target->SetPageArea(type, physical);
    }
    target->SetPageRotation(source->GetPageRotation());
    if (merger.GetOptions().mergeContent) {
        CopyLayers(merger, target, source);
        if (const COFD_Actions* actions = source->GetActions()) {
            std::unique_ptr<COFD_Actions> copy = actions->Clone();
            CopyActions(merger, source->GetDocument(), copy.get());
            target->SetActions(std::move(copy));
        }
    }
    if (merger.GetOptions().mergeAnnotations) MergeAnnotations(merger, target, source);
    if (merger.GetOptions().mergeTemplates) MergePageTemplates(merger, target, source);
    target->SetModified(1);
}

void MergeAnnotations(OFDMerger& merger, COFD_Page* target, COFD_Page* source) {
    COFD_Document* from = source->GetDocument();
    COFD_Document* to = merger.GetTargetDocument();
    COFD_Annotations* list = from ? from->GetAnnotations(false) : nullptr;
    if (!list || !to) return;
    list->Load();
    COFD_AnnotationPage* file = nullptr;
    std::unordered_set<std::string> seen;
    for (COFD_AnnotationPage* sourceFile : list->GetAnnotationPageAll(source->GetID())) {
        if (!seen.insert(sourceFile->GetPath()).second) continue;
        sourceFile->Load();
        for (int i = 0; i < sourceFile->GetAnnotationCount(); ++i) {
            const COFD_Annotation* annot = sourceFile->GetAnnotation(i);
            if (!annot || annot->GetType() < OFD_ANNOT_LINK ||
                annot->GetType() > OFD_ANNOT_SQUIGGLY)
                continue;
            if (!file) {
                COFD_Annotations* targetList = to->CreateAnnotations(false);
                targetList->Load();
                file = targetList->AddAnnotationPage(target->GetID(), 0);
                if (!file) return;
            }
            std::unique_ptr<COFD_Annotation> copy = annot->Clone();
            copy->SetDocument(to);
            copy->SetID(to->MakeIDForNextIndirectObject());
            if (const COFD_PageBlock* appearance = annot->GetAppearance()) {
                auto block = COFD_PageBlock::Create(to, false);
                CopyPageBlock(merger, target, source, block.get(), appearance, 0);
                copy->SetAppearance(std::move(block));
            }
            file->InsertAnnotation(-1, std::move(copy));
        }
    }
    // The file is written now, so that the page's annotations need no memory while the merge
    // goes on; the list is written with the document.
    if (file) {
        file->SetModified(1);
        file->FlushToDocument();
    }
}

void MergePageTemplates(OFDMerger& merger, COFD_Page* target, COFD_Page* source) {
    COFD_Document* from = source->GetDocument();
    COFD_Document* to = merger.GetTargetDocument();
    for (int i = 0; i < source->GetTemplatePageCount(); ++i) {
        const COFD_TemplateRef* ref = source->GetTemplatePage(i);
        COFD_TemplatePage* node = ref ? from->GetTemplateByID(ref->template_id) : nullptr;
        if (!node) continue;
        if (uint32_t copied = merger.MappedTemplateID(ref->template_id)) {
            target->AddTemplatePage(copied, ref->z_order);
            continue;
        }
        COFD_TemplatePage* made = to->AddTemplate(node->GetName(), node->GetZOrder());
        if (!made) continue;
        const uint32_t madeID = made->GetID();
        merger.GetJournal().Record([to, madeID] { to->RemoveTemplate(madeID); });
        merger.MapTemplateID(ref->template_id, madeID);
        COFD_Page sourceTemplate, targetTemplate;
        if (!sourceTemplate.LoadPage(from, node) || !targetTemplate.LoadPage(to, made)) {
            CA_LogWarning("template %u could not be read; its copy is empty", ref->template_id);
        } else {
            // A template of a template follows the same options.
            MergePageContent(merger, &targetTemplate, &sourceTemplate);
        }
        if (targetTemplate.IsLoaded()) targetTemplate.FlushToPackage();
        target->AddTemplatePage(madeID, ref->z_order);
    }
}

}  // namespace quire
