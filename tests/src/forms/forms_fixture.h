// A package with forms, written here for the forms tests: two pages of 100 by 100 mm, a
// forms part with one form file, a data list and a style, and the library around it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/ofd/ofd_package.h"
#include "src/forms/doc_forms.h"
#include "src/forms/forms_model.h"
#include "src/model/annot.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

namespace quire_test {

// The document names its forms part in a "Forms" element.
inline std::string FormsDocument(const std::string& formsLoc = "Forms/Forms.xml") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>
    <ofd:PageArea><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:PageArea>
  </ofd:CommonData>
  <ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/>
    <ofd:Page ID="2" BaseLoc="Pages/Page_1/Content.xml"/></ofd:Pages>)" +
           (formsLoc.empty() ? std::string() : "\n  <ofd:Forms>" + formsLoc + "</ofd:Forms>") +
           "\n</ofd:Document>";
}

inline const char* kEmptyPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="3"/></ofd:Content></ofd:Page>)";

inline const char* kFormsPart = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Forms xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Form ID="20" BaseLoc="Form_0.xml"/>
  <ofd:DataList ID="30"><ofd:Option Value="bj">北京</ofd:Option><ofd:Option Value="sh">上海</ofd:Option></ofd:DataList>
  <ofd:Style ID="31"><ofd:Background Value="255 255 200"/>
    <ofd:Font FontName="SimSun" FontSize="3.5" Weight="700" Italic="true"><ofd:Color Value="0 0 128"/></ofd:Font>
    <ofd:Border><ofd:Line Type="Bottom" LineType="DashLine" LineWidth="0.5"><ofd:Color Value="255 0 0"/></ofd:Line></ofd:Border>
  </ofd:Style>
</ofd:Forms>)";

// Field 21 is a text field with an appearance on page 1; 23 a check box on page 1; 24 a
// radio button fed by the data list, on page 2.
inline const char* kFormFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Form xmlns:ofd="http://www.ofdspec.org/2016" Name="申请表" Action="https://example.org/submit" Method="post" AutoComplete="true">
  <ofd:FormObject ID="21" Name="name" Boundary="20 30 60 8" Type="Text" Value="张三" PageID="1" StyleID="31" ReadOnly="false" MaxLength="32" PlaceHolder="Your name" Creator="quire" LastModDate="2026-12-31">
    <ofd:Actions><ofd:Action Event="CLICK"><ofd:URI URI="https://example.org/help"/></ofd:Action></ofd:Actions>
    <ofd:Appearance>
      <ofd:PathObject ID="22" Boundary="0 0 60 8" Fill="true" Stroke="false"><ofd:FillColor Value="0 0 255"/><ofd:AbbreviatedData>M 0 0 L 60 0 L 60 8 L 0 8 C</ofd:AbbreviatedData></ofd:PathObject>
    </ofd:Appearance>
    <ofd:Parameters><ofd:Parameter Name="font">宋体</ofd:Parameter></ofd:Parameters>
  </ofd:FormObject>
  <ofd:FormObject ID="23" Boundary="20 45 6 6" Type="CheckBox" Checked="true" PageID="1" Required="true"/>
  <ofd:FormObject ID="24" Boundary="20 60 6 6" Type="radio" PageID="2" DataListID="30" Disabled="true" AutoFocus="true" Min="1" Max="9" Step="2"/>
</ofd:Form>)";

// The parts of the forms package; a test replaces or adds some before writing it.
inline std::map<std::string, std::string> FormsParts() {
    return {{"OFD.xml", kEntryPart},
            {"Doc_0/Document.xml", FormsDocument()},
            {"Doc_0/Pages/Page_0/Content.xml", kEmptyPage},
            {"Doc_0/Pages/Page_1/Content.xml", kEmptyPage},
            {"Doc_0/Forms/Forms.xml", kFormsPart},
            {"Doc_0/Forms/Form_0.xml", kFormFile}};
}

// Every field of the model, one line per record, for comparing a model with its read-back.
inline std::string Describe(const COFD_DocumentForms& forms) {
    std::ostringstream out;
    const auto color = [](const COFD_Color* c) {
        return c ? std::to_string(c->GetColor()) + "/" + std::to_string(c->GetAlpha())
                 : std::string("none");
    };
    for (int f = 0; f < forms.GetFormCount(); ++f) {
        const COFD_Form* form = forms.GetForm(f);
        out << "form " << form->GetID() << " " << form->GetLocation() << " " << form->name << " "
            << form->action << " " << form->enctype << " " << form->method << " "
            << form->autoComplete << "\n";
        for (int i = 0; i < form->GetFormObjectCount(); ++i) {
            const COFD_FormObject& o = *form->GetFormObject(i);
            const CCA_GRect& b = o.boundary;
            out << " object " << o.id << " " << o.name << " " << b.left << "," << b.top << ","
                << b.right << "," << b.bottom << " type " << o.type << " " << o.value << " "
                << o.dataListID << " " << o.styleID << " " << o.pageID << " flags " << o.checked
                << o.autoFocus << o.readOnly << o.autoComplete << o.disabled << o.required << " "
                << o.maxLength << " " << o.min << " " << o.max << " " << o.step << " "
                << o.placeHolder << " " << o.creator << " " << o.lastModDate << " actions "
                << (o.GetActions() ? o.GetActions()->GetActionCount() : 0) << " appearance "
                << (o.GetAppearance() ? o.GetAppearance()->GetPageObjectCount() : -1);
            for (const auto& [name, value] : o.parameters)
                out << " " << quire::UTF8FromLocalText(name) << "="
                    << quire::UTF8FromLocalText(value);
            out << "\n";
        }
    }
    for (int i = 0; i < forms.GetDataListCount(); ++i) {
        const COFD_FormDataList& list = *forms.GetDataListAt(i);
        out << "list " << list.id;
        for (const COFD_FormOption& option : list.options)
            out << " " << option.value << ":" << option.text;
        out << "\n";
    }
    for (int i = 0; i < forms.GetStyleCount(); ++i) {
        const COFD_FormStyle& style = *forms.GetStyleAt(i);
        out << "style " << style.GetID() << " background " << color(style.GetBackground());
        if (const COFD_FormFont* font = style.GetFont())
            out << " font " << font->fontName << " " << font->fontSize << " " << font->weight << " "
                << font->italic << " " << color(font->GetColor());
        if (const COFD_FormBorder* border = style.GetBorder()) {
            out << " border";
            for (const auto& line : border->lines)
                out << " " << line->type << "/" << line->lineType << "/" << line->lineWidth << "/"
                    << color(line->color.get());
        }
        out << "\n";
    }
    return out.str();
}

class FormsTest : public ReopeningTest {
protected:
    void TearDown() override {
        document_ = nullptr;
        package_.reset();
        LibraryTest::TearDown();
    }
    // Writes the parts as a package and opens its document.
    void OpenParts(const std::map<std::string, std::string>& parts) {
        path_ = TempDir() + "/forms.ofd";
        ASSERT_TRUE(WriteZip(path_, parts));
        Reopen();
    }
    quire::OFDDocForms* Forms() { return document_->DocForms(); }
    COFD_DocumentForms* Model() { return Forms() ? Forms()->GetOFDDocForms() : nullptr; }
    IG_Form* FirstForm() { return document_->Form(0); }
    // Whether the package recorded a problem with that code naming that part.
    bool HasProblem(int code, const std::string& part) {
        for (const COFD_ProblemRecord& p : package_->GetOFDPackage()->GetProblems())
            if (p.code == code && p.part == part) return true;
        return false;
    }
    // The bytes of a part of the file at path_ as it is stored.
    std::string StoredPart(const std::string& name) { return ReadPackageParts(path_)[name]; }
};

}  // namespace quire_test
