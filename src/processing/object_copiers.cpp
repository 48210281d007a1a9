#include "src/processing/object_copiers.h"

#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_page.h"
#include "src/processing/ofd_merger.h"

namespace quire {

namespace {

COFD_Document* SourceDocument(const COFD_Page* source) {
    return source ? source->GetDocument() : nullptr;
}

// The object now belongs to the target document, under an ID of its own there; what refers
// to the source's object (a custom tag) finds the copy through the merger.
void Rehome(OFDMerger& merger, COFD_PageObject* object) {
    COFD_Document* target = merger.GetTargetDocument();
    object->SetDocument(target);
    if (!target) return;
    const uint32_t old = object->GetID();
    object->SetID(target->MakeIDForNextIndirectObject());
    if (old != 0) merger.MapID(old, object->GetID());
}

void CopyClips(OFDMerger& merger, COFD_Page* target, COFD_Page* source, COFD_Clips* clips) {
    if (!clips) return;
    for (size_t i = 0; i < clips->GetClipCount(); ++i) {
        COFD_ClipRegion* region = clips->GetClip(i);
        for (size_t j = 0; region && j < region->GetAreaCount(); ++j) {
            COFD_ClipArea* area = region->GetArea(j);
            if (!area) continue;
            if (COFD_PathObject* path = area->GetPath())
                CopyObjectWithNewID(merger, target, source, path);
            if (COFD_TextObject* text = area->GetText())
                CopyTextObject(merger, target, source, text);
            area->SetDrawParam(merger.CopyResource(SourceDocument(source), area->GetDrawParam()));
        }
    }
}

}  // namespace

void CopyActions(OFDMerger& merger, COFD_Document* from, COFD_Actions* actions) {
    if (!actions) return;
    const bool sameDocument = from == merger.GetTargetDocument();
    COFD_Actions kept;
    for (size_t i = 0; i < actions->GetActionCount(); ++i) {
        COFD_Action* action = actions->GetAction(i);
        if (action->kind == OFD_ACTION_GOTO && action->dest && !sameDocument &&
            action->dest->pageID != 0) {
            // A page of another document: valid only when that page was copied along; a
            // Goto to a page left behind would name no page, so it goes.
            action->dest->pageID = merger.MappedPageID(action->dest->pageID);
            if (action->dest->pageID == 0) continue;
        } else if (action->kind == OFD_ACTION_GOTOA && !sameDocument) {
            // An attachment of another document: valid only when it comes along.
            uint32_t id = 0;
            const uint32_t copied =
                OFD_ParseUInt(action->attachID.view(), id) ? merger.AttachmentID(from, id) : 0;
            if (copied == 0) continue;
            action->attachID = CCA_String(std::to_string(copied).c_str());
        } else if (action->kind == OFD_ACTION_SOUND || action->kind == OFD_ACTION_MOVIE) {
            action->resourceID = merger.CopyResource(from, action->resourceID);
        }
        kept.AddAction(std::move(*action));
    }
    *actions = std::move(kept);
}

void CopyPageObjectBase(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                        COFD_PageObject* object) {
    if (!object) return;
    COFD_Document* from = SourceDocument(source);
    object->SetDocument(merger.GetTargetDocument());
    // A draw parameter the source does not hold is dropped: kept, its ID would name whatever
    // the target holds under it.
    if (object->GetDrawParam() != 0)
        object->SetDrawParam(merger.CopyResource(from, object->GetDrawParam()));
    CopyColorResources(merger, target, source, object->GetFillColor());
    CopyColorResources(merger, target, source, object->GetStrokeColor());
    CopyActions(merger, from, object->GetActions());
    CopyClips(merger, target, source, object->GetClips());
}

void CopyObjectWithNewID(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                         COFD_PageObject* object) {
    if (!object) return;
    Rehome(merger, object);
    CopyPageObjectBase(merger, target, source, object);
}

void CopyTextObject(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                    COFD_TextObject* object) {
    if (!object) return;
    CopyObjectWithNewID(merger, target, source, object);
    COFD_Document* from = SourceDocument(source);
    const uint32_t font = object->GetFontID();
    uint32_t copied = merger.CopyResource(from, font);
    if (copied == 0 && font != 0 && from != merger.GetTargetDocument())
        copied = merger.StandInFont(font);
    object->SetFontID(copied);
}

std::unique_ptr<COFD_PageObject> CopyImageObject(OFDMerger& merger, COFD_Page* target,
                                                 COFD_Page* source, const COFD_PageObject* object) {
    if (!object ||
        (object->GetType() != OFD_PAGEOBJ_IMAGE && object->GetType() != OFD_PAGEOBJ_VIDEO))
        return nullptr;
    const auto* image = static_cast<const COFD_ImageObject*>(object);
    if (image->GetResourceID() == 0) return nullptr;
    COFD_Document* from = SourceDocument(source);
    const uint32_t media = merger.CopyResource(from, image->GetResourceID());
    if (media == 0) return nullptr;
    std::unique_ptr<COFD_PageObject> copy = object->Clone();
    Rehome(merger, copy.get());
    CopyPageObjectBase(merger, target, source, copy.get());
    auto* made = static_cast<COFD_ImageObject*>(copy.get());
    made->SetResourceID(media);
    made->SetSubstitution(merger.CopyResource(from, image->GetSubstitution()));
    made->SetImageMask(merger.CopyResource(from, image->GetImageMask()));
    return copy;
}

std::unique_ptr<COFD_PageObject> CopyObjectWithBorder(OFDMerger& merger, COFD_Page* target,
                                                      COFD_Page* source,
                                                      const COFD_PageObject* object) {
    std::unique_ptr<COFD_PageObject> copy = CopyImageObject(merger, target, source, object);
    if (!copy) return nullptr;
    if (COFD_ImageBorder* border = static_cast<COFD_ImageObject*>(copy.get())->GetBorder())
        CopyColorResources(merger, target, source, border->borderColor.get());
    return copy;
}

void CopyCompositeObject(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                         COFD_PageObject* object) {
    if (!object || object->GetType() != OFD_PAGEOBJ_COMPOSITE) return;
    CopyObjectWithNewID(merger, target, source, object);
    auto* composite = static_cast<COFD_CompositeObject*>(object);
    composite->SetCompositeGraphicUnitID(
        merger.CopyResource(SourceDocument(source), composite->GetCompositeGraphicUnitID()));
}

void CopyColorResources(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                        COFD_Color* color) {
    if (!color) return;
    color->SetColorSpaceID(merger.CopyResource(SourceDocument(source), color->GetColorSpaceID()));
    if (COFD_Pattern* pattern = color->GetPattern()) {
        if (const COFD_PageBlock* cell = pattern->GetCellContent()) {
            auto copied = COFD_PageBlock::Create(merger.GetTargetDocument(), false);
            CopyPageBlock(merger, target, source, copied.get(), cell, 0);
            pattern->SetCellContent(std::move(copied));
        }
    }
    if (COFD_Shading* shading = color->GetShading()) {
        for (COFD_ShadingSegment& segment : shading->segments)
            CopyColorResources(merger, target, source, segment.color.get());
        for (COFD_ShadingPoint& point : shading->points)
            CopyColorResources(merger, target, source, point.color.get());
        CopyColorResources(merger, target, source, shading->backColor.get());
    }
}

std::unique_ptr<COFD_PageObject> CopyPageObject(OFDMerger& merger, COFD_Page* target,
                                                COFD_Page* source, const COFD_PageObject* object) {
    std::unique_ptr<COFD_PageObject> copy;
    switch (object->GetType()) {
        case OFD_PAGEOBJ_IMAGE:
            return CopyImageObject(merger, target, source, object);
        case OFD_PAGEOBJ_VIDEO:
            return CopyObjectWithBorder(merger, target, source, object);
        case OFD_PAGEOBJ_PATH:
            copy = object->Clone();
            CopyObjectWithNewID(merger, target, source, copy.get());
            return copy;
        case OFD_PAGEOBJ_TEXT:
            copy = object->Clone();
            CopyTextObject(merger, target, source, static_cast<COFD_TextObject*>(copy.get()));
            return copy;
        case OFD_PAGEOBJ_COMPOSITE:
            copy = object->Clone();
            CopyCompositeObject(merger, target, source, copy.get());
            return copy;
        case OFD_PAGEOBJ_BLOCK: {
            auto block = COFD_PageBlock::Create(merger.GetTargetDocument(), false);
            CopyPageBlock(merger, target, source, block.get(),
                          static_cast<const COFD_PageBlock*>(object), 0);
            block->SetID(object->GetID());  // so that the copy is found by the source's ID
            Rehome(merger, block.get());
            return block;
        }
        case OFD_PAGEOBJ_SVG: {
            const uint32_t resource = static_cast<const COFD_SvgObject*>(object)->GetResourceID();
            const uint32_t copied = merger.CopyResource(SourceDocument(source), resource);
            if (resource != 0 && copied == 0) return nullptr;  // it would draw another's file
            copy = object->Clone();
            CopyObjectWithNewID(merger, target, source, copy.get());
            static_cast<COFD_SvgObject*>(copy.get())->SetResourceID(copied);
            return copy;
        }
        default:
            return nullptr;
    }
}

void CopyPageBlock(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                   COFD_PageBlock* targetBlock, const COFD_PageBlock* sourceBlock, int) {
    if (!targetBlock || !sourceBlock) return;
    for (int i = 0; i < sourceBlock->GetPageObjectCount(); ++i) {
        std::unique_ptr<COFD_PageObject> copy =
            CopyPageObject(merger, target, source, sourceBlock->GetPageObject(i));
        if (copy) targetBlock->Add(std::move(copy));
    }
}

}  // namespace quire
