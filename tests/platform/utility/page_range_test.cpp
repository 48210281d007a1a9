/*
 * Checks the two parsers that turn a page range text into a list of zero-based page indexes, one
 * reading indexes from 0 and the other page numbers from 1. Index and Number require a successful
 * parse and return the resulting list for comparison. The malformed cases call the parser
 * directly, with the library started on a recording context so that the warning can be looked up.
 */
#include "platform/utility/qv_page_range.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/context/host_context.h"
#include "quire/entry_points.h"

namespace {

using Pages = std::vector<int>;

Pages Index(const char* text, int count) {
    // The list starts with an entry that no case expects, so a parser that appended to the list
    // instead of replacing it would be noticed.
    CCA_ArrayTemplate<int> list{99};
    EXPECT_TRUE(ParsePageIndexRange(text, count, list, 0)) << text;
    return list.Snapshot();
}

Pages Number(const char* text, int count) {
    CCA_ArrayTemplate<int> list{99};
    EXPECT_TRUE(ParsePageNumberRange(text, count, list, 0)) << text;
    return list.Snapshot();
}

TEST(PageRange, IndexesAndNumbersInTheOrderGiven) {
    EXPECT_EQ(Index("all", 3), (Pages{0, 1, 2}));
    EXPECT_EQ(Index(" ALL ", 2), (Pages{0, 1}));
    EXPECT_EQ(Number("All", 2), (Pages{0, 1}));
    EXPECT_EQ(Index("all", 0), Pages{});
    EXPECT_EQ(Index("0-2,5", 10), (Pages{0, 1, 2, 5}));
    EXPECT_EQ(Number("1-3,5", 10), (Pages{0, 1, 2, 4}));
    EXPECT_EQ(Number(" 4 - 2 , 1 ", 10), (Pages{3, 2, 1, 0}));  // backwards ranges run backwards
    EXPECT_EQ(Number("2,2", 3), (Pages{1, 1}));                 // repeats stay
    EXPECT_EQ(Index("", 5), Pages{});
}

TEST(PageRange, PagesOutsideTheDocumentAreLeftOut) {
    EXPECT_EQ(Number("0,1", 3), (Pages{0}));  // there is no page number 0
    EXPECT_EQ(Number("2-100", 4), (Pages{1, 2, 3}));
    EXPECT_EQ(Index("7", 3), Pages{});
    // Indexes 3 and 2 do not exist in a document of two pages, so they drop out and the rest keeps
    // its backward order.
    EXPECT_EQ(Index("3-0", 2), (Pages{1, 0}));
    // A huge range costs the pages that exist, not the numbers written.
    EXPECT_EQ(Number("1-99999999999999999999", 2), (Pages{0, 1}));
    EXPECT_EQ(Index("0-5", -1), Pages{});
}

TEST(PageRange, MalformedTextGivesFalseAnEmptyListAndAWarning) {
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    for (const char* text : {"1-", "-2", "1,,2", "1,", "a", "1-2-3", "1 2", "+1", "all,1", "１"}) {
        SCOPED_TRACE(text);
        // Without this, the warning logged for an earlier text would satisfy the check for the
        // current one.
        context.Clear();
        CCA_ArrayTemplate<int> list{4};
        EXPECT_FALSE(ParsePageNumberRange(text, 10, list, 0));
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_TRUE(context.Logged("page range")) << text;
    }
    // The library was given the address of the local context, so it is shut down before the
    // context goes out of scope.
    QVUninitQuire();
}

}  // namespace
