// A small package with forms, written by hand: two pages of 100 by 100 mm and a forms part
// with one form file of three fields, a data list and a style. The forms tests open it
// (tests/src/forms/forms_fixture.h); the forms fuzz target and benchmark put their own parts
// in place of the forms part and the form file.
#pragma once

#include <map>
#include <string>

#include "platform/api/ig_color.h"
#include "platform/api/ig_form.h"
#include "tests/support/entry_part.h"

namespace quire_test {

inline constexpr const char* kFormsPartName = "Doc_0/Forms/Forms.xml";
inline constexpr const char* kFormFileName = "Doc_0/Forms/Form_0.xml";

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
            {kFormsPartName, kFormsPart},
            {kFormFileName, kFormFile}};
}

// Frees what a style read through the interfaces hands its caller.
inline void ReleaseFormStyle(G_FormStyle& style) {
    delete style.backgroundColor;
    delete style.fontColor;
    for (const G_FormLine& line : style.lines)
        delete line.color;
}

}  // namespace quire_test
