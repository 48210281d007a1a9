// The interface bases keep their caches in step with the page list they front. A small
// in-memory document stands in for the library's: each page is its ID in a vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_manager.h"
#include "tests/platform/api/unbuilt_slots.h"

namespace {

// A page that reports its destruction and its flushes through counters owned by the document,
// because tests read them after the page is gone. Both pointers must therefore stay valid until
// the page's destructor has run.
class ListPage : public quire_test::UnbuiltSlotsPage {
public:
    ListPage(IG_Document* document, int index, uint32_t id, int* destroyed, int* written)
        : UnbuiltSlotsPage(document, index), id_(id), destroyed_(destroyed), written_(written) {}
    // Counts the end of a page by whichever route it comes: closing, removal or the cache limit.
    ~ListPage() override { ++*destroyed_; }

    float Width() const override { return 210; }
    float Height() const override { return 297; }
    int Rotate() const override { return 0; }
    bool SetRotate(int) override { return false; }
    CCA_ObjArrayTemplate<CCA_String> Layers() const override { return {}; }
    void SetLayerDisplay(const CCA_String&, bool) override {}
    int TemplatePageCount() const override { return 0; }
    uint32_t TemplatePageID(int) const override { return 0; }
    bool IsModified() const override { return modified; }
    bool LoadSuccessed() const override { return true; }
    CCA_GSize CroppedSize() const override { return {210, 297}; }
    CCA_GSize PageSize() const override { return {210, 297}; }
    CCA_GRect CropBox() const override { return {}; }
    uint32_t PageID() const override { return id_; }
    CCA_Matrix DisplayMatrix(int, int, int, int, int) const override { return {}; }
    // Counts on the page and on the document, then clears modified even when flush_result makes
    // the call report a failure.
    bool FlushToPackage() override {
        ++flushes;
        ++*written_;
        modified = false;
        return flush_result;
    }

    bool modified = false;
    // A test sets this to false to play a page that cannot be written.
    bool flush_result = true;
    int flushes = 0;

protected:
    bool _ParseContent() override { return true; }
    IG_Layer* _InsertLayer(int) override { return nullptr; }
    bool _RemoveLayer(int) override { return false; }
    bool _LoadAnnot() override { return true; }
    int _AnnotCount() override { return 0; }
    IG_Annot* _Annot(int) override { return nullptr; }
    IG_Annot* _InsertAnnot(IG_Annot*, int, std::shared_ptr<const QVJson>) override {
        return nullptr;
    }
    IG_Annot* _InsertAnnot(G_AnnotType, const CCA_String&, int, bool,
                           std::shared_ptr<const QVJson>) override {
        return nullptr;
    }
    IG_Annot* _RemoveAnnot(int, bool) override { return nullptr; }
    IG_TextPage* _TextPage(std::shared_ptr<const QVJson>) override { return nullptr; }

private:
    uint32_t id_;
    int* destroyed_;
    int* written_;
};

// A document whose page list is just the ids vector. Tests call the public operations of the base,
// which look after the cache and reach the list through the protected methods below. Those methods
// change ids alone, so the tests can compare the cache with the list independently.
class ListDocument : public quire_test::UnbuiltSlotsDocument {
public:
    explicit ListDocument(int pages) : UnbuiltSlotsDocument(0, -1) {
        // IDs start at 100, so three pages are 100, 101 and 102, and an ID cannot be mistaken for
        // a position.
        for (int i = 0; i < pages; ++i)
            ids.push_back(100 + i);
    }
    // Pages must go while this object is still whole: their destructors increment destroyed, a
    // member that no longer exists when the base destructor runs.
    ~ListDocument() override { CloseAllPage(); }

    QVDocType DocType() const override { return QVDocType_OFD; }
    CCA_String DocTypeString() const override { return "OFD"; }
    IG_Package* Package() override { return nullptr; }
    const IG_Package* Package() const override { return nullptr; }
    int VersionCount() const override { return 0; }
    void SetAutoAddVersionFlag(int) override {}
    CCA_String FilePath() const override { return {}; }
    CCA_String DocumentURI() const override { return {}; }
    // 0 means there is no such page; the IDs handed out here start at 100 and 500, so it cannot
    // clash with a real one.
    uint32_t PageID(int index) const override {
        return index >= 0 && index < static_cast<int>(ids.size()) ? ids[index] : 0;
    }
    int PageIndex(uint32_t id) const override {
        auto it = std::find(ids.begin(), ids.end(), id);
        return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
    }
    void SetMaxImageCacheSize(uint16_t) override {}
    bool IsSupportEditableMethod() const override { return true; }
    bool IsModified() const override { return false; }

    // The cast holds because _LoadPage and _InsertPage create no other page type. The call loads
    // the page if it is not cached, so it can change the cache.
    ListPage* Page(int index) { return static_cast<ListPage*>(LoadPage(index)); }

    std::vector<uint32_t> ids;
    int destroyed = 0;
    int pages_written = 0;  // page flushes, also of pages destroyed since
    // Counts calls, not pages, so a call with an empty range shows up too.
    int remove_pages_calls = 0;
    int flushes = 0;

protected:
    bool _ParseDocument() override { return true; }
    bool _LoadSignature() override { return true; }
    int _PageCount() override { return static_cast<int>(ids.size()); }
    // The caller takes over the new page; nothing in this class deletes it directly.
    IG_Page* _LoadPage(int index) override {
        return new ListPage(this, index, PageID(index), &destroyed, &pages_written);
    }
    // The size before the insertion makes the ID: with six pages the new one is 506, the next 507.
    // The step table inserts before it removes, which keeps these IDs distinct. index must already
    // be a position from 0 to the size, so the -1 that means append has to be resolved before this
    // call.
    IG_Page* _InsertPage(int index, float, float) override {
        const uint32_t id = 500 + static_cast<uint32_t>(ids.size());
        ids.insert(ids.begin() + index, id);
        return new ListPage(this, index, id, &destroyed, &pages_written);
    }
    // Relies on the caller for a valid index, as erase does not check it.
    bool _RemovePage(int index) override {
        ids.erase(ids.begin() + index);
        return true;
    }
    // Erasing from the back keeps the lower positions valid: for 1..2 it erases 2, then 1. When
    // last is below first the loop body does not run and the list stays as it is.
    bool _RemovePages(int first, int last) override {
        ++remove_pages_calls;
        for (int i = last; i >= first; --i)
            ids.erase(ids.begin() + i);
        return true;
    }
    bool _SwapPage(int a, int b) override {
        std::swap(ids[a], ids[b]);
        return true;
    }
    // to counts in the list after the page was taken out. From a b c d e, moving 0 to 3 gives b c
    // d a e, and moving 4 to 1 gives a e b c d.
    bool _MovePage(int from, int to) override {
        const uint32_t id = ids[from];
        ids.erase(ids.begin() + from);
        ids.insert(ids.begin() + to, id);
        return true;
    }
    bool _FlushToPackage() override {
        ++flushes;
        return true;
    }
};

// Every cached page must sit at the position its ID has in the document.
void ExpectCacheInStep(ListDocument& doc) {
    for (int i = 0; i < doc.PageCount(); ++i) {
        // CachedPage only looks. LoadPage would fill a gap with a fresh page, which is in step by
        // construction and proves nothing.
        if (IG_Page* page = doc.CachedPage(i)) {
            // Both checks are needed: the first is the position the page believes it has, the
            // second shows that the right page sits there.
            EXPECT_EQ(page->PageIndex(), i);
            EXPECT_EQ(page->PageID(), doc.ids[i]) << "cached page " << i;
        }
    }
}

TEST(DocumentPageCache, LoadPageCachesAndRefusesNegativeIndexes) {
    ListDocument doc(3);
    IG_Page* first = doc.LoadPage(1);
    ASSERT_NE(first, nullptr);
    // The same pointer means the second call was answered from the cache.
    EXPECT_EQ(doc.LoadPage(1), first);
    EXPECT_EQ(doc.LoadPage(-1), nullptr);
    EXPECT_EQ(doc.LoadPageByID(102), doc.LoadPage(2));
    EXPECT_EQ(doc.LoadPageByID(999), nullptr);
    doc.ClosePage(1);
    EXPECT_EQ(doc.destroyed, 1);
    EXPECT_EQ(doc.CachedPage(1), nullptr);
}

TEST(DocumentPageCache, PageListChangesKeepCachedPagesAtTheirPositions) {
    // The functions are plain pointers, which works because the lambdas capture nothing; what
    // names the step in a failure message.
    struct Step {
        const char* what;
        bool (*apply)(ListDocument&);
    };
    const Step steps[] = {
        {"insert at 1", [](ListDocument& d) { return d.InsertPage(1, 100, 100) != nullptr; }},
        {"append", [](ListDocument& d) { return d.InsertPage(-1, 100, 100) != nullptr; }},
        {"remove 2", [](ListDocument& d) { return d.RemovePage(2); }},
        {"swap 0 and 4", [](ListDocument& d) { return d.SwapPage(0, 4); }},
        {"move 0 to 3", [](ListDocument& d) { return d.MovePage(0, 3); }},
        {"move 4 to 1", [](ListDocument& d) { return d.MovePage(4, 1); }},
        {"remove 1..2", [](ListDocument& d) { return d.RemovePages(1, 2); }},
    };
    ListDocument doc(6);
    // Every page is loaded first, so each step has cached pages to shift. With an empty cache the
    // check would compare nothing.
    for (int i = 0; i < 6; ++i)
        doc.LoadPage(i);
    // The steps share one document and build on each other: 6 pages become 7, 8 and 7, stay at 7
    // through the swap and both moves, and end at 5.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.apply(doc));
        ExpectCacheInStep(doc);
    }
    // Removed pages were destroyed, the others are still cached.
    EXPECT_EQ(doc.CachedPageCount(), doc.PageCount());
}

TEST(DocumentPageCache, OutOfRangeChangesAreRefusedWithoutTouchingTheList) {
    ListDocument doc(3);
    const auto before = doc.ids;
    EXPECT_FALSE(doc.RemovePage(3));
    EXPECT_FALSE(doc.RemovePage(-1));
    // The range starts inside the list but ends past the last page, 2; it is refused as a whole,
    // not shortened.
    EXPECT_FALSE(doc.RemovePages(1, 3));
    EXPECT_FALSE(doc.SwapPage(0, 3));
    EXPECT_FALSE(doc.MovePage(-1, 0));
    EXPECT_EQ(doc.InsertPage(5, 10, 10), nullptr);
    EXPECT_EQ(doc.ids, before);
}

TEST(DocumentPageCache, RemovePagesWithLastBelowFirstStillReachesTheDocument) {
    ListDocument doc(6);
    // An empty range counts as success, unlike one that runs out of the document.
    EXPECT_TRUE(doc.RemovePages(5, 3));
    EXPECT_EQ(doc.remove_pages_calls, 1);
    EXPECT_EQ(doc.PageCount(), 6);
}

TEST(DocumentPageCache, RemovedPagesAreDroppedWithoutWritingTheirChanges) {
    ListDocument doc(5);
    for (int i = 0; i < 5; ++i)
        doc.Page(i)->modified = true;
    ASSERT_TRUE(doc.RemovePage(4));
    ASSERT_TRUE(doc.RemovePages(1, 2));
    // Read from the document's counter, since the pages that might have been written no longer
    // exist.
    EXPECT_EQ(doc.pages_written, 0);
    EXPECT_EQ(doc.destroyed, 3);
    EXPECT_EQ(doc.CachedPageCount(), 2);
}

TEST(DocumentPageCache, CacheLimitClosesThePagesLoadedLongestAgo) {
    ListDocument doc(5);
    doc.SetMaxCacheCount(2);
    doc.LoadPage(0);
    doc.LoadPage(1);
    doc.LoadPage(0);  // used again: now page 1 is the oldest
    // This third page exceeds the limit of 2. Order follows the latest LoadPage call, so page 1
    // goes although page 0 was loaded first.
    doc.LoadPage(2);
    EXPECT_EQ(doc.CachedPageCount(), 2);
    EXPECT_NE(doc.CachedPage(0), nullptr);
    EXPECT_EQ(doc.CachedPage(1), nullptr);
    EXPECT_NE(doc.CachedPage(2), nullptr);
}

TEST(DocumentPageCache, FlushWritesModifiedPagesAndReportsAFailedOne) {
    ListDocument doc(3);
    doc.Page(0)->modified = true;
    doc.Page(1)->modified = false;
    EXPECT_TRUE(doc.FlushToPackage());
    EXPECT_EQ(doc.Page(0)->flushes, 1);
    EXPECT_EQ(doc.Page(1)->flushes, 0);
    doc.Page(2)->modified = true;
    doc.Page(2)->flush_result = false;
    EXPECT_FALSE(doc.FlushToPackage());
    // Two calls, two document flushes: the failed page changes the result but does not keep the
    // document from being flushed.
    EXPECT_EQ(doc.flushes, 2);
}

TEST(PageManager, ClosesOnlyThePageItLoaded) {
    ListDocument doc(3);
    IG_Page* kept = doc.LoadPage(0);
    {
        // Page 0 was cached before this manager came, so it stays when the manager goes. Page 1 is
        // loaded by the second manager and closed with it.
        IG_PageManager a(&doc, 0);
        IG_PageManager b(&doc, 1);
        EXPECT_EQ(a.Page(), kept);
        ASSERT_NE(b.Page(), nullptr);
        // The held page moves; the manager still closes it, at its new place.
        ASSERT_TRUE(doc.MovePage(1, 2));
    }
    EXPECT_EQ(doc.CachedPage(0), kept);
    EXPECT_EQ(doc.CachedPageCount(), 1);
    IG_PageManager none(nullptr, 0);
    EXPECT_EQ(none.Page(), nullptr);
}

TEST(PageManager, NeverReachesAHeldPageThatWentWhileItWasHeld) {
    struct Case {
        const char* what;
        // Returns void because ASSERT_TRUE, used in one of the cases, leaves its function with a
        // plain return.
        void (*lose)(ListDocument&);
    };
    const Case cases[] = {
        {"evicted by the cache limit", [](ListDocument& d) { d.LoadPage(1); }},
        {"removed from the document", [](ListDocument& d) { ASSERT_TRUE(d.RemovePage(0)); }},
        {"closed by hand", [](ListDocument& d) { d.ClosePage(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListDocument doc(3);
        // A limit of 1 lets loading page 1 push out the held page 0 in the first case.
        doc.SetMaxCacheCount(1);
        {
            IG_PageManager held(&doc, 0);
            ASSERT_NE(held.Page(), nullptr);
            c.lose(doc);
            // The page has to be gone while the manager still exists, or the end of the block
            // would test nothing.
            ASSERT_EQ(doc.destroyed, 1);
        }
        // Only the held page went; what the cache holds now is not the manager's.
        EXPECT_EQ(doc.destroyed, 1);
    }
}

}  // namespace
