/*
 * Records edits made through the wrapper objects as modified flags in the model. A mark travels
 * upward: a page object passes it to its appearance, and the appearance finds the model part that
 * holds it. For a pattern cell the path turns back through the page object that owns the cell and
 * starts again from there. A null wrapper or model object is skipped.
 */
#include "src/model/change_tracking.h"

#include "platform/api/ig_page_object.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/annot.h"
#include "src/model/appearance.h"
#include "src/model/document.h"
#include "src/model/layer.h"
#include "src/model/package.h"
#include "src/model/page.h"

namespace quire {

void MarkPackageModified(OFDPackage* package) {
    if (package && package->GetOFDPackage()) package->GetOFDPackage()->SetModified(1);
}

void MarkDocumentModified(OFDDocument* document) {
    if (!document) return;
    if (COFD_Document* model = document->GetOFDDocument()) model->SetModified(1);
    MarkPackageModified(document->GetOFDPackage());
}

void MarkPageModified(OFDPage* page) {
    if (!page) return;
    COFD_Page* model = page->GetOFDPage();
    if (model) model->SetModified(1);
    // Marking the package needs the wrapper document, but the page's own flag is set even without
    // one.
    if (OFDDocument* document = page->GetOFDDocument()) {
        // A custom tag's hit test reads the page's objects.
        if (model) document->CustomTagHitsChanged(model->GetID());
        MarkPackageModified(document->GetOFDPackage());
    }
}

void MarkAnnotPageModified(OFDPage* page, COFD_AnnotationPage* annotPage) {
    // A run-time file only loses its own flag here; the package is still marked. MarkAnnotModified
    // differs: for a run-time annotation it returns before marking anything.
    if (annotPage && !annotPage->IsRuntime()) annotPage->SetModified(1);
    if (page && page->GetOFDDocument())
        MarkPackageModified(page->GetOFDDocument()->GetOFDPackage());
}

void MarkAnnotListModified(OFDPage* page, COFD_Annotations* list) {
    if (list && !list->IsRuntime()) list->SetModified(1);
    if (page && page->GetOFDDocument())
        MarkPackageModified(page->GetOFDDocument()->GetOFDPackage());
}

void MarkAnnotModified(OFDAnnot* annot) {
    if (!annot || annot->IsRuntime()) return;
    COFD_Annotation* model = annot->GetOFDAnnot();
    COFD_AnnotationPage* file = model ? model->GetAnnotationPage() : nullptr;
    if (file && !file->IsRuntime()) file->SetModified(1);
    if (OFDDocument* document = annot->GetOFDDocument())
        MarkPackageModified(document->GetOFDPackage());
}

void MarkLayerModified(OFDLayer* layer) {
    if (!layer) return;
    // The cast gives null when the layer has no appearance or one of another class; the layer's
    // page is then marked directly.
    if (auto* appearance = dynamic_cast<OFDAppearance*>(layer->Appearance()))
        MarkAppearanceModified(appearance);
    else
        MarkPageModified(layer->GetOFDPage());
}

void MarkAppearanceModified(OFDAppearance* appearance) {
    if (!appearance) return;
    // The order of the tests matters, because an appearance can carry a page along with its form
    // object or annotation. Were the page tested first, its content would be flagged and the form
    // or annotation file that really changed would not.
    if (COFD_FormObject* field = appearance->GetOFDFormObject()) {
        MarkFormAppearanceModified(field);
    } else if (COFD_Annotation* annot = appearance->GetOFDAnnotation()) {
        COFD_AnnotationPage* file = annot->GetAnnotationPage();
        if (file && !file->IsRuntime()) file->SetModified(1);
    } else if (COFD_Page* page = appearance->GetOFDPage()) {
        page->SetModified(1);
        if (OFDDocument* document = appearance->GetOFDDocument())
            document->CustomTagHitsChanged(page->GetID());
    } else if (IG_PageObject* owner = appearance->GetOwnerObject()) {
        // The owner leads to the appearance that holds it, which does its own marking up to the
        // document, so this call returns early. Cells inside cells climb one level per round. If
        // an owner on the way is a run-time object, the climb stops and nothing is marked.
        MarkPageObjectModified(owner);
        return;
    }
    MarkDocumentModified(appearance->GetOFDDocument());
}

void MarkPageObjectModified(IG_PageObject* object) {
    if (!object || object->IsRuntime()) return;
    MarkAppearanceModified(dynamic_cast<OFDAppearance*>(object->Appearance()));
}

void MarkCustomTagModified(COFD_CustomTagItem* item) {
    // The model marks the file and the package on every edit; this is for callers that
    // change an item's element themselves.
    COFD_CustomTag* tag = item ? item->GetRootItem()->GetCustomTag() : nullptr;
    // The tag is looked up through the root item, so an item at any depth marks the file of its
    // whole tree.
    if (tag) tag->SetFileModified();
}

}  // namespace quire
