// A page's head: the part read up to its content, for facts about the page without its
// content.
#include <gtest/gtest.h>

#include "ofd_fixture.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"

using namespace ofd_fixture;

namespace {

// A cut drops everything from the root's content element on and closes the root under its own
// name, so "<Page><Area/><Content>" gives "<Page><Area/></Page>". The first case puts the content
// tag inside a comment, where it must not count. The third pairs p:Contents, a longer name that is
// no match, with a p:Content whose name ends at a newline.
TEST(PageHead, CutsThePartBeforeTheRootsContent) {
    struct Case {
        const char* bytes;
        const char* head;  // null: no cut
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><!-- <ofd:Content> --><ofd:Page a=\"1\"><ofd:Area/>"
         "<ofd:Content><x/>",
         "<?xml version=\"1.0\"?><!-- <ofd:Content> --><ofd:Page a=\"1\"><ofd:Area/></ofd:Page>"},
        {"<Page><Area/><Content>", "<Page><Area/></Page>"},
        {"<!DOCTYPE p><p:Page>\n<p:Contents/><p:Content\n>",
         "<!DOCTYPE p><p:Page>\n<p:Contents/></p:Page>"},
        {"<ofd:Page><ofd:Area/><ofd:Content", nullptr},  // its name may go on
        {"<ofd:Page><ofd:Area/></ofd:Page>", nullptr},
        {"<ofd:Page><Content>", nullptr},  // another namespace prefix
        {"<?xml version=\"1.0\"?>", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The sentinel shows that a refused cut leaves the caller's string as it was, where an
        // empty start value could not tell that from a cleared one.
        std::string head = "untouched";
        EXPECT_EQ(OFD_CutBeforeContent(c.bytes, head), c.head != nullptr);
        EXPECT_EQ(head, c.head ? c.head : "untouched");
    }
}

// The document is loaded with a pointer to the package, so both live together here. Members are
// destroyed in reverse order of declaration, which means doc goes before the package it was given;
// keep package first.
struct Opened {
    COFD_Package package;
    COFD_Document doc;
};

// ASSERT macros return from the enclosing function and so need it to return void, which is why the
// result is filled in through o. Both loads report success as 0, the opposite of the page loaders
// below, where 0 means refused.
void Open(Opened& o, const Parts& parts) {
    ASSERT_EQ(o.package.LoadFromFile(CA_UTF8ToWide(WriteZip(parts))), 0);
    ASSERT_EQ(o.doc.LoadDocument(&o.package, o.package.GetDocument(0), -1), 0);
}

// Content far longer than a head's first look, and broken at its end: the head never sees it.
std::string LongBrokenContent() {
    // The layer takes ID 2 and the objects take 10 to 2009, so no ID repeats. At more than 100
    // characters an object, the text passes 200,000 characters.
    std::string layers = "<ofd:Layer ID=\"2\">";
    for (int i = 0; i < 2000; ++i)
        layers += "<ofd:PathObject ID=\"" + std::to_string(10 + i) +
                  "\" Boundary=\"0 0 10 10\"><ofd:AbbreviatedData>M 0 0 L 10 10"
                  "</ofd:AbbreviatedData></ofd:PathObject>";
    // The last tag is never finished, so a parse that reaches the end of the content must fail. A
    // page that still loads has been read from its head alone.
    return layers + "<ofd:Broken";
}

TEST(PageHead, ReadsTheAreaWithoutTheContent) {
    Opened o;
    // The template and the area belong to the head. The box is 100 by 50, unlike the width of 210
    // that a page without its own box gets from the document, so the sizes checked below can come
    // only from this page.
    Open(o, OnePagePackage(PageXML(LongBrokenContent(),
                                   "<ofd:Template TemplateID=\"9\"/><ofd:Area><ofd:PhysicalBox>"
                                   "0 0 100 50</ofd:PhysicalBox></ofd:Area>")));
    COFD_Page head;
    ASSERT_NE(head.LoadPageHead(&o.doc, o.doc.GetPage(0)), 0);
    EXPECT_FLOAT_EQ(head.GetWidth(), 100);
    EXPECT_FLOAT_EQ(head.GetHeight(), 50);
    EXPECT_EQ(head.GetTemplatePageCount(), 1);
    EXPECT_EQ(head.ParseContents(), 0) << "a head has no content to parse";
    // The whole part is what it is: loaded whole, it is refused.
    COFD_Page whole;
    EXPECT_EQ(whole.LoadPage(&o.doc, o.doc.GetPage(0), -1), 0);
}

TEST(PageHead, FallsBackToTheWholePartAndItsVerdict) {
    const std::string box = "<ofd:Area><ofd:PhysicalBox>0 0 80 40</ofd:PhysicalBox></ofd:Area>";
    struct Case {
        const char* what;
        std::string part;
        bool loads;
        // Compared only when loads is true; the refused cases carry 0 as a filler.
        float width;
    };
    // In "area after the content" the cut falls before the empty content element, which leaves a
    // root without an area. The width is then the document's 210 and not the 80 in box. "no
    // content" has nowhere to cut, so its area is found by reading the whole part, and the width
    // is 80.
    const Case cases[] = {
        // The document's box for a page without one of its own.
        {"no area", PageXML("<ofd:Layer ID=\"2\"/>"), true, 210},
        // A part without content is read whole.
        {"no content", "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">" + box + "</ofd:Page>",
         true, 80},
        // The schema puts the area first: one written after the content is not looked for.
        {"area after the content",
         "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content/>" + box + "</ofd:Page>",
         true, 210},
        {"a head that does not parse", PageXML("", "<ofd:Area><ofd:PhysicalBox>"), false, 0},
        {"not a page",
         "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\">" + box + "<ofd:Content/></ofd:Res>",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened o;
        Open(o, OnePagePackage(c.part));
        COFD_Page head;
        EXPECT_EQ(head.LoadPageHead(&o.doc, o.doc.GetPage(0)) != 0, c.loads);
        if (c.loads) {
            EXPECT_FLOAT_EQ(head.GetWidth(), c.width);
        } else {
            // A refusal must also be recorded on the package, so that the caller can learn why the
            // page did not load.
            EXPECT_FALSE(o.package.GetProblems().empty());
        }
    }
    // The document lists a page whose part is not in the zip, so the load fails at reading the
    // part, before there is any head to cut.
    Opened missing;
    Open(missing, {{"OFD.xml", EntryXML()},
                   {"Doc_0/Document.xml",
                    DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>")}});
    COFD_Page head;
    EXPECT_EQ(head.LoadPageHead(&missing.doc, missing.doc.GetPage(0)), 0);
    // This has to be an ASSERT: calling back() on an empty list is undefined, so the test must
    // stop here if nothing was recorded.
    ASSERT_FALSE(missing.package.GetProblems().empty());
    EXPECT_EQ(missing.package.GetProblems().back().code, OFD_Problem::kMissingPart);
}

// A page whose root carries attrs and whose head (before the content) is head.
std::string PagePart(const std::string& attrs, const std::string& head) {
    // attrs is joined directly to the closing quote of the namespace, so a value that is not empty
    // must start with a space, as " Rotate=\"90\"" does. The content stays malformed even with its
    // end tags, so a load of such a page has to rest on the head.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page "
           "xmlns:ofd=\"http://www.ofdspec.org/2016\"" +
           attrs + ">" + head + "<ofd:Content>" + LongBrokenContent() + "</ofd:Content></ofd:Page>";
}

TEST(PageHead, ApartIsTheHeadLoadOrRefusesLeavingNoTrace) {
    struct Case {
        const char* what;
        std::string attrs, head;
        bool apart;  // read apart, or left to LoadPageHead
    };
    // The refused cases are ones the apart read must hand back instead of settling itself. In "a
    // head longer than the first look" the 700 characters of ZOrder push the content tag past
    // kFirstHeadLook, so the bytes passed in hold no complete head.
    const Case cases[] = {
        {"nothing before the content", "", "", true},
        {"an area", "", "<ofd:Area><ofd:PhysicalBox>0 0 80 40</ofd:PhysicalBox></ofd:Area>", true},
        {"resource parts", "",
         "<ofd:PageRes>Res.xml</ofd:PageRes><ofd:PageRes>/Doc_0/Other.xml</ofd:PageRes>", true},
        {"a rotation and a template", " Rotate=\"90\"", "<ofd:Template TemplateID=\"9\"/>", true},
        {"what the page does not know", " Foo=\"1\"", "<ofd:Extra a=\"1\"><ofd:Sub/></ofd:Extra>",
         true},
        {"a resource part outside the package", "", "<ofd:PageRes>../../../../x.xml</ofd:PageRes>",
         false},
        {"a rotation refused", " Rotate=\"45\"", "", false},
        {"a template without its ID", "", "<ofd:Template/>", false},
        {"an area refused", "", "<ofd:Area><ofd:PhysicalBox>a b</ofd:PhysicalBox></ofd:Area>",
         false},
        {"actions", "",
         "<ofd:Actions><ofd:Action Event=\"PO\"><ofd:URI URI=\"http://x\"/></ofd:Action>"
         "</ofd:Actions>",
         false},
        {"a head longer than the first look", "",
         "<ofd:Template TemplateID=\"9\" ZOrder=\"" + std::string(700, 'B') + "\"/>", false},
        {"a head that does not parse", "", "<ofd:Area><ofd:PhysicalBox>", false},
    };
    const std::string path = "Doc_0/Pages/Page_0/Content.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parts parts = OnePagePackage(PagePart(c.attrs, c.head));
        // Two documents are opened from the same parts, so whatever LoadPageHead adds to one
        // cannot hide or imitate a trace left by the apart read in the other.
        Opened here, apart;
        Open(here, parts);
        Open(apart, parts);
        std::string first;
        ASSERT_TRUE(apart.package.ReadPartHead(path, COFD_Page::kFirstHeadLook, first, false));
        // Both counts are taken before either page is loaded, so a later difference comes from the
        // load and not from opening the document.
        const int resources = apart.doc.GetResourceContainer()->GetResDocCount();
        const size_t problems = apart.package.GetProblems().size();
        COFD_Page head, apart_head;
        // The result is kept and not checked yet: for a part that the apart read refuses,
        // LoadPageHead may load it or not, and this test leaves that open.
        const int loaded = head.LoadPageHead(&here.doc, here.doc.GetPage(0), true, first);
        std::vector<std::string> res_paths;
        EXPECT_EQ(apart_head.LoadPageHeadApart(&apart.doc, apart.doc.GetPage(0), first, res_paths),
                  c.apart);
        // Whatever it found, the document holds nothing more than before.
        EXPECT_EQ(apart.doc.GetResourceContainer()->GetResDocCount(), resources);
        EXPECT_EQ(apart.package.GetProblems().size(), problems);
        if (!c.apart) {
            EXPECT_FALSE(apart_head.IsLoaded());
            // A refused page holds nothing to compare, and the other load's outcome is not this
            // test's concern.
            continue;
        }
        ASSERT_NE(loaded, 0);
        EXPECT_EQ(here.package.GetProblems().size(), problems);
        EXPECT_TRUE(apart_head.IsLoaded());
        EXPECT_EQ(apart_head.GetPartPath(), head.GetPartPath());
        EXPECT_FLOAT_EQ(apart_head.GetWidth(), head.GetWidth());
        EXPECT_FLOAT_EQ(apart_head.GetHeight(), head.GetHeight());
        EXPECT_EQ(apart_head.GetPageRotation(), head.GetPageRotation());
        EXPECT_EQ(apart_head.GetTemplatePageCount(), head.GetTemplatePageCount());
        EXPECT_EQ(apart_head.GetPageResPaths(), head.GetPageResPaths());
        // The apart read hands the resource paths back through res_paths while the document's
        // resource count stays the same, so adding them is left to its caller.
        EXPECT_EQ(res_paths, head.GetPageResPaths()) << "what LoadPageHead adds to the resources";
        // Comparing the serialised text takes in the page as a whole, beyond the single values
        // checked above.
        EXPECT_EQ(apart_head.Serialise(), head.Serialise());
        EXPECT_EQ(apart_head.ParseContents(), 0) << "a head has no content to parse";
    }
}

}  // namespace
