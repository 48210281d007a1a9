// The forms of one document as the interfaces present them: quire::OFDDocForms over the
// forms model (forms_model.h), quire::OFDForm (IG_Form, one form file) and
// quire::OFDFormObject (IG_FormObject, one field, form_object.h).
//
// Wrappers are made on the first count and owned by their parent. A map from page ID to the
// fields on that page is rebuilt after every insert and remove. Locks are re-entrant and
// always taken in one order: the page map, then the forms list, then a form, then a field.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/api/ig_form.h"
#include "src/forms/form_object.h"

class COFD_DocumentForms;
class COFD_Form;

namespace quire {

class OFDDocument;
class OFDForm;

class OFDDocForms {
public:
    // Makes the forms model when the document names a forms part; the model is read by the
    // document's LoadForms.
    explicit OFDDocForms(OFDDocument* document);
    virtual ~OFDDocForms();
    OFDDocForms(const OFDDocForms&) = delete;
    OFDDocForms& operator=(const OFDDocForms&) = delete;

    // 0 without a forms part.
    virtual int FormCount();
    // Null outside 0..count-1.
    virtual IG_Form* Form(int index);

    // A new form without fields (COFD_DocumentForms::AddForm) with its wrapper; null when
    // the model cannot take one. The caller fills it, then rebuilds the page map.
    COFD_Form* AddForm();
    // Takes out the forms, data lists and styles past those counts, with the wrappers of
    // those forms and their fields, and rebuilds the page map.
    void TrimTo(int forms, int dataLists, int styles);

    // Appends the fields of that page, in form order.
    void GetFormObjectsByPage(CCA_ArrayTemplate<IG_FormObject*>& objects, uint32_t pageID);
    // Rebuilds the page map from every form's fields.
    void MakeFormObjMap();
    // Writes what changed into the package; false when a part could not be stored (its
    // change stays marked for the next save).
    bool FlushToPackage();

    COFD_DocumentForms* GetOFDDocForms() const { return forms_.get(); }
    OFDDocument* Document() const { return document_; }
    // The first lock of the order; inserts and removes hold it around their form's lock.
    std::recursive_mutex& PageMapLock() { return page_map_lock_; }
    // Keeps a removed field's wrapper, detached from the model, until the forms close: a
    // host may still hold it from an earlier list.
    void Retire(std::unique_ptr<OFDFormObject> object);

private:
    OFDDocument* document_;
    std::unique_ptr<COFD_DocumentForms> forms_;  // before the wrappers that point into it
    std::vector<std::unique_ptr<OFDForm>> form_wrappers_;
    std::recursive_mutex forms_list_lock_;
    std::map<uint32_t, std::vector<IG_FormObject*>> page_map_;
    std::recursive_mutex page_map_lock_;
    std::vector<std::unique_ptr<OFDFormObject>> retired_;
};

class OFDForm : public IG_Form {
public:
    OFDForm(OFDDocument* document, OFDDocForms* forms, COFD_Form* form);
    ~OFDForm() override;
    OFDForm(const OFDForm&) = delete;
    OFDForm& operator=(const OFDForm&) = delete;

    IG_Document* Document() override;
    const IG_Document* Document() const override;
    int FormObjectCount() override;
    IG_FormObject* FormObject(int index) override;
    IG_FormObject* FormObjectByID(uint32_t id) override;
    // Null for a type that is not one kind's bit, and for a form whose file could not be
    // read (a save would not write the field).
    IG_FormObject* InsertFormObject(G_FormObjType type, int index) override;
    bool RemoveFormObject(int index) override;
    bool RemoveFormObjectByID(uint32_t id) override;

    OFDDocForms* DocForms() const { return forms_; }
    COFD_Form* GetOFDForm() const { return form_; }
    OFDDocument* GetOFDDocument() const { return document_; }
    std::recursive_mutex& Lock() { return lock_; }

private:
    // Builds the wrappers when there are none; the caller holds the form lock.
    void FillWrappers();
    bool RemoveWrapperAt(int index);

    OFDDocument* document_;
    OFDDocForms* forms_;
    COFD_Form* form_;
    std::vector<std::unique_ptr<OFDFormObject>> objects_;
    std::recursive_mutex lock_;
};

}  // namespace quire
