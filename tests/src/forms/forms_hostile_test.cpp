// Broken and hostile forms: a package opens, the forms say what was wrong (a problem naming
// the part), nothing outside the forms is read or written as forms, and what could not be
// read is kept as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/api/ig_page.h"
#include "platform/base/ca_limits.h"
#include "platform/ofd/ofd_problem.h"
#include "tests/src/forms/forms_fixture.h"

namespace {

using quire_test::FormsParts;
using quire_test::FormsTest;

// The full name inside the package. Document.xml names the same part relative to its own folder,
// as Forms/Forms.xml.
constexpr const char* kFormsPath = "Doc_0/Forms/Forms.xml";

// The result is well-formed XML, so the depth is the only thing a reader can object to. Nested(2)
// puts one a element inside another within the root element.
std::string Nested(int depth) {
    std::string xml = R"(<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016">)";
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    return xml + "</ofd:Forms>";
}

TEST_F(FormsTest, AFormsPartThatCannotBeUsedIsReportedOnceAndKeptAsItWas) {
    struct Case {
        const char* name;
        std::string formsLoc;  // as Document.xml names it
        std::string part;      // the bytes at Doc_0/Forms/Forms.xml ("" leaves it out)
        int code;
        // The part the problem is recorded against, which need not be the forms part. A location
        // that climbs out is held against the document that names it, while one that points at a
        // page is held against that page.
        std::string problemPart;
    } cases[] = {
        {"not XML", "Forms/Forms.xml", "<ofd:Forms><ofd:Form", OFD_Problem::kMalformedPart,
         kFormsPath},
        {"nested too deep", "Forms/Forms.xml", Nested(5000), OFD_Problem::kMalformedPart,
         kFormsPath},
        {"missing", "Forms/Forms.xml", "", OFD_Problem::kMissingPart, kFormsPath},
        {"climbing out", "../../../etc/passwd", quire_test::kFormsPart, OFD_Problem::kBadLocation,
         "Doc_0/Document.xml"},
        {"the document's own part", "Document.xml", quire_test::kFormsPart,
         OFD_Problem::kBadLocation, "Doc_0/Document.xml"},
        {"a page", "Pages/Page_0/Content.xml", quire_test::kFormsPart, OFD_Problem::kBadLocation,
         "Doc_0/Pages/Page_0/Content.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = FormsParts();
        parts["Doc_0/Document.xml"] = quire_test::FormsDocument(c.formsLoc);
        // An empty text stands for a part that is absent, not for one with no bytes, so the entry
        // is removed from the package.
        if (c.part.empty())
            parts.erase(kFormsPath);
        else
            parts[kFormsPath] = c.part;
        OpenParts(parts);
        EXPECT_FALSE(document_->LoadForms());
        EXPECT_EQ(document_->FormCount(), 0);
        EXPECT_TRUE(HasProblem(c.code, c.problemPart));
        // Asked again (a render asks for every page), the part is not read again.
        const size_t problems = package_->GetOFDPackage()->GetProblems().size();
        EXPECT_EQ(document_->FormCount(), 0);
        EXPECT_EQ(document_->LoadPage(0)->FormObjectsByPoint(25, 33, 0, 1).GetSize(), 0);
        EXPECT_EQ(package_->GetOFDPackage()->GetProblems().size(), problems);
        // Changes something unrelated to forms, so that there is a change to save while the forms
        // remain unusable.
        document_->SetMetadata("Title", "saved");
        Reopen(true);
        // For the missing part both sides are empty, which also shows that saving did not create
        // one. Where the location points elsewhere, a valid forms part lies here unused and must
        // keep its bytes too.
        EXPECT_EQ(StoredPart(kFormsPath), c.part);
        EXPECT_EQ(StoredPart("Doc_0/Pages/Page_0/Content.xml"), quire_test::kEmptyPage);
    }
}

TEST_F(FormsTest, AFormFileOutsideTheFormsOrOwnedByAnotherPartIsNotRead) {
    struct Case {
        const char* name;
        const char* baseLoc;
        const char* written;  // the BaseLoc a save writes: normalised when it resolves
        int code;
        std::string problemPart;
    } cases[] = {
        {"climbing out", "../../../../evil.xml", "../../../../evil.xml", OFD_Problem::kBadLocation,
         kFormsPath},
        {"the forms part", "/Doc_0/Forms/./Forms.xml", "/Doc_0/Forms/./Forms.xml",
         OFD_Problem::kBadLocation, kFormsPath},
        {"another form's file", "./Form_0.xml", "./Form_0.xml", OFD_Problem::kBadLocation,
         kFormsPath},
        {"a page", "../Pages/Page_0/Content.xml", "/Doc_0/Pages/Page_0/Content.xml",
         OFD_Problem::kBadLocation, "Doc_0/Pages/Page_0/Content.xml"},
        {"the entry part", "/OFD.xml", "/OFD.xml", OFD_Problem::kBadLocation, "OFD.xml"},
        {"missing", "sub/../Form_9.xml", "Form_9.xml", OFD_Problem::kMissingPart,
         "Doc_0/Forms/Form_9.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = FormsParts();
        // Form 20 is sound and form 25 carries the location under test, so each case also shows
        // that a refused form does not spoil its neighbour.
        parts[kFormsPath] = std::string(R"(<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Form ID="20" BaseLoc="Form_0.xml"/><ofd:Form ID="25" BaseLoc=")") +
                            c.baseLoc + R"("/></ofd:Forms>)";
        OpenParts(parts);
        // Loading succeeds even though one form file is refused: that form stays in the list with
        // no fields, and only its problem record tells why.
        ASSERT_TRUE(document_->LoadForms());
        ASSERT_EQ(document_->FormCount(), 2);
        EXPECT_EQ(document_->Form(0)->FormObjectCount(), 3);
        IG_Form* refused = document_->Form(1);
        EXPECT_EQ(refused->FormObjectCount(), 0);
        EXPECT_TRUE(HasProblem(c.code, c.problemPart));
        // A field put there would be lost, or would overwrite the part it names.
        EXPECT_EQ(refused->InsertFormObject(G_FormObjType_Text, -1), nullptr);
        // Edits the sound form so that the save has form data to write while the refused form is
        // still in the model.
        document_->Form(0)->FormObject(0)->SetValue("saved");
        Reopen(true);
        // Each part of the original package must be stored byte for byte, apart from the form file
        // just edited and the forms part that this test wrote itself. This catches a save that
        // writes the refused form over the page or entry part it names.
        for (const auto& [name, bytes] : FormsParts()) {
            if (name != kFormsPath && name != "Doc_0/Forms/Form_0.xml") {
                EXPECT_EQ(StoredPart(name), bytes) << name;
            }
        }
        // For example, sub/../Form_9.xml is written as Form_9.xml, and the relative path to the
        // page becomes an absolute one, while a path that climbs out of the package is kept as
        // given.
        EXPECT_NE(StoredPart(kFormsPath).find(std::string("BaseLoc=\"") + c.written + "\""),
                  std::string::npos)
            << StoredPart(kFormsPath);
        EXPECT_EQ(quire_test::ReadPackageParts(path_).count("evil.xml"), 0u);
    }
}

TEST_F(FormsTest, EntriesPastTheLimitAreKeptUnreadAndWrittenBack) {
    std::string options;
    for (int i = 0; i < 10; ++i)
        options += "<ofd:Option Value=\"v" + std::to_string(i) + "\">t</ofd:Option>";
    auto parts = FormsParts();
    parts[kFormsPath] = R"(<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Form ID="20" BaseLoc="Form_0.xml"/><ofd:DataList ID="30">)" +
                        options + "</ofd:DataList></ofd:Forms>";
    OpenParts(parts);
    {
        // The lower limit applies only inside this block, so the load after the save runs under
        // the usual limit and can count what was preserved.
        CA_ScopedLimit few(CA_Limit::FormEntries, 2);
        ASSERT_TRUE(document_->LoadForms());
    }
    // The limit is counted separately for each holder: the list keeps 2 of its 10 options and the
    // form 2 of its 3 fields. The forms part itself has just two entries, a form and a list, so
    // both are read.
    EXPECT_EQ(Model()->GetDataList(30)->options.size(), 2u);
    EXPECT_EQ(Model()->GetForm(0)->GetFormObjectCount(), 2);
    // The option list stands in the forms part and the fields in the form file, so each cut is
    // reported against the part where it happened.
    EXPECT_TRUE(HasProblem(OFD_Problem::kBadValue, kFormsPath));
    EXPECT_TRUE(HasProblem(OFD_Problem::kBadValue, "Doc_0/Forms/Form_0.xml"));
    // Changing a field makes the save write the form file again while one of its fields is still
    // unread, which is when that field could be lost.
    document_->Form(0)->FormObject(0)->SetValue("saved");
    Reopen(true);
    ASSERT_TRUE(document_->LoadForms());
    // The eight options and the one field that were passed over on the first load are back, so the
    // save wrote them out although the model never held them.
    EXPECT_EQ(Model()->GetDataList(30)->options.size(), 10u);
    EXPECT_EQ(Model()->GetForm(0)->GetFormObjectCount(), 3);
}

TEST_F(FormsTest, AnAppearanceNestedTooDeepIsKeptAsItWas) {
    std::string blocks;
    // Opens eight blocks with IDs 60 to 67, one inside another, and the path with ID 70 goes into
    // the innermost. With the depth limited to 4 below, the path lies deeper than the reader may
    // go.
    for (int i = 0; i < 8; ++i)
        blocks += "<ofd:PageBlock ID=\"" + std::to_string(60 + i) + "\">";
    blocks +=
        R"(<ofd:PathObject ID="70" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>)";
    for (int i = 0; i < 8; ++i)
        blocks += "</ofd:PageBlock>";
    auto parts = FormsParts();
    parts["Doc_0/Forms/Form_0.xml"] = R"(<ofd:Form xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:FormObject ID="21" Boundary="0 0 10 10" Type="Text" PageID="1"><ofd:Appearance>)" +
                                      blocks + "</ofd:Appearance></ofd:FormObject></ofd:Form>";
    OpenParts(parts);
    {
        CA_ScopedLimit shallow(CA_Limit::ContentDepth, 4);
        ASSERT_TRUE(document_->LoadForms());
    }
    EXPECT_TRUE(HasProblem(OFD_Problem::kBadValue, "Doc_0/Forms/Form_0.xml"));
    // The edited field is the one that owns the appearance, so its own record has to be written
    // again and the unread content must survive that.
    document_->Form(0)->FormObject(0)->SetValue("saved");
    Reopen(true);
    // ID 70 belongs to the innermost object, so finding it shows that the nested content was kept
    // down to the bottom and not cut off at the limit.
    EXPECT_NE(StoredPart("Doc_0/Forms/Form_0.xml").find("ID=\"70\""), std::string::npos);
}

}  // namespace
