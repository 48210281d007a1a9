// The fields a render draws: each form object of the page's document that stands on this
// page and has an appearance, drawn in its Boundary.
#include "platform/api/ig_form.h"
#include "src/model/appearance.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/render/page_renderer.h"

namespace quire {

void FillFormSources(OFDPage* page, RenderSources& sources) {
    OFDDocument* document = page ? page->GetOFDDocument() : nullptr;
    if (!document || !page->LoadSuccessed()) return;
    CCA_ArrayTemplate<IG_FormObject*> fields;
    document->FormObjects(fields, page->PageID());
    for (IG_FormObject* field : fields) {
        auto* appearance = dynamic_cast<OFDAppearance*>(field->Appearance());
        if (!appearance) continue;
        sources.formFields.push_back({field->Boundary(), appearance->GetOFDPageBlock()});
    }
}

}  // namespace quire
