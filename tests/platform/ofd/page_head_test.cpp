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
        std::string head = "untouched";
        EXPECT_EQ(OFD_CutBeforeContent(c.bytes, head), c.head != nullptr);
        EXPECT_EQ(head, c.head ? c.head : "untouched");
    }
}

struct Opened {
    COFD_Package package;
    COFD_Document doc;
};

void Open(Opened& o, const Parts& parts) {
    ASSERT_EQ(o.package.LoadFromFile(CA_UTF8ToWide(WriteZip(parts))), 0);
    ASSERT_EQ(o.doc.LoadDocument(&o.package, o.package.GetDocument(0), -1), 0);
}

// Content far longer than a head's first look, and broken at its end: the head never sees it.
std::string LongBrokenContent() {
    std::string layers = "<ofd:Layer ID=\"2\">";
    for (int i = 0; i < 2000; ++i)
        layers += "<ofd:PathObject ID=\"" + std::to_string(10 + i) +
                  "\" Boundary=\"0 0 10 10\"><ofd:AbbreviatedData>M 0 0 L 10 10"
                  "</ofd:AbbreviatedData></ofd:PathObject>";
    return layers + "<ofd:Broken";
}

TEST(PageHead, ReadsTheAreaWithoutTheContent) {
    Opened o;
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
        float width;
    };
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
            EXPECT_FALSE(o.package.GetProblems().empty());
        }
    }
    Opened missing;
    Open(missing, {{"OFD.xml", EntryXML()},
                   {"Doc_0/Document.xml",
                    DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>")}});
    COFD_Page head;
    EXPECT_EQ(head.LoadPageHead(&missing.doc, missing.doc.GetPage(0)), 0);
    ASSERT_FALSE(missing.package.GetProblems().empty());
    EXPECT_EQ(missing.package.GetProblems().back().code, OFD_Problem::kMissingPart);
}

}  // namespace
