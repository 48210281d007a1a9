/*
 * Loads a page's content and annotations on first use and answers lookups, hit tests and removals
 * on them. Two flags, parsed_ and annot_loaded_, record what has been loaded; the public methods
 * pass through ParseContent or LoadAnnot before calling the underscored hooks that do the work.
 * Form objects take another path: they are fetched from the document by page ID and need neither
 * step.
 */
#include "platform/api/ig_page.h"

#include <cmath>

#include "platform/api/ig_document.h"
#include "platform/api/ig_form.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page_object.h"

IG_Page::IG_Page(IG_Document* document, int pageIndex)
    : document_(document), page_index_(pageIndex) {}

IG_Page::~IG_Page() {
    // The derived part of the page is already destroyed here, so virtual calls made from this
    // point no longer reach its overrides.
    ClearLayers();
}

bool IG_Page::ParseContent() {
    // Only success is remembered: after a failed parse the next call tries again.
    if (!parsed_) parsed_ = _ParseContent();
    return parsed_;
}

IG_Layer* IG_Page::InsertLayer(int index) {
    // -1 is let through to the hook, as is any index past the end; only lower values are refused
    // here.
    if (index < -1) return nullptr;
    return _InsertLayer(index);
}

bool IG_Page::RemoveLayer(int index) {
    return _RemoveLayer(index);
}

bool IG_Page::LoadAnnot() {
    if (!annot_loaded_) annot_loaded_ = _LoadAnnot();
    return annot_loaded_;
}

int IG_Page::AnnotCount() {
    // A count of 0 therefore means either no annotations or a failed load.
    if (!LoadAnnot()) return 0;
    return _AnnotCount();
}

IG_Annot* IG_Page::Annot(int index) {
    if (!LoadAnnot()) return nullptr;
    return _Annot(index);
}

IG_Annot* IG_Page::AnnotByID(uint32_t annotID) {
    // AnnotCount also triggers the load, which is why the loop may call _Annot directly; if
    // loading fails the count is 0 and the loop does not run.
    const int count = AnnotCount();
    for (int i = 0; i < count; ++i) {
        IG_Annot* annot = _Annot(i);
        if (annot && annot->AnnotID() == annotID) return annot;
    }
    return nullptr;
}

IG_Annot* IG_Page::InsertAnnot(IG_Annot* annot, int index, std::shared_ptr<const QVJson> options) {
    // The null check comes first, so a null annotation does not cause a load.
    if (!annot || !LoadAnnot()) return nullptr;
    return _InsertAnnot(annot, index, std::move(options));
}

IG_Annot* IG_Page::InsertAnnot(G_AnnotType type, const CCA_String& subtype, int index, bool runtime,
                               std::shared_ptr<const QVJson> options) {
    if (!LoadAnnot()) return nullptr;
    return _InsertAnnot(type, subtype, index, runtime, std::move(options));
}

IG_Annot* IG_Page::RemoveAnnot(int index, bool keepCopy) {
    if (!LoadAnnot()) return nullptr;
    return _RemoveAnnot(index, keepCopy);
}

IG_Annot* IG_Page::RemoveAnnotByID(uint32_t annotID, bool keepCopy) {
    const int count = AnnotCount();
    for (int i = 0; i < count; ++i) {
        IG_Annot* annot = _Annot(i);
        // Returns at once, since the removal makes count and the later indexes outdated. With
        // duplicate IDs only the first is removed.
        if (annot && annot->AnnotID() == annotID) return _RemoveAnnot(i, keepCopy);
    }
    return nullptr;
}

CCA_ArrayTemplate<IG_Annot*> IG_Page::AnnotsByPoint(float x, float y, float tolerance,
                                                    float scale) {
    CCA_ArrayTemplate<IG_Annot*> hits;
    const int count = AnnotCount();
    for (int i = 0; i < count; ++i) {
        IG_Annot* annot = _Annot(i);
        if (annot && annot->HitTest(x, y, tolerance, scale)) hits.Add(annot);
    }
    return hits;
}

CCA_ArrayTemplate<IG_Annot*> IG_Page::AnnotsByRect(const CCA_GRect& rect) {
    CCA_ArrayTemplate<IG_Annot*> hits;
    const int count = AnnotCount();
    for (int i = 0; i < count; ++i) {
        IG_Annot* annot = _Annot(i);
        if (annot && annot->Boundary().Intersects(rect)) hits.Add(annot);
    }
    return hits;
}

CCA_ArrayTemplate<IG_FormObject*> IG_Page::FormObjectsByPoint(float x, float y, float tolerance,
                                                              float scale) {
    CCA_ArrayTemplate<IG_FormObject*> hits;
    if (!document_) return hits;
    CCA_ArrayTemplate<IG_FormObject*> fields;
    document_->FormObjects(fields, PageID());
    // Converts the tolerance to page units by dividing by the scale: 6 at scale 3 gives 2. A zero,
    // negative, infinite or NaN input gives 0, which leaves the plain boundary test.
    const float t = std::isfinite(tolerance) && tolerance > 0 && std::isfinite(scale) && scale > 0
                        ? tolerance / scale
                        : 0.0f;
    const CCA_GPoint point(x, y);
    for (IG_FormObject* field : fields) {
        CCA_GRect near = field->Boundary();
        // Works on a copy, so the field keeps its own boundary. Normalizing comes before inflating
        // because growing a rectangle with swapped edges would shrink it.
        near.Normalize();
        near.Inflate(t, t);
        // Either test is enough: the field's own check, or the widened box that catches near
        // misses.
        if (field->IsPointOn(point, nullptr) || near.Contains(point)) hits.Add(field);
    }
    return hits;
}

CCA_ArrayTemplate<IG_FormObject*> IG_Page::FormObjectsByRect(const CCA_GRect& rect) {
    CCA_ArrayTemplate<IG_FormObject*> hits;
    if (!document_) return hits;
    CCA_ArrayTemplate<IG_FormObject*> fields;
    document_->FormObjects(fields, PageID());
    for (IG_FormObject* field : fields)
        if (field->Boundary().Intersects(rect)) hits.Add(field);
    return hits;
}

CCA_ArrayTemplate<IG_PageObject*> IG_Page::PageObjectsByPoint(float x, float y, float tolerance,
                                                              float scale) {
    CCA_ArrayTemplate<IG_PageObject*> hits;
    // Layers are filled by parsing, so a failed parse gives an empty result. Hits are listed by
    // layer index, then by object index within the layer.
    if (!ParseContent()) return hits;
    const CCA_GPoint point(x, y);
    for (int l = 0; l < LayerCount(); ++l) {
        IG_Layer* layer = Layer(l);
        const int count = layer ? layer->PageObjectCount() : 0;
        for (int i = 0; i < count; ++i) {
            IG_PageObject* object = layer->PageObject(i);
            if (object && object->IsPointOn(point, tolerance, scale, nullptr)) hits.Add(object);
        }
    }
    return hits;
}

CCA_ArrayTemplate<IG_PageObject*> IG_Page::PageObjectsByRect(const CCA_GRect& rect) {
    CCA_ArrayTemplate<IG_PageObject*> hits;
    if (!ParseContent()) return hits;
    for (int l = 0; l < LayerCount(); ++l) {
        IG_Layer* layer = Layer(l);
        const int count = layer ? layer->PageObjectCount() : 0;
        for (int i = 0; i < count; ++i) {
            IG_PageObject* object = layer->PageObject(i);
            // Compares bounding boxes only, so an object can be a hit although nothing it draws
            // lies inside rect.
            if (object && object->Boundary().Intersects(rect)) hits.Add(object);
        }
    }
    return hits;
}

bool IG_Page::RemovePageObject(IG_PageObject* object) {
    if (!object || !ParseContent()) return false;
    for (int l = 0; l < LayerCount(); ++l) {
        IG_Layer* layer = Layer(l);
        IG_Appearance* appearance = layer ? layer->Appearance() : nullptr;
        const int count = appearance ? appearance->PageObjectCount() : 0;
        for (int i = 0; i < count; ++i) {
            // The pointer is compared but never dereferenced, and an object that is not on this
            // page gives false. Removal goes through the appearance because it takes the index
            // just found, while the layer removes only by ID.
            if (appearance->PageObject(i) == object) return appearance->RemovePageObject(i);
        }
    }
    return false;
}

IG_TextPage* IG_Page::TextPage(std::shared_ptr<const QVJson> options) {
    // Copied before the move below; in the opposite order the page would keep a null pointer. The
    // options are also already stored when _TextPage runs.
    text_page_options_ = options;
    return _TextPage(std::move(options));
}
