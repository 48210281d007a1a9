// Reading and writing the forms part and its form files: every field read, written back the
// same and in our documented schema, the written-when rules, what is kept unread, and the
// saves that must not lose a change.
#include <gtest/gtest.h>

#include <string>

#include "platform/api/ig_page.h"
#include "platform/base/ca_limits.h"
#include "platform/ofd/ofd_problem.h"
#include "tests/src/forms/forms_fixture.h"
#include "tests/support/schema_check.h"

namespace {

using quire_test::FormsParts;
using quire_test::FormsTest;

// Describe flattens the whole model into one text, so a field read wrongly, dropped or put out of
// order shows up as a single string difference. Missing values print as nothing between their
// spaces: object 23 has no name, hence the two spaces before its boundary, so the spacing in the
// expected text counts.
TEST_F(FormsTest, ReadsEveryPartOfTheFormsAndTheirFields) {
    OpenParts(FormsParts());
    ASSERT_TRUE(document_->LoadForms());
    const COFD_DocumentForms& forms = *Model();
    EXPECT_EQ(quire_test::Describe(forms),
              "form 20 Doc_0/Forms/Form_0.xml 申请表 https://example.org/submit  post 1\n"
              " object 21 name 20,30,80,38 type 0 张三 0 31 1 flags 000000 32 0 0 0 Your name "
              "quire 2026-12-31 actions 1 appearance 1 font=宋体\n"
              " object 23  20,45,26,51 type 4  0 0 1 flags 101001 0 0 0 0    actions 0 "
              "appearance -1\n"
              " object 24  20,60,26,66 type 5  30 0 2 flags 011010 0 1 9 2    actions 0 "
              "appearance -1\n"
              "list 30 bj:北京 sh:上海\n"
              "style 31 background 16777160/255 font SimSun 3.5 700 1 128/255 border "
              "4/1/0.5/16711680/255\n");
    // Failures() holds what reached the host as an error, GetProblems() what the package noted
    // about its parts. A well-formed sample must leave both empty, since a part can load and still
    // record a problem.
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(package_->GetOFDPackage()->GetProblems().empty());
}

TEST_F(FormsTest, WhatIsSavedReadsBackTheSameAndFollowsOurSchema) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    OpenParts(FormsParts());
    ASSERT_TRUE(document_->LoadForms());
    // Every part is written again.
    Model()->SetModified(true);
    // The two flags are separate: the model's covers Forms.xml, a form's covers its own file. No
    // value is changed here, so any difference after the save comes from the writer or the reader.
    Model()->GetForm(0)->SetModified(true);
    // The text has to be taken before Reopen, because Model() afterwards answers from the newly
    // opened package.
    const std::string before = quire_test::Describe(*Model());
    Reopen(true);
    ASSERT_TRUE(document_->LoadForms());
    EXPECT_EQ(quire_test::Describe(*Model()), before);
    const std::string xsd = quire_test::OwnSchemaPath("forms.xsd");
    for (const char* part : {"Doc_0/Forms/Forms.xml", "Doc_0/Forms/Form_0.xml"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(StoredPart(part), FormsParts()[part]);  // written anew, not copied
        // ValidatePart answers with the error text, so an empty string means that the part is
        // valid.
        EXPECT_EQ(quire_test::ValidatePart(part, StoredPart(part), xsd), "");
    }
}

// One form object that is read, checked in the model and written again. The fields written and
// absent are plain substrings of the saved file, so absent can rule out a whole attribute by its
// name or just one spelling of a value.
struct WrittenCase {
    const char* name;
    const char* object;   // a FormObject element of the form file
    const char* written;  // what its rewrite must hold
    const char* absent;   // and must not
    uint32_t type;
    bool readOnly;
};

// A missing ReadOnly means true, so only "false" is written out. Type is always written, in the
// listed spelling: "cHeCkBoX" is matched without regard to case, becomes 4 and is saved as
// "CheckBox". A type that is missing or not in the list becomes 0 and is saved as "Text". A
// negative MaxLength is not written back.
TEST_F(FormsTest, WritesAttributesOnlyWhenTheyDifferFromWhatTheirAbsenceMeans) {
    const WrittenCase cases[] = {
        {"read-write",
         R"(<ofd:FormObject ID="40" Boundary="0 0 1 1" Type="Text" ReadOnly="false"/>)",
         R"(ReadOnly="false")", "Checked", 0, false},
        {"read-only", R"(<ofd:FormObject ID="40" Boundary="0 0 1 1" Type="Text" ReadOnly="true"/>)",
         R"(Type="Text")", "ReadOnly", 0, true},
        {"type in any case", R"(<ofd:FormObject ID="40" Boundary="0 0 1 1" Type="cHeCkBoX"/>)",
         R"(Type="CheckBox")", "cHeCkBoX", 4, true},
        {"type not in the list", R"(<ofd:FormObject ID="40" Boundary="0 0 1 1" Type="Signature"/>)",
         R"(Type="Text")", "Signature", 0, true},
        {"no type", R"(<ofd:FormObject ID="40" Boundary="0 0 1 1" MaxLength="-3" Min="0"/>)",
         R"(Type="Text")", "MaxLength", 0, true},
    };
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = FormsParts();
        parts["Doc_0/Forms/Form_0.xml"] =
            std::string(R"(<ofd:Form xmlns:ofd="http://www.ofdspec.org/2016">)") + c.object +
            "</ofd:Form>";
        OpenParts(parts);
        ASSERT_TRUE(document_->LoadForms());
        const COFD_FormObject* object = Model()->GetForm(0)->GetFormObject(0);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->type, c.type);
        EXPECT_EQ(object->readOnly, c.readOnly);
        // Flagging the form alone is enough to have its file rewritten; the model's own flag is
        // not set here.
        Model()->GetForm(0)->SetModified(true);
        Reopen(true);
        const std::string written = StoredPart("Doc_0/Forms/Form_0.xml");
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        EXPECT_EQ(written.find(c.absent), std::string::npos) << written;
        ASSERT_TRUE(document_->LoadForms());
        // Closes the circle for the read-only case: the attribute was left out of the saved file,
        // and its absence must read as true again.
        EXPECT_EQ(Model()->GetForm(0)->GetFormObject(0)->readOnly, c.readOnly);
    }
}

// Unlike the field types above, line names must match exactly. "left" and "dotline" therefore fall
// back to 0/0, while "TopBottom" and "DashDotDotLine" are recognised as 6/4. A line without a
// width reads as 0.353, a font without a size as 1.
TEST_F(FormsTest, StyleNamesAreReadWithCaseAndAFontWithoutSizeKeepsTheOneItReadAs) {
    auto parts = FormsParts();
    parts["Doc_0/Forms/Forms.xml"] = R"(<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Form ID="20" BaseLoc="Form_0.xml"/>
  <ofd:Style ID="31"><ofd:Font FontName="KaiTi"/><ofd:Border/></ofd:Style>
  <ofd:Style ID="32"><ofd:Border><ofd:Line Type="left" LineType="dotline"/><ofd:Line Type="TopBottom" LineType="DashDotDotLine"/></ofd:Border></ofd:Style>
</ofd:Forms>)";
    OpenParts(parts);
    ASSERT_TRUE(document_->LoadForms());
    // Only the text from the first "style" on is compared; the form and its objects ahead of it
    // come from the standard parts and are covered by the first test.
    EXPECT_EQ(quire_test::Describe(*Model()).substr(quire_test::Describe(*Model()).find("style")),
              "style 31 background none font KaiTi 1 400 0 0/255 border\n"
              "style 32 background none border 0/0/0.353/0/255 6/4/0.353/0/255\n");
    Model()->SetModified(true);
    Reopen(true);
    const std::string written = StoredPart("Doc_0/Forms/Forms.xml");
    // The size that was assumed on reading is written out as a real value. Likewise the unmatched
    // line names come back as the names of 0/0, "All" and "SolidLine", and not in their old
    // spelling.
    EXPECT_NE(written.find(R"(FontSize="1")"), std::string::npos) << written;
    EXPECT_NE(written.find(R"(<ofd:Line Type="All" LineType="SolidLine")"), std::string::npos);
    EXPECT_NE(written.find("<ofd:Border/>"), std::string::npos);  // a border without lines stays
}

// What decides is the namespace address, not the prefix: "f:" bound to the right address still
// yields the form and its three objects. The unusual prefix is recorded as a problem against that
// part only, so Form_0.xml, which uses the usual one, must stay free of it.
TEST_F(FormsTest, ARootInTheStandardsNamespaceUnderAnotherPrefixLoadsWithAProblem) {
    auto parts = FormsParts();
    parts["Doc_0/Forms/Forms.xml"] =
        R"(<f:Forms xmlns:f="http://www.ofdspec.org/2016"><f:Form ID="20" BaseLoc="Form_0.xml"/></f:Forms>)";
    OpenParts(parts);
    ASSERT_TRUE(document_->LoadForms());
    EXPECT_EQ(document_->FormCount(), 1);
    EXPECT_EQ(document_->Form(0)->FormObjectCount(), 3);
    EXPECT_TRUE(HasProblem(OFD_Problem::kNamespace, "Doc_0/Forms/Forms.xml"));
    EXPECT_FALSE(HasProblem(OFD_Problem::kNamespace, "Doc_0/Forms/Form_0.xml"));
    // Loading again reads nothing again.
    const size_t problems = package_->GetOFDPackage()->GetProblems().size();
    EXPECT_EQ(Model()->Load(), 1);
    EXPECT_TRUE(document_->LoadForms());
    // A second parse of Forms.xml would record its namespace problem once more, so an unchanged
    // count shows that none took place.
    EXPECT_EQ(package_->GetOFDPackage()->GetProblems().size(), problems);
}

// Unknown attributes and elements are placed at every level the model reads: both roots, a form
// entry, a data list and its option, a style and a form object. Both parts are then rewritten, so
// whatever survives has been carried by the model and not by copying the file.
TEST_F(FormsTest, WhatTheModelDoesNotKnowIsWrittenBack) {
    auto parts = FormsParts();
    parts["Doc_0/Forms/Forms.xml"] =
        R"(<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016" Version="2">
  <ofd:Form ID="20" BaseLoc="./sub/../Form_0.xml" Note="first"/>
  <ofd:DataList ID="30" Sorted="true"><ofd:Option Value="a" Rank="1">A</ofd:Option><ofd:Group/></ofd:DataList>
  <ofd:Style ID="31" Theme="dark"><ofd:Shadow Depth="2"/></ofd:Style>
  <ofd:Signature/>
</ofd:Forms>)";
    parts["Doc_0/Forms/Form_0.xml"] =
        R"(<ofd:Form xmlns:ofd="http://www.ofdspec.org/2016" Target="_blank">
  <ofd:FormObject ID="21" Boundary="0 0 1 1" Type="Text" Pattern="[0-9]+"><ofd:Hint>digits</ofd:Hint></ofd:FormObject>
  <ofd:Script>x</ofd:Script>
</ofd:Form>)";
    OpenParts(parts);
    ASSERT_TRUE(document_->LoadForms());
    Model()->SetModified(true);
    Model()->GetForm(0)->SetModified(true);
    Reopen(true);
    // The searches run on the canonical text, which prints names without their prefix and puts
    // text content in quotes. That is why the lists below look for "<Hint>" and "\"digits\"" where
    // the source has ofd:Hint and bare digits.
    const std::string part = quire_test::CanonicalXML(StoredPart("Doc_0/Forms/Forms.xml"));
    const std::string form = quire_test::CanonicalXML(StoredPart("Doc_0/Forms/Form_0.xml"));
    // The last entry differs from the others: BaseLoc is a known field. "./sub/../Form_0.xml" is
    // resolved when read and written back in its short form, "Form_0.xml".
    for (const char* kept :
         {R"(Version="2")", R"(Note="first")", R"(Sorted="true")", R"(Rank="1")", "<Group",
          R"(Theme="dark")", "<Shadow", "<Signature", R"(BaseLoc="Form_0.xml")"})
        EXPECT_NE(part.find(kept), std::string::npos) << kept << " in " << part;
    for (const char* kept :
         {R"(Target="_blank")", R"(Pattern="[0-9]+")", "<Hint>", "\"digits\"", "<Script>"})
        EXPECT_NE(form.find(kept), std::string::npos) << kept << " in " << form;
}

TEST_F(FormsTest, AnUnchangedSaveLeavesTheFormsPartsAsTheyWere) {
    OpenParts(FormsParts());
    ASSERT_TRUE(document_->LoadForms());
    ASSERT_NE(document_->Form(0)->FormObject(0), nullptr);
    // Rotating a page gives the save something real to write. Loading the forms and asking for a
    // field must not count as a change, and the rotation must not cause Document.xml to be
    // rewritten either.
    ASSERT_TRUE(document_->LoadPage(0)->SetRotate(90));
    Reopen(true);
    for (const char* part :
         {"Doc_0/Forms/Forms.xml", "Doc_0/Forms/Form_0.xml", "Doc_0/Document.xml"})
        EXPECT_EQ(StoredPart(part), FormsParts()[part]) << part;
}

// With no form left, a rewritten Forms.xml is stored only if it still carries a data list or a
// style. An empty root is dropped from the package altogether.
TEST_F(FormsTest, APartWithoutFormsIsKeptWhileItHoldsDataListsOrStyles) {
    struct Case {
        const char* name;
        const char* part;
        bool kept;
    } cases[] = {
        {"a data list",
         R"(<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016"><ofd:DataList ID="30"/></ofd:Forms>)",
         true},
        {"a style",
         R"(<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Style ID="31"/></ofd:Forms>)",
         true},
        {"nothing", R"(<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016"/>)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = FormsParts();
        parts["Doc_0/Forms/Forms.xml"] = c.part;
        OpenParts(parts);
        ASSERT_TRUE(document_->LoadForms());
        // Without the flag the part would not be written anew, and the rule for leaving it out
        // would not come into play.
        Model()->SetModified(true);
        Reopen(true);
        EXPECT_EQ(quire_test::ReadPackageParts(path_).count("Doc_0/Forms/Forms.xml"),
                  c.kept ? 1u : 0u);
    }
}

TEST_F(FormsTest, AFailedStoreIsReportedAndItsChangeStaysForTheNextSave) {
    OpenParts(FormsParts());
    IG_FormObject* field = document_->Form(0)->FormObject(0);
    ASSERT_NE(field, nullptr);
    field->SetValue("李四");
    {
        // Form_0.xml is larger than 64 bytes, so storing it fails. The limit ends with the braces,
        // which lets the second save below go through with the very same change.
        CA_ScopedLimit tiny(CA_Limit::ZipEntrySize, 64);
        EXPECT_FALSE(package_->FlushToPackage());
    }
    EXPECT_TRUE(HasProblem(OFD_Problem::kUnreadablePart, "Doc_0/Forms/Form_0.xml"));
    // The mark has to survive on the model, the document and the package alike. If the failed
    // flush cleared them, the next save would take the forms as unchanged and the new value would
    // be lost.
    EXPECT_TRUE(Model()->IsModified());
    EXPECT_TRUE(document_->IsModified());
    EXPECT_TRUE(package_->IsModified());
    // No value is set again before this save, so the text read back can only come from the change
    // that failed to store the first time.
    Reopen(true);
    EXPECT_STREQ(document_->Form(0)->FormObject(0)->Value().c_str(), "李四");
}

}  // namespace

namespace {

TEST_F(FormsTest, TheSampleHoldsAFormThatFollowsOurSchema) {
    path_ = quire_test::SamplePath("forms.ofd");
    // The sample is opened where it lies and, without the argument, is not saved first, so the
    // checks below see the file as it was shipped.
    Reopen();
    ASSERT_TRUE(document_->LoadForms());
    ASSERT_EQ(document_->FormCount(), 1);
    EXPECT_EQ(document_->Form(0)->FormObjectCount(), 3);
    EXPECT_TRUE(package_->GetOFDPackage()->GetProblems().empty());
    // The checks that need no validator come first, so that they count even where this requirement
    // is not met.
    QUIRE_REQUIRE_SCHEMA_CHECK();
    const std::string xsd = quire_test::OwnSchemaPath("forms.xsd");
    for (const char* part : {"Doc_0/Forms/Forms.xml", "Doc_0/Forms/Form_0.xml"})
        EXPECT_EQ(quire_test::ValidatePart(part, StoredPart(part), xsd), "");
}

}  // namespace
