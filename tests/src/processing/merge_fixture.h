// Two small packages written by hand for the merge tests. The source has three pages over a
// shared template, a background layer, a font and an image with files, a draw parameter with
// a colour space, a link annotation, an outline and a bookmark that point to its pages, an
// attachment stored in a subfolder (which a path of the first page opens), and a custom tag that
// refers to a text object on each of its first two pages and to a path and an image on the first.
// The target has one page, a title of its own and the source's font file under another name.
#pragma once

#include <map>
#include <string>

#include "tests/support/entry_part.h"

namespace quire_test {

// Builds two in-memory OFD packages for the merge tests: string constants hold the XML parts, and
// two functions map package paths to them, ready to be zipped to disk. Parts refer to each other
// by path (BaseLoc, FileLoc) and by numeric ID, and no code checks those links, so a changed ID or
// path must be changed in each part that names it. The tests also read objects by position, which
// makes the order of elements matter as well as their values.
inline const char* kMergeSourceEntry =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0" DocType="OFD">
  <ofd:DocBody><ofd:DocInfo><ofd:DocID>00112233445566778899aabbccddeeff</ofd:DocID>
  <ofd:Title>Source</ofd:Title><ofd:Author>Ann</ofd:Author></ofd:DocInfo>
  <ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>
</ofd:OFD>)";

// Page IDs 3, 4 and 5 are the hub of the source: the outline and the link on the first page name
// 5, the bookmark and the annotations name 3, the custom tag names 3 and 4. After a whole merge
// behind the target's one page they stand at indexes 1, 2 and 3, so the outline must then lead to
// index 3. The pages set no area of their own and take 210 x 297 from here.
inline const char* kMergeSourceDocument =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:CommonData><ofd:MaxUnitID>60</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
<ofd:TemplatePage ID="2" BaseLoc="Tpls/Tpl_0/Content.xml" ZOrder="Background"/>
</ofd:CommonData>
<ofd:Pages><ofd:Page ID="3" BaseLoc="Pages/Page_0/Content.xml"/>
<ofd:Page ID="4" BaseLoc="Pages/Page_1/Content.xml"/>
<ofd:Page ID="5" BaseLoc="Pages/Page_2/Content.xml"/></ofd:Pages>
<ofd:Outlines><ofd:OutlineElem Title="Third"><ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto>
<ofd:Dest Type="XYZ" PageID="5" Left="0" Top="0"/></ofd:Goto></ofd:Action></ofd:Actions>
<ofd:OutlineElem Title="Child"/></ofd:OutlineElem></ofd:Outlines>
<ofd:Bookmarks><ofd:Bookmark Name="start"><ofd:Dest Type="XYZ" PageID="3" Left="0" Top="0"/>
</ofd:Bookmark></ofd:Bookmarks>
<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>
<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>
<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>
</ofd:Document>)";

// BaseLoc makes demo.ttf resolve to Doc_0/Res/demo.ttf. Draw parameter 7 names colour space 6, so
// copying an object that uses 7 has to bring 6 along as well.
inline const char* kMergeSourceRes =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
<ofd:ColorSpaces><ofd:ColorSpace ID="6" Type="RGB"/></ofd:ColorSpaces>
<ofd:DrawParams><ofd:DrawParam ID="7" LineWidth="0.5" Relative="0"><ofd:StrokeColor Value="255 0 0" ColorSpace="6"/>
</ofd:DrawParam></ofd:DrawParams>
<ofd:Fonts><ofd:Font ID="8" FontName="Demo" FamilyName="Demo"><ofd:FontFile>demo.ttf</ofd:FontFile>
</ofd:Font></ofd:Fonts>
<ofd:MultiMedias><ofd:MultiMedia ID="9" Type="Image"><ofd:MediaFile>pic.png</ofd:MediaFile>
</ofd:MultiMedia></ofd:MultiMedias>
</ofd:Res>)";

// Carries no template ID itself; pages reach it through ID 2 in the document part. Its path needs
// draw parameter 7, so a template has resources to bring too.
inline const char* kMergeTemplate =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="10">
<ofd:PathObject ID="11" Boundary="0 0 210 10" DrawParam="7"><ofd:AbbreviatedData>M 0 5 L 210 5</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Layer></ofd:Content></ofd:Page>)";

// The tests find things here by position: the path is the second object of the second layer, its
// first action is the Goto and its second the GotoA. Layer 14 has no Type and is expected to read
// as a body layer.
inline const char* kMergePage0 =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Template TemplateID="2" ZOrder="Background"/>
<ofd:Content><ofd:Layer ID="12" Type="Background">
<ofd:ImageObject ID="13" Boundary="10 10 20 20" CTM="20 0 0 20 0 0" ResourceID="9"/></ofd:Layer>
<ofd:Layer ID="14"><ofd:TextObject ID="15" Boundary="10 40 100 10" Font="8" Size="5">
<ofd:FillColor Value="0 0 0" ColorSpace="6"/><ofd:TextCode X="0" Y="8">First</ofd:TextCode></ofd:TextObject>
<ofd:PathObject ID="16" Boundary="10 60 50 10" DrawParam="7"><ofd:Actions><ofd:Action Event="CLICK">
<ofd:Goto><ofd:Dest Type="XYZ" PageID="5" Left="0" Top="0"/></ofd:Goto></ofd:Action>
<ofd:Action Event="CLICK"><ofd:GotoA AttachID="30"/></ofd:Action></ofd:Actions>
<ofd:AbbreviatedData>M 0 5 L 50 5</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Layer></ofd:Content></ofd:Page>)";

// A page with one line of text in the font of that ID, over template 2 when asked.
inline std::string MergeTextPage(const char* id, const char* text, const char* font = "8",
                                 bool overTemplate = true) {
    // The ID serves twice: "40" gives text object 40 and, with a 0 appended, layer 400. The text
    // goes in unescaped, so it must hold no XML markup characters. The leading std::string makes
    // each + a string concatenation.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">)") +
           (overTemplate ? R"(<ofd:Template TemplateID="2" ZOrder="Background"/>)" : "") +
           R"(<ofd:Content><ofd:Layer ID=")" + id + R"(0"><ofd:TextObject ID=")" + id +
           R"(" Boundary="10 40 100 10" Font=")" + font +
           R"(" Size="5"><ofd:TextCode X="0" Y="8">)" + text +
           "</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content></ofd:Page>";
}

// Only page 3 has annotations. FileLoc is relative to the Annots folder, where this part is
// stored.
inline const char* kMergeAnnotations =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Page PageID="3">
<ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>)";

// The appearance draws with draw parameter 7, so an annotation also depends on the shared
// resources.
inline const char* kMergeAnnotationFile =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:Annot ID="20" Type="Link" Creator="Ann" LastModDate="2024-01-01">
<ofd:Parameters><ofd:Parameter Name="URI">https://example.org/</ofd:Parameter></ofd:Parameters>
<ofd:Appearance Boundary="10 60 50 10"><ofd:PathObject ID="21" Boundary="0 0 50 10" DrawParam="7">
<ofd:AbbreviatedData>M 0 0 L 50 0</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>
</ofd:PageAnnot>)";

// ID 30 is what the GotoA action names. The subfolders are there to be dropped: the merged file is
// expected at Doc_0/Attachs/note.txt.
inline const char* kMergeAttachments =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Attachments xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:Attachment ID="30" Name="note" Format="txt" CreationDate="2024-01-01T00:00:00" Visible="true">
<ofd:FileLoc>deep/er/note.txt</ofd:FileLoc></ofd:Attachment></ofd:Attachments>)";

inline const char* kMergeCustomTags =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:CustomTags xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CustomTag NameSpace="urn:demo">
<ofd:FileLoc>Tag_0.xml</ofd:FileLoc></ofd:CustomTag></ofd:CustomTags>)";

// PageRef holds a page ID and the element text a list of object IDs. The tests take Second and
// Line as children 1 and 2, and expect Line to give one reference with two objects.
inline const char* kMergeTagFile =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<d:Doc xmlns:d="urn:demo" xmlns:ofd="http://www.ofdspec.org/2016">
<d:First><ofd:ObjectRef PageRef="3">15</ofd:ObjectRef></d:First>
<d:Second><ofd:ObjectRef PageRef="4">40</ofd:ObjectRef></d:Second>
<d:Line><ofd:ObjectRef PageRef="3">16 13</ofd:ObjectRef></d:Line></d:Doc>)";

// Both packages store these same bytes, as demo.ttf and as same.ttf, so a merge can recognise the
// font by content and keep one file.
inline const char* kMergeFontBytes = "font bytes of a demo face";
inline const char* kMergePictureBytes = "picture bytes";

inline std::map<std::string, std::string> MergeSourceParts() {
    // Each call builds a new map, so a test can replace single parts, as the one for SVG and
    // composite objects does, without touching other tests.
    return {{"OFD.xml", kMergeSourceEntry},
            {"Doc_0/Document.xml", kMergeSourceDocument},
            {"Doc_0/PublicRes.xml", kMergeSourceRes},
            {"Doc_0/Res/demo.ttf", kMergeFontBytes},
            {"Doc_0/Res/pic.png", kMergePictureBytes},
            {"Doc_0/Tpls/Tpl_0/Content.xml", kMergeTemplate},
            {"Doc_0/Pages/Page_0/Content.xml", kMergePage0},
            {"Doc_0/Pages/Page_1/Content.xml", MergeTextPage("40", "Second")},
            {"Doc_0/Pages/Page_2/Content.xml", MergeTextPage("50", "Third")},
            {"Doc_0/Annots/Annotations.xml", kMergeAnnotations},
            {"Doc_0/Annots/Page_0/Annotation.xml", kMergeAnnotationFile},
            {"Doc_0/Attachs/Attachments.xml", kMergeAttachments},
            {"Doc_0/Attachs/deep/er/note.txt", "a note"},
            {"Doc_0/Tags/CustomTags.xml", kMergeCustomTags},
            {"Doc_0/Tags/Tag_0.xml", kMergeTagFile}};
}

// There is no Author, so a whole merge fills in "Ann" from the source while the title stays
// "Target".
inline const char* kMergeTargetEntry =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0" DocType="OFD">
  <ofd:DocBody><ofd:DocInfo><ofd:DocID>ffeeddccbbaa99887766554433221100</ofd:DocID>
  <ofd:Title>Target</ofd:Title></ofd:DocInfo>
  <ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>
</ofd:OFD>)";

// The IDs overlap the source's on purpose of no shared meaning: 1 is the page, 2 a font here but a
// template there, 3 a text object here but a page there. Copies therefore need new IDs. The page
// size differs too, so a copied page that lost its own size would show.
inline const char* kMergeTargetDocument =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:CommonData><ofd:MaxUnitID>40</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 148 210</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>
</ofd:Document>)";

inline const char* kMergeTargetRes =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
<ofd:Fonts><ofd:Font ID="2" FontName="Demo" FamilyName="Demo"><ofd:FontFile>same.ttf</ofd:FontFile>
</ofd:Font></ofd:Fonts></ofd:Res>)";

inline std::map<std::string, std::string> MergeTargetParts() {
    // Font 2 replaces the default 8, which this package lacks, and the template is switched off
    // because ID 2 is no template here.
    return {{"OFD.xml", kMergeTargetEntry},
            {"Doc_0/Document.xml", kMergeTargetDocument},
            {"Doc_0/PublicRes.xml", kMergeTargetRes},
            {"Doc_0/Res/same.ttf", kMergeFontBytes},
            {"Doc_0/Pages/Page_0/Content.xml", MergeTextPage("3", "Cover", "2", false)}};
}

}  // namespace quire_test
