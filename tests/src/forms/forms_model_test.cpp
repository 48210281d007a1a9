// The forms model on its own: lookups out of range, what a new field is, which changes mark
// the form file, and copies that belong to no form (as a merge takes them).
#include <gtest/gtest.h>

#include <memory>

#include "platform/ofd/ofd_document.h"
#include "tests/src/forms/forms_fixture.h"

namespace {

using quire_test::FormsParts;
using quire_test::FormsTest;

TEST_F(FormsTest, LookupsOutsideTheListsFindNothing) {
    OpenParts(FormsParts());
    ASSERT_TRUE(document_->LoadForms());
    COFD_DocumentForms& forms = *Model();
    EXPECT_EQ(forms.GetForm(-1), nullptr);
    EXPECT_EQ(forms.GetForm(forms.GetFormCount()), nullptr);
    EXPECT_EQ(forms.GetStyle(99), nullptr);
    EXPECT_EQ(forms.GetDataList(99), nullptr);
    EXPECT_EQ(forms.GetForm(0)->GetFormObject(3), nullptr);
    EXPECT_EQ(forms.GetForm(0)->FindFormObject(99), nullptr);
    COFD_DocumentForms empty(document_->GetOFDDocument(), "Doc_0/Forms/None.xml");
    EXPECT_EQ(empty.GetStyle(0), nullptr);
    EXPECT_EQ(empty.GetStyleCount(), 0);
}

TEST_F(FormsTest, ANewFieldIsReadOnlyAndOnlyMembersChangeTheForm) {
    OpenParts(FormsParts());
    ASSERT_TRUE(document_->LoadForms());
    COFD_Form& form = *Model()->GetForm(0);
    std::unique_ptr<COFD_FormObject> made =
        COFD_Form::CreateFormObject(document_->GetOFDDocument());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->readOnly);
    EXPECT_GT(made->id, 100u);
    EXPECT_EQ(made->GetOwnerForm(), nullptr);

    // Not in the form: taking it out changes nothing and marks nothing.
    EXPECT_EQ(form.TakeFormObject(made.get()), nullptr);
    EXPECT_FALSE(form.IsModified());
    EXPECT_EQ(form.GetFormObjectCount(), 3);

    // A free field's changes mark no form.
    made->SetActions(std::make_unique<COFD_Actions>());
    EXPECT_FALSE(form.IsModified());
    COFD_FormObject* inserted = form.InsertFormObject(1, std::move(made));
    ASSERT_EQ(form.GetFormObject(1), inserted);
    EXPECT_EQ(inserted->GetOwnerForm(), &form);
    form.SetModified(false);
    inserted->SetActions(nullptr);
    EXPECT_TRUE(form.IsModified());
    form.SetModified(false);
    inserted->SetAppearance(COFD_PageBlock::Create(document_->GetOFDDocument(), false));
    EXPECT_TRUE(form.IsModified());
    EXPECT_EQ(inserted->GetAppearance()->GetID(), 0u);
}

TEST_F(FormsTest, CopiesOfFieldsAndStylesBelongToNoFormAndShareNothing) {
    OpenParts(FormsParts());
    ASSERT_TRUE(document_->LoadForms());
    const COFD_FormObject& field = *Model()->GetForm(0)->GetFormObject(0);
    std::unique_ptr<COFD_FormObject> copy = field.Clone();
    EXPECT_EQ(copy->GetOwnerForm(), nullptr);
    EXPECT_EQ(copy->id, field.id);
    ASSERT_NE(copy->GetAppearance(), nullptr);
    EXPECT_NE(copy->GetAppearance(), field.GetAppearance());
    EXPECT_EQ(copy->GetAppearance()->GetPageObjectCount(), 1);
    EXPECT_NE(copy->GetActions(), field.GetActions());
    EXPECT_EQ(copy->parameters, field.parameters);

    const COFD_FormStyle& style = *Model()->GetStyle(31);
    COFD_DocumentForms other(document_->GetOFDDocument(), "Doc_0/Forms/Other.xml");
    COFD_FormStyle* added = other.AddStyle(style.Clone(nullptr));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetOwner(), &other);
    EXPECT_EQ(added->GetID(), 31u);
    EXPECT_NE(added->GetFont(), style.GetFont());
    EXPECT_EQ(added->GetFont()->GetColor()->GetColor(), style.GetFont()->GetColor()->GetColor());
    EXPECT_EQ(added->GetBorder()->lines.size(), 1u);
    EXPECT_TRUE(other.IsModified());
    EXPECT_FALSE(Model()->IsModified());
}

}  // namespace

// A document without forms takes a forms part of its own, named in its root part and placed
// where nothing lies yet; its forms, fields, styles and lists read back. A document whose forms
// part cannot be read takes none, and that part stays as it was.
TEST_F(FormsTest, ADocumentWithoutFormsTakesAFormsPartThatReadsBack) {
    struct Case {
        const char* name;
        const char* occupied;  // a part already at the first free location ("" for none)
        const char* expected;  // the location the root part names
    };
    for (const Case& c : {Case{"free", "", "Forms/Forms.xml"},
                          Case{"taken", "Doc_0/Forms/Forms.xml", "Forms_1/Forms.xml"}}) {
        SCOPED_TRACE(c.name);
        auto parts = FormsParts();
        parts["Doc_0/Document.xml"] = quire_test::FormsDocument("");
        parts.erase(quire_test::kFormsPartName);
        parts.erase(quire_test::kFormFileName);
        if (*c.occupied) parts[c.occupied] = "not ours";
        OpenParts(parts);
        EXPECT_FALSE(document_->LoadForms());
        quire::OFDDocForms* forms = document_->CreateForms();
        ASSERT_NE(forms, nullptr);
        EXPECT_EQ(document_->CreateForms(), forms);  // made once
        COFD_DocumentForms& model = *forms->GetOFDDocForms();
        COFD_Form* form = forms->AddForm();
        ASSERT_NE(form, nullptr);
        form->name = u"Order";
        COFD_Form* second = forms->AddForm();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second->GetLocation(), form->GetLocation());
        auto style = model.CreateStyle();
        ASSERT_NE(style, nullptr);
        const uint32_t styleID = style->GetID();
        model.AddStyle(std::move(style));
        auto list = std::make_unique<COFD_FormDataList>();
        list->id = 77;
        list->options.push_back({u"a", u"Alpha", {}});
        model.AddDataList(std::move(list));
        auto field = COFD_Form::CreateFormObject(document_->GetOFDDocument());
        ASSERT_NE(field, nullptr);
        field->name = u"qty";
        field->pageID = 2;
        field->styleID = styleID;
        field->dataListID = 77;
        ASSERT_NE(form->InsertFormObject(-1, std::move(field)), nullptr);
        forms->MakeFormObjMap();
        const std::string written = quire_test::Describe(model);
        Reopen(true);

        EXPECT_EQ(document_->GetOFDDocument()->GetFormsLoc(), c.expected);
        if (*c.occupied) {
            EXPECT_EQ(StoredPart(c.occupied), "not ours");
        }
        ASSERT_TRUE(document_->LoadForms());
        EXPECT_EQ(quire_test::Describe(*Model()), written);
        CCA_ArrayTemplate<IG_FormObject*> onPage;
        document_->FormObjects(onPage, 2);
        EXPECT_EQ(onPage.GetSize(), 1);
    }

    auto parts = FormsParts();
    parts[quire_test::kFormsPartName] = "<ofd:Forms";  // not XML
    OpenParts(parts);
    EXPECT_EQ(document_->CreateForms(), nullptr);
    Reopen(true);
    EXPECT_EQ(StoredPart(quire_test::kFormsPartName), "<ofd:Forms");
    EXPECT_EQ(document_->GetOFDDocument()->GetFormsLoc(), "Forms/Forms.xml");
}
