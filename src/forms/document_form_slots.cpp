// The document's forms slots: the forms part read once, on first use, and written back with
// the document.
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "src/forms/doc_forms.h"
#include "src/forms/forms_model.h"
#include "src/model/document.h"
#include "src/process/process_state.h"

namespace quire {

void OFDDocument::DocFormsDeleter::operator()(OFDDocForms* forms) const {
    delete forms;
}

bool OFDDocument::LoadForms() {
    TraceEntry("quire::OFDDocument::LoadForms");
    if (forms_loaded_) return true;
    // A part that could not be read has said so once; reading it again on every count (a
    // render asks for each page) would only repeat that.
    if (forms_tried_ || !document_) return false;
    forms_tried_ = true;
    std::unique_ptr<OFDDocForms, DocFormsDeleter> forms(new OFDDocForms(this));
    COFD_DocumentForms* model = forms->GetOFDDocForms();
    if (!model || model->Load() == 0) return false;
    forms_ = std::move(forms);
    forms_loaded_ = true;
    forms_->MakeFormObjMap();
    return true;
}

OFDDocForms* OFDDocument::CreateForms() {
    if (LoadForms()) return forms_.get();
    if (!document_ || !document_->GetPackage() || !document_->GetFormsLoc().empty()) {
        CA_LogWarning("the document names a forms part that cannot be read; it is kept as it is");
        return nullptr;
    }
    document_->MakeFormsLoc();
    std::unique_ptr<OFDDocForms, DocFormsDeleter> forms(new OFDDocForms(this));
    COFD_DocumentForms* model = forms->GetOFDDocForms();
    if (!model || model->GetLocation().empty()) return nullptr;
    model->MarkNew();
    forms_ = std::move(forms);
    forms_loaded_ = forms_tried_ = created_forms_ = true;
    return forms_.get();
}

void OFDDocument::ForgetCreatedForms() {
    if (!created_forms_) return;
    forms_.reset();
    forms_loaded_ = forms_tried_ = created_forms_ = false;
}

int OFDDocument::FormCount() {
    return LoadForms() ? forms_->FormCount() : 0;
}

IG_Form* OFDDocument::Form(int index) {
    return LoadForms() ? forms_->Form(index) : nullptr;
}

void OFDDocument::FormObjects(CCA_ArrayTemplate<IG_FormObject*>& objects, uint32_t pageID) {
    if (LoadForms()) forms_->GetFormObjectsByPage(objects, pageID);
}

bool OFDDocument::FormsModified() const {
    const COFD_DocumentForms* model = forms_ ? forms_->GetOFDDocForms() : nullptr;
    return model && model->IsModified();
}

bool OFDDocument::FlushForms() {
    if (!forms_loaded_) return true;
    if (!forms_->FlushToPackage()) return false;
    created_forms_ = false;
    return true;
}

}  // namespace quire
