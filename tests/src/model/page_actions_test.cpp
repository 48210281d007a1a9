// A page's actions as its part holds them, through the same conversion as the document's.
#include <gtest/gtest.h>

#include <string>

#include "platform/api/g_actions.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

// Two pages (IDs 1 and 2); page 1 goes to page 2 when it opens and has a link on a click.
std::string PackageWithPageActions() {
    const std::string path = quire_test::TempDir() + "/page-actions.ofd";
    // The first action names its target only by PageID, with no index, and the second is of
    // another kind, so both the lookup and the order can be checked.
    const std::string page_open =
        "<?xml version=\"1.0\"?><ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
        "<ofd:Actions>"
        "<ofd:Action Event=\"PO\"><ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"2\" Left=\"5\" "
        "Top=\"7\"/></ofd:Goto></ofd:Action>"
        "<ofd:Action Event=\"CLICK\"><ofd:URI URI=\"https://example.org/\"/></ofd:Action>"
        "</ofd:Actions></ofd:Page>";
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the path is still returned, and the test goes on to open it.
    EXPECT_TRUE(quire_test::WriteZip(
        path,
        {{"OFD.xml", quire_test::kEntryPart},
         {"Doc_0/Document.xml",
          "<?xml version=\"1.0\"?><ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
          "<ofd:CommonData><ofd:MaxUnitID>2</ofd:MaxUnitID><ofd:PageArea>"
          "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData>"
          "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
          "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/></ofd:Pages></ofd:Document>"},
         {"Doc_0/Pages/Page_0/Content.xml", page_open},
         {"Doc_0/Pages/Page_1/Content.xml",
          "<?xml version=\"1.0\"?><ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"/>"}}));
    return path;
}

class PageActionsTest : public quire_test::LibraryTest {};

TEST_F(PageActionsTest, ThePagesActionsComeInOrderWithTheirDestinationsPage) {
    auto package = Open(PackageWithPageActions());
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    IG_Page* page = document->LoadPage(0);
    ASSERT_NE(page, nullptr);
    // The array holds plain pointers that the caller must release through G_ReleaseActions, as is
    // done below.
    CCA_ArrayTemplate<G_Action*> actions = page->Actions();
    ASSERT_EQ(actions.GetSize(), 2);
    // The kind is asserted before the cast, because static_cast does not check what the object
    // really is.
    ASSERT_EQ(actions[0]->Kind(), G_ActionKind_Goto);
    const auto* go = static_cast<const G_ActionGoto*>(actions[0]);
    EXPECT_EQ(go->event, 1u);  // on opening the page
    EXPECT_EQ(go->dest.pageID, 2u);
    // The file says only PageID 2. That page is second in the list, so counting from 0 its index
    // is 1.
    EXPECT_EQ(go->dest.pageIndex, 1) << "the destination's page index was not taken from its ID";
    EXPECT_FLOAT_EQ(go->dest.left, 5);
    EXPECT_FLOAT_EQ(go->dest.top, 7);
    ASSERT_EQ(actions[1]->Kind(), G_ActionKind_URI);
    EXPECT_EQ(static_cast<const G_ActionURI*>(actions[1])->uri, "https://example.org/");
    // The actions are not to be touched after this, so every check of their fields stands above.
    G_ReleaseActions(actions);
    // Asking is no change; a page without actions and a page that did not load have none.
    EXPECT_FALSE(page->IsModified());
    EXPECT_TRUE(document->LoadPage(1)->Actions().IsEmpty());
    // Position 5 lies past the two pages, which gives a page object that did not load. It still
    // has to answer with an empty list.
    IG_Page* missing = document->LoadPage(5);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->LoadSuccessed());
    EXPECT_TRUE(missing->Actions().IsEmpty());
    EXPECT_TRUE(Failures().empty());
}

}  // namespace
