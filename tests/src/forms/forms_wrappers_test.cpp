// The forms through the interfaces a host uses: the document's slots, forms and fields, their
// setters and what a save keeps of them, styles, removal, hit tests and change tracking.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/g_actions.h"
#include "platform/api/ig_color.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/ofd/ofd_document.h"
#include "src/forms/form_object.h"
#include "src/model/appearance.h"
#include "src/model/change_tracking.h"
#include "tests/src/forms/forms_fixture.h"

namespace {

using quire_test::FormsParts;
using quire_test::FormsTest;

// Keeps the order of the list, so a comparison with its result checks the order of the fields as
// well as which ones they are. Each pointer is dereferenced, so the list must hold no null.
std::vector<uint32_t> IDs(const CCA_ArrayTemplate<IG_FormObject*>& objects) {
    std::vector<uint32_t> ids;
    for (IG_FormObject* o : objects)
        ids.push_back(o->ID());
    return ids;
}

// Takes a page ID, not a page index: the page that LoadPage(0) returns has ID 1 in these parts.
// The list is new on each call, so nothing of an earlier answer is left in the result.
std::vector<uint32_t> FieldsOfPage(IG_Document* document, uint32_t pageID) {
    CCA_ArrayTemplate<IG_FormObject*> objects;
    document->FormObjects(objects, pageID);
    return IDs(objects);
}

TEST_F(FormsTest, ADocumentWithoutFormsAnswersEmptyEveryTime) {
    auto parts = FormsParts();
    // Only Document.xml is replaced; the form file stays among the parts, but it must not be found
    // without the document naming it.
    parts["Doc_0/Document.xml"] = quire_test::FormsDocument("");
    OpenParts(parts);
    // The second round shows that a load which found nothing is not remembered as a success.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(document_->LoadForms());
        EXPECT_EQ(document_->FormCount(), 0);
        EXPECT_EQ(document_->Form(0), nullptr);
    }
    EXPECT_TRUE(FieldsOfPage(document_, 1).empty());
    IG_Page* page = document_->LoadPage(0);
    // This point lies inside the box of field 21 when the forms are there, so an empty answer
    // comes from the missing forms and not from a blank spot.
    EXPECT_TRUE(page->FormObjectsByPoint(25, 33, 0, 1).IsEmpty());
    // An empty answer has to come from working code, not from a stub that logs and returns
    // nothing.
    EXPECT_FALSE(context_.Logged("not implemented"));
    EXPECT_FALSE(document_->IsModified());
}

TEST_F(FormsTest, FormsAndFieldsReadThroughTheInterfaces) {
    OpenParts(FormsParts());
    ASSERT_EQ(document_->FormCount(), 1);
    EXPECT_EQ(document_->Form(-1), nullptr);
    EXPECT_EQ(document_->Form(1), nullptr);
    IG_Form* form = FirstForm();
    EXPECT_EQ(form->Document(), document_);
    ASSERT_EQ(form->FormObjectCount(), 3);
    // With three fields the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(form->FormObject(3), nullptr);
    EXPECT_EQ(form->FormObjectByID(99), nullptr);

    IG_FormObject* name = form->FormObject(0);
    EXPECT_EQ(form->FormObjectByID(21), name);
    EXPECT_EQ(name->Form(), form);
    EXPECT_EQ(name->FormObjectType(), G_FormObjType_Text);
    // The four numbers are edges, not a corner and a size: left 20, top 30, right 80, bottom 38
    // make a field 60 wide and 8 high.
    EXPECT_EQ(name->Boundary(), CCA_GRect(20, 30, 80, 38));
    EXPECT_STREQ(name->Value().c_str(), "张三");
    EXPECT_STREQ(name->PlaceHolder().c_str(), "Your name");
    EXPECT_STREQ(name->Creator().c_str(), "quire");
    EXPECT_STREQ(name->LastModDate().c_str(), "2026-12-31");
    EXPECT_FALSE(name->ReadOnly());
    EXPECT_EQ(name->StyleID(), 31u);
    ASSERT_NE(name->Appearance(), nullptr);
    EXPECT_EQ(name->Appearance()->PageObjectCount(), 1);
    // The caller owns the actions it gets back and has to release them, which G_ReleaseActions
    // does below.
    CCA_ArrayTemplate<G_Action*> actions = name->Actions();
    ASSERT_EQ(actions.GetSize(), 1);
    // The kind is asserted before the static_cast, since that cast does not check the type itself.
    ASSERT_EQ(actions[0]->Kind(), G_ActionKind_URI);
    EXPECT_STREQ(static_cast<G_ActionURI*>(actions[0])->uri.c_str(), "https://example.org/help");
    G_ReleaseActions(actions);

    IG_FormObject* box = form->FormObjectByID(23);
    EXPECT_EQ(box->FormObjectType(), G_FormObjType_CheckBox);
    EXPECT_TRUE(box->ReadOnly());
    // A field without an appearance answers null, not an empty appearance, so callers have to test
    // for it.
    EXPECT_EQ(box->Appearance(), nullptr);
    EXPECT_EQ(form->FormObjectByID(24)->FormObjectType(), G_FormObjType_Radio);

    EXPECT_EQ(FieldsOfPage(document_, 1), (std::vector<uint32_t>{21, 23}));
    EXPECT_EQ(FieldsOfPage(document_, 2), (std::vector<uint32_t>{24}));
    // Loading and reading, even through calls that build wrappers and lists, must leave the
    // document unmarked.
    EXPECT_FALSE(document_->IsModified());
}

// An index from 0 to 3 is the place the new field takes; anything else appends. With three fields
// there before, -1, -7 and 5 all put it at 3, the same place as index 3.
TEST_F(FormsTest, InsertedFieldsLandWhereTheIndexSaysAndAreSaved) {
    struct Case {
        int index;
        int at;  // where the new field ends up among the four
    } cases[] = {{-1, 3}, {0, 0}, {2, 2}, {3, 3}, {5, 3}, {-7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case opens the parts afresh, so it starts from three fields and a document not yet
        // marked.
        OpenParts(FormsParts());
        IG_Form* form = FirstForm();
        IG_FormObject* field = form->InsertFormObject(G_FormObjType_Date, c.index);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(form->FormObjectCount(), 4);
        EXPECT_EQ(form->FormObject(c.at), field);
        EXPECT_GT(field->ID(), 100u);  // a new ID of the document
        EXPECT_EQ(field->FormObjectType(), G_FormObjType_Date);
        // A new field starts read-only, with an appearance and with no page; the host sets what it
        // needs afterwards.
        EXPECT_TRUE(field->ReadOnly());
        EXPECT_NE(field->Appearance(), nullptr);
        // Page ID 0 stands for no page yet, and asking for the fields of page 0 lists just this
        // one.
        EXPECT_EQ(field->PageID(), 0u);
        EXPECT_EQ(FieldsOfPage(document_, 0), std::vector<uint32_t>{field->ID()});
        EXPECT_TRUE(document_->IsModified());
        // The ID is copied out before the reopen; after it the field is fetched anew and not used
        // through the old pointer.
        const uint32_t id = field->ID();
        Reopen(true);
        ASSERT_NE(FirstForm()->FormObject(c.at), nullptr);
        EXPECT_EQ(FirstForm()->FormObject(c.at)->ID(), id);
        EXPECT_EQ(FirstForm()->FormObject(c.at)->FormObjectType(), G_FormObjType_Date);
        // Later objects of the document do not take the field's ID.
        EXPECT_GT(document_->GetOFDDocument()->MakeIDForNextIndirectObject(), id);
    }
}

// A kind is exactly one of the bits 0 to 21. The cases are no bit, two bits at once (3), the first
// bit past the last kind (1 << 22) and the top bit.
TEST_F(FormsTest, AValueThatIsNotOneKindIsRefused) {
    OpenParts(FormsParts());
    for (uint32_t bits : {0u, 3u, 1u << 22, 0x80000000u}) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(FirstForm()->InsertFormObject(static_cast<G_FormObjType>(bits), -1), nullptr);
    }
    EXPECT_EQ(FirstForm()->FormObjectCount(), 3);
    // A refused insert must not mark the document, or a save would follow from a call that changed
    // nothing.
    EXPECT_FALSE(document_->IsModified());
}

TEST_F(FormsTest, EverySetterMarksTheDocumentAndIsKeptBySave) {
    OpenParts(FormsParts());
    IG_FormObject* field = FirstForm()->FormObjectByID(23);
    field->SetBoundary(CCA_GRect(1, 2, 30, 40));
    field->SetValue("是");
    field->SetPlaceHolder("勾选");
    field->SetReadOnly(false);
    field->SetCreator("host");
    field->SetLastModDate("2027-01-01");
    // Given an ID, SetStyle points the field at a style the document already has; the overload
    // that takes a G_FormStyle makes a new one.
    field->SetStyle(31u);
    CCA_ArrayTemplate<G_Action*> actions;
    auto* uri = new G_ActionURI();
    uri->uri = "https://example.org/box";
    actions.Add(uri);
    field->SetActions(actions);
    // The caller's actions are released before the save, so the URI read back later shows that the
    // field does not lean on the caller's objects.
    G_ReleaseActions(actions);
    // A change has to climb the whole chain: form file, forms model, document, package.
    EXPECT_TRUE(Model()->GetForm(0)->IsModified());
    EXPECT_TRUE(Model()->IsModified());
    EXPECT_TRUE(document_->IsModified());
    EXPECT_TRUE(package_->IsModified());

    Reopen(true);
    field = FirstForm()->FormObjectByID(23);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Boundary(), CCA_GRect(1, 2, 30, 40));
    EXPECT_STREQ(field->Value().c_str(), "是");
    EXPECT_STREQ(field->PlaceHolder().c_str(), "勾选");
    EXPECT_FALSE(field->ReadOnly());
    EXPECT_STREQ(field->Creator().c_str(), "host");
    EXPECT_STREQ(field->LastModDate().c_str(), "2027-01-01");
    EXPECT_EQ(field->StyleID(), 31u);
    actions = field->Actions();
    ASSERT_EQ(actions.GetSize(), 1);
    EXPECT_STREQ(static_cast<G_ActionURI*>(actions[0])->uri.c_str(), "https://example.org/box");
    G_ReleaseActions(actions);
    // A box that is not a number is refused.
    field->SetBoundary(CCA_GRect(0, 0, std::nanf(""), 1));
    // NaN compares unequal to everything, so this equality would fail had even that one edge been
    // taken over. The old box stays whole.
    EXPECT_EQ(field->Boundary(), CCA_GRect(1, 2, 30, 40));
}

TEST_F(FormsTest, StylesAreReadAndMadeWithTheirLines) {
    OpenParts(FormsParts());
    IG_FormObject* field = FirstForm()->FormObjectByID(23);
    // Neither 0 nor an unknown ID is an error: the answer is a style with null colours and no
    // lines, so colours must be tested before use.
    for (uint32_t id : {0u, 999u}) {
        G_FormStyle empty = field->Style(id);
        EXPECT_EQ(empty.backgroundColor, nullptr);
        EXPECT_TRUE(empty.lines.IsEmpty());
        EXPECT_TRUE(empty.fontName.IsEmpty());
    }
    G_FormStyle read = field->Style(31);
    ASSERT_NE(read.backgroundColor, nullptr);
    // The colour value is packed with red in the high byte and no alpha: 0xFFFFC8 is red 255,
    // green 255, blue 200.
    EXPECT_EQ(read.backgroundColor->ColorValue(), 0xFFFFC8u);
    ASSERT_NE(read.fontColor, nullptr);
    EXPECT_EQ(read.fontColor->ColorValue(), 0x000080u);
    EXPECT_STREQ(read.fontName.c_str(), "SimSun");
    EXPECT_FLOAT_EQ(read.fontSize, 3.5f);
    EXPECT_EQ(read.weight, 700);
    EXPECT_TRUE(read.italic);
    ASSERT_EQ(read.lines.GetSize(), 1);
    EXPECT_EQ(read.lines[0].type, 4u);
    // The colours in a style that was read belong to the caller and are freed here.
    quire_test::ReleaseFormStyle(read);

    // Two lines, one without a colour, and no background: nothing missing is read.
    IG_Color* red = document_->CreateColor();
    red->SetColorValue(0xFF0000);
    G_FormStyle made;
    made.fontColor = red;
    made.fontName = "KaiTi";
    made.fontSize = 4;
    made.weight = 400;
    // The members are colour, type, line type and width, in that order. This line shares its
    // colour object with the font.
    made.lines.Add(G_FormLine{red, 2, 1, 0.5f});
    made.lines.Add(G_FormLine{nullptr, 4, 0, 0.25f});
    // Makes a new style, gives it to the field and returns its ID, with 0 meaning failure.
    const uint32_t id = field->SetStyle(made);
    // Deleted once, though two members point to it, and only after SetStyle has read it. The style
    // keeps no use of the caller's colour, as the values after the reopen show.
    delete red;
    ASSERT_NE(id, 0u);
    EXPECT_EQ(field->StyleID(), id);
    EXPECT_TRUE(Model()->IsModified());
    Reopen(true);
    field = FirstForm()->FormObjectByID(23);
    EXPECT_EQ(field->StyleID(), id);
    G_FormStyle back = field->Style(id);
    // A background left null stays null after a save, unlike a line's colour, which comes back as
    // black.
    EXPECT_EQ(back.backgroundColor, nullptr);
    ASSERT_NE(back.fontColor, nullptr);
    EXPECT_EQ(back.fontColor->ColorValue(), 0xFF0000u);
    EXPECT_STREQ(back.fontName.c_str(), "KaiTi");
    ASSERT_EQ(back.lines.GetSize(), 2);
    EXPECT_EQ(back.lines[0].type, 2u);
    EXPECT_EQ(back.lines[0].lineType, 1u);
    ASSERT_NE(back.lines[0].color, nullptr);
    EXPECT_EQ(back.lines[0].color->ColorValue(), 0xFF0000u);
    EXPECT_EQ(back.lines[1].type, 4u);
    EXPECT_FLOAT_EQ(back.lines[1].lineWidth, 0.25f);
    // A line saved without a colour reads back black.
    ASSERT_NE(back.lines[1].color, nullptr);
    EXPECT_EQ(back.lines[1].color->ColorValue(), 0u);
    quire_test::ReleaseFormStyle(back);
}

TEST_F(FormsTest, AStyleMadeButNeverAddedIsNotSaved) {
    OpenParts(FormsParts());
    ASSERT_TRUE(document_->LoadForms());
    // The result is a temporary that owns the style, so the ID has to be read within the same
    // expression.
    const uint32_t id = Model()->CreateStyle()->GetID();  // freed at once
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Model()->GetStyle(id), nullptr);
    // Marked by hand so that the forms count as changed when the save runs; otherwise the missing
    // style might only mean that nothing was written.
    Model()->SetModified(true);
    Reopen(true);
    ASSERT_TRUE(document_->LoadForms());
    EXPECT_EQ(Model()->GetStyleCount(), 1);
    EXPECT_EQ(Model()->GetStyle(id), nullptr);
}

TEST_F(FormsTest, ARemovedFieldLeavesNoListPointingAtFreedMemory) {
    OpenParts(FormsParts());
    // These are plain pointers, taken before the removal, as a host might keep them.
    CCA_ArrayTemplate<IG_FormObject*> held;
    document_->FormObjects(held, 1);
    ASSERT_EQ(held.GetSize(), 2);
    IG_Form* form = FirstForm();
    EXPECT_FALSE(form->RemoveFormObject(3));
    EXPECT_FALSE(form->RemoveFormObjectByID(99));
    // A removal that finds no field returns false and marks nothing.
    EXPECT_FALSE(document_->IsModified());
    ASSERT_TRUE(form->RemoveFormObject(0));
    // The host's list still points at the removed field, which now answers empty.
    EXPECT_EQ(held[0]->ID(), 0u);
    EXPECT_EQ(held[0]->Appearance(), nullptr);
    // A setter on a removed field must do nothing harmful: it neither crashes nor brings the field
    // back.
    held[0]->SetValue("gone");
    EXPECT_EQ(held[1]->ID(), 23u);
    EXPECT_EQ(FieldsOfPage(document_, 1), std::vector<uint32_t>{23});
    ASSERT_TRUE(form->RemoveFormObjectByID(24));
    EXPECT_TRUE(FieldsOfPage(document_, 2).empty());
    ASSERT_TRUE(form->RemoveFormObjectByID(23));
    EXPECT_EQ(form->FormObjectCount(), 0);
    Reopen(true);
    // The form file stays, without fields; so does the forms part.
    EXPECT_EQ(document_->FormCount(), 1);
    EXPECT_EQ(FirstForm()->FormObjectCount(), 0);
    EXPECT_EQ(StoredPart("Doc_0/Forms/Form_0.xml").find("FormObject"), std::string::npos);
}

TEST_F(FormsTest, APageFindsItsFieldsByPointAndByRectangle) {
    OpenParts(FormsParts());
    IG_Page* first = document_->LoadPage(0);
    IG_Page* second = document_->LoadPage(1);
    struct Case {
        IG_Page* page;
        // The tolerance is in pixels and the scale in pixels a millimetre, so the reach is
        // tolerance / scale. Field 21 starts at x = 20, and x = 19 is 1 mm short: 2 / 1 = 2 mm
        // reaches it, 2 / 4 = 0.5 mm does not.
        float x, y, tolerance, scale;
        std::vector<uint32_t> hits;
    } points[] = {
        {first, 25, 33, 0, 1, {21}},  {first, 22, 48, 0, 1, {23}},
        {first, 19, 33, 0, 1, {}},    {first, 19, 33, 2, 1, {21}},  // within the tolerance
        {first, 19, 33, 2, 4, {}},  // a tolerance of 2 pixels at 4 pixels a millimetre
        {second, 22, 62, 0, 1, {24}}, {second, 25, 33, 0, 1, {}},
    };
    for (const Case& c : points) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " t" << c.tolerance);
        EXPECT_EQ(IDs(c.page->FormObjectsByPoint(c.x, c.y, c.tolerance, c.scale)), c.hits);
    }
    EXPECT_EQ(IDs(first->FormObjectsByRect(CCA_GRect(0, 0, 100, 100))),
              (std::vector<uint32_t>{21, 23}));
    // Field 23 begins at y = 45, where this rectangle ends, so touching an edge counts as a hit.
    EXPECT_EQ(IDs(first->FormObjectsByRect(CCA_GRect(21, 44, 22, 45))), std::vector<uint32_t>{23});
    EXPECT_TRUE(first->FormObjectsByRect(CCA_GRect(90, 90, 95, 95)).IsEmpty());
}

TEST_F(FormsTest, FieldsMoveScaleAndTurnWithTheirAppearance) {
    OpenParts(FormsParts());
    IG_FormObject* name = FirstForm()->FormObjectByID(21);
    name->Translate(5, -10);
    EXPECT_EQ(name->Boundary(), CCA_GRect(25, 20, 85, 28));
    // The appearance stays where it is in the field.
    EXPECT_EQ(name->Appearance()->PageObject(0)->Boundary(), CCA_GRect(0, 0, 60, 8));
    // The left top corner (25, 20) stays put: the width goes from 60 to 30 and the height from 8
    // to 16, giving right 55 and bottom 36.
    name->Scale(0.5f, 2, G_OperateLocation_LeftTop);
    EXPECT_EQ(name->Boundary(), CCA_GRect(25, 20, 55, 36));
    // A quarter turn swaps the sides, 30 by 16 becoming 16 by 30. The comparison allows a small
    // difference for the rounding of the rotation.
    name->Rotate(90);
    const CCA_GRect turned = name->Boundary();
    EXPECT_NEAR(turned.Width(), 16, 1e-3);
    EXPECT_NEAR(turned.Height(), 30, 1e-3);
    EXPECT_TRUE(Model()->GetForm(0)->IsModified());
    // Without an appearance there is nothing to scale: the box stays.
    IG_FormObject* box = FirstForm()->FormObjectByID(23);
    box->Scale(3, 3, G_OperateLocation_Center);
    box->Rotate(45);
    EXPECT_EQ(box->Boundary(), CCA_GRect(20, 45, 26, 51));
    // Nor does a new field's empty appearance make it a point.
    IG_FormObject* fresh = FirstForm()->InsertFormObject(G_FormObjType_Button, -1);
    fresh->SetBoundary(CCA_GRect(10, 10, 20, 20));
    fresh->Scale(2, 2, G_OperateLocation_Center);
    EXPECT_EQ(fresh->Boundary(), CCA_GRect(10, 10, 20, 20));
}

TEST_F(FormsTest, ChangesToAFieldsAppearanceMarkItsFormFile) {
    OpenParts(FormsParts());
    IG_Appearance* appearance = FirstForm()->FormObjectByID(21)->Appearance();
    // A run-time object is never saved: nothing is marked.
    ASSERT_NE(appearance->InsertPageObject(G_PageObjType_Path, -1, true), nullptr);
    EXPECT_FALSE(Model()->IsModified());
    EXPECT_FALSE(document_->IsModified());
    // The last argument is the run-time flag; with false the object belongs to the file, so the
    // marks have to climb to the package.
    ASSERT_NE(appearance->InsertPageObject(G_PageObjType_Path, -1, false), nullptr);
    EXPECT_TRUE(Model()->GetForm(0)->IsModified());
    EXPECT_TRUE(document_->IsModified());
    EXPECT_TRUE(package_->IsModified());
    Reopen(true);
    // The field's own drawing and the saved path make two; the run-time path is gone.
    EXPECT_EQ(FirstForm()->FormObjectByID(21)->Appearance()->PageObjectCount(), 2);

    // A field that belongs to no form still marks the document and the package.
    Reopen();
    // Declared before its wrapper, so it is destroyed after it. The two null arguments leave the
    // wrapper without a form to mark, and the document has to be reached directly.
    COFD_FormObject loose(7);
    loose.SetAppearance(COFD_PageBlock::Create(document_->GetOFDDocument(), false));
    quire::OFDAppearance looseAppearance(document_, &loose, nullptr, nullptr,
                                         loose.GetAppearance());
    quire::MarkAppearanceModified(&looseAppearance);
    EXPECT_TRUE(document_->IsModified());
    EXPECT_TRUE(package_->IsModified());
}

TEST_F(FormsTest, InsertsAndRemovesTakeTheLocksInTheOrderThePageMapDoes) {
    OpenParts(FormsParts());
    IG_Form* form = FirstForm();
    ASSERT_EQ(form->FormObjectCount(), 3);
    // One thread changes the form while another rebuilds the page map and lists a page: with
    // the locks taken in two orders, the two would wait on each other for ever.
    std::thread changer([&] {
        // Each insert at 0 is undone by the removal at 0, so the three original fields are never
        // the ones removed.
        for (int i = 0; i < 3000; ++i) {
            ASSERT_NE(form->InsertFormObject(G_FormObjType_Text, 0), nullptr);
            ASSERT_TRUE(form->RemoveFormObject(0));
        }
    });
    for (int i = 0; i < 3000; ++i) {
        Forms()->MakeFormObjMap();
        // A new field has page ID 0, so page 1 lists two fields at whatever moment the other
        // thread is.
        EXPECT_EQ(FieldsOfPage(document_, 1).size(), 2u);
    }
    // The loop above uses EXPECT and not ASSERT, because an early return would destroy a thread
    // not yet joined and end the program. Joining first also makes the last count stable.
    changer.join();
    EXPECT_EQ(form->FormObjectCount(), 3);
}

}  // namespace
