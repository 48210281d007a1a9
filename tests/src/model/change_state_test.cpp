// IsModified of page, document and package after each kind of change, and after a flush.
#include <gtest/gtest.h>

#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/layer.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire_test::LibraryTest;

// Gives each test the same saved file to start from: one document with three 210 by 297 pages, and
// a single layer named "Ink" on page 0. The tests open path_ afresh, so the flags they read belong
// to a package loaded from disk and not to the one that built the file.
class ChangeStateTest : public LibraryTest {
protected:
    // The base SetUp has to run first, since it initialises the library that Create depends on.
    // The building package is a local, so it is gone before a test body opens the same path.
    void SetUp() override {
        LibraryTest::SetUp();
        path_ = quire_test::TempDir() + "/state.ofd";
        auto package = Create(path_);
        IG_Document* document = package->AddDocument(-1);
        ASSERT_NE(document, nullptr);
        // With three pages, the structural changes in kChanges can work on pages 1 and 2 while
        // page 0 stays put as the page whose flag is watched.
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(document->InsertPage(-1, 210, 297), nullptr);
        IG_Layer* layer = document->LoadPage(0)->InsertLayer(-1);
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->SetName("Ink"));
        ASSERT_TRUE(package->FlushToPackage());
    }

    std::string path_;
};

// One row of the change table. The lambdas capture nothing, which is what lets them convert to a
// plain function pointer; they can reach only the document and page passed in.
struct ChangeCase {
    const char* what;
    // Returns whether the library accepted the change; the test asserts this before it looks at
    // any flag.
    bool (*apply)(IG_Document* document, IG_Page* page);
    bool page_changed;  // page 0 itself reports the change
};

// The order of the rows matters, because each row is flushed to the same file and the next one
// opens the result. The layer inserted at 0 is the one removed by the following row, which leaves
// "Ink" to be renamed. The pages go from 3 to 4 and back to 3, so the swap and the move still find
// pages 1 and 2.
const ChangeCase kChanges[] = {
    {"rotate the page", [](IG_Document*, IG_Page* p) { return p->SetRotate(90); }, true},
    {"insert a layer", [](IG_Document*, IG_Page* p) { return p->InsertLayer(0) != nullptr; }, true},
    {"remove a layer", [](IG_Document*, IG_Page* p) { return p->RemoveLayer(0); }, true},
    {"rename a layer",
     [](IG_Document*, IG_Page* p) { return p->ParseContent() && p->Layer(0)->SetName("x"); }, true},
    {"reorder a layer",
     [](IG_Document*, IG_Page* p) {
         // ParseContent has to succeed before Layer(0) is asked for; the && turns a failed parse
         // into a false result instead of a call through a missing layer.
         return p->ParseContent() && p->Layer(0)->SetOrder(IG_Layer::Foreground);
     },
     true},
    {"insert a page", [](IG_Document* d, IG_Page*) { return d->InsertPage(1, 10, 10) != nullptr; },
     false},
    {"remove a page", [](IG_Document* d, IG_Page*) { return d->RemovePage(2); }, false},
    {"swap pages", [](IG_Document* d, IG_Page*) { return d->SwapPage(1, 2); }, false},
    {"move a page", [](IG_Document* d, IG_Page*) { return d->MovePage(2, 1); }, false},
};

TEST_F(ChangeStateTest, EveryChangeMarksPageDocumentAndPackageAndAFlushClearsThem) {
    for (const ChangeCase& change : kChanges) {
        SCOPED_TRACE(change.what);
        auto package = Open(path_);
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        IG_Page* page = document->LoadPage(0);
        ASSERT_TRUE(page->LoadSuccessed());
        // Opening and loading alone must leave all three flags clear, or the true values expected
        // after the change would prove nothing.
        EXPECT_FALSE(page->IsModified());
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(package->IsModified());

        ASSERT_TRUE(change.apply(document, page));
        // For the page list rows this expects false: the document and package are marked, but page
        // 0 was not itself changed.
        EXPECT_EQ(page->IsModified(), change.page_changed);
        EXPECT_TRUE(document->IsModified());
        EXPECT_TRUE(package->IsModified());

        // The flush is asked of the document, yet the page below it and the package above it must
        // both come out unmarked.
        ASSERT_TRUE(document->FlushToPackage());
        EXPECT_FALSE(page->IsModified());
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(package->IsModified());
    }
}

TEST_F(ChangeStateTest, ViewSettingsMarkNothing) {
    auto package = Open(path_);
    IG_Document* document = package->LoadDocument(0, -1);
    IG_Page* page = document->LoadPage(0);
    // Display is switched off by two routes, by a string through the page and on the layer object
    // once the content is parsed. Neither may count as a change to be saved.
    page->SetLayerDisplay("Body", false);
    ASSERT_TRUE(page->ParseContent());
    ASSERT_TRUE(page->Layer(0)->SetDisplay(false));
    EXPECT_FALSE(page->IsModified());
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(package->IsModified());
}

TEST_F(ChangeStateTest, PackageRoutineMarksOnlyThePackage) {
    auto package = Open(path_);
    auto* document = static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
    quire::MarkPackageModified(package.get());
    EXPECT_TRUE(package->IsModified());
    // Reads the flag of the model document under the wrapper, to show that the mark did not travel
    // down from the package.
    EXPECT_EQ(document->GetOFDDocument()->IsModified(), 0);
}

TEST_F(ChangeStateTest, ChangesOfAClosedPageAreSavedByTheNextFlush) {
    {
        auto package = Open(path_);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_TRUE(document->LoadPage(1)->SetRotate(180));
        // Closing the page before any flush is the point here: the rotation has to outlive the
        // page object, and the document must still report unsaved work.
        document->ClosePage(1);
        EXPECT_TRUE(document->IsModified());
        ASSERT_TRUE(document->FlushToPackage());
    }
    // The first package ended with the inner scope, so the 180 read here can only have come from
    // the file.
    auto package = Open(path_);
    EXPECT_EQ(package->LoadDocument(0, -1)->LoadPage(1)->Rotate(), 180);
}

TEST_F(ChangeStateTest, ChangesOfAClosedDocumentAreSavedByTheNextFlush) {
    {
        auto package = Open(path_);
        IG_Document* document = package->LoadDocument(0, -1);
        // Inserting at 0 shifts the old pages up by one, so LoadPage(1) on the next step is the
        // former page 0. After the reopen that gives 3 + 1 = 4 pages, the new one 77 wide and the
        // next one rotated by 90.
        ASSERT_NE(document->InsertPage(0, 77, 77), nullptr);
        ASSERT_TRUE(document->LoadPage(1)->SetRotate(90));
        package->CloseDocument(0);
        // The document pointer is not used again after the close. The package gives null for the
        // closed document but still reports itself modified, and its own flush writes the changes.
        EXPECT_EQ(package->Document(0), nullptr);
        EXPECT_TRUE(package->IsModified());
        ASSERT_TRUE(package->FlushToPackage());
    }
    auto package = Open(path_);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_EQ(document->PageCount(), 4);
    EXPECT_EQ(document->LoadPage(0)->Width(), 77.0f);
    EXPECT_EQ(document->LoadPage(1)->Rotate(), 90);
}

TEST_F(ChangeStateTest, LayerChangesAreSavedAndReadBack) {
    {
        auto package = Open(path_);
        IG_Page* page = package->LoadDocument(0, -1)->LoadPage(0);
        ASSERT_TRUE(page->ParseContent());
        ASSERT_EQ(page->LayerCount(), 1);
        EXPECT_EQ(page->Layer(0)->Name(), "Ink");
        ASSERT_NE(page->InsertLayer(0), nullptr);
        ASSERT_TRUE(page->Layer(0)->SetOrder(IG_Layer::Background));
        // Indexes 5 and 7 lie beyond the two layers present. The calls report failure by null and
        // false, and the count of 2 after the reopen shows that they left the layers alone.
        EXPECT_EQ(page->InsertLayer(5), nullptr);
        EXPECT_FALSE(page->RemoveLayer(7));
        ASSERT_TRUE(package->FlushToPackage());
    }
    auto package = Open(path_);
    IG_Page* page = package->LoadDocument(0, -1)->LoadPage(0);
    ASSERT_TRUE(page->ParseContent());
    ASSERT_EQ(page->LayerCount(), 2);
    EXPECT_EQ(page->Layer(0)->Order(), IG_Layer::Background);
    EXPECT_EQ(page->Layer(1)->Name(), "Ink");
    // The inserted layer was not given a name, so the list shows its order, "Background", in that
    // place.
    EXPECT_EQ(page->Layers().Snapshot(), (std::vector<CCA_String>{"Background", "Ink"}));
}

}  // namespace
