/*
 * Exercises the array, owning pointer array and map containers by changing small instances and
 * reading them back. The array tests pin down index handling, since bad indexes are reported by
 * return value instead of a throw. The ownership test counts live objects, so both a leak and a
 * double delete change the count. One test adds to a shared array from four threads with no lock
 * of its own, so Add has to do its own synchronising. The map tests cover misses, replacement,
 * iteration order and copies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_map.h"
#include "platform/base/ca_string.h"

namespace {

TEST(ArrayTemplate, AddReturnsIndexAndCheckedAccessRefusesOutOfRange) {
    CCA_ArrayTemplate<void*> pointers;
    int a = 0, b = 0;
    EXPECT_EQ(pointers.Add(&a), 0);
    EXPECT_EQ(pointers.Add(&b), 1);
    EXPECT_EQ(pointers.GetSize(), 2);
    EXPECT_EQ(pointers.GetAt(1), &b);
    // A missing element reads as null here, so the result alone can't tell a bad index from a
    // stored null pointer.
    EXPECT_EQ(pointers.GetAt(2), nullptr);
    EXPECT_EQ(pointers.GetAt(-1), nullptr);
    EXPECT_FALSE(pointers.SetAt(2, &a));
    EXPECT_TRUE(pointers.SetAt(0, &b));
    EXPECT_EQ(pointers[0], &b);
}

TEST(ArrayTemplate, InsertRemoveAndResizeKeepOrder) {
    CCA_ArrayTemplate<int> ids{1, 2, 3};
    EXPECT_TRUE(ids.InsertAt(0, 0));
    // The first insert made the size 4, so index 4 equals the size and counts as an append; with
    // six elements, index 7 would leave a gap and is refused.
    EXPECT_TRUE(ids.InsertAt(4, 9, 2));  // at the end
    EXPECT_FALSE(ids.InsertAt(7, 1));
    EXPECT_FALSE(ids.InsertAt(-1, 1));
    EXPECT_EQ(ids.Snapshot(), (std::vector<int>{0, 1, 2, 3, 9, 9}));

    // Takes out 1 and 2, leaving {0, 3, 9, 9}. The next call drops both nines, so index 2 then
    // equals the size and a further removal there fails.
    EXPECT_TRUE(ids.RemoveAt(1, 2));
    EXPECT_TRUE(ids.RemoveAt(2, 100));  // clamped to the end
    EXPECT_FALSE(ids.RemoveAt(2));
    EXPECT_EQ(ids.Snapshot(), (std::vector<int>{0, 3}));

    EXPECT_TRUE(ids.SetSize(4));
    EXPECT_EQ(ids.Snapshot(), (std::vector<int>{0, 3, 0, 0}));
    EXPECT_FALSE(ids.SetSize(-1));
    // The search starts at index 1, so the zero at index 0 is passed over and the first one added
    // by SetSize is found.
    EXPECT_EQ(ids.Find(0, 1), 2);
    EXPECT_EQ(ids.Find(7), -1);
    ids.RemoveAll();
    EXPECT_TRUE(ids.IsEmpty());
}

TEST(ArrayTemplate, AppendToItselfDoublesAndCopiesAreIndependent) {
    CCA_ObjArrayTemplate<CCA_String> names{"Body", "Foreground"};
    // Source and target are one object: exactly the two original elements must be appended, even
    // though the array grows while it is being read.
    ASSERT_TRUE(names.Append(names));
    EXPECT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names.GetAt(3), "Foreground");

    CCA_ObjArrayTemplate<CCA_String> copy = names;
    copy.SetAt(0, "Background");
    EXPECT_EQ(names.GetAt(0), "Body");
    CCA_ObjArrayTemplate<CCA_String> moved = std::move(copy);
    EXPECT_EQ(moved.GetAt(0), "Background");
    EXPECT_EQ(moved.GetSize(), 4);

    CCA_ObjArrayTemplate<CCA_GRect> boxes;
    EXPECT_EQ(boxes.GetAt(0), CCA_GRect());  // value-initialised for a missing element
}

TEST(ArrayTemplate, ConcurrentAddsLoseNothing) {
    CCA_ArrayTemplate<int> values;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&values, t] {
            // Each thread adds its own block of 1000 numbers, thread 2 giving 2000 to 2999, so a
            // lost or repeated value can be spotted afterwards.
            for (int i = 0; i < 1000; ++i)
                values.Add(t * 1000 + i);
        });
    // The threads hold a reference to the local array, so they must finish before it is read or
    // destroyed.
    for (auto& th : threads)
        th.join();
    ASSERT_EQ(values.GetSize(), 4000);
    std::vector<int> seen = values.Snapshot();
    // Threads interleave freely; only the sorted contents are predictable.
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(seen[static_cast<size_t>(i)], i);
}

// Counts its living instances in the caller's integer, which must outlive them; the test declares
// that integer outside the block holding the array.
struct Tracked {
    explicit Tracked(int* alive) : alive_(alive) { ++*alive_; }
    ~Tracked() { --*alive_; }
    int* alive_;
};

TEST(OwnedPtrArray, DeletesWhatItHoldsAndDetachHandsOwnershipBack) {
    int alive = 0;
    {
        CCA_OwnedPtrArray<Tracked> items;
        EXPECT_EQ(items.Add(std::make_unique<Tracked>(&alive)), 0);
        EXPECT_EQ(items.Add(std::make_unique<Tracked>(&alive)), 1);
        EXPECT_TRUE(items.InsertAt(0, std::make_unique<Tracked>(&alive)));
        EXPECT_EQ(alive, 3);
        // Inserting at the front moved the first object added up to index 1. Removing index 0
        // later brings it back to 0, where Detach returns it.
        Tracked* second = items.GetAt(1);
        EXPECT_EQ(items.Find(second), 1);

        EXPECT_TRUE(items.SetAt(0, std::make_unique<Tracked>(&alive)));  // replaced one is deleted
        EXPECT_EQ(alive, 3);
        EXPECT_TRUE(items.RemoveAt(0));
        EXPECT_EQ(alive, 2);
        EXPECT_FALSE(items.RemoveAt(5));
        EXPECT_EQ(items.GetAt(5), nullptr);

        std::unique_ptr<Tracked> kept = items.Detach(0);
        EXPECT_EQ(kept.get(), second);
        EXPECT_EQ(items.GetSize(), 1);
        EXPECT_EQ(items.Detach(3), nullptr);
        // Detaching deletes nothing: one object is now held by the local pointer and one by the
        // array, and both go at the end of the block.
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Map, LookupSetRemoveAndIterate) {
    CCA_Map<CCA_String, int> pages;
    int value = -1;
    EXPECT_FALSE(pages.Lookup("Doc_0/Pages/Page_0/Content.xml", value));
    EXPECT_EQ(value, -1);  // untouched on a miss
    pages.SetAt("Doc_0/Pages/Page_0/Content.xml", 1);
    pages.SetAt("Doc_0/Pages/Page_1/Content.xml", 2);
    pages.SetAt("Doc_0/Pages/Page_0/Content.xml", 3);  // a later entry replaces
    EXPECT_EQ(pages.GetCount(), 2);
    EXPECT_TRUE(pages.Lookup("Doc_0/Pages/Page_0/Content.xml", value));
    EXPECT_EQ(value, 3);
    // Indexing an absent key creates it with zero, so adding 5 leaves 5; GetValue on a missing key
    // gives zero too.
    pages["Doc_0/Pages/Page_2/Content.xml"] += 5;
    EXPECT_EQ(pages.GetValue("Doc_0/Pages/Page_2/Content.xml"), 5);
    EXPECT_EQ(pages.GetValue("missing"), 0);

    int sum = 0;
    pages.ForEach([&sum](const CCA_String&, int& v) { sum += v; });
    // Replacing page 0 leaves the values 3, 2 and 5.
    EXPECT_EQ(sum, 10);
    EXPECT_TRUE(pages.RemoveKey("Doc_0/Pages/Page_1/Content.xml"));
    EXPECT_FALSE(pages.RemoveKey("Doc_0/Pages/Page_1/Content.xml"));
    EXPECT_EQ(pages.GetCount(), 2);
    pages.RemoveAll();
    EXPECT_TRUE(pages.IsEmpty());
}

TEST(ObjMapObj, IteratesInKeyOrderAndCopiesDeeply) {
    CCA_ObjMapObj<CCA_String, CCA_String> params;
    params.SetAt("qv_readonly", "true");
    params.SetAt("Name", "seal");
    params.SetAt("Author", "x");
    std::vector<CCA_String> keys;
    for (const auto& [key, value] : params)
        keys.push_back(key);
    // Keys were added in the reverse of this order; capitals sort before lower case.
    EXPECT_EQ(keys, (std::vector<CCA_String>{"Author", "Name", "qv_readonly"}));
    EXPECT_EQ(params.Keys(), keys);

    CCA_ObjMapObj<CCA_String, CCA_String> copy = params;
    copy.SetAt("Name", "other");
    EXPECT_EQ(params.GetValue("Name"), "seal");
}

}  // namespace
