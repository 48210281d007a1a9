// Pages: lazy loading, the page area, layers, repairs of hostile content, and saving only
// what changed.
#include <gtest/gtest.h>

#include "ofd_fixture.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

using namespace ofd_fixture;

namespace {

// The tests build small packages from strings, open them as package, then document, then page, and
// check what the page holds before and after ParseContents. LoadPage reads the area, templates and
// actions, while layers and objects wait for ParseContents. Most saving tests flush the page into
// the package held in memory and load a second COFD_Page through the same document, so the second
// page sees the flushed text. Problems found while reading collect on the package under a code and
// a part name. Object IDs are registered on the document, which is how clashes between pages come
// to light.
const char* kText =
    "<ofd:TextObject ID=\"5\" Boundary=\"10 10 50 10\" Font=\"3\" Size=\"4\">"
    "<ofd:TextCode X=\"0\" Y=\"4\">Hi</ofd:TextCode></ofd:TextObject>";

// Declaration order matters: the document is loaded from the package and the page from the
// document, and members are destroyed in reverse, so the page goes first and the package last. The
// load field keeps what LoadPage returned, where 0 means failure.
struct Opened {
    COFD_Package package;
    COFD_Document doc;
    COFD_Page page;
    int load = 0;
};

// Opens a package of one page and loads (but does not parse) that page.
void Open(Opened& o, const Parts& parts) {
    // Success is 0 for LoadFromFile and LoadDocument but non-zero for LoadPage. A failed ASSERT
    // leaves only this function, not the calling test, and load then stays 0; that is why tests
    // that need the page assert on load right after the call.
    ASSERT_EQ(o.package.LoadFromFile(CA_UTF8ToWide(WriteZip(parts))), 0);
    ASSERT_EQ(o.doc.LoadDocument(&o.package, o.package.GetDocument(0), -1), 0);
    ASSERT_GE(o.doc.GetPageCount(), 1);
    o.load = o.page.LoadPage(&o.doc, o.doc.GetPage(0), -1);
}

// Both the code and the exact part name must match. It tells whether such a record exists, not how
// many there are.
bool HasProblem(const COFD_Package& package, int code, const std::string& part) {
    for (const COFD_ProblemRecord& p : package.GetProblems())
        if (p.code == code && p.part == part) return true;
    return false;
}

// Written without a leading slash, the form in which problem records name a part and in which
// ReadPart is asked for one.
const std::string kPagePart = "Doc_0/Pages/Page_0/Content.xml";

TEST(PageLoad, ReadsThePartButParsesContentOnlyWhenAsked) {
    Opened o;
    Open(o, OnePagePackage(PageXML(
                "<ofd:Layer ID=\"2\" Type=\"Background\">" + std::string(kText) + "</ofd:Layer>",
                "<ofd:Template TemplateID=\"9\" ZOrder=\"Foreground\"/>"
                "<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox>"
                "</ofd:Area>")));
    ASSERT_NE(o.load, 0);
    // These checks must come before ParseContents: the layer count is 0 although the part has a
    // layer, while the area and the template reference are there already.
    EXPECT_FALSE(o.page.IsParsed());
    EXPECT_EQ(o.page.GetLayerCount(), 0);
    // The box is written as x, y, width and height, so "0 0 100 50" makes the page 100 wide and 50
    // high.
    EXPECT_FLOAT_EQ(o.page.GetWidth(), 100);
    EXPECT_FLOAT_EQ(o.page.GetHeight(), 50);
    ASSERT_EQ(o.page.GetTemplatePageCount(), 1);
    EXPECT_EQ(o.page.GetTemplatePage(0)->template_id, 9u);
    EXPECT_EQ(o.page.GetTemplatePage(0)->z_order, "Foreground");
    ASSERT_NE(o.page.ParseContents(), 0);
    ASSERT_EQ(o.page.GetLayerCount(), 1);
    EXPECT_EQ(o.page.GetLayer(0)->GetLayerType(), OFD_LAYER_BACKGROUND);
    EXPECT_EQ(o.page.GetLayer(0)->GetPageObjectCount(), 1);
    EXPECT_TRUE(o.page.GetPageObjectByID(5));
    // Reading alone must not mark the page as changed, or a page that was merely looked at would
    // count as one to be saved.
    EXPECT_FALSE(o.page.IsModified());
}

TEST(PageLoad, FallsBackToTheDocumentAreaAndRefusesBadBoxes) {
    // Each box breaks in its own way: not a number, a negative width, a width beyond the range of
    // a float, three numbers in place of four, an infinite width, and no numbers at all. None of
    // them makes the page fail to load.
    const char* boxes[] = {"NaN 0 210 297", "0 0 -5 297", "0 0 1e300 297",
                           "0 0 210",       "0 0 inf 10", "a b c d"};
    for (const char* box : boxes) {
        SCOPED_TRACE(box);
        Opened o;
        Open(o, OnePagePackage(PageXML("", std::string("<ofd:Area><ofd:PhysicalBox>") + box +
                                               "</ofd:PhysicalBox></ofd:Area>")));
        ASSERT_NE(o.load, 0);
        EXPECT_FLOAT_EQ(o.page.GetWidth(), 210);  // the document's
        EXPECT_FLOAT_EQ(o.page.GetHeight(), 297);
        // The record names the page's part, because the bad box stands there, although the size in
        // use now comes from the document.
        EXPECT_TRUE(HasProblem(o.package, OFD_Problem::kBadValue, kPagePart));
    }
}

TEST(PageLoad, AMissingOrBadPageIsAnErrorOfThatPageOnly) {
    // Each case describes the first page of a two-page document; the second page is the same good
    // one throughout.
    struct Case {
        const char* what;
        std::string base_loc;
        std::string part;  // empty: no page part in the package
        int code;
        uint64_t xml_limit = 0;  // the XMLPartSize limit; 0 for the default
    };
    // Locations are taken relative to Doc_0, so "../../Page.xml" climbs one level above the
    // package root. "Document.xml" leads to Doc_0/Document.xml, a part that does exist, yet is
    // refused as a location because it is the document's own root part.
    const Case cases[] = {
        {"missing part", "Pages/Page_0/Content.xml", "", OFD_Problem::kMissingPart},
        {"not XML", "Pages/Page_0/Content.xml", "<ofd:Page><", OFD_Problem::kMalformedPart},
        {"wrong root", "Pages/Page_0/Content.xml", "<Document/>", OFD_Problem::kMalformedPart},
        {"outside the package", "../../Page.xml", "", OFD_Problem::kBadLocation},
        {"the document itself", "Document.xml", "", OFD_Problem::kBadLocation},
        // Refused by the size the archive gives, before anything is inflated.
        {"past the XML part limit", "Pages/Page_0/Content.xml",
         PageXML("<ofd:Layer ID=\"3\">" + std::string(4096, ' ') + "</ofd:Layer>"),
         OFD_Problem::kUnreadablePart, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit has to be set before Open, which does the reading, and it lasts to the end of
        // the iteration. The good page is therefore read under it too and must stay below 2048
        // bytes, whereas the refused page holds 4096 spaces alone.
        CA_ScopedLimit xml(CA_Limit::XMLPartSize, c.xml_limit);
        Parts parts = {{"OFD.xml", EntryXML()},
                       {"Doc_0/Document.xml",
                        DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"" + c.base_loc +
                                    "\"/><ofd:Page ID=\"2\" BaseLoc=\"Pages/Good.xml\"/>")},
                       {"Doc_0/Pages/Good.xml", PageXML("<ofd:Layer ID=\"3\"/>")}};
        // The cases with an empty part add nothing to the archive, so no entry is ever made under
        // a name that climbs out of Doc_0.
        if (!c.part.empty()) parts.push_back({"Doc_0/" + c.base_loc, c.part});
        Opened o;
        Open(o, parts);
        EXPECT_EQ(o.load, 0);
        bool found = false;
        // Only the code is compared here, so the check does not depend on which part the record
        // names.
        for (const COFD_ProblemRecord& p : o.package.GetProblems())
            found |= p.code == c.code;
        EXPECT_TRUE(found);
        // The second page is loaded from the same document after the first one failed, which shows
        // that the failure left the document usable.
        COFD_Page good;
        ASSERT_NE(good.LoadPage(&o.doc, o.doc.GetPage(1), -1), 0);
        EXPECT_NE(good.ParseContents(), 0);
        EXPECT_EQ(good.GetLayerCount(), 1);
    }
}

TEST(PageContent, HostileContentIsRepairedNeverFatal) {
    // All blocks are opened first and then closed, so each lies inside the one before. With 200
    // levels the IDs run from 100 to 299, clear of the layer's ID 2.
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += "<ofd:PageBlock ID=\"" + std::to_string(100 + i) + "\">";
        for (int i = 0; i < levels; ++i)
            s += "</ofd:PageBlock>";
        return s;
    };
    // Past the content model's block depth: kept as XML, written back.
    const std::string deep = nested(200);
    struct Case {
        const char* what;
        std::string layer_content;
    };
    // The garbage path has operators with missing or non-numeric operands and a number too large
    // even for a double. The size case joins a huge boundary with a negative font size and a NaN
    // position. The last case has an unknown element in the OFD namespace and one in a foreign
    // namespace.
    const Case cases[] = {
        {"NaN boundary", "<ofd:PathObject ID=\"5\" Boundary=\"NaN 0 1 1\"/>"},
        {"boundary with too few numbers", "<ofd:PathObject ID=\"5\" Boundary=\"0 0 1\"/>"},
        {"garbage path data",
         "<ofd:PathObject ID=\"5\" Boundary=\"0 0 10 10\"><ofd:AbbreviatedData>M x L 1 C Q 1e999"
         "</ofd:AbbreviatedData></ofd:PathObject>"},
        {"absurd size",
         "<ofd:TextObject ID=\"5\" Boundary=\"0 0 1e30 1e30\" Font=\"1\" "
         "Size=\"-1e38\"><ofd:TextCode X=\"NaN\">x</ofd:TextCode></ofd:TextObject>"},
        {"deep nesting", deep},
        {"unknown elements", "<ofd:Sparkle ID=\"5\"/><foo:Bar xmlns:foo=\"urn:x\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened o;
        Open(o, OnePagePackage(PageXML("<ofd:Layer ID=\"2\">" + c.layer_content + "</ofd:Layer>")));
        ASSERT_NE(o.load, 0);
        EXPECT_NE(o.page.ParseContents(), 0);
        // The layer is there whatever became of its content: a bad object must not take its layer
        // with it.
        EXPECT_EQ(o.page.GetLayerCount(), 1);
        // Whatever was read can be written and read again.
        o.page.SetModified(1);
        ASSERT_TRUE(o.page.FlushToPackage(0));
        std::string written;
        ASSERT_TRUE(o.package.ReadPart(kPagePart, written));
        // This page is loaded through the same document, so it reads the part just flushed and not
        // the text that was zipped at the start.
        COFD_Page again;
        ASSERT_NE(again.LoadPage(&o.doc, o.doc.GetPage(0), -1), 0);
        EXPECT_NE(again.ParseContents(), 0);
    }
}

// Compare the 200 levels of the test before, which load and are written back. At 5000 levels the
// XML of the part itself is refused, so the failure shows in LoadPage already and ParseContents is
// never reached.
TEST(PageContent, NestingPastTheXMLDepthLimitIsAClearErrorOfThePage) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<ofd:PageBlock ID=\"" + std::to_string(100 + i) + "\">";
    for (int i = 0; i < 5000; ++i)
        deep += "</ofd:PageBlock>";
    Opened o;
    Open(o, OnePagePackage(PageXML("<ofd:Layer ID=\"2\">" + deep + "</ofd:Layer>")));
    EXPECT_EQ(o.load, 0);
    EXPECT_TRUE(HasProblem(o.package, OFD_Problem::kMalformedPart, kPagePart));
}

// The part holds layer 2, a text object 5, a path that repeats 5, and a path 500. The first holder
// of an ID keeps it and the later one is given a new one.
TEST(PageContent, RepairsIDCollisionsAndRaisesMaxUnitID) {
    Opened o;
    Open(o,
         OnePagePackage(PageXML("<ofd:Layer ID=\"2\">" + std::string(kText) +
                                "<ofd:PathObject ID=\"5\" Boundary=\"0 0 1 1\"/>"
                                "<ofd:PathObject ID=\"500\" Boundary=\"0 0 1 1\"/></ofd:Layer>")));
    ASSERT_NE(o.page.ParseContents(), 0);
    COFD_PageBlock* layer = o.page.GetLayer(0);
    ASSERT_EQ(layer->GetPageObjectCount(), 3);
    EXPECT_EQ(layer->GetPageObject(0)->GetID(), 5u);
    EXPECT_NE(layer->GetPageObject(1)->GetID(), 5u);
    // The new ID is above 500 although the object numbered 500 stands after the repaired one. An
    // ID picked with regard only to the objects read so far could run into a later one.
    EXPECT_GT(layer->GetPageObject(1)->GetID(), 500u);
    EXPECT_GE(o.doc.GetCommonData()->GetMaxUnitID(), layer->GetPageObject(1)->GetID());
    EXPECT_TRUE(HasProblem(o.package, OFD_Problem::kIDRepaired, kPagePart));
    // The repair stays in memory: nothing changed the page, so nothing is to be written.
    EXPECT_FALSE(o.page.IsModified());
    EXPECT_FALSE(o.doc.IsModified());
    EXPECT_FALSE(o.package.IsModified());
    // Once written for a change of its own, the page carries the new IDs, and the root part
    // a MaxUnitID that covers them.
    o.page.SetPageRotation(90);
    // The page is written for its rotation, and the new ID goes out along with it. The document is
    // flushed as well, since MaxUnitID lives in the root part.
    ASSERT_TRUE(o.page.FlushToPackage());
    ASSERT_TRUE(o.doc.FlushToPackage());
    std::string page, root;
    ASSERT_TRUE(o.package.ReadPart(kPagePart, page));
    ASSERT_TRUE(o.package.ReadPart("Doc_0/Document.xml", root));
    const std::string id = std::to_string(layer->GetPageObject(1)->GetID());
    EXPECT_NE(page.find("ID=\"" + id + "\""), std::string::npos) << page;
    // Stricter than the check in memory: MaxUnitID must equal the new ID and not merely reach it,
    // so the repair handed out no ID beyond that one.
    EXPECT_NE(root.find("<ofd:MaxUnitID>" + id + "</ofd:MaxUnitID>"), std::string::npos) << root;
}

// A clash inside one page is repaired, but a clash between two pages is only recorded. The
// registry on the document remembers which part an ID came from, so reading the same part again is
// not taken for a second holder.
TEST(PageContent, ReportsObjectIDsThatTwoPagesShare) {
    const std::string layer = "<ofd:Layer ID=\"2\">" + std::string(kText) + "</ofd:Layer>";
    Parts parts = {{"OFD.xml", EntryXML()},
                   {"Doc_0/Document.xml", DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"a.xml\"/>"
                                                      "<ofd:Page ID=\"8\" BaseLoc=\"b.xml\"/>")},
                   {"Doc_0/a.xml", PageXML(layer)},
                   {"Doc_0/b.xml", PageXML("<ofd:Layer ID=\"9\"/>")}};
    Opened o;
    Open(o, parts);
    ASSERT_NE(o.page.ParseContents(), 0);
    for (int round = 0; round < 2; ++round) {  // parsing a page again is no clash
        COFD_Page again;
        ASSERT_NE(again.LoadPage(&o.doc, o.doc.GetPage(0), -1), 0);
        ASSERT_NE(again.ParseContents(), 0);
    }
    // The page has now been parsed three times, once by the opened page and twice in the loop,
    // always from a.xml.
    EXPECT_FALSE(HasProblem(o.package, OFD_Problem::kSharedID, "Doc_0/a.xml"));
    COFD_Page second;
    ASSERT_NE(second.LoadPage(&o.doc, o.doc.GetPage(1), -1), 0);
    ASSERT_NE(second.ParseContents(), 0);
    EXPECT_FALSE(HasProblem(o.package, OFD_Problem::kSharedID, "Doc_0/b.xml"));
    // A third part whose object repeats an ID of the first one.
    o.package.SetPartData("Doc_0/b.xml", PageXML(layer));
    // A new page object is needed to see the replaced text. The part b.xml now holds the layer 2
    // and the object 5 that a.xml registered.
    COFD_Page clash;
    ASSERT_NE(clash.LoadPage(&o.doc, o.doc.GetPage(1), -1), 0);
    ASSERT_NE(clash.ParseContents(), 0);
    EXPECT_TRUE(HasProblem(o.package, OFD_Problem::kSharedID, "Doc_0/b.xml"));
    EXPECT_EQ(clash.GetLayer(0)->GetPageObject(0)->GetID(), 5u);  // reported, not changed
}

// A page read between a mark and its end takes its IDs with it; what was registered before
// the mark, and what other parts registered meanwhile, stays.
TEST(PageContent, APageReadAloneLeavesTheRegistryAsItFoundIt) {
    const std::string layer = "<ofd:Layer ID=\"2\">" + std::string(kText) + "</ofd:Layer>";
    // Layer 9 stands in b.xml, c.xml and d.xml alike. Whether a clash is reported thus depends on
    // whose registration of 9 is still in force when the next part is read.
    Parts parts = {{"OFD.xml", EntryXML()},
                   {"Doc_0/Document.xml", DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"a.xml\"/>"
                                                      "<ofd:Page ID=\"8\" BaseLoc=\"b.xml\"/>"
                                                      "<ofd:Page ID=\"10\" BaseLoc=\"c.xml\"/>"
                                                      "<ofd:Page ID=\"11\" BaseLoc=\"d.xml\"/>",
                                                      "", "20")},
                   {"Doc_0/a.xml", PageXML(layer)},
                   {"Doc_0/b.xml", PageXML("<ofd:Layer ID=\"9\"/><ofd:Layer ID=\"12\"/>")},
                   {"Doc_0/c.xml", PageXML("<ofd:Layer ID=\"9\"/>")},
                   {"Doc_0/d.xml", PageXML("<ofd:Layer ID=\"9\"/>")}};
    Opened o;
    Open(o, parts);
    ASSERT_NE(o.page.ParseContents(), 0);  // a.xml, held: IDs 2 and 5
    // The page is local and gone when the lambda returns, so the later checks see just what the
    // document's registry kept. A failed ASSERT leaves the lambda, not the test.
    auto read = [&o](int index) {
        COFD_Page page;
        ASSERT_NE(page.LoadPage(&o.doc, o.doc.GetPage(index), -1), 0);
        ASSERT_NE(page.ParseContents(), 0);
    };
    // A page read again alone keeps what it registered before.
    o.doc.MarkParsedIDs();
    // Reads a.xml a second time, now between a mark and its end. IDs 2 and 5 were registered
    // before the mark, so ending it must not free them: the page opened at the start still uses
    // them.
    read(0);
    o.doc.ForgetIDsSinceMark("Doc_0/a.xml");
    EXPECT_FALSE(o.doc.IsObjectIDFree(2));
    EXPECT_FALSE(o.doc.IsObjectIDFree(5));
    // b.xml read alone, twice: gone each time, and c.xml then shares nothing with it.
    for (int round = 0; round < 2; ++round) {
        o.doc.MarkParsedIDs();
        read(1);
        // Between the mark and its end the ID counts as taken, as for any page that was read.
        EXPECT_FALSE(o.doc.IsObjectIDFree(9));
        o.doc.ForgetIDsSinceMark("Doc_0/b.xml");
        EXPECT_TRUE(o.doc.IsObjectIDFree(9));
        EXPECT_TRUE(o.doc.IsObjectIDFree(12));
    }
    // Nested marks: the inner end forgets nothing; c.xml, read meanwhile but not the part
    // named, keeps its IDs (its place taken over from b.xml).
    o.doc.MarkParsedIDs();
    // Two marks are open now, so two ends are needed. The first end names c.xml, the very part
    // that was read, and still frees nothing because the outer mark is open.
    o.doc.MarkParsedIDs();
    read(2);
    o.doc.ForgetIDsSinceMark("Doc_0/c.xml");
    EXPECT_FALSE(o.doc.IsObjectIDFree(9));
    // This end closes the outer mark, but names b.xml. The ID 9 belongs to c.xml by now, so it
    // stays.
    o.doc.ForgetIDsSinceMark("Doc_0/b.xml");
    EXPECT_FALSE(o.doc.IsObjectIDFree(9));
    EXPECT_FALSE(HasProblem(o.package, OFD_Problem::kSharedID, "Doc_0/c.xml"));
    // A clash with c.xml names c.xml, not the part that had its place before.
    read(3);
    ASSERT_TRUE(HasProblem(o.package, OFD_Problem::kSharedID, "Doc_0/d.xml"));
    // The newest record is the one for d.xml. Its message must name c.xml as the other holder;
    // b.xml held 9 earlier but was forgotten.
    EXPECT_NE(o.package.GetProblems().back().message.find("9 in Doc_0/c.xml"), std::string::npos)
        << o.package.GetProblems().back().message;
    // An end without a mark changes nothing.
    o.doc.ForgetIDsSinceMark("Doc_0/d.xml");
    EXPECT_FALSE(o.doc.IsObjectIDFree(9));
}

TEST(PageLayers, InsertRemoveAndTypesRoundTrip) {
    Opened o;
    Open(o, OnePagePackage(PageXML("<ofd:Layer ID=\"2\">" + std::string(kText) + "</ofd:Layer>")));
    ASSERT_NE(o.page.ParseContents(), 0);
    // The page keeps the layer and hands back a pointer to it, through which the type is set
    // afterwards.
    COFD_Layer* bg = o.page.InsertLayer(0, COFD_Layer::Create(&o.doc, 0));
    bg->SetLayerType(OFD_LAYER_BACKGROUND);
    // An index of -1 puts the layer at the end. The order is now background, the layer from the
    // file, foreground.
    COFD_Layer* fg = o.page.InsertLayer(-1, COFD_Layer::Create(&o.doc, 0));
    fg->SetLayerType(OFD_LAYER_FOREGROUND);
    COFD_Layer* runtime = o.page.AddLayer(COFD_Layer::Create(&o.doc, 1));
    EXPECT_EQ(o.page.GetLayerCount(), 4);
    EXPECT_NE(bg->GetID(), 0u);
    EXPECT_NE(bg->GetID(), fg->GetID());
    // Index 1 is the layer from the file, since the background was inserted before it. A null
    // layer is refused with false and no harm.
    EXPECT_TRUE(o.page.RemoveLayer(o.page.GetLayer(1)));
    EXPECT_FALSE(o.page.RemoveLayer(nullptr));
    EXPECT_TRUE(o.page.IsModified());
    EXPECT_TRUE(o.package.IsModified());
    (void)runtime;
    ASSERT_TRUE(o.page.FlushToPackage(0));
    COFD_Page again;
    ASSERT_NE(again.LoadPage(&o.doc, o.doc.GetPage(0), -1), 0);
    ASSERT_NE(again.ParseContents(), 0);
    // Four layers less the removed one and the run-time one leave two, in the order in which they
    // were inserted.
    ASSERT_EQ(again.GetLayerCount(), 2);  // the run-time layer is not saved
    EXPECT_EQ(again.GetLayer(0)->GetLayerType(), OFD_LAYER_BACKGROUND);
    EXPECT_EQ(again.GetLayer(1)->GetLayerType(), OFD_LAYER_FOREGROUND);
}

TEST(PageLoad, KeepsActionsAndUnknownChildrenThroughASave) {
    // The actions follow the content, so they are put in by hand.
    Opened a;
    // The second argument goes ahead of the content, which suits the unknown element but not the
    // actions.
    std::string page = PageXML("<ofd:Layer ID=\"2\"/>", "<ofd:Flourish Kind=\"x\"/>");
    page.insert(page.rfind("</ofd:Page>"),
                "<ofd:Actions><ofd:Action Event=\"PO\"><ofd:Goto><ofd:Dest Type=\"XYZ\" "
                "PageID=\"1\"/></ofd:Goto></ofd:Action></ofd:Actions>");
    Open(a, OnePagePackage(page));
    ASSERT_NE(a.load, 0);
    ASSERT_TRUE(a.page.GetActions());
    EXPECT_EQ(a.page.GetActions()->GetActionCount(), 1u);
    // Nothing in the page was changed, so the flag is set by hand to have the flush write the part
    // anew.
    a.page.SetModified(1);
    ASSERT_TRUE(a.page.FlushToPackage(0));
    std::string written;
    ASSERT_TRUE(a.package.ReadPart(kPagePart, written));
    EXPECT_NE(written.find("Flourish"), std::string::npos);
    // Both the kept element and the actions must come back, and the actions must again follow the
    // content.
    EXPECT_LT(written.find("</ofd:Content>"), written.find("<ofd:Actions>"));
    COFD_Page again;
    ASSERT_NE(again.LoadPage(&a.doc, a.doc.GetPage(0), -1), 0);
    ASSERT_TRUE(again.GetActions());
    EXPECT_EQ(again.GetActions()->GetActionCount(), 1u);
}

TEST(PageLoad, ForeignAttributesOfThePageAndItsContentKeepTheirDeclarations) {
    // The declarations of the page element are the writer's own; a kept attribute in another
    // namespace was written with its prefix bound nowhere.
    std::string page = PageXML("<ofd:Layer ID=\"2\">" + std::string(kText) + "</ofd:Layer>");
    // The 13 is the length of "<ofd:Content>", so the whole start tag is replaced by one with its
    // own namespace declaration.
    page.replace(page.find("<ofd:Content>"), 13, R"(<ofd:Content xmlns:v="urn:v" v:Kind="1">)");
    page.insert(page.find(" xmlns:ofd"), R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
                                         R"( xsi:schemaLocation="x")");
    Opened o;
    Open(o, OnePagePackage(page));
    ASSERT_NE(o.load, 0);
    ASSERT_NE(o.page.ParseContents(), 0);
    // The text is taken straight from the page, so neither a change nor a flush is needed to see
    // what would be written.
    const std::string written = o.page.Serialise();
    // The declaration must be written along with the attribute that uses it; without it the prefix
    // would be unbound and the part would no longer be namespace-correct XML.
    EXPECT_NE(written.find(R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                           R"(xsi:schemaLocation="x")"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find(R"(<ofd:Content xmlns:v="urn:v" v:Kind="1">)"), std::string::npos)
        << written;
}

TEST(PageLoad, LoadingAgainStartsOverRatherThanAddingToTheLastLoad) {
    Opened o;
    Open(o, OnePagePackage(PageXML("<ofd:Layer ID=\"2\">" + std::string(kText) + "</ofd:Layer>",
                                   "<ofd:Template TemplateID=\"9\"/><ofd:Flourish/>"
                                   "<ofd:PageRes>Res.xml</ofd:PageRes>")));
    ASSERT_NE(o.load, 0);
    ASSERT_NE(o.page.ParseContents(), 0);
    // The same page object is loaded a second time, unlike in the other tests, which take a fresh
    // one. Whatever the first load left behind would show up as a count of 2 below.
    ASSERT_NE(o.page.LoadPage(&o.doc, o.doc.GetPage(0), -1), 0);
    ASSERT_NE(o.page.ParseContents(), 0);
    EXPECT_EQ(o.page.GetTemplatePageCount(), 1);
    EXPECT_EQ(o.page.GetPageResPaths().size(), 1u);
    EXPECT_EQ(o.page.GetLayerCount(), 1);
    const std::string written = o.page.Serialise();
    // The first and the last find land on the same position when the text occurs once; a second
    // copy would set them apart.
    EXPECT_EQ(written.find("Flourish"), written.rfind("Flourish"));
    EXPECT_EQ(written.find("<ofd:PageRes>"), written.rfind("<ofd:PageRes>"));
}

TEST(PageArea, SetBoxesAndRotationSurviveASave) {
    Opened o;
    Open(o, OnePagePackage(PageXML("<ofd:Layer ID=\"2\"/>")));
    // The rectangle takes edges: left, top, right, bottom. In the part a box is x, y, width and
    // height, so this one goes out as 5 5 95 95 and must come back with its right edge at 100.
    o.page.SetPageArea(OFD_BOX_CONTENT, CCA_GRect(5, 5, 100, 100));
    // Setting the content box gives the page a box of its own, yet the size must still fall back
    // to the document as long as no physical box is set.
    EXPECT_FLOAT_EQ(o.page.GetWidth(), 210);  // the physical box came from the document
    o.page.SetPageArea(OFD_BOX_PHYSICAL, CCA_GRect(0, 0, 120, 80));
    o.page.SetPageRotation(-90);
    // Rotation is brought into the range from 0 up to 360: -90 + 360 = 270, and that is also what
    // is read back after the save.
    EXPECT_EQ(o.page.GetPageRotation(), 270);
    ASSERT_TRUE(o.page.FlushToPackage(0));
    COFD_Page again;
    ASSERT_NE(again.LoadPage(&o.doc, o.doc.GetPage(0), -1), 0);
    EXPECT_FLOAT_EQ(again.GetWidth(), 120);
    CCA_GRect content;
    ASSERT_TRUE(again.GetPageBox(OFD_BOX_CONTENT, content));
    EXPECT_FLOAT_EQ(content.right, 100);
    EXPECT_EQ(again.GetPageRotation(), 270);
}

TEST(TemplatePages, AreMadeLoadedAndReferencedLikePages) {
    Opened o;
    Open(o, OnePagePackage(PageXML("<ofd:Layer ID=\"2\"/>")));
    COFD_TemplatePage* tpl = o.doc.AddTemplate(u"Letterhead", "Background");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(o.doc.GetTemplateByID(tpl->GetID()), tpl);
    EXPECT_EQ(o.doc.GetPagePartPath(tpl), "Doc_0/Tpls/Tpl_0/Content.xml");
    {
        // A template is loaded through LoadPage just like a page entry. It can be loaded straight
        // after AddTemplate, before anything has been flushed for it.
        COFD_Page page;
        ASSERT_NE(page.LoadPage(&o.doc, tpl, -1), 0);
        page.AddLayer(COFD_Layer::Create(&o.doc, 0));
        ASSERT_TRUE(page.FlushToPackage(0));
    }
    o.page.AddTemplatePage(tpl->GetID(), "Background");
    // Saving goes from the inside out: the pages into the package, then the root part that lists
    // the template, then the package to the file. The last step writes what the package holds by
    // then.
    ASSERT_TRUE(o.page.FlushToPackage(0));
    ASSERT_TRUE(o.doc.FlushToPackage());
    const std::string target = quire_test::TempDir() + "/with-template.ofd";
    o.package.SetFilePath(CA_UTF8ToWide(target));
    ASSERT_TRUE(o.package.FlushToPackage());

    // Fresh objects read the saved file, so nothing below can come from what the first document
    // still has in memory.
    COFD_Package package;
    ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(target)), 0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    ASSERT_EQ(doc.GetCommonData()->GetTemplatePageCount(), 1);
    COFD_TemplatePage* reread = doc.GetCommonData()->GetTemplatePage(0);
    EXPECT_TRUE(reread->GetName() == CCA_WString(u"Letterhead"));
    COFD_Page page;
    ASSERT_NE(page.LoadPage(&doc, doc.GetPage(0), -1), 0);
    ASSERT_EQ(page.GetTemplatePageCount(), 1);
    // The page refers to its template by ID alone, so the ID in the page and the one in the root
    // part must still agree after the save.
    EXPECT_EQ(page.GetTemplatePage(0)->template_id, reread->GetID());
    COFD_Page tpl_page;
    ASSERT_NE(tpl_page.LoadPage(&doc, reread, -1), 0);
    ASSERT_NE(tpl_page.ParseContents(), 0);
    EXPECT_EQ(tpl_page.GetLayerCount(), 1);
}

TEST(PageArea, KeepsTheCropBoxAndUnknownBoxesRealFilesCarry) {
    Opened o;
    Open(o, OnePagePackage(
                PageXML("",
                        "<ofd:Area><ofd:PhysicalBox>0 0 210 140</ofd:PhysicalBox>"
                        "<ofd:ApplicationBox>0 0 200 130</ofd:ApplicationBox>"
                        "<ofd:CropBox>1 1 100 100</ofd:CropBox><ofd:TrimBox>0 0 5 5</ofd:TrimBox>"
                        "</ofd:Area>")));
    ASSERT_NE(o.load, 0);
    // The box "1 1 100 100" starts at x 1 and is 100 wide, so its right edge is 1 + 100 = 101.
    EXPECT_FLOAT_EQ(o.page.GetCropBox().right, 101);
    o.page.SetModified(1);
    ASSERT_TRUE(o.page.FlushToPackage(0));
    std::string written;
    ASSERT_TRUE(o.package.ReadPart(kPagePart, written));
    EXPECT_NE(written.find("<ofd:CropBox>1 1 100 100</ofd:CropBox>"), std::string::npos);
    // A box that the page has no accessor for here must still be written back with the same text.
    EXPECT_NE(written.find("<ofd:TrimBox>0 0 5 5</ofd:TrimBox>"), std::string::npos);
    EXPECT_LT(written.find("ApplicationBox"), written.find("CropBox"));
}

TEST(PackageSave, AFlushWritesOnlyWhatChanged) {
    QUIRE_REQUIRE_CORPUS();
    const std::string source = quire_test::CorpusDir() + "/sign-VPage7.ofd";
    COFD_Package package;
    ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(source)), 0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    // The test works on the page at index 2, so the file needs at least three.
    ASSERT_GE(doc.GetPageCount(), 3);
    COFD_Page page;
    ASSERT_NE(page.LoadPage(&doc, doc.GetPage(2), -1), 0);
    // The rotation is the single change made, and it belongs to the page's part.
    page.SetPageRotation(90);
    ASSERT_TRUE(page.FlushToPackage(0));
    ASSERT_TRUE(doc.FlushToPackage());
    const std::string target = quire_test::TempDir() + "/one-page-changed.ofd";
    package.SetFilePath(CA_UTF8ToWide(target));
    ASSERT_TRUE(package.FlushToPackage());
    // The list must hold exactly one entry. Flushing the document too must leave its root part as
    // it was, because nothing in it changed.
    EXPECT_EQ(quire_test::ComparePackages(source, target),
              std::vector<std::string>{"differs: " + doc.GetPagePartPath(doc.GetPage(2))});
}

}  // namespace
