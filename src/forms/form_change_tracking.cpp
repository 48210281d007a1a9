/*
 * Climbs from a field's wrapper through its form to the forms part and the package and marks both
 * as modified; a null field is ignored.
 */
#include "src/forms/form_change_tracking.h"

#include "src/forms/doc_forms.h"
#include "src/forms/forms_model.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"

namespace quire {

void MarkFormObjectModified(OFDFormObject* object) {
    OFDForm* form = object ? object->GetOFDForm() : nullptr;
    if (!form) return;
    if (COFD_DocumentForms* part = form->DocForms()->GetOFDDocForms()) part->SetModified(true);
    if (OFDDocument* document = form->GetOFDDocument())
        MarkPackageModified(document->GetOFDPackage());
}

// Takes the model object itself, so no wrapper is needed.
void MarkFormAppearanceModified(COFD_FormObject* object) {
    if (object) object->MarkOwnerModified();
}

}  // namespace quire
