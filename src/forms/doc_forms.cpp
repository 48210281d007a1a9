/*
 * Puts host-facing wrappers over the forms model: OFDDocForms owns the form wrappers and each
 * OFDForm its field wrappers, both built lazily by the first count. Inserting or removing a field
 * changes the model and the wrapper list together, rebuilds the map from page ID to fields and
 * marks the change. The map and the callers hold raw pointers, so a field removed by index or ID
 * has its wrapper detached and kept in retired_.
 */
#include "src/forms/doc_forms.h"

#include <bit>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_document.h"
#include "src/forms/form_change_tracking.h"
#include "src/forms/forms_locations.h"
#include "src/forms/forms_model.h"
#include "src/model/document.h"
#include "src/process/process_state.h"

namespace quire {

// ---------------------------------------------------------------------------------------------
// OFDDocForms

OFDDocForms::OFDDocForms(OFDDocument* document) : document_(document) {
    TraceEntry("quire::OFDDocForms::OFDDocForms");
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    if (model && !model->GetFormsLoc().empty())
        forms_ = std::make_unique<COFD_DocumentForms>(model, OFD_FormsPartLocation(model));
}

// Tears down from the outside in: the map points at field wrappers, and the wrappers point into
// the model, so the model goes last.
OFDDocForms::~OFDDocForms() {
    TraceEntry("quire::OFDDocForms::~OFDDocForms");
    {
        std::scoped_lock hold(page_map_lock_);
        page_map_.clear();
    }
    form_wrappers_.clear();
    retired_.clear();
    forms_.reset();
}

int OFDDocForms::FormCount() {
    if (!forms_) return 0;
    std::scoped_lock hold(forms_list_lock_);
    // An empty list means not built yet. Forms the model cannot give are skipped, so an index
    // counts wrappers, not model slots: with three slots and the middle one null, the count is 2
    // and Form(1) is the third slot.
    if (form_wrappers_.empty()) {
        for (int i = 0; i < forms_->GetFormCount(); ++i) {
            if (COFD_Form* form = forms_->GetForm(i))
                form_wrappers_.push_back(std::make_unique<OFDForm>(document_, this, form));
            else
                CA_LogInfo("Form(%d) Local is empty", i);
        }
    }
    const int count = static_cast<int>(form_wrappers_.size());
    CA_LogTrace("Form Count = %d", count);
    return count;
}

IG_Form* OFDDocForms::Form(int index) {
    CA_LogTrace("Get Form index(%d)", index);
    if (index < 0 || index >= FormCount()) return nullptr;
    std::scoped_lock hold(forms_list_lock_);
    return form_wrappers_[static_cast<size_t>(index)].get();
}

COFD_Form* OFDDocForms::AddForm() {
    if (!forms_) return nullptr;
    std::scoped_lock hold(forms_list_lock_);
    // Were this skipped, the push_back below would make the list non-empty with the new form
    // alone, and FormCount would never add the older ones: a document with two uncounted forms
    // would then report 1 instead of 3.
    FormCount();  // the wrappers of the forms there are, before the new one joins them
    COFD_Form* form = forms_->AddForm();
    if (form) form_wrappers_.push_back(std::make_unique<OFDForm>(document_, this, form));
    return form;
}

void OFDDocForms::TrimTo(int forms, int dataLists, int styles) {
    if (!forms_) return;
    std::scoped_lock map(page_map_lock_);
    {
        std::scoped_lock hold(forms_list_lock_);
        // The map must be emptied first because it points at fields owned by the wrappers popped
        // next. Those wrappers in turn go before the model forms they refer to. A negative count
        // leaves the form wrappers alone.
        page_map_.clear();
        while (forms >= 0 && form_wrappers_.size() > static_cast<size_t>(forms))
            form_wrappers_.pop_back();
        forms_->TrimTo(forms, dataLists, styles);
    }
    MakeFormObjMap();
}

void OFDDocForms::GetFormObjectsByPage(CCA_ArrayTemplate<IG_FormObject*>& objects,
                                       uint32_t pageID) {
    std::scoped_lock hold(page_map_lock_);
    auto it = page_map_.find(pageID);
    if (it == page_map_.end()) return;
    for (IG_FormObject* object : it->second)
        objects.Add(object);
    CA_LogTrace("PageID(%u), FormObject count in map(%d), return(%d)", pageID,
                static_cast<int>(it->second.size()), objects.GetSize());
}

// Counting the fields builds any field wrappers still missing, so this also ends the lazy state of
// each form. Page IDs are read only here: a field whose page ID changes in the model stays listed
// under the old page until the next rebuild.
void OFDDocForms::MakeFormObjMap() {
    TraceEntry("quire::OFDDocForms::MakeFormObjMap");
    std::scoped_lock hold(page_map_lock_);
    page_map_.clear();
    const int count = FormCount();
    std::scoped_lock list(forms_list_lock_);
    for (int f = 0; f < count; ++f) {
        OFDForm* form = form_wrappers_[static_cast<size_t>(f)].get();
        const int objects = form->FormObjectCount();
        for (int i = 0; i < objects; ++i)
            if (IG_FormObject* object = form->FormObject(i))
                page_map_[object->PageID()].push_back(object);
    }
}

bool OFDDocForms::FlushToPackage() {
    // No forms part, or one without changes, counts as success because there is nothing to write.
    if (!forms_ || !forms_->IsModified()) return true;
    if (forms_->Save()) return true;
    CA_LogError("quire::OFDDocForms::FlushToPackage: the forms of %s were not all saved",
                forms_->GetLocation().c_str());
    return false;
}

void OFDDocForms::Retire(std::unique_ptr<OFDFormObject> object) {
    if (!object) return;
    // Detaching clears the wrapper's model pointer, so a host that still holds it gets ID 0 and
    // setters without effect instead of reaching a freed model object.
    object->Detach();
    retired_.push_back(std::move(object));
}

// ---------------------------------------------------------------------------------------------
// OFDForm

OFDForm::OFDForm(OFDDocument* document, OFDDocForms* forms, COFD_Form* form)
    : document_(document), forms_(forms), form_(form) {}

OFDForm::~OFDForm() = default;

IG_Document* OFDForm::Document() {
    return document_;
}
const IG_Document* OFDForm::Document() const {
    return document_;
}

void OFDForm::FillWrappers() {
    if (!objects_.empty()) return;
    for (int i = 0; i < form_->GetFormObjectCount(); ++i)
        if (COFD_FormObject* object = form_->GetFormObject(i))
            objects_.push_back(std::make_unique<OFDFormObject>(object, this));
}

int OFDForm::FormObjectCount() {
    std::scoped_lock hold(lock_);
    FillWrappers();
    const int count = static_cast<int>(objects_.size());
    CA_LogTrace("FormObject Count = %d", count);
    return count;
}

IG_FormObject* OFDForm::FormObject(int index) {
    CA_LogTrace("Get FormObject index(%d)", index);
    std::scoped_lock hold(lock_);
    if (index < 0 || index >= FormObjectCount()) return nullptr;
    return objects_[static_cast<size_t>(index)].get();
}

IG_FormObject* OFDForm::FormObjectByID(uint32_t id) {
    CA_LogTrace("Get FormObject id(%u)", id);
    std::scoped_lock hold(lock_);
    FillWrappers();
    for (const auto& object : objects_)
        if (object->ID() == id) return object.get();
    return nullptr;
}

IG_FormObject* OFDForm::InsertFormObject(G_FormObjType type, int index) {
    TraceEntry("quire::OFDForm::InsertFormObject");
    const uint32_t bits = static_cast<uint32_t>(type);
    // The type must be exactly one bit, at position 0 to 21, and that position becomes the model's
    // type number: 0x8 is stored as 3, while 0 and 0x6 are refused.
    if (!std::has_single_bit(bits) || std::countr_zero(bits) >= 22) {
        CA_LogError("InsertFormObject: 0x%x is not a form object type", bits);
        return nullptr;
    }
    // The page map lock has to come before the form lock. MakeFormObjMap takes them in that order,
    // and the reverse here could deadlock with a rebuild on another thread.
    std::scoped_lock map(forms_->PageMapLock());
    std::scoped_lock hold(lock_);
    const int count = FormObjectCount();
    // An index out of range means append. With 3 fields, 0 to 3 are used as given, and 4 or -5
    // becomes -1.
    if (index < -1 || index > count) index = -1;
    if (!form_->HasContent()) {
        CA_LogError("InsertFormObject: form %u has no form file that could be read",
                    form_->GetID());
        return nullptr;
    }
    std::unique_ptr<COFD_FormObject> model = COFD_Form::CreateFormObject(form_->GetDocument());
    if (!model) return nullptr;
    model->type = static_cast<uint32_t>(std::countr_zero(bits));
    COFD_FormObject* object = form_->InsertFormObject(index, std::move(model));
    if (!object) return nullptr;
    auto wrapper = std::make_unique<OFDFormObject>(object, this);
    OFDFormObject* raw = wrapper.get();
    // Gives the new field a page block at once; without one, Scale and Rotate would do nothing.
    raw->CreateAppearance();
    if (index == -1)
        objects_.push_back(std::move(wrapper));
    else
        objects_.insert(objects_.begin() + index, std::move(wrapper));
    // The wrapper has to be in objects_ by now. In a form that had no fields, the rebuild would
    // otherwise find the list empty and make a second wrapper for the same model object.
    forms_->MakeFormObjMap();
    MarkFormObjectModified(raw);
    return raw;
}

// The caller holds the page map lock and the form lock and has checked index. The model object
// stays alive in a local until the return, after Retire has detached the wrapper from it. False
// means the model did not hand the object over; the wrapper is gone from the list even so.
bool OFDForm::RemoveWrapperAt(int index) {
    std::unique_ptr<OFDFormObject> wrapper = std::move(objects_[static_cast<size_t>(index)]);
    objects_.erase(objects_.begin() + index);
    // Out of the model, every list and the page map before anything is freed.
    std::unique_ptr<COFD_FormObject> model = form_->TakeFormObject(wrapper->GetOFDFormObject());
    // When the form's only field is removed, objects_ is empty and this rebuild fills it again
    // from the model, so the field must already be out of the model or it would come back.
    forms_->MakeFormObjMap();
    // Has to precede Retire, which takes the wrapper and leaves this pointer null.
    MarkFormObjectModified(wrapper.get());
    forms_->Retire(std::move(wrapper));
    return model != nullptr;
}

bool OFDForm::RemoveFormObject(int index) {
    TraceEntry("quire::OFDForm::RemoveFormObject");
    std::scoped_lock map(forms_->PageMapLock());
    std::scoped_lock hold(lock_);
    if (index < 0 || index >= FormObjectCount()) return false;
    return RemoveWrapperAt(index);
}

bool OFDForm::RemoveFormObjectByID(uint32_t id) {
    TraceEntry("quire::OFDForm::RemoveFormObjectByID");
    std::scoped_lock map(forms_->PageMapLock());
    std::scoped_lock hold(lock_);
    const int count = FormObjectCount();
    // Only the first field with that ID goes; returning at once also keeps the loop from running
    // on with an outdated count.
    for (int i = 0; i < count; ++i)
        if (objects_[static_cast<size_t>(i)]->ID() == id) return RemoveWrapperAt(i);
    return false;
}

}  // namespace quire
