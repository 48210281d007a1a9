// What a document says about itself, through the library's document: metadata, permissions,
// view preferences, templates, actions, the cover, extension and security properties. Every
// change survives a save and a reopen.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/api/g_actions.h"
#include "platform/base/ca_codec.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

namespace {

using quire_test::ReopeningTest;

// The entry part, OFD.xml, for one document. The tests count on its details: two keywords that
// join to "一,two", two custom entries of which "native" is later replaced, and a relative cover
// name that must lead to the part stored as Doc_0/cover.png.
const char* kEntry = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0" DocType="OFD"><ofd:DocBody>
<ofd:DocInfo><ofd:DocID>0123456789abcdef0123456789abcdef</ofd:DocID><ofd:Title>原题</ofd:Title>
<ofd:Cover>cover.png</ofd:Cover>
<ofd:Keywords><ofd:Keyword>一</ofd:Keyword><ofd:Keyword>two</ofd:Keyword></ofd:Keywords>
<ofd:CustomDatas><ofd:CustomData Name="发票代码">011002680026</ofd:CustomData><ofd:CustomData Name="native">x</ofd:CustomData></ofd:CustomDatas>
</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>)";

// Template 3 has a name and a ZOrder while template 4 has neither, so both the stored and the
// default answers can be checked. Permissions, view preferences and actions are left out on
// purpose of the tests that begin with none. Page index 1 has ID 2, which the go-to action relies
// on.
const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData><ofd:MaxUnitID>10</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:TemplatePage ID="3" Name="表头" ZOrder="Foreground" BaseLoc="Tpls/T0.xml"/>
<ofd:TemplatePage ID="4" BaseLoc="Tpls/T1.xml"/></ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/><ofd:Page ID="2" BaseLoc="Pages/Page_1/Content.xml"/></ofd:Pages>
</ofd:Document>)";

// An empty page body, used for both pages and both templates.
const char* kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content/></ofd:Page>)";

// Encodes a blank picture of the given size, and the size is how the cover test recognises it. The
// check is an EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
// function that returns a string.
std::string PngBytes(int width, int height) {
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(width, height, CA_DIB_BGRA32);
    std::vector<uint8_t> png;
    EXPECT_TRUE(CA_EncodeImage(dib.get(), CA_IMAGE_PNG, png));
    return std::string(png.begin(), png.end());
}

// Starts every test from a package written part by part as XML, so the properties are read from
// known text before the library has saved anything itself.
class DocumentPropertiesTest : public ReopeningTest {
protected:
    void SetUp() override {
        ReopeningTest::SetUp();
        path_ = quire_test::TempDir() + "/properties.ofd";
        // WriteZip gives libzip pointers into these strings without copying them. That works
        // because the temporary map lasts until the call returns, and the archive is closed before
        // then.
        ASSERT_TRUE(quire_test::WriteZip(path_, {{"OFD.xml", kEntry},
                                                 {"Doc_0/Document.xml", kDocument},
                                                 {"Doc_0/Pages/Page_0/Content.xml", kPage},
                                                 {"Doc_0/Pages/Page_1/Content.xml", kPage},
                                                 {"Doc_0/Tpls/T0.xml", kPage},
                                                 {"Doc_0/Tpls/T1.xml", kPage},
                                                 {"Doc_0/cover.png", PngBytes(3, 2)}}));
        // Called without saving, since there is no package yet to flush.
        Reopen();
    }
    // The entry part as the package would save it now.
    std::string SavedEntry() {
        // This really saves: pending changes go to path_ and the part is read back from the file,
        // while the package stays open for more edits.
        EXPECT_TRUE(package_->FlushToPackage());
        return quire_test::ReadPackageParts(path_)["OFD.xml"];
    }
};

TEST_F(DocumentPropertiesTest, MetadataKeysGetSetAndSurviveASave) {
    struct Case {
        const char* key;
        const char* value;
        // Null means that the value comes back exactly as it was set, which is the case for all
        // the rows below.
        const char* read;  // what Metadata(key) gives after SetMetadata
    };
    const Case cases[] = {
        {"DocID", "fedcba9876543210fedcba9876543210", nullptr},
        {"Title", "新标题", nullptr},
        {"Author", "作者", nullptr},
        {"Subject", "subject", nullptr},
        {"Abstract", "abstract", nullptr},
        {"CreationDate", "2024-01-02", nullptr},
        {"ModDate", "2024-03-04", nullptr},
        {"DocUsage", "Normal", nullptr},
        {"Cover", "cover.png", nullptr},
        {"Creator", "quire", nullptr},
        {"CreatorVersion", "5.11", nullptr},
        // Pieces are neither trimmed nor dropped.
        {"Keywords", " lead,a,,b", nullptr},
        // Lower case is no standard key: a custom entry.
        {"keywords", "custom", nullptr},
        {"发票号码", "71500013", nullptr},
        {"native", "replaced", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        document_->SetMetadata(c.key, c.value);
        EXPECT_EQ(document_->Metadata(c.key), c.read ? c.read : c.value);
        EXPECT_TRUE(document_->IsModified());
    }
    const std::vector<CCA_WString> keywords =
        document_->GetOFDDocument()->GetMetadata()->GetKeywords();
    // Splitting " lead,a,,b" at the commas gives four pieces: " lead", "a", an empty one and "b".
    // Joining them again restores the same text.
    ASSERT_EQ(keywords.size(), 4u);
    EXPECT_EQ(keywords[0], CCA_WString(u" lead"));
    EXPECT_TRUE(keywords[2].IsEmpty());

    Reopen(true);
    // The second pass runs after the save with every key set, so it also shows that no key
    // overwrote another, "Keywords" and "keywords" included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(document_->Metadata(c.key), c.read ? c.read : c.value);
    }
    const G_MetaDatas all = document_->AllMetadatas();
    EXPECT_EQ(all.title, "新标题");
    EXPECT_EQ(all.creatorVersion, "5.11");
    EXPECT_EQ(all.keywords, " lead,a,,b");
    // Two entries came from the file and two keys were new, "keywords" and "发票号码". Setting
    // "native" replaced its entry, so the total is 4 and not 5.
    EXPECT_EQ(all.customDatas.GetCount(), 4);
    EXPECT_EQ(all.customDatas.GetValue("发票代码"), "011002680026");
    EXPECT_EQ(all.customDatas.GetValue("native"), "replaced");
    EXPECT_EQ(all.customDatas.GetValue("keywords"), "custom");
}

TEST_F(DocumentPropertiesTest, KeywordsSplitAndJoin) {
    EXPECT_EQ(document_->Metadata("Keywords"), "一,two");
    document_->SetMetadata("Keywords", "");
    // An empty string still splits into one piece, an empty keyword. Removing the key, further
    // down, leaves no keywords at all, so the test asks the model's list, where the two states
    // differ.
    EXPECT_EQ(document_->GetOFDDocument()->GetMetadata()->GetKeywords().size(), 1u);
    EXPECT_EQ(document_->Metadata("Keywords"), "");
    document_->SetMetadata("Keywords", "x,y");
    document_->RemoveMetadata("Keywords");
    EXPECT_TRUE(document_->GetOFDDocument()->GetMetadata()->GetKeywords().empty());
}

TEST_F(DocumentPropertiesTest, RemovingMetadataEmptiesFieldsAndDropsCustomDataWithItsElement) {
    document_->RemoveMetadata("Title");
    EXPECT_EQ(document_->Metadata("Title"), "");
    document_->RemoveMetadata("发票代码");
    EXPECT_EQ(document_->Metadata("发票代码"), "");
    // One custom entry, "native", is left at this point, so the enclosing element must still be
    // written.
    EXPECT_NE(SavedEntry().find("CustomDatas"), std::string::npos);
    document_->RemoveMetadata("native");
    document_->RemoveMetadata("no such key");
    const std::string entry = SavedEntry();
    // "CustomData" is also the start of "CustomDatas", so this one search covers the entries and
    // the element around them.
    EXPECT_EQ(entry.find("CustomData"), std::string::npos) << entry;
    // No save is asked for here because SavedEntry has already flushed the removals to the file.
    Reopen();
    EXPECT_EQ(document_->AllMetadatas().customDatas.GetCount(), 0);
    EXPECT_EQ(document_->Metadata("Title"), "");
}

TEST_F(DocumentPropertiesTest, NoPermissionsAllowEverythingUntilASetterMakesThem) {
    // The argument picks the mask: false for the stored one, true for the runtime one. 511 has its
    // nine lowest bits set and is the answer for a document with no permissions.
    EXPECT_EQ(document_->AuthorityType(false), 511);
    EXPECT_EQ(document_->AuthorityType(true), 511);
    EXPECT_EQ(document_->InitAuthorityType(), 511);
    EXPECT_EQ(document_->Copies(), -1);
    CCA_String start = "untouched", end;
    EXPECT_FALSE(document_->ValidPeriod(start, end));
    // The false result comes with untouched outputs, which is why start was given a value
    // beforehand.
    EXPECT_EQ(start, "untouched");
    // Reading permissions that do not exist must neither create them nor mark the document.
    EXPECT_FALSE(document_->IsModified());

    document_->SetCopies(2);
    EXPECT_TRUE(document_->IsModified());
    EXPECT_EQ(document_->Copies(), 2);
    // Setting the copies brings the permissions into being, and the mask inside them must still
    // read as 511, not as zero.
    EXPECT_EQ(document_->AuthorityType(false), 511);
    document_->SetAuthorityType(1 | 4 | 256, false);
    EXPECT_TRUE(document_->SetValidPeriod("2024-01-01T00:00:00", "2030-12-31T23:59:59"));
    // The runtime mask lives in memory only and leaves the stored one alone.
    document_->SetAuthorityType(3, true);
    EXPECT_EQ(document_->AuthorityType(true), 3);
    EXPECT_EQ(document_->AuthorityType(false), 1 | 4 | 256);
    document_->SetAuthorityType(7, false);
    // Once set, the runtime mask stays at 3 even when the stored mask moves from 261 to 7.
    EXPECT_EQ(document_->AuthorityType(true), 3);

    Reopen(true);
    EXPECT_EQ(document_->AuthorityType(false), 7);
    // The runtime value 3 is gone after the reopen, and both masks now start from the stored 7.
    EXPECT_EQ(document_->AuthorityType(true), 7);
    EXPECT_EQ(document_->InitAuthorityType(), 7);
    EXPECT_EQ(document_->Copies(), 2);
    ASSERT_TRUE(document_->ValidPeriod(start, end));
    EXPECT_EQ(start, "2024-01-01T00:00:00");
    EXPECT_EQ(end, "2030-12-31T23:59:59");
}

TEST_F(DocumentPropertiesTest, ViewPreferencesMapZoomModesAndTabDisplay) {
    G_Preferences untouched;
    untouched.zoom = 7.0f;
    // Without stored preferences the call returns false and leaves the caller's structure as it
    // was, so the zoom of 7 survives.
    EXPECT_FALSE(document_->ViewPreferences(untouched));
    EXPECT_FLOAT_EQ(untouched.zoom, 7.0f);
    // This getter returns a structure even when nothing is stored, filled with defaults such as
    // page layout 1 and a visible toolbar.
    const G_Preferences defaults = document_->InitViewPreferences();
    EXPECT_EQ(defaults.pageLayout, 1u);
    EXPECT_TRUE(defaults.showToolbar);

    struct Case {
        // The interface and the model number their zoom modes differently, so each row pairs the
        // two and the loop checks the conversion in both directions.
        uint32_t zoomMode;  // interface
        int model;
    };
    // The factor mode comes last for a reason: it is the mode left in the model when the
    // unsupported mode 1 is tried after the loop.
    for (const Case& c :
         {Case{0, OFD_ZOOM_DEFAULT}, Case{2, OFD_ZOOM_FITHEIGHT}, Case{3, OFD_ZOOM_FITRECT},
          Case{4, OFD_ZOOM_FITWIDTH}, Case{5, OFD_ZOOM_FACTOR}}) {
        SCOPED_TRACE(c.zoomMode);
        G_Preferences p;
        p.zoomMode = c.zoomMode;
        document_->SetViewPreferences(p);
        EXPECT_EQ(document_->GetOFDDocument()->GetVPreferences()->GetZoomMode(), c.model);
        G_Preferences back;
        ASSERT_TRUE(document_->ViewPreferences(back));
        EXPECT_EQ(back.zoomMode, c.zoomMode);
    }
    // Interface zoom mode 1 has no model form: the stored mode stays.
    G_Preferences p;
    p.zoomMode = 1;
    p.pageMode = 7;
    p.pageLayout = 3;
    p.tabDisplay = 1;
    p.zoom = 1.25f;
    p.showMenuBar = false;
    document_->SetViewPreferences(p);
    EXPECT_EQ(document_->GetOFDDocument()->GetVPreferences()->GetZoomMode(), OFD_ZOOM_FACTOR);
    // The tab display is converted too: 1 in the interface is held as 0 in the model, and it reads
    // as 1 again after the reopen.
    EXPECT_EQ(document_->GetOFDDocument()->GetVPreferences()->GetTabDisplay(), 0);

    Reopen(true);
    G_Preferences back;
    ASSERT_TRUE(document_->ViewPreferences(back));
    // The last call asked for mode 1, but 5 comes back, the interface number of the factor mode
    // that was kept.
    EXPECT_EQ(back.zoomMode, 5u);
    EXPECT_EQ(back.pageMode, 7u);
    EXPECT_EQ(back.pageLayout, 3u);
    EXPECT_EQ(back.tabDisplay, 1u);
    EXPECT_FLOAT_EQ(back.zoom, 1.25f);
    EXPECT_TRUE(back.showToolbar);
    EXPECT_FALSE(back.showMenuBar);
    // With preferences now in the file, the initial ones are taken from there and no longer from
    // the defaults.
    EXPECT_EQ(document_->InitViewPreferences().pageMode, 7u);
}

TEST_F(DocumentPropertiesTest, TemplatePagesByIndexAndID) {
    ASSERT_EQ(document_->TemplatePageCount(), 2);
    EXPECT_EQ(document_->TemplatePageID(0), 3u);
    EXPECT_EQ(document_->TemplatePageID(1), 4u);
    // An index past the end or below zero gives 0 and not an error, so callers have to treat 0 as
    // no template.
    EXPECT_EQ(document_->TemplatePageID(2), 0u);
    EXPECT_EQ(document_->TemplatePageID(-1), 0u);
    EXPECT_EQ(document_->TemplatePageName(3), "表头");
    EXPECT_EQ(document_->TemplatePageType(3), "Foreground");
    // Template 4 has no ZOrder in the XML, so the default, "Background", is reported. An ID that
    // does not exist gives an empty string instead.
    EXPECT_EQ(document_->TemplatePageType(4), "Background");
    EXPECT_EQ(document_->TemplatePageType(99), "");
    EXPECT_EQ(document_->TemplatePageName(99), "");
    EXPECT_FALSE(document_->SetTemplatePageDisplay(99, false));
    // The refused call for ID 99 must not mark the document. The accepted one for ID 3 does,
    // unlike the display settings of layers.
    EXPECT_FALSE(document_->IsModified());
    EXPECT_TRUE(document_->SetTemplatePageDisplay(3, false));
    EXPECT_FALSE(document_->GetOFDDocument()->GetTemplateByID(3)->IsDisplay());
    EXPECT_TRUE(document_->IsModified());
}

TEST_F(DocumentPropertiesTest, CoverIsDecodedFromInsideThePackageOnly) {
    // The decoded picture belongs to the caller, so it is put in a unique_ptr. Its 3 by 2 size
    // matches the one packed by SetUp.
    std::unique_ptr<CCA_Dib> cover(document_->Cover());
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->GetWidth(), 3);
    EXPECT_EQ(cover->GetHeight(), 2);

    // A picture on disk is never reached, by an absolute path or by climbing out.
    const std::string outside = quire_test::TempDir() + "/outside.png";
    // The picture must really exist outside, or a null cover would prove nothing. The temporary
    // stream is closed at the end of this statement, so the bytes are on disk before Cover is
    // called. Taking the package file as a folder, two steps up from Doc_0 would arrive at this
    // very picture.
    std::ofstream(outside, std::ios::binary) << PngBytes(4, 4);
    for (const std::string& location :
         {outside, std::string("../../outside.png"), std::string("missing.png")}) {
        SCOPED_TRACE(location);
        document_->SetMetadata("Cover", location.c_str());
        EXPECT_EQ(document_->Cover(), nullptr);
    }
    document_->RemoveMetadata("Cover");
    EXPECT_EQ(document_->Cover(), nullptr);
}

TEST_F(DocumentPropertiesTest, ExtensionPropertiesLiveInAnExtensionsPartOfTheirOwn) {
    EXPECT_EQ(document_->ExtendProperty("k"), "");
    document_->SetExtendProperty("k", "v1");
    // Setting "k" again replaces "v1", which is why the count at the end is 2 and not 3.
    document_->SetExtendProperty("k", "v2");
    document_->SetExtendProperty("其他", "值");
    EXPECT_TRUE(document_->IsModified());
    Reopen(true);
    EXPECT_EQ(document_->ExtendProperty("k"), "v2");
    EXPECT_EQ(document_->ExtendProperty("其他"), "值");
    // Keys are compared with their case, so "K" does not find "k" and reads as empty.
    EXPECT_EQ(document_->ExtendProperty("K"), "");
    EXPECT_EQ(document_->GetOFDDocument()->LoadExtensions()->GetExtension(0)->GetPropertyCount(),
              2);
}

TEST_F(DocumentPropertiesTest, SecurityPropertiesAreEmptyWithoutASecurityObject) {
    // The rest of the test is meaningful only without a security object, so the test stops here if
    // there is one. The getters must then give null and the setters and the removal false.
    ASSERT_EQ(package_->GetSecurity(), nullptr) << "no crypto plug-in is installed here";
    EXPECT_EQ(document_->SecProperty(IG_SecType_TakeAway), nullptr);
    EXPECT_EQ(document_->SecExtendProperty(IG_SecType_TakeAway), nullptr);
    EXPECT_FALSE(document_->SetSecProperty(IG_SecType_TakeAway, nullptr));
    EXPECT_FALSE(document_->SetSecExtendProperty(IG_SecType_TakeAway, nullptr));
    EXPECT_FALSE(document_->RemoveSecProperty(IG_SecType_TakeAway, "name"));
}

// Used both to build the go-to action and to check it, so comparing the two covers the lines and
// the closing step of the region.
CCA_Path Triangle() {
    CCA_Path path;
    path.MoveTo(0, 0);
    path.LineTo(10, 0);
    path.LineTo(10, 5);
    path.ClosePath();
    return path;
}

// One action of every kind, with every field set away from its default.
CCA_ArrayTemplate<G_Action*> EveryKind() {
    // The array holds plain pointers and release() hands each action over to it, so whoever
    // receives the array must free its contents with G_ReleaseActions.
    CCA_ArrayTemplate<G_Action*> out;
    auto go = std::make_unique<G_ActionGoto>();
    go->event = 0;
    go->dest.type = 4;
    go->dest.pageIndex = 1;  // no page ID: the document's page 1 gives it
    go->dest.left = 1;
    go->dest.top = 2;
    go->dest.right = 3;
    go->dest.bottom = 4;
    go->region = Triangle();
    out.Add(go.release());
    auto mark = std::make_unique<G_ActionGoto>();
    // A second go-to action with only a bookmark set, which makes 11 actions out of ten kinds.
    mark->bookmark = "书签";
    out.Add(mark.release());
    auto uri = std::make_unique<G_ActionURI>();
    uri->event = 1;
    // The ampersand here and the "<" in the script below are special in XML, so they come back
    // intact only if saving escapes them.
    uri->uri = "https://example.org/x?a=1&b=2";
    uri->base = "https://example.org/";
    out.Add(uri.release());
    auto sound = std::make_unique<G_ActionSound>();
    sound->resourceID = 12;
    sound->volume = 70;
    sound->repeat = true;
    sound->synchronous = true;
    out.Add(sound.release());
    auto movie = std::make_unique<G_ActionMovie>();
    movie->resourceID = 13;
    movie->operatorType = 3;
    out.Add(movie.release());
    auto attach = std::make_unique<G_ActionGotoA>();
    attach->attachID = 14;
    attach->newWindow = false;
    out.Add(attach.release());
    auto script = std::make_unique<G_ActionScript>();
    script->type = "JavaScript";
    script->script = "if (a < b) run();";
    out.Add(script.release());
    auto view3d = std::make_unique<G_ActionGoTo3DView>();
    view3d->resourceID = 15;
    view3d->viewIndex = 2;
    view3d->viewName = "front";
    view3d->script = "spin";
    out.Add(view3d.release());
    out.Add(new G_ActionRestForm);
    out.Add(new G_ActionSubmitForm);
    auto view = std::make_unique<G_ActionGoToView>();
    view->viewIndex = 4;
    view->viewName = "v";
    out.Add(view.release());
    return out;
}

// A kind the conversion does not know.
class G_ActionOther : public G_ActionOf<11, G_ActionOther> {};

void ExpectEveryKind(const CCA_ArrayTemplate<G_Action*>& got) {
    // Stops this helper before it indexes into an array that is too short. An ASSERT leaves only
    // the function it stands in, so the calling test still goes on to release the actions.
    ASSERT_EQ(got.GetSize(), 11);
    // The first two actions are both go-to, kind 1; from there the index equals the kind, as with
    // got[2] of kind 2 and got[10] of kind 10.
    for (int i = 0; i < got.GetSize(); ++i)
        EXPECT_EQ(got[i]->Kind(), static_cast<uint32_t>(i == 0 ? 1 : i));
    const auto* go = static_cast<const G_ActionGoto*>(got[0]);
    EXPECT_EQ(go->event, 0u);
    EXPECT_EQ(go->dest.type, 4u);
    // The action was built with page index 1 and no ID. The 2 is the ID of the second page in
    // kDocument.
    EXPECT_EQ(go->dest.pageID, 2u);
    EXPECT_EQ(go->dest.pageIndex, 1);
    EXPECT_FLOAT_EQ(go->dest.bottom, 4);
    EXPECT_TRUE(go->region == Triangle());
    EXPECT_EQ(static_cast<const G_ActionGoto*>(got[1])->bookmark, "书签");
    const auto* uri = static_cast<const G_ActionURI*>(got[2]);
    EXPECT_EQ(uri->event, 1u);
    EXPECT_EQ(uri->uri, "https://example.org/x?a=1&b=2");
    EXPECT_EQ(uri->base, "https://example.org/");
    const auto* sound = static_cast<const G_ActionSound*>(got[3]);
    EXPECT_EQ(sound->resourceID, 12u);
    EXPECT_EQ(sound->volume, 70);
    EXPECT_TRUE(sound->repeat && sound->synchronous);
    EXPECT_EQ(static_cast<const G_ActionMovie*>(got[4])->operatorType, 3u);
    const auto* attach = static_cast<const G_ActionGotoA*>(got[5]);
    EXPECT_EQ(attach->attachID, 14u);
    EXPECT_FALSE(attach->newWindow);
    const auto* script = static_cast<const G_ActionScript*>(got[6]);
    EXPECT_EQ(script->type, "JavaScript");
    EXPECT_EQ(script->script, "if (a < b) run();");
    const auto* view3d = static_cast<const G_ActionGoTo3DView*>(got[7]);
    EXPECT_EQ(view3d->resourceID, 15);
    EXPECT_EQ(view3d->viewIndex, 2);
    EXPECT_EQ(view3d->viewName, "front");
    EXPECT_EQ(view3d->script, "spin");
    EXPECT_EQ(static_cast<const G_ActionGoToView*>(got[10])->viewIndex, 4);
    EXPECT_EQ(static_cast<const G_ActionGoToView*>(got[10])->viewName, "v");
}

TEST_F(DocumentPropertiesTest, DocumentActionsOfAllTenKindsSurviveASave) {
    EXPECT_TRUE(document_->Actions().IsEmpty());
    CCA_ArrayTemplate<G_Action*> actions = EveryKind();
    // Puts an action of the unknown kind 11 among the others, making 12. It must be skipped
    // without ending the conversion, so the 11 known ones come out in their old order.
    actions.InsertAt(3, new G_ActionOther);
    document_->SetActions(actions);
    // The actions are freed straight after being set, so the document must not depend on the
    // caller's objects; everything read below comes from what it took over itself.
    G_ReleaseActions(actions);
    EXPECT_TRUE(document_->IsModified());
    // The returned array is the caller's to release, so each call to Actions in this test that
    // yields actions is paired with a G_ReleaseActions.
    CCA_ArrayTemplate<G_Action*> got = document_->Actions();
    ExpectEveryKind(got);
    G_ReleaseActions(got);

    Reopen(true);
    got = document_->Actions();
    ExpectEveryKind(got);
    G_ReleaseActions(got);
    // An empty list is a valid value and takes away all the actions that were stored.
    document_->SetActions({});
    EXPECT_TRUE(document_->Actions().IsEmpty());
}

}  // namespace
