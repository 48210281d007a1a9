// A small package with custom tags, written by hand: two pages of text, image, path,
// composite and block objects, and two tags that refer to them. Tag 0 ("invoice", in the
// "fp" vocabulary) refers to objects that all exist; tag 1 holds a reference to an image
// whose data is missing. Tests write it with custom_tag_fixture.h; the custom-tag fuzz target
// puts its input in place of tag 0's file.
#pragma once

#include <map>
#include <string>

#include "tests/support/entry_part.h"

namespace quire_test {

// Also the key of tag 0 in TagPackageParts, so replacing that entry swaps the tag's content. It
// must agree with the Tag_0.xml named in kTagList, which is relative to Doc_0/Tags.
inline constexpr const char* kTagFilePart = "Doc_0/Tags/Tag_0.xml";

// The page IDs 1 and 2 are what PageRef in the tag files points to. MaxUnitID lies well above the
// highest ID in use, 21, which leaves room for more objects.
inline const char* kTagDocument =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>
</ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/>
<ofd:Page ID="2" BaseLoc="Pages/Page_1/Content.xml"/></ofd:Pages>
<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>
</ofd:Document>)";

// Font 3 is the one that the text objects on both pages name.
inline const char* kTagPublicRes =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:Fonts>
<ofd:Font ID="3" FontName="SimSun" FamilyName="SimSun"/></ofd:Fonts></ofd:Res>)";

// Both files are looked for under BaseLoc, so image 5 is Doc_0/Res/seal.png. Image 6 names
// missing.png, which TagPackageParts leaves out on purpose; adding it would undo the case that tag
// 1 covers.
inline const char* kTagDocumentRes =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:MultiMedias>
<ofd:MultiMedia ID="5" Type="Image"><ofd:MediaFile>seal.png</ofd:MediaFile></ofd:MultiMedia>
<ofd:MultiMedia ID="6" Type="Image"><ofd:MediaFile>missing.png</ofd:MediaFile></ofd:MultiMedia>
</ofd:MultiMedias></ofd:Res>)";

// The image's bytes: the export hands them out as Base64 without decoding them.
inline const char* kTagImageBytes = "not really a PNG";

// One object of each kind, with IDs that the tags rely on. Text 17 and path 18 sit inside block
// 16, so finding them takes a search that goes down into blocks. The CTM of path 14 doubles its
// size: the 10 by 5 outline covers 20 by 10 of its 50 by 20 boundary. Image 19 uses resource 6,
// the one without data.
inline const char* kTagPage0 =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="10">
<ofd:TextObject ID="11" Boundary="20 20 60 10" Font="3" Size="5"><ofd:TextCode X="0" Y="8">发票号码</ofd:TextCode></ofd:TextObject>
<ofd:TextObject ID="12" Boundary="20 40 40 10" Font="3" Size="5"><ofd:TextCode X="0" Y="8">12345678</ofd:TextCode></ofd:TextObject>
<ofd:ImageObject ID="13" Boundary="100 100 30 30" CTM="30 0 0 30 0 0" ResourceID="5"/>
<ofd:PathObject ID="14" Boundary="20 60 50 20" CTM="2 0 0 2 0 0"><ofd:AbbreviatedData>M 0 0 L 10 0 L 10 5 C</ofd:AbbreviatedData></ofd:PathObject>
<ofd:CompositeObject ID="15" Boundary="20 90 10 10" ResourceID="7"/>
<ofd:PageBlock ID="16">
<ofd:TextObject ID="17" Boundary="20 120 40 10" Font="3" Size="5"><ofd:TextCode X="0" Y="8">块内文字</ofd:TextCode></ofd:TextObject>
<ofd:PathObject ID="18" Boundary="20 140 10 10"><ofd:AbbreviatedData>M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>
</ofd:PageBlock>
<ofd:ImageObject ID="19" Boundary="150 100 30 30" CTM="30 0 0 30 0 0" ResourceID="6"/>
</ofd:Layer></ofd:Content></ofd:Page>)";

// Holds the single object 21, so that a tag can gather text from more than one page.
inline const char* kTagPage1 =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="20">
<ofd:TextObject ID="21" Boundary="20 20 60 10" Font="3" Size="5"><ofd:TextCode X="0" Y="8">第二页</ofd:TextCode></ofd:TextObject>
</ofd:Layer></ofd:Content></ofd:Page>)";

// The two entries are identified differently: the first has only a TypeID, the second only a
// NameSpace.
inline const char* kTagList =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:CustomTags xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:CustomTag TypeID="invoice"><ofd:FileLoc>Tag_0.xml</ofd:FileLoc></ofd:CustomTag>
<ofd:CustomTag NameSpace="urn:header"><ofd:FileLoc>Tag_1.xml</ofd:FileLoc></ofd:CustomTag>
</ofd:CustomTags>)";

// Number leads to object 12, whose text is 12345678, while Title joins object 11 on page 1 with
// object 21 on page 2. Object 11 is referred to again under Stamp, next to an image. Name carries
// two literal ObjectData values instead of references, and Seller has attribute names outside
// ASCII. The two references under Odd lead to no object: one PageRef is not a number, and the
// other names page 9 where only 1 and 2 exist.
inline const char* kTagInvoice =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<fp:Invoice xmlns:fp="urn:invoice" xmlns:ofd="http://www.ofdspec.org/2016" version="2.0">
  <!-- a note -->
  <fp:Number><ofd:ObjectRef PageRef="1">12</ofd:ObjectRef></fp:Number>
  <fp:Title><ofd:ObjectRef PageRef="1">11</ofd:ObjectRef><ofd:ObjectRef PageRef="2">21</ofd:ObjectRef></fp:Title>
  <fp:Seller 公文标识="GW-1" 文种="invoice"><fp:Name><ofd:ObjectData>old</ofd:ObjectData><ofd:ObjectData>新名</ofd:ObjectData></fp:Name>
    <fp:Stamp><ofd:ObjectRef PageRef="1">11</ofd:ObjectRef><ofd:ObjectRef PageRef="1">13</ofd:ObjectRef></fp:Stamp></fp:Seller>
  <fp:Shapes><fp:Line><ofd:ObjectRef PageRef="1">14</ofd:ObjectRef></fp:Line>
    <fp:Group><ofd:ObjectRef PageRef="1">15</ofd:ObjectRef></fp:Group>
    <fp:InBlock><ofd:ObjectRef PageRef="1">17</ofd:ObjectRef><ofd:ObjectRef PageRef="1">18</ofd:ObjectRef></fp:InBlock>
    <fp:Odd><ofd:ObjectRef PageRef="x">1</ofd:ObjectRef><ofd:ObjectRef PageRef="9">404</ofd:ObjectRef></fp:Odd></fp:Shapes>
</fp:Invoice>)";

// ObjectRef has no prefix here and no default namespace is declared, so it belongs to no
// namespace, unlike the ofd:ObjectRef elements of kTagInvoice. It points to image 19.
inline const char* kTagHeader =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<h:Header xmlns:h="urn:header"><h:Seal><ObjectRef PageRef="1">19</ObjectRef></h:Seal></h:Header>)";

// The parts of the package, by name; callers change or drop some before writing it.
inline std::map<std::string, std::string> TagPackageParts() {
    // Each call builds a new map, so one caller's changes do not reach another. The names must
    // match the locations written in the XML above, or the links between parts break. Values are
    // copied from C strings and so end at the first zero byte.
    return {
        {"OFD.xml", kEntryPart},
        {"Doc_0/Document.xml", kTagDocument},
        {"Doc_0/PublicRes.xml", kTagPublicRes},
        {"Doc_0/DocumentRes.xml", kTagDocumentRes},
        {"Doc_0/Res/seal.png", kTagImageBytes},
        {"Doc_0/Pages/Page_0/Content.xml", kTagPage0},
        {"Doc_0/Pages/Page_1/Content.xml", kTagPage1},
        {"Doc_0/Tags/CustomTags.xml", kTagList},
        {kTagFilePart, kTagInvoice},
        {"Doc_0/Tags/Tag_1.xml", kTagHeader},
    };
}

}  // namespace quire_test
