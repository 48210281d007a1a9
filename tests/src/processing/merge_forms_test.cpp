// Forms carried across a merge: the fields of the merged pages on the pages made from theirs,
// with the styles and data lists they name, under new IDs; what the options leave behind; a
// target with forms of its own; a cancel; and a source whose fields name what it lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_dib.h"
#include "platform/host/task_monitor.h"
#include "platform/ofd/ofd_document.h"
#include "platform/utility/qv_json.h"
#include "quire/render.h"
#include "src/forms/doc_forms.h"
#include "src/forms/forms_model.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/src/processing/merge_checks.h"
#include "tests/src/processing/merge_fixture.h"
#include "tests/support/forms_package.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

constexpr int kDpi = 48;

QVSharedPtr<QVJson> Json(const std::string& text) {
    QVSharedPtr<QVJson> json = QVJsonFactory::ParseJsonString(text);
    EXPECT_NE(json, nullptr) << text;
    return json;
}

// Cancels at the step whose text and numbers read cancelAt ("MergeForms 1/2").
class CancellingMonitor : public IG_TaskMonitor {
public:
    explicit CancellingMonitor(std::string cancelAt) : cancel_at_(std::move(cancelAt)) {}
    void Step(int step, const char* text, int total) override {
        last_ = std::string(text) + " " + std::to_string(step) + "/" + std::to_string(total);
        seen_ = seen_ || last_ == cancel_at_;
    }
    bool IsCanceled() override { return last_ == cancel_at_; }
    bool Reached() const { return seen_; }

private:
    std::string cancel_at_, last_;
    bool seen_ = false;
};

class MergeFormsTest : public quire_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        dir_ = quire_test::TempDir();
        // The forms package's pages with layers of their own IDs: a target made from it
        // then holds each ID once before anything is merged.
        auto parts = quire_test::FormsParts();
        std::string second = quire_test::kEmptyPage;
        second.replace(second.find("ID=\"3\""), 6, "ID=\"5\"");
        parts["Doc_0/Pages/Page_1/Content.xml"] = second;
        ASSERT_TRUE(quire_test::WriteZip(dir_ + "/forms.ofd", parts));
        ASSERT_TRUE(quire_test::WriteZip(dir_ + "/plain.ofd", quire_test::MergeTargetParts()));
        source_ = OpenDocument("forms.ofd", source_package_);
        ASSERT_NE(source_, nullptr);
    }

    // Opens a copy of one of the packages above (so that saving it leaves the original).
    quire::OFDDocument* OpenDocument(const std::string& name,
                                     std::unique_ptr<quire::OFDPackage>& package,
                                     const std::string& as = "") {
        std::string path = dir_ + "/" + name;
        if (!as.empty()) {
            // Nothing keeps the copy open while it is written anew.
            package.reset();
            reopened_.reset();
            std::filesystem::copy_file(path, dir_ + "/" + as,
                                       std::filesystem::copy_options::overwrite_existing);
            path = dir_ + "/" + as;
        }
        package = Open(path);
        return package ? static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1)) : nullptr;
    }

    // Saves the target where it was opened from and opens it again.
    quire::OFDDocument* SaveAndReopen(quire::OFDPackage& target, const std::string& as) {
        EXPECT_TRUE(target.FlushToPackage());
        saved_ = dir_ + "/" + as;
        return OpenDocument(as, reopened_);
    }

    static const COFD_DocumentForms* FormsOf(quire::OFDDocument* document) {
        return document && document->LoadForms() ? document->DocForms()->GetOFDDocForms() : nullptr;
    }

    std::unique_ptr<CCA_Dib> Draw(IG_Document* document, int index) {
        auto* page = dynamic_cast<quire::OFDPage*>(document->LoadPage(index));
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, page, kDpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
            IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    }

    std::string dir_, saved_;
    std::unique_ptr<quire::OFDPackage> source_package_, target_package_, reopened_;
    quire::OFDDocument* source_ = nullptr;
};

TEST_F(MergeFormsTest, FieldsArriveOnTheirPagesWithTheStylesAndListsTheyName) {
    quire::OFDDocument* target = OpenDocument("plain.ofd", target_package_, "target.ofd");
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->MergeDocument(source_, nullptr, nullptr), QVError::kSuccess);
    quire::OFDDocument* merged = SaveAndReopen(*target_package_, "target.ofd");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());

    COFD_Document* model = merged->GetOFDDocument();
    EXPECT_EQ(model->GetFormsLoc(), "Forms/Forms.xml");
    const COFD_DocumentForms* forms = FormsOf(merged);
    ASSERT_NE(forms, nullptr);
    ASSERT_EQ(forms->GetFormCount(), 1);
    const COFD_Form& form = *forms->GetForm(0);
    EXPECT_EQ(form.name, u"申请表");
    EXPECT_EQ(form.action, "https://example.org/submit");
    EXPECT_EQ(form.method, "post");
    EXPECT_TRUE(form.autoComplete);
    ASSERT_EQ(form.GetFormObjectCount(), 3);
    const COFD_FormObject& name = *form.GetFormObject(0);
    const COFD_FormObject& radio = *form.GetFormObject(2);

    // Each field stands on the page made from its own, under an ID of the target.
    EXPECT_EQ(name.pageID, model->GetPageID(1));
    EXPECT_EQ(form.GetFormObject(1)->pageID, model->GetPageID(1));
    EXPECT_EQ(radio.pageID, model->GetPageID(2));
    EXPECT_EQ(name.name, u"name");
    EXPECT_EQ(name.value, u"张三");
    EXPECT_FALSE(name.readOnly);
    EXPECT_EQ(name.maxLength, 32);
    EXPECT_EQ(name.parameters.size(), 1u);
    ASSERT_NE(name.GetActions(), nullptr);
    EXPECT_EQ(name.GetActions()->GetActionCount(), 1u);
    ASSERT_NE(name.GetAppearance(), nullptr);
    EXPECT_EQ(name.GetAppearance()->GetPageObjectCount(), 1);

    // The style and the list, copied once under IDs of their own.
    ASSERT_EQ(forms->GetStyleCount(), 1);
    const COFD_FormStyle* style = forms->GetStyle(name.styleID);
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->GetFont(), nullptr);
    EXPECT_EQ(style->GetFont()->fontName, u"SimSun");
    EXPECT_EQ(style->GetFont()->weight, 700);
    ASSERT_NE(style->GetBorder(), nullptr);
    EXPECT_EQ(style->GetBorder()->lines.size(), 1u);
    ASSERT_NE(style->GetBackground(), nullptr);
    const COFD_FormDataList* list = forms->GetDataList(radio.dataListID);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->options.size(), 2u);
    EXPECT_EQ(list->options[1].text, u"上海");

    // The pages with fields draw as their sources do; the text field's appearance fills its
    // box (20 30 60 8 mm) on the first.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CCA_Dib> drawn = Draw(merged, i + 1);
        EXPECT_LT(quire_test::PixelDifference(drawn.get(), Draw(source_, i).get()), 0.002)
            << "page " << i + 1;
        if (i == 0 && drawn) {
            EXPECT_NE(drawn->GetPixel(int(50 * kDpi / 25.4), int(34 * kDpi / 25.4)) & 0xFFFFFF,
                      0xFFFFFFu);
        }
    }
}

TEST_F(MergeFormsTest, WhatTheMergeWritesValidates) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    quire::OFDDocument* target = OpenDocument("plain.ofd", target_package_, "target.ofd");
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->MergeDocument(source_, nullptr, nullptr), QVError::kSuccess);
    ASSERT_NE(SaveAndReopen(*target_package_, "target.ofd"), nullptr);
    const auto parts = quire_test::ReadPackageParts(saved_);
    ASSERT_TRUE(parts.count("Doc_0/Forms/Forms.xml"));
    ASSERT_TRUE(parts.count("Doc_0/Forms/Form_0.xml"));
    // The root part's "Forms" element is the one the standard's schema has no place for.
    for (const std::string& problem : quire_test::SchemaProblems(saved_))
        if (problem.find("Forms': This element is not expected") == std::string::npos)
            ADD_FAILURE() << problem;
}

TEST_F(MergeFormsTest, OptionsAndRangesDecideWhichFieldsComeAlong) {
    struct Case {
        const char* options;
        int fields;
        int styles;
        int lists;
        std::vector<int> pages;  // target page index of each field
    };
    const Case cases[] = {
        {R"({"MergeForms": false})", 0, 0, 0, {}},
        {R"({"PageRange": "2"})", 1, 0, 1, {1}},
        // A page merged twice shows its fields on both copies; their style is copied once.
        {R"({"PageRange": "1,1"})", 4, 1, 0, {1, 1, 2, 2}},
        {R"({"IndexRange": "1,0", "InsertToIndex": 0})", 3, 1, 1, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        quire::OFDDocument* target = OpenDocument("plain.ofd", target_package_, "target.ofd");
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->MergeDocument(source_, Json(c.options), nullptr), QVError::kSuccess);
        quire::OFDDocument* merged = SaveAndReopen(*target_package_, "target.ofd");
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
        const COFD_DocumentForms* forms = FormsOf(merged);
        if (c.fields == 0) {
            EXPECT_EQ(forms, nullptr);
            EXPECT_EQ(merged->GetOFDDocument()->GetFormsLoc(), "");
            continue;
        }
        ASSERT_NE(forms, nullptr);
        ASSERT_EQ(forms->GetFormCount(), 1);
        const COFD_Form& form = *forms->GetForm(0);
        ASSERT_EQ(form.GetFormObjectCount(), c.fields);
        for (int i = 0; i < c.fields; ++i)
            EXPECT_EQ(form.GetFormObject(i)->pageID,
                      merged->GetOFDDocument()->GetPageID(c.pages[static_cast<size_t>(i)]))
                << "field " << i;
        EXPECT_EQ(forms->GetStyleCount(), c.styles);
        EXPECT_EQ(forms->GetDataListCount(), c.lists);
    }
}

// A target with forms of its own, here a second copy of the source as `quire merge OUT A A`
// opens it: its forms stay as they were and the merged ones join them in a file of their own.
TEST_F(MergeFormsTest, ATargetWithFormsKeepsThemAndTakesTheSourcesBeside) {
    quire::OFDDocument* target = OpenDocument("forms.ofd", target_package_, "target.ofd");
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->MergeDocument(source_, nullptr, nullptr), QVError::kSuccess);
    ASSERT_EQ(target->MergeDocument(source_, Json(R"({"PageRange": "1"})"), nullptr),
              QVError::kSuccess);
    quire::OFDDocument* merged = SaveAndReopen(*target_package_, "target.ofd");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->PageCount(), 5);
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
    const auto parts = quire_test::ReadPackageParts(saved_);
    EXPECT_EQ(parts.at("Doc_0/Forms/Form_0.xml"), quire_test::kFormFile);
    EXPECT_TRUE(parts.count("Doc_0/Forms/Form_1.xml"));
    EXPECT_TRUE(parts.count("Doc_0/Forms/Form_2.xml"));
    const COFD_DocumentForms* forms = FormsOf(merged);
    ASSERT_NE(forms, nullptr);
    ASSERT_EQ(forms->GetFormCount(), 3);
    EXPECT_EQ(forms->GetForm(0)->GetID(), 20u);
    EXPECT_EQ(forms->GetForm(1)->GetFormObjectCount(), 3);
    EXPECT_EQ(forms->GetForm(2)->GetFormObjectCount(), 2);
    EXPECT_EQ(forms->GetStyleCount(), 3);
    EXPECT_EQ(forms->GetDataListCount(), 2);
    CCA_ArrayTemplate<IG_FormObject*> onLast;
    merged->FormObjects(onLast, merged->GetOFDDocument()->GetPageID(4));
    EXPECT_EQ(onLast.GetSize(), 2);
}

TEST_F(MergeFormsTest, ACancelLeavesTheTargetAndItsFormsAsTheyWere) {
    // While fields are copied, and after the last part, for a target without forms and one
    // with forms of its own.
    for (const char* name : {"plain.ofd", "forms.ofd"}) {
        for (const char* at : {"MergeForms 1/2", "MergeDocument 9/10"}) {
            SCOPED_TRACE(std::string(name) + " at " + at);
            quire::OFDDocument* target = OpenDocument(name, target_package_, "target.ofd");
            ASSERT_NE(target, nullptr);
            CancellingMonitor monitor(at);
            EXPECT_EQ(target->MergeDocument(source_, nullptr, &monitor), QVError::kCancelled);
            EXPECT_TRUE(monitor.Reached());
            quire::OFDDocument* reopened = SaveAndReopen(*target_package_, "target.ofd");
            ASSERT_NE(reopened, nullptr);
            EXPECT_EQ(quire_test::ComparePackages(dir_ + "/" + name, saved_),
                      std::vector<std::string>());
            // The model taken back takes a merge again as if nothing had happened.
            target = OpenDocument(name, target_package_, "target.ofd");
            ASSERT_NE(target, nullptr);
            CancellingMonitor again(at);
            EXPECT_EQ(target->MergeDocument(source_, nullptr, &again), QVError::kCancelled);
            ASSERT_EQ(target->MergeDocument(source_, nullptr, nullptr), QVError::kSuccess);
            quire::OFDDocument* merged = SaveAndReopen(*target_package_, "target.ofd");
            ASSERT_NE(merged, nullptr);
            EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
            ASSERT_NE(FormsOf(merged), nullptr);
            EXPECT_EQ(FormsOf(merged)->GetFormCount(), std::string(name) == "plain.ofd" ? 1 : 2);
        }
    }
}

// Fields that name a style, a list, a page, fonts and draw parameters the source lacks, a
// form whose file lies outside the package, and a link to a page left behind.
TEST_F(MergeFormsTest, WhatAHostileSourceNamesAndLacksIsDroppedNotCopied) {
    auto parts = quire_test::ReadPackageParts(dir_ + "/forms.ofd");
    parts[quire_test::kFormsPartName] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Form ID="20" BaseLoc="Form_0.xml"/><ofd:Form ID="25" BaseLoc="../../../../etc/passwd"/>
  <ofd:Form ID="26"/><ofd:Style ID="31"/></ofd:Forms>)";
    parts[quire_test::kFormFileName] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Form xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:FormObject ID="21" Boundary="20 30 60 8" PageID="1" StyleID="99" DataListID="98">
    <ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest Type="XYZ" PageID="2" Left="0" Top="0"/></ofd:Goto></ofd:Action></ofd:Actions>
    <ofd:Appearance>
      <ofd:TextObject ID="22" Boundary="0 0 60 8" Font="999" Size="3"><ofd:TextCode X="0" Y="3">x</ofd:TextCode></ofd:TextObject>
      <ofd:PathObject ID="23" Boundary="0 0 60 8" DrawParam="55"><ofd:AbbreviatedData>M 0 0 L 60 0</ofd:AbbreviatedData></ofd:PathObject>
    </ofd:Appearance>
  </ofd:FormObject>
  <ofd:FormObject ID="24" Boundary="20 60 6 6" PageID="77" StyleID="31"/>
  <ofd:FormObject ID="27" Boundary="20 70 6 6"/>
</ofd:Form>)";
    ASSERT_TRUE(quire_test::WriteZip(dir_ + "/hostile.ofd", parts));
    std::unique_ptr<quire::OFDPackage> hostilePackage;
    quire::OFDDocument* hostile = OpenDocument("hostile.ofd", hostilePackage);
    ASSERT_NE(hostile, nullptr);
    quire::OFDDocument* target = OpenDocument("plain.ofd", target_package_, "target.ofd");
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->MergeDocument(hostile, Json(R"({"PageRange": "1"})"), nullptr),
              QVError::kSuccess);
    quire::OFDDocument* merged = SaveAndReopen(*target_package_, "target.ofd");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(quire_test::ReferenceProblems(merged), std::vector<std::string>());
    const COFD_DocumentForms* forms = FormsOf(merged);
    ASSERT_NE(forms, nullptr);
    ASSERT_EQ(forms->GetFormCount(), 1);  // only the form with a field on a merged page
    ASSERT_EQ(forms->GetForm(0)->GetFormObjectCount(), 1);
    const COFD_FormObject& field = *forms->GetForm(0)->GetFormObject(0);
    EXPECT_EQ(field.styleID, 0u);
    EXPECT_EQ(field.dataListID, 0u);
    EXPECT_EQ(forms->GetStyleCount(), 0);
    EXPECT_TRUE(field.GetActions() == nullptr || field.GetActions()->GetActionCount() == 0);
    ASSERT_NE(field.GetAppearance(), nullptr);
    EXPECT_EQ(field.GetAppearance()->GetPageObjectCount(), 2);
    for (const auto& [name, bytes] : quire_test::ReadPackageParts(saved_))
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
}

}  // namespace
