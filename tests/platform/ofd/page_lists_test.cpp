/*
 * Checks the reader that takes a document's page lists straight from the XML text, slice by slice,
 * and declines any part that is not plain enough. The first test runs accepted and declined parts
 * through a helper that compares the outcome with a whole parse and reports which way the part was
 * read. The others call the reader directly, to check the order and number of entries over many
 * slices, the mode that keeps no entries, and a nesting limit. Their parts are built by one
 * function, which wraps a fragment in a minimal document.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/ca_limits.h"
#include "platform/ofd/ofd_page_lists.h"
#include "tests/support/page_lists_check.h"

namespace {

// head goes before the root element, for a declaration, byte order mark or DOCTYPE; inside follows
// the common data as the root's next children.
std::string Root(const std::string& inside, const std::string& head = "") {
    return head + "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData>" +
           "<ofd:MaxUnitID>40</ofd:MaxUnitID></ofd:CommonData>" + inside + "</ofd:Document>";
}

// The newline between the entries is deliberate input: text between entries must not stop a list
// from being read apart.
const std::string kTwo =
    "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>\n"
    "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/></ofd:Pages>";

// Each part is read apart or left whole as the case says; where it is read apart, entries and
// rest must be the whole parse's, whatever the slice size.
TEST(PageListsApart, ReadsPlainListsAsTheWholeParseAndLeavesTheRestToIt) {
    struct Case {
        const char* what;
        std::string xml;
        bool apart;
    };
    // Escapes and quotes follow XML: "a&gt;b/&amp;c&#x41;.xml" stands for a>b/&cA.xml, and a >
    // inside a quoted value does not end the tag. In "a value not closed" the ID runs on to the
    // next quote and becomes "1 BaseLoc=", which leaves the a stray. The cut at 200 characters
    // falls in the second entry's ID, after one complete entry. The strings holding a NUL are
    // given their length, since a plain literal would end at it.
    const Case cases[] = {
        {"plain", Root(kTwo), true},
        {"declaration, BOM and UTF-8 named",
         Root(kTwo, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"), true},
        {"no prefix, other case",
         Root("<PAGES><page ID=\"3\" BaseLoc=\"a.xml\"></page><Page BaseLoc='b.xml' "
              "ID='4'/></PAGES>"),
         true},
        {"two lists, an empty one, outlines between",
         Root(kTwo + "<ofd:Outlines/><ofd:Pages/><ofd:Pages><ofd:Page ID=\"9\" "
                     "BaseLoc=\"c.xml\"/></ofd:Pages>"),
         true},
        {"comments, instructions, text and CDATA between entries",
         Root("<ofd:Pages><!-- <ofd:Page ID=\"8\"/> --><?pi <x>?>text &amp; more<![CDATA[<a>]]>"
              "<ofd:Page ID=\"1\" BaseLoc=\"a.xml\"/> </ofd:Pages>"),
         true},
        {"markup and escapes inside values",
         Root("<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"a&gt;b/&amp;c&#x41;.xml\"/>"
              "<ofd:Page ID = '2' BaseLoc=\"x>y\tz\r\n.xml\"/></ofd:Pages>"),
         true},
        {"missing, bad and repeated IDs, empty BaseLoc",
         Root("<ofd:Pages><ofd:Page BaseLoc=\"a.xml\"/><ofd:Page ID=\"x\" BaseLoc=\"\"/>"
              "<ofd:Page ID=\"1\" ID=\"2\" BaseLoc=\"b\"/><ofd:Page/></ofd:Pages>"),
         true},
        {"a list inside another element is not the document's",
         Root("<ofd:Extra><ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"a\"/></ofd:Pages></ofd:Extra>" +
              kTwo),
         true},
        {"no list", Root("<ofd:Outlines/>"), false},
        {"an entry with more attributes",
         Root("<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"a\" Extra=\"x\"/></ofd:Pages>"), false},
        {"an entry with a namespace of its own",
         Root("<ofd:Pages><ofd:Page xmlns:ofd=\"urn:x\" ID=\"1\" BaseLoc=\"a\"/></ofd:Pages>"),
         false},
        {"an entry with children",
         Root("<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"a\"><ofd:X/></ofd:Page></ofd:Pages>"),
         false},
        {"an entry holding a space",
         Root("<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"a\"> </ofd:Page></ofd:Pages>"), false},
        {"another element in the list",
         Root("<ofd:Pages><ofd:Other/><ofd:Page ID=\"1\" BaseLoc=\"a\"/></ofd:Pages>"), false},
        {"an entry not closed", Root("<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"a\"></ofd:Pages>"),
         false},
        {"an end tag that does not match",
         Root("<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"a\"></ofd:Pag></ofd:Pages>"), false},
        {"a value not closed", Root("<ofd:Pages><ofd:Page ID=\"1 BaseLoc=\"a\"/></ofd:Pages>"),
         false},
        {"a stray end tag", Root("<ofd:Pages></ofd:Page></ofd:Pages>"), false},
        {"the rest malformed", Root(kTwo + "<ofd:Outlines>"), false},
        {"cut inside the list", Root(kTwo).substr(0, 200), false},
        {"a DOCTYPE", Root(kTwo, "<!DOCTYPE x [<!ENTITY e \"v\">]>"), false},
        {"another encoding", Root(kTwo, "<?xml version=\"1.0\" encoding=\"GB18030\"?>"), false},
        {"UTF-16", std::string("\xFF\xFE<\0", 4), false},
        {"a NUL inside", Root(std::string("<ofd:Pages>\0</ofd:Pages>", 24)), false},
        {"a second root", Root(kTwo) + "<ofd:Document/>", false},
    };
    for (const Case& c : cases) {
        // Changing the slice size moves the boundaries to other places in the text, and neither
        // the entries nor the choice between apart and whole may depend on where they fall.
        for (size_t slice : {size_t{1}, size_t{60}, kOFD_PageListSlice}) {
            SCOPED_TRACE(std::string(c.what) + ", slice " + std::to_string(slice));
            bool apart = false;
            // The helper returns a description of the difference, so a failure prints what
            // differed; an empty string means that none was found.
            EXPECT_EQ(quire_test::PageListsApartDiffer(c.xml, slice, &apart), "");
            // No difference does not tell which way the part was read, so the choice is checked on
            // its own.
            EXPECT_EQ(apart, c.apart);
        }
    }
}

// A list cut into many slices gives every entry once, in order; a worker's reading keeps none.
TEST(PageListsApart, SlicesGiveEveryEntryOnceInOrder) {
    // IDs count from 1 and paths from 0, so entry 0 has ID 1 and Pages/Page_0/Content.xml. An
    // entry lost, doubled or moved at a slice boundary therefore shows up in the loop below.
    std::string list = "<ofd:Pages>";
    for (int i = 0; i < 500; ++i)
        list += "<ofd:Page ID=\"" + std::to_string(i + 1) + "\" BaseLoc=\"Pages/Page_" +
                std::to_string(i) + "/Content.xml\"/>\n";
    list += "</ofd:Pages>";
    const std::string xml = Root(list);
    for (size_t slice : {size_t{1}, size_t{100}, size_t{4096}, kOFD_PageListSlice}) {
        SCOPED_TRACE(slice);
        OFD_PageListsApart apart;
        ASSERT_TRUE(OFD_ReadPageListsApart(xml, slice, true, apart));
        // An ASSERT, because the loop below compares each entry with its position and means little
        // if the count is wrong.
        ASSERT_EQ(apart.pages.size(), 500u);
        // The braces make a vector of one element with the value 500, for one list of 500 entries;
        // parentheses would make 500 zeros.
        EXPECT_EQ(apart.list_sizes, std::vector<size_t>{500});
        for (size_t i = 0; i < apart.pages.size(); ++i) {
            EXPECT_EQ(apart.pages[i]->GetID(), i + 1);
            EXPECT_EQ(apart.pages[i]->GetBaseLoc(),
                      "Pages/Page_" + std::to_string(i) + "/Content.xml");
        }
        OFD_PageListsApart checked;
        // With false as the third argument the same reading is done and the list sizes are still
        // filled in, but no entries are kept.
        ASSERT_TRUE(OFD_ReadPageListsApart(xml, slice, false, checked));
        EXPECT_TRUE(checked.pages.empty());
        EXPECT_EQ(checked.list_sizes, std::vector<size_t>{500});
    }
}

// Nesting limits below an entry's level are the whole parse's to report.
TEST(PageListsApart, ADepthLimitBelowTheEntriesLeavesThePartWhole) {
    // The document is level 1, its list level 2 and an entry level 3, so a depth of 2 stops short
    // of the entries. The object needs a name: an unnamed temporary would be destroyed at the end
    // of its own statement, before the read.
    const CA_ScopedLimit shallow(CA_Limit::XMLDepth, 2);
    OFD_PageListsApart apart;
    EXPECT_FALSE(OFD_ReadPageListsApart(Root(kTwo), kOFD_PageListSlice, true, apart));
}

}  // namespace
