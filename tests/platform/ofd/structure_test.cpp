// The parts of "Document.xml" beside the page list: outlines, permissions, actions, view
// preferences and bookmarks, and the extensions part. Read tolerantly, written in schema
// order, and read back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ofd_fixture.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

// Two page entries, so destinations with PageID 1 and 2 in the cases below name pages that the
// document lists. The entries alone are enough for these tests: Load packs no page content parts.
const char* kPages =
    R"(<ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/><ofd:Page ID="2" BaseLoc="Pages/Page_1/Content.xml"/>)";

// Document.xml with the given elements after the page list.
std::string DocumentWith(const std::string& after_pages) {
    std::string xml = ofd_fixture::DocumentXML(kPages);
    // The search runs from the end and inserts just before the closing root tag, so the new
    // elements follow the page list already there. Were that tag missing, rfind would give npos
    // and insert would throw.
    xml.insert(xml.rfind("</ofd:Document>"), after_pages);
    return xml;
}

// A document with the package it was loaded from. The document is declared second and so destroyed
// first, while its package still exists. Both sit on the heap, so the package address handed to
// LoadDocument stays good when a Loaded is returned or moved.
struct Loaded {
    std::unique_ptr<COFD_Package> package = std::make_unique<COFD_Package>();
    std::unique_ptr<COFD_Document> doc = std::make_unique<COFD_Document>();
};

// Builds a zip around the given Document.xml, adds the extra parts and opens the result through
// the normal package path. Part names in "more" are full package paths, such as
// "Doc_0/Ext/Extensions.xml".
Loaded Load(const std::string& document_xml, const ofd_fixture::Parts& more = {}) {
    ofd_fixture::Parts parts = {{"OFD.xml", ofd_fixture::EntryXML()},
                                {"Doc_0/Document.xml", document_xml}};
    parts.insert(parts.end(), more.begin(), more.end());
    Loaded l;
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be used
    // in a function that returns Loaded. After a failure the caller still gets the object.
    EXPECT_EQ(l.package->LoadFromFile(CA_UTF8ToWide(ofd_fixture::WriteZip(parts))), 0);
    EXPECT_EQ(l.doc->LoadDocument(l.package.get(), l.package->GetDocument(0), -1), 0);
    return l;
}

// What the model writes, read again by a fresh model.
Loaded Reload(const Loaded& l) {
    // Only the root part is carried over. Extra parts given to the first Load, and changes made to
    // the entry part, are not in the new package.
    return Load(l.doc->SerialiseRoot());
}

// Validates what the model writes, not the text it was read from. An empty result means valid;
// otherwise it holds the messages. Callers ask SchemaCheckUnavailable first.
std::string Invalid(const COFD_Document& doc) {
    return quire_test::ValidatePart("Document.xml", doc.SerialiseRoot(), "Document.xsd");
}

struct PermissionCase {
    const char* name;
    const char* xml;  // the Permissions element's content
    // One bit for each permission, set while it is allowed. 511 has all nine bits set, so each
    // denial is a subtraction: 511 - 1 - 256 = 254 with two denied.
    int mask;
    // -1 stands for no copy count given.
    int copies;
    const char* start;
    const char* end;
    // Whether the written form validates. The case with elements out of order and a bad value is
    // still true, because the writer puts out its own order and values.
    bool schema_valid;
};

TEST(DocumentStructure, PermissionsReadWriteAndReadBack) {
    // In the fourth case "maybe" is no boolean, so Export keeps its default of allowed and just
    // two bits go: 511 - 16 - 32 = 463. The same case shows that elements match by namespace, not
    // by the prefix "ofd".
    const PermissionCase cases[] = {
        {"nothing restricted", "", 511, -1, "", "", true},
        {"edit and print denied, three copies",
         "<ofd:Edit>false</ofd:Edit><ofd:Print Printable=\"false\" Copies=\"3\"/>", 511 - 1 - 256,
         3, "", "", true},
        {"numeric booleans and a period",
         "<ofd:Annot>0</ofd:Annot><ofd:Signature>1</ofd:Signature>"
         "<ofd:ValidPeriod StartDate=\"2024-01-01T00:00:00\" EndDate=\"2025-06-30T23:59:59\"/>",
         511 - 2, -1, "2024-01-01T00:00:00", "2025-06-30T23:59:59", true},
        {"out of order, other prefix, bad value refused",
         "<x:PrintScreen xmlns:x=\"http://www.ofdspec.org/2016\">false</x:PrintScreen>"
         "<ofd:Export>maybe</ofd:Export><ofd:Watermark>false</ofd:Watermark>",
         511 - 16 - 32, -1, "", "", true},
        {"copy text has no place in the schema", "<ofd:CopyText>false</ofd:CopyText>", 511 - 64, -1,
         "", "", false},
    };
    // Without the schema check the reading and round-trip expectations still run; the validation
    // alone is left out.
    const bool can_validate = quire_test::SchemaCheckUnavailable().empty();
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l =
            Load(DocumentWith(std::string("<ofd:Permissions>") + c.xml + "</ofd:Permissions>"));
        // Shared by the first read and the reread, so both must give the same values. The ASSERT
        // inside leaves the lambda, not the test.
        auto check = [&](const COFD_Document& doc) {
            const COFD_Permissions* p = doc.GetPermissions();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetMask(), c.mask);
            EXPECT_EQ(p->GetCopies(), c.copies);
            EXPECT_EQ(p->GetStartDate(), c.start);
            EXPECT_EQ(p->GetEndDate(), c.end);
        };
        check(*l.doc);
        // The temporary Loaded lives until the end of the full expression, so the reference passed
        // to check stays valid during the call.
        check(*Reload(l).doc);
        if (can_validate) {
            EXPECT_EQ(Invalid(*l.doc).empty(), c.schema_valid) << Invalid(*l.doc);
        }
    }
    // No element at all gives null, unlike the empty element in the first case, which gives an
    // object with everything allowed.
    EXPECT_EQ(Load(DocumentWith("")).doc->GetPermissions(), nullptr);
}

TEST(DocumentStructure, PermissionMaskSetsEveryFlagAndKeepsTheExtraOnesOutWhileTheyAllow) {
    Loaded l = Load(DocumentWith(""));
    COFD_Permissions* p = l.doc->CreatePermissions();
    p->SetMask(511);
    // CopyText is unknown to the schema, so it must stay out of the file while it is allowed;
    // writing it would make an unrestricted document invalid.
    EXPECT_EQ(l.doc->SerialiseRoot().find("CopyText"), std::string::npos);
    // The masks run one after another on the same object, so each must replace the last and not
    // add to it: going from 1 to 2 | 8 has to clear bit 1. In 0, 1, 10 and 256 the CopyText bit,
    // 64, is clear, and the denial must survive the reread.
    for (int mask : {0, 1, 2 | 8, 256, 64 | 128, 510}) {
        SCOPED_TRACE(mask);
        p->SetMask(mask);
        EXPECT_EQ(p->GetMask(), mask);
        EXPECT_EQ(Reload(l).doc->GetPermissions()->GetMask(), mask);
    }
}

TEST(DocumentStructure, ViewPreferencesReadTolerantlyAndWriteOneOfZoomModeAndZoom) {
    Loaded l = Load(DocumentWith(
        "<ofd:VPreferences><ofd:Zoom>1.5</ofd:Zoom><ofd:PageMode>UseOutlines</ofd:PageMode>"
        "<ofd:PageLayout>TwoColumnR</ofd:PageLayout><ofd:TabDisplay>FileName</ofd:TabDisplay>"
        "<ofd:HideToolbar>true</ofd:HideToolbar><ofd:HideMenubar>bad</ofd:HideMenubar>"
        "</ofd:VPreferences>"));
    auto check = [](const COFD_Document& doc) {
        const COFD_VPreferences* v = doc.GetVPreferences();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetPageMode(), 2);
        EXPECT_EQ(v->GetPageLayout(), 5);
        EXPECT_EQ(v->GetTabDisplay(), 1);
        // No ZoomMode is given here; the Zoom element by itself selects the factor mode.
        EXPECT_EQ(v->GetZoomMode(), OFD_ZOOM_FACTOR);
        EXPECT_DOUBLE_EQ(v->GetZoom(), 1.5);
        EXPECT_EQ(v->GetHideToolbar(), 1);
        // "bad" is no boolean and reads as 0, the same as HideWindowUI, which is absent.
        EXPECT_EQ(v->GetHideMenubar(), 0);
        EXPECT_EQ(v->GetHideWindowUI(), 0);
    };
    check(*l.doc);
    check(*Reload(l).doc);
    COFD_VPreferences* v = l.doc->GetVPreferences();
    // Values outside the known range are refused with false.
    EXPECT_FALSE(v->SetPageMode(8));
    EXPECT_FALSE(v->SetZoomMode(5));
    // The document held Zoom 1.5 until now. Choosing a named mode must drop the factor from the
    // output, since the two elements exclude each other.
    ASSERT_TRUE(v->SetZoomMode(OFD_ZOOM_FITWIDTH));
    const std::string xml = l.doc->SerialiseRoot();
    EXPECT_NE(xml.find("<ofd:ZoomMode>FitWidth</ofd:ZoomMode>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<ofd:Zoom>"), std::string::npos) << xml;
    if (quire_test::SchemaCheckUnavailable().empty()) {
        EXPECT_EQ(Invalid(*l.doc), "");
    }
}

// Compared in canonical form with the model's output, so its content must be what the writer would
// produce: an attribute with a default written out, or elements in another order, could break that
// comparison.
const char* kOutlines =
    R"(<ofd:Outlines>
  <ofd:OutlineElem Title="第一章" Count="2">
    <ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest Type="XYZ" PageID="1" Left="0" Top="10" Zoom="1"/></ofd:Goto></ofd:Action></ofd:Actions>
    <ofd:OutlineElem Title="1.1" Expanded="false">
      <ofd:Actions><ofd:Action Event="CLICK"><ofd:URI URI="https://example.org/a"/></ofd:Action>
      <ofd:Action Event="DO"><ofd:Goto><ofd:Bookmark Name="mark"/></ofd:Goto></ofd:Action></ofd:Actions>
      <ofd:OutlineElem Title="1.1.1"/>
    </ofd:OutlineElem>
    <ofd:OutlineElem Title="1.2"/>
  </ofd:OutlineElem>
  <ofd:OutlineElem Title="第二章"><ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest Type="Fit" PageID="2"/></ofd:Goto></ofd:Action></ofd:Actions></ofd:OutlineElem>
</ofd:Outlines>)";

TEST(DocumentStructure, NestedOutlinesWithActionsReadAndWriteBackTheSame) {
    Loaded l = Load(DocumentWith(kOutlines));
    const COFD_Outlines* o = l.doc->GetOutlines();
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->GetSubItemCount(), 2);
    const COFD_OutlineItem* first = o->GetSubItem(0);
    EXPECT_EQ(first->GetTitle(), CCA_WString(u"第一章"));
    EXPECT_EQ(first->GetCount(), 2);
    // The element has no Expanded attribute; the default is expanded. The nested entry says
    // "false" and gives 0.
    EXPECT_EQ(first->IsExpanded(), 1);
    ASSERT_NE(first->LoadActions(), nullptr);
    const COFD_Action* go = first->LoadActions()->GetAction(0);
    ASSERT_EQ(go->kind, OFD_ACTION_GOTO);
    EXPECT_EQ(go->dest->pageID, 1u);
    EXPECT_FLOAT_EQ(*go->dest->top, 10);
    // Coordinates are optional values. One that is not in the file stays unset instead of becoming
    // 0, so it is not written back as a real position.
    EXPECT_FALSE(go->dest->right.has_value());
    const COFD_OutlineItem* nested = first->GetSubItem(0);
    EXPECT_EQ(nested->IsExpanded(), 0);
    ASSERT_EQ(nested->LoadActions()->GetActionCount(), 2u);
    EXPECT_EQ(nested->LoadActions()->GetAction(1)->bookmark, CCA_WString(u"mark"));
    EXPECT_EQ(nested->GetSubItem(0)->GetTitle(), CCA_WString(u"1.1.1"));
    // An entry without an Actions element gives null, not an empty list.
    EXPECT_EQ(nested->GetSubItem(0)->LoadActions(), nullptr);

    const std::string written = l.doc->SerialiseRoot();
    // Writing must be stable: a second read and write gives the same bytes.
    EXPECT_EQ(Reload(l).doc->SerialiseRoot(), written);
    // The whole document is compared with the input here, so anything lost on the first read shows
    // up, which the stability check above would miss.
    EXPECT_EQ(quire_test::CanonicalXML(written), quire_test::CanonicalXML(DocumentWith(kOutlines)));
    if (quire_test::SchemaCheckUnavailable().empty()) {
        EXPECT_EQ(Invalid(*l.doc), "");
    }
}

TEST(DocumentStructure, OutlineEntriesInsertAndRemoveInPlace) {
    Loaded l = Load(DocumentWith(""));
    EXPECT_EQ(l.doc->GetOutlines(), nullptr);
    COFD_Outlines* o = l.doc->CreateOutlines();
    // An outline without entries has no valid form: it is not written.
    EXPECT_EQ(l.doc->SerialiseRoot().find("Outlines"), std::string::npos);
    // The list is empty, so -1 yields its first entry. Index 0 then puts "a" before "b", and 7,
    // past the end, appends "c", giving a, b, c.
    o->InsertSubItem(-1)->SetTitle(u"b");
    o->InsertSubItem(0)->SetTitle(u"a");
    o->InsertSubItem(7)->SetTitle(u"c");
    o->GetSubItem(1)->InsertSubItem(0)->SetTitle(u"b.1");
    // Three entries have the indexes 0 to 2, so 3 is refused; removing 2 takes out "c".
    EXPECT_FALSE(o->RemoveSubItem(3));
    ASSERT_TRUE(o->RemoveSubItem(2));
    // Held in a variable because "back" points into its document; a temporary would be destroyed
    // at the end of the statement.
    Loaded again = Reload(l);
    const COFD_Outlines* back = again.doc->GetOutlines();
    ASSERT_EQ(back->GetSubItemCount(), 2);
    EXPECT_EQ(back->GetSubItem(0)->GetTitle(), CCA_WString(u"a"));
    EXPECT_EQ(back->GetSubItem(1)->GetSubItem(0)->GetTitle(), CCA_WString(u"b.1"));
}

TEST(DocumentStructure, BookmarksWithoutPrefixesReadAndWriteValid) {
    // As one real file writes them: the children of Bookmarks in no namespace.
    Loaded l = Load(DocumentWith(
        R"(<ofd:Bookmarks><Bookmark Name="新建书签"><Dest Type="XYZ" PageID="1" Right="167.873" Bottom="131.0356"/></Bookmark><Bookmark Name="two"><Dest Type="FitR" PageID="2" Left="1" Top="2" Right="3" Bottom="4"/></Bookmark></ofd:Bookmarks>)"));
    COFD_Bookmarks* b = l.doc->GetBookmarks();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetCount(), 2);
    CCA_WString name;
    // Filled from bookmark 0 and then reused as the destination for the inserts and the change
    // below.
    COFD_Dest dest;
    ASSERT_TRUE(b->GetBookmark(0, name, dest));
    EXPECT_EQ(name, CCA_WString(u"新建书签"));
    EXPECT_EQ(dest.pageID, 1u);
    EXPECT_FLOAT_EQ(*dest.right, 167.873f);
    EXPECT_FALSE(dest.left.has_value());
    EXPECT_EQ(b->Find(u"two"), 1);

    EXPECT_FALSE(b->InsertBookmark(0, u"two", dest)) << "names are unique";
    EXPECT_FALSE(b->InsertBookmark(0, u"", dest));
    // Lands between the two existing entries and moves "two" from index 1 to 2, which is why the
    // destination change further down uses 2.
    ASSERT_TRUE(b->InsertBookmark(1, u"three", dest));
    // Renaming obeys the same uniqueness rule as inserting.
    EXPECT_FALSE(b->RenameBookmark(0, u"two"));
    ASSERT_TRUE(b->RenameBookmark(0, u"one"));
    dest.type = OFD_DEST_FITH;
    ASSERT_TRUE(b->SetBookmarkDest(2, dest));
    Loaded again = Reload(l);
    ASSERT_EQ(again.doc->GetBookmarks()->GetCount(), 3);
    ASSERT_TRUE(again.doc->GetBookmarks()->GetBookmark(2, name, dest));
    EXPECT_EQ(name, CCA_WString(u"two"));
    EXPECT_EQ(dest.type, OFD_DEST_FITH);
    EXPECT_EQ(again.doc->GetBookmarks()->Find(u"one"), 0);
    if (quire_test::SchemaCheckUnavailable().empty()) {
        EXPECT_EQ(Invalid(*l.doc), "");
    }
}

TEST(DocumentStructure, EveryActionKindReadsBackAndTheSchemaKindsValidate) {
    const std::string schema_kinds =
        R"(<ofd:Actions><ofd:Action Event="DO"><ofd:Goto><ofd:Dest Type="FitH" PageID="2" Top="5"/></ofd:Goto></ofd:Action>
<ofd:Action Event="PO"><ofd:URI URI="https://example.org/" Base="https://example.org/b/"/></ofd:Action>
<ofd:Action Event="CLICK"><ofd:Sound ResourceID="5" Volume="80" Repeat="true" Synchronous="false"/></ofd:Action>
<ofd:Action Event="CLICK"><ofd:Movie ResourceID="6" Operator="Pause"/></ofd:Action>
<ofd:Action Event="CLICK"><ofd:Region><ofd:Area Start="0 0"><ofd:Line Point1="10 0"/><ofd:Line Point1="10 10"/><ofd:Close/></ofd:Area></ofd:Region><ofd:GotoA AttachID="a7" NewWindow="false"/></ofd:Action></ofd:Actions>)";
    // These kinds are checked for reading and a stable round trip, not against the schema.
    const std::string other_kinds =
        R"(<ofd:Actions><ofd:Action Event="DO"><ofd:Script Type="JavaScript">check(1 &lt; 2)</ofd:Script></ofd:Action>
<ofd:Action Event="CLICK"><ofd:GoTo3DView ResourceID="9" ViewIndex="2" ViewName="front">rotate</ofd:GoTo3DView></ofd:Action>
<ofd:Action Event="CLICK"><ofd:ResetForm/></ofd:Action>
<ofd:Action Event="CLICK"><ofd:SubmitForm/></ofd:Action>
<ofd:Action Event="CLICK"><ofd:GoToView ViewIndex="3" ViewName="v"/></ofd:Action></ofd:Actions>)";
    Loaded l = Load(DocumentWith(schema_kinds));
    const COFD_Actions* a = l.doc->GetActions();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetActionCount(), 5u);
    EXPECT_EQ(a->GetAction(0)->event, OFD_EVENT_DO);
    EXPECT_EQ(a->GetAction(1)->base, CCA_WString(u"https://example.org/b/"));
    // Volume is an optional value, hence the dereference.
    EXPECT_EQ(*a->GetAction(2)->volume, 80);
    EXPECT_EQ(a->GetAction(3)->movieOperator, OFD_MOVIE_PAUSE);
    EXPECT_TRUE(a->GetAction(4)->HasRegion());
    EXPECT_FALSE(a->GetAction(4)->newWindow);
    const std::string written = l.doc->SerialiseRoot();
    EXPECT_EQ(Reload(l).doc->SerialiseRoot(), written);
    if (quire_test::SchemaCheckUnavailable().empty()) {
        EXPECT_EQ(Invalid(*l.doc), "");
    }

    Loaded o = Load(DocumentWith(other_kinds));
    // The pointer now refers to the second document's actions; both documents stay alive to the
    // end of the test.
    a = o.doc->GetActions();
    ASSERT_EQ(a->GetActionCount(), 5u);
    EXPECT_EQ(a->GetAction(0)->kind, OFD_ACTION_SCRIPT);
    EXPECT_EQ(a->GetAction(0)->scriptType, CCA_String("JavaScript"));
    // The escaped "&lt;" is read as a plain "<" and has to be escaped again on writing, or the
    // reread would fail to parse.
    EXPECT_EQ(a->GetAction(0)->text, CCA_WString(u"check(1 < 2)"));
    EXPECT_EQ(a->GetAction(1)->kind, OFD_ACTION_GOTO3DVIEW);
    EXPECT_EQ(a->GetAction(1)->resourceID3D, 9);
    EXPECT_EQ(a->GetAction(1)->viewName, CCA_String("front"));
    EXPECT_EQ(a->GetAction(2)->kind, OFD_ACTION_RESETFORM);
    EXPECT_EQ(a->GetAction(3)->kind, OFD_ACTION_SUBMITFORM);
    EXPECT_EQ(a->GetAction(4)->kind, OFD_ACTION_GOTOVIEW);
    EXPECT_EQ(a->GetAction(4)->viewIndex, 3);
    const std::string other_written = o.doc->SerialiseRoot();
    EXPECT_EQ(Reload(o).doc->SerialiseRoot(), other_written);
}

TEST(DocumentStructure, ExtensionsPartReadOnFirstUseAndWrittenWhenChanged) {
    const std::string ext =
        R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Extensions xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Extension AppName="app" Company="c" RefId="1"><ofd:Property Name="k" Type="string">v</ofd:Property><ofd:Data><any>kept</any></ofd:Data></ofd:Extension></ofd:Extensions>)";
    // The location is relative to the folder of Document.xml, so it resolves to
    // Doc_0/Ext/Extensions.xml, the name the part gets in the zip.
    std::string doc_xml = DocumentWith("<ofd:Extensions>Ext/Extensions.xml</ofd:Extensions>");
    Loaded l = Load(doc_xml, {{"Doc_0/Ext/Extensions.xml", ext}});
    COFD_Extensions* e = l.doc->LoadExtensions();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->GetExtensionCount(), 1);
    CCA_WString value;
    ASSERT_TRUE(e->GetExtension(0)->GetProperty(u"k", value));
    EXPECT_EQ(value, CCA_WString(u"v"));
    // "k" exists already and "new" does not, so both changing and adding a property are covered.
    e->GetExtension(0)->SetProperty(u"k", u"w");
    e->GetExtension(0)->SetProperty(u"new", u"x");
    const std::string written = e->Serialise();
    // Data holds content foreign to the model, which must survive an edit of the properties beside
    // it. The search leaves out the start of the tag, so a prefix on it would not matter.
    EXPECT_NE(written.find("any>kept</"), std::string::npos) << written;
    EXPECT_NE(written.find("Company=\"c\""), std::string::npos) << written;
    if (quire_test::SchemaCheckUnavailable().empty()) {
        EXPECT_EQ(quire_test::ValidatePart("Extensions.xml", written, "Extensions.xsd"), "");
    }

    // A document without the part gets one of its own, named in Document.xml.
    Loaded bare = Load(DocumentWith(""));
    EXPECT_EQ(bare.doc->LoadExtensions(), nullptr);
    bare.doc->CreateExtensions()->AddExtension()->SetProperty(u"a", u"b");
    // The edit went through the extensions object, so the document is told of the change before
    // the flush writes its parts.
    bare.doc->SetExtensionsModified();
    ASSERT_TRUE(bare.doc->FlushToPackage());
    EXPECT_EQ(bare.doc->GetExtensionsLoc(), "Extensions.xml");
    std::string part;
    // Read from the package itself, which shows that the flush stored the part under the
    // document's folder.
    ASSERT_TRUE(bare.package->ReadPart("Doc_0/Extensions.xml", part));
    EXPECT_NE(part.find("Name=\"a\""), std::string::npos) << part;
}

TEST(DocumentStructure, CorpusStructuresReadWriteAndReadBackUnchanged) {
    QUIRE_REQUIRE_CORPUS();
    const bool can_validate = quire_test::SchemaCheckUnavailable().empty();
    int with_structure = 0;
    for (const auto& entry : std::filesystem::directory_iterator(quire_test::CorpusDir())) {
        if (entry.path().extension() != ".ofd") continue;
        SCOPED_TRACE(entry.path().filename().string());
        COFD_Package package;
        ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(entry.path().string())), 0);
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        // Adds 0 or 1 for each file, however many of the five structures it has.
        with_structure += doc.GetOutlines() || doc.GetBookmarks() || doc.GetPermissions() ||
                          doc.GetVPreferences() || doc.GetActions();
        const std::string written = doc.SerialiseRoot();
        // The written root goes into a fixture package with the fixture's own entry part, so none
        // of the corpus file's metadata comes along; that is compared separately below.
        Loaded again = Load(written);
        EXPECT_EQ(again.doc->SerialiseRoot(), written);
        EXPECT_EQ(again.doc->GetBookmarks() != nullptr, doc.GetBookmarks() != nullptr);
        if (can_validate) {
            EXPECT_EQ(Invalid(doc), "");
        }

        // The metadata of the entry part, written and read by a fresh object.
        const COFD_Metadata* meta = doc.GetMetadata();
        ASSERT_NE(meta, nullptr);
        pugi::xml_document holder;
        meta->Write(holder.append_child("Holder"));
        COFD_Metadata back(nullptr);
        // Write adds its element under Holder, so the element to read is the first child of the
        // first child.
        back.Read(holder.first_child().first_child());
        for (const char* field : {"DocID", "Title", "Author", "Subject", "Abstract", "CreationDate",
                                  "ModDate", "DocUsage", "Cover", "Creator", "CreatorVersion"})
            EXPECT_EQ(back.GetField(field), meta->GetField(field)) << field;
        EXPECT_EQ(back.GetKeywords(), meta->GetKeywords());
        // ASSERT, because the loop below uses one count to index both objects.
        ASSERT_EQ(back.GetCustomDataCount(), meta->GetCustomDataCount());
        for (int i = 0; i < meta->GetCustomDataCount(); ++i)
            EXPECT_EQ(back.GetCustomData(i), meta->GetCustomData(i));
    }
    // Keeps the test from passing when no file had a structure to check.
    EXPECT_GT(with_structure, 0) << "the corpus has bookmarks in one file at least";
}

}  // namespace
