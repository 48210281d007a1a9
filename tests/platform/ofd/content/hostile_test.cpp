/*
 * Feeds malformed and oversized page content to the loader and checks that it reports, repairs or
 * keeps what it cannot use. Most tests follow one path: build a layer as text, load it with a
 * fresh COFD_ContentContext, look at the problems collected there, then write the block and search
 * the output. The context also carries the limits, the highest ID seen and the objects that still
 * need an ID, so settings on it must be made before loading. Several tests load the written text
 * again, because a repair that changes on the next save would alter a document bit by bit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ofd/content/content_test_util.h"

namespace {

using namespace content_test;

// Matches a fragment of the message, so the tests depend on the key words of a report and not on
// its full wording.
bool HasProblem(const COFD_ContentContext& ctx, const std::string& part) {
    for (const auto& p : ctx.problems) {
        if (p.what.find(part) != std::string::npos) return true;
    }
    return false;
}

// Joins the reports for failure messages, so a failed HasProblem check shows what was reported
// instead.
std::string AllProblems(const COFD_ContentContext& ctx) {
    std::string s;
    for (const auto& p : ctx.problems)
        s += p.what + "\n";
    return s;
}

// Bad attribute values: each is reported, the object stays, the value falls back to its
// default (or to the stated repair).
TEST(HostileContent, BadNumbersAreReportedAndRepaired) {
    struct Case {
        // Holds an opening tag only; the loop adds the path data and the closing tag, so an entry
        // must not close itself.
        const char* object;  // a PathObject carrying one bad value
        const char* problem;
    };
    // A value can be refused as not finite, wrong in count, out of range or an unknown keyword,
    // and the second column is the attribute name the report must mention.
    const Case cases[] = {
        {R"(<ofd:PathObject ID="1" Boundary="0 0 nan 1">)", "Boundary"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 210">)", "Boundary"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 -5 10">)", "Boundary"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1e30 10">)", "Boundary"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" CTM="1 0 0 inf 0 0">)", "CTM"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" CTM="1 0 0 1">)", "CTM"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" LineWidth="-2">)", "LineWidth"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" LineWidth="NaN">)", "LineWidth"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" MiterLimit="-1">)", "MiterLimit"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" DashPattern="1 -1">)", "DashPattern"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" Alpha="300">)", "Alpha"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" Alpha="x">)", "Alpha"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" Cap="Pointy">)", "Cap"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" Visible="maybe">)", "Visible"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" DrawParam="-3">)", "DrawParam"},
        {R"(<ofd:PathObject ID="1" Boundary="0 0 1 1" Rule="Odd">)", "Rule"},
    };
    for (const Case& c : cases) {
        // A new context per case keeps a report from one case from satisfying the check of the
        // next.
        COFD_ContentContext ctx;
        ctx.partPath = "Doc_0/Pages/Page_0/Content.xml";
        auto block = LoadBlock(
            Layer(std::string(c.object) +
                  "<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>"),
            ctx);
        ASSERT_EQ(block->GetPageObjectCount(), 1) << c.object;
        EXPECT_TRUE(HasProblem(ctx, c.problem)) << c.object << "\n" << AllProblems(ctx);
        // The part path set above has to be copied into the report, as it tells the reader of a
        // report which page it concerns.
        EXPECT_EQ(ctx.problems.front().part, "Doc_0/Pages/Page_0/Content.xml");
        const COFD_PageObject* o = block->GetPageObject(0);
        // Checked for all cases, including those where another attribute is bad: the fallback must
        // leave numbers that drawing code can use.
        EXPECT_TRUE(std::isfinite(o->GetLineWidth()) && o->GetLineWidth() >= 0) << c.object;
        EXPECT_GE(o->GetBoundary().Width(), 0) << c.object;
        EXPECT_LE(o->GetAlpha(), 255) << c.object;
        WriteBlock(*block);  // and it can be saved
    }

    // The stated repairs.
    COFD_ContentContext ctx;
    auto block = LoadBlock(
        Layer(
            R"(<ofd:PathObject ID="1" Boundary="0 0 nan 1" Alpha="300" CTM="1 0 0 inf 0 0"><ofd:AbbreviatedData/></ofd:PathObject>
        <ofd:TextObject ID="2" Boundary="0 0 1 1" Font="1" Size="-4"><ofd:TextCode X="0" Y="0">a</ofd:TextCode></ofd:TextObject>)"),
        ctx);
    const COFD_PageObject* path = block->GetPageObject(0);
    EXPECT_EQ(path->GetBoundary(), CCA_GRect()) << "an unreadable Boundary becomes empty";
    {
        // Has its own context, so the word "normalised" cannot come from the objects loaded above.
        COFD_ContentContext negative;
        auto b = LoadBlock(
            Layer(
                R"(<ofd:PathObject ID="1" Boundary="10 20 -4 5"><ofd:AbbreviatedData/></ofd:PathObject>)"),
            negative);
        // Width -4 from x = 10 covers 6 to 10, and height 5 from y = 20 covers 20 to 25. The box
        // keeps its place and its corners are put in order.
        EXPECT_EQ(b->GetPageObject(0)->GetBoundary(), CCA_GRect(6, 20, 10, 25))
            << "a negative size is normalised";
        EXPECT_TRUE(HasProblem(negative, "normalised"));
    }
    EXPECT_EQ(path->GetAlpha(), 255) << "Alpha is clamped";
    // A CTM with one unusable number is dropped as a whole: the matrix is the identity and the
    // object counts as having none.
    EXPECT_TRUE(path->GetCTM().IsIdentity());
    EXPECT_FALSE(path->HasCTM());
    // A negative font size falls back to 0 and not to its absolute value.
    EXPECT_EQ(static_cast<const COFD_TextObject*>(block->GetPageObject(1))->GetSize(), 0);
    EXPECT_TRUE(HasProblem(ctx, "font size"));
}

// Here the refused values sit in nested elements: a clip area, a pattern, a shading and an image
// border. The model cannot hold them as numbers, yet the file must not lose them when saved.
TEST(HostileContent, RefusedValuesInsideAnObjectSurviveASave) {
    const char* const kPath = R"(<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData>)";
    const std::string cases[] = {
        // A clip area's own attributes.
        std::string(R"(<ofd:PathObject ID="1" Boundary="0 0 1 1"><ofd:Clips><ofd:Clip>)"
                    R"(<ofd:Area CTM="1 0 0 bad 0 0"><ofd:Path Boundary="0 0 1 1">)") +
            kPath + "</ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>" + kPath + "</ofd:PathObject>",
        // A pattern's and a shading's.
        std::string(R"(<ofd:PathObject ID="1" Boundary="0 0 1 1"><ofd:FillColor>)"
                    R"(<ofd:Pattern Width="1" Height="1" XStep="bad"><ofd:CellContent/>)"
                    R"(</ofd:Pattern></ofd:FillColor>)") +
            kPath + "</ofd:PathObject>",
        std::string(R"(<ofd:PathObject ID="1" Boundary="0 0 1 1"><ofd:FillColor>)"
                    R"(<ofd:AxialShd StartPoint="0 0" EndPoint="1 1" Extend="bad">)"
                    R"(<ofd:Segment><ofd:Color Value="0 0 0"/></ofd:Segment>)"
                    R"(<ofd:Segment><ofd:Color Value="9 9 9"/></ofd:Segment>)"
                    R"(</ofd:AxialShd></ofd:FillColor>)") +
            kPath + "</ofd:PathObject>",
        // An image border's.
        R"(<ofd:ImageObject ID="1" Boundary="0 0 1 1" ResourceID="3">)"
        R"(<ofd:Border LineWidth="bad"/></ofd:ImageObject>)",
    };
    for (const std::string& c : cases) {
        COFD_ContentContext ctx;
        auto block = LoadBlock(Layer(c), ctx);
        ASSERT_EQ(block->GetPageObjectCount(), 1) << c;
        // The marker "bad" occurs once in each sample, so finding it in a report shows that the
        // value is quoted, and finding it in the output shows that it was kept.
        EXPECT_TRUE(HasProblem(ctx, "bad")) << c << "\n" << AllProblems(ctx);
        // LoadBlock destroys its XML document before it returns, so whatever is written here must
        // have been copied into the block while loading.
        EXPECT_NE(WriteBlock(*block).find("bad"), std::string::npos) << c;
    }
}

TEST(HostileContent, GarbagePathDataIsKeptVerbatimAndDrawsNothing) {
    COFD_ContentContext ctx;
    auto block = LoadBlock(
        Layer(
            R"(<ofd:PathObject ID="1" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0 L x y !!</ofd:AbbreviatedData></ofd:PathObject>)"),
        ctx);
    auto* path = static_cast<COFD_PathObject*>(block->GetPageObject(0));
    // The valid start "M 0 0" is not used either: one unreadable token empties the whole path, so
    // no half shape is drawn.
    EXPECT_TRUE(path->GetPath().IsEmpty());
    EXPECT_FALSE(path->IsDataValid());
    EXPECT_TRUE(HasProblem(ctx, "AbbreviatedData"));
    // The angle brackets in the search string make sure that nothing was added or cut at either
    // end of the text.
    EXPECT_NE(WriteBlock(*block).find(">M 0 0 L x y !!<"), std::string::npos)
        << "the text is written back as it was";
}

TEST(HostileContent, DeepNestingIsBoundedAndKept) {
    // 5000 nested blocks: no stack overflow, the deeper part kept as XML.
    std::string xml;
    const int depth = 5000;
    for (int i = 0; i < depth; ++i)
        xml += "<ofd:PageBlock ID=\"" + std::to_string(i + 1) + "\">";
    xml +=
        R"(<ofd:PathObject ID="999999" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)";
    for (int i = 0; i < depth; ++i)
        xml += "</ofd:PageBlock>";

    COFD_ContentContext ctx;
    // A low limit keeps the expected level count small; it has to be set before LoadBlock, which
    // reads it while descending.
    ctx.maxBlockDepth = 16;
    auto block = LoadBlock(Layer(xml), ctx);
    EXPECT_TRUE(HasProblem(ctx, "deeper than 16")) << AllProblems(ctx);
    // The loader stops descending at the limit, so the thousands of levels below it add no further
    // reports.
    EXPECT_EQ(ctx.problems.size(), 1u) << "reported once";
    // The part kept as XML is still searched for IDs. Otherwise a fresh ID could equal one inside
    // it, and the saved file would hold a duplicate.
    EXPECT_EQ(ctx.maxID, 999999u) << "IDs inside the kept part still count";
    int levels = 0;
    const COFD_PageBlock* b = block.get();
    // Follows the single nested block at each level and stops at the block whose content was kept
    // as XML, because that one has no parsed objects.
    while (b->GetPageObjectCount() == 1 && b->GetPageObject(0)->GetType() == OFD_PAGEOBJ_BLOCK) {
        b = static_cast<const COFD_PageBlock*>(b->GetPageObject(0));
        ++levels;
    }
    // The layer is level 1; 15 levels are parsed below it, then one block holds the rest.
    EXPECT_EQ(levels, 16);
    const std::string out = WriteBlock(*block);
    EXPECT_NE(out.find("ID=\"999999\""), std::string::npos) << "nothing lost on save";
    // ID 5000 is the innermost block and 999999 the path inside it, so both ends of the kept part
    // are covered.
    EXPECT_NE(out.find("ID=\"5000\""), std::string::npos);

    // The default limit lets ordinary nesting through.
    COFD_ContentContext normal;
    auto shallow = LoadBlock(
        Layer("<ofd:PageBlock ID=\"1\"><ofd:PageBlock ID=\"2\"/></ofd:PageBlock>"), normal);
    EXPECT_TRUE(normal.problems.empty());
    EXPECT_EQ(normal.maxBlockDepth, OFD_DefaultMaxBlockDepth());
}

TEST(HostileContent, NestedClipsAreBoundedToo) {
    // A clip area's path with clips, whose area's path has clips... without any block.
    std::string xml;
    // Clips recurse through Path, Clips, Clip and Area and pass no PageBlock on the way, so a
    // limit checked just for blocks would not stop them.
    const int depth = 3000;
    for (int i = 0; i < depth; ++i)
        xml += R"(<ofd:Path Boundary="0 0 1 1"><ofd:Clips><ofd:Clip><ofd:Area>)";
    for (int i = 0; i < depth; ++i)
        xml += "</ofd:Area></ofd:Clip></ofd:Clips></ofd:Path>";
    COFD_ContentContext ctx;
    auto block = LoadBlock(
        Layer(R"(<ofd:PathObject ID="1" Boundary="0 0 1 1"><ofd:Clips><ofd:Clip><ofd:Area>)" + xml +
              "</ofd:Area></ofd:Clip></ofd:Clips></ofd:PathObject>"),
        ctx);
    EXPECT_TRUE(HasProblem(ctx, "nests deeper"));
    EXPECT_EQ(block->GetPageObjectCount(), 1);
    // Has no check of its own: writing must come to an end without exhausting the stack.
    WriteBlock(*block);
}

TEST(HostileContent, IDCollisionsAndMissingIDsAreRepairedWithFreshIDs) {
    COFD_ContentContext ctx;
    // Four of the six objects need a new ID: the second 5, the one without an ID, "abc" and 0. The
    // 9 comes last, so the highest ID is known only after the whole layer has been read.
    auto block = LoadBlock(Layer(R"(
        <ofd:PathObject ID="5" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>
        <ofd:PathObject ID="5" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>
        <ofd:PathObject Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>
        <ofd:PathObject ID="abc" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>
        <ofd:PathObject ID="0" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>
        <ofd:PathObject ID="9" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)"),
                           ctx);
    ASSERT_EQ(block->GetPageObjectCount(), 6);
    EXPECT_EQ(ctx.maxID, 9u);
    EXPECT_EQ(ctx.needNewID.size(), 4u);
    EXPECT_TRUE(HasProblem(ctx, "ID 5 is used by more than one object"));
    EXPECT_TRUE(HasProblem(ctx, "has no ID"));
    EXPECT_TRUE(HasProblem(ctx, "unreadable ID"));
    EXPECT_EQ(block->GetPageObject(0)->GetID(), 5u) << "the first keeps its ID";
    // 0 marks an object that waits for an ID, which is also why an ID of 0 in the file is not
    // accepted as valid.
    EXPECT_EQ(block->GetPageObject(1)->GetID(), 0u) << "until repaired";

    uint32_t maxUnitID = 7;  // a document counter lower than an ID in use
    // The counter is both input and output. It is first raised from 7 to the highest ID in use, 9,
    // then counts 10, 11, 12 and 13 in document order and ends on the last ID given out. Starting
    // at 8 would have produced a second 9.
    EXPECT_EQ(ctx.ReassignIDs(maxUnitID), 4u);
    EXPECT_EQ(maxUnitID, 13u);
    const uint32_t expected[] = {5, 10, 11, 12, 13, 9};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(block->GetPageObject(i)->GetID(), expected[i]) << i;
    // The list is emptied, so a second call has nothing left to renumber.
    EXPECT_TRUE(ctx.needNewID.empty());
}

TEST(HostileContent, DeltaRepetitionsAreBounded) {
    struct Case {
        const char* text;
        // The most values the parser may produce. Going past it through a repetition is not an
        // error: the list is cut and truncated is set.
        size_t max;
        bool ok;
        std::vector<float> values;
        bool truncated;
    };
    // "g n v" stands for n copies of v. A count of 0 adds nothing, so "g 0 1 2" gives just 2, and
    // a count written as 2.0 is accepted. Negative counts, missing values and counts above the int
    // range make the whole list invalid. "1 1 g 5 2" with a maximum of 4 is cut inside the run to
    // 1, 1, 2, 2.
    const Case cases[] = {
        {"g 3 1.5 2", 10, true, {1.5f, 1.5f, 1.5f, 2}, false},
        {"1 g 2 0.5", 10, true, {1, 0.5f, 0.5f}, false},
        {"  ", 10, true, {}, false},
        {"g 4000000000 1", 3, false, {}, false},  // beyond int: garbage
        {"g 2000000000 1", 3, true, {1, 1, 1}, true},
        {"1 1 g 5 2", 4, true, {1, 1, 2, 2}, true},
        {"g 0 1 2", 3, true, {2}, false},
        {"g -2 1", 3, false, {}, false},
        {"g 2", 3, false, {}, false},
        {"g 2 nan", 3, false, {}, false},
        {"1 x 2", 3, false, {}, false},
        {"g 2.0 3", 3, true, {3, 3}, false},
    };
    for (const Case& c : cases) {
        // The 42 is a leftover that the parser must clear; if it appended instead, even the blank
        // text would fail.
        std::vector<float> out{42};
        bool truncated = false;
        EXPECT_EQ(OFD_ParseDeltaList(c.text, c.max, out, &truncated), c.ok) << c.text;
        // After a failed parse the content of out is not checked, so callers cannot rely on it.
        if (!c.ok) continue;
        EXPECT_EQ(out, c.values) << c.text;
        EXPECT_EQ(truncated, c.truncated) << c.text;
    }
    // The run of four becomes "g 4 2", while the pair of ones stays written out, since "g 2 1"
    // would be longer than "1 1".
    EXPECT_EQ(OFD_FormatDeltaList({1, 1, 2, 2, 2, 2, 3}), "1 1 g 4 2 3");
    EXPECT_EQ(OFD_FormatDeltaList({}), "");

    // In a text code the cap is the number of characters.
    COFD_ContentContext ctx;
    auto block = LoadBlock(
        Layer(
            R"(<ofd:TextObject ID="1" Boundary="0 0 1 1" Font="1" Size="1"><ofd:TextCode X="0" Y="0" DeltaX="g 999999999 1">abc</ofd:TextCode></ofd:TextObject>)"),
        ctx);
    const auto* text = static_cast<const COFD_TextObject*>(block->GetPageObject(0));
    // The cap is twice the character count plus 16, so three characters allow 22 values. The
    // repeat count of 999999999 therefore costs 22 floats and not gigabytes.
    EXPECT_EQ(text->GetTextCodeArray()[0].deltaX.size(), 2u * 3 + 16);
    EXPECT_TRUE(HasProblem(ctx, "DeltaX repeats more values"));

    // Values written one by one are never cut, so the writer must not fold them into a run
    // that a reader would cut (found by fuzz_page_content).
    EXPECT_EQ(OFD_FormatDeltaList({1, 2, 2, 2, 2}, 4), "1 2 2 2 2");
    // Forty values for the single character "a", whose cap is 2 * 1 + 16 = 18. They are all equal,
    // which makes them tempting to fold, and a folded run would be cut to 18 on reading.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += " 4";
    COFD_ContentContext first;
    auto explicitList = LoadBlock(
        Layer(
            R"(<ofd:TextObject ID="1" Boundary="0 0 1 1" Font="1" Size="1"><ofd:TextCode X="0" Y="0" DeltaX=")" +
            many.substr(1) + R"(">a</ofd:TextCode></ofd:TextObject>)"),
        first);
    COFD_ContentContext second;
    auto reread = LoadBlock(WriteBlock(*explicitList), second);
    const auto* back = static_cast<const COFD_TextObject*>(reread->GetPageObject(0));
    EXPECT_EQ(back->GetTextCodeArray()[0].deltaX.size(), 40u);
    EXPECT_FALSE(HasProblem(second, "DeltaX repeats more values"));
}

TEST(HostileContent, AKeptElementOfAPartInAnotherNamespaceStaysInTheWrittenOne) {
    // The part is read as OFD whatever its namespace; an element kept unparsed (text that
    // is not UTF-8) must not bring that namespace back onto the prefix of the written part
    // (found by fuzz_page_content: the second write differed from the first).
    COFD_ContentContext ctx;
    // The layer is spelled out by hand because Layer() would bind the prefix to the OFD namespace.
    auto block = LoadBlock(
        "<ofd:Layer xmlns:ofd=\"urn:other\"><ofd:TextObject ID=\"1\" Boundary=\"0 0 1 1\" "
        "Font=\"1\" Size=\"1\"><ofd:TextCode X=\"0\" Y=\"0\">\xff</ofd:TextCode>"
        "</ofd:TextObject></ofd:Layer>",
        ctx);
    ASSERT_TRUE(HasProblem(ctx, "kept unparsed"));
    const std::string out = WriteBlock(*block);
    EXPECT_EQ(out.find("urn:other"), std::string::npos) << out;
    EXPECT_NE(out.find("<ofd:TextCode"), std::string::npos) << out;
}

TEST(HostileContent, KeptAttributesAndElementsKeepTheirNamespacesWithoutRebindingThePartPrefix) {
    // The writer binds "ofd" on the part's root. A kept attribute declared its namespace on
    // the written element, so one on "ofd" in a part of another namespace bound the element
    // and everything inside it to that namespace, and a kept element inside came back with
    // it on the next write (found by fuzz_page_content); a kept element declares on its root
    // what it took from above. Each case must read back into the same text.
    struct Case {
        // Shown as the trace when a case fails; present and absent are fragments that the written
        // text must and must not contain.
        const char* what;
        std::string layer;
        std::vector<std::string> present, absent;
    };
    const std::string text = R"(ID="1" Boundary="0 0 1 1" Font="1" Size="1")";
    // The namespace urn:q, bound to "ofd" in the source, moves to the new prefix ns1, since "ofd"
    // is taken in the output. A prefix without a binding becomes "ofd", and of two attributes with
    // the same name the first is kept. For the prefix x bound twice, the kept element declares
    // urn:u1 on its root while the inner urn:u2 stays where it was, so x:B still resolves to
    // urn:u1.
    const Case cases[] = {
        {"a refused value on the prefix of a part in another namespace",
         "<ofd:Layer xmlns:ofd=\"urn:other\"><ofd:TextObject " + text +
             " ofd:Size=\"x\"><ofd:TextCode>\xff</ofd:TextCode></ofd:TextObject></ofd:Layer>",
         {R"(Size="1" ofd:Size="x")", "<ofd:TextCode>\xff"},
         {"urn:other"}},
        {"a foreign namespace the source bound to ofd",
         Layer("<ofd:TextObject xmlns:ofd=\"urn:q\" ofd:Foo=\"1\" " + text +
               "><ofd:TextCode ofd:Bar=\"2\">a</ofd:TextCode></ofd:TextObject>"),
         {R"(xmlns:ns1="urn:q" ns1:Foo="1")", R"(<ofd:TextCode xmlns:ns1="urn:q" ns1:Bar="2">)"},
         {R"(xmlns:ofd="urn:q")"}},
        {"a prefix bound nowhere",
         Layer("<ofd:TextObject p:Foo=\"1\" " + text +
               "><ofd:TextCode>a</ofd:TextCode></ofd:TextObject>"),
         {R"(ofd:Foo="1")"},
         {" p:Foo"}},
        {"an attribute read twice",
         Layer("<ofd:TextObject Foo=\"1\" Foo=\"2\" " + text +
               "><ofd:TextCode DeltaX=\"x\" DeltaX=\"y\">\xff</ofd:TextCode></ofd:TextObject>"),
         {R"(Foo="1")", R"(DeltaX="x")"},
         {R"(Foo="2")", R"(DeltaX="y")"}},
        {"a prefix bound again inside a kept element",
         "<ofd:Layer xmlns:ofd=\"http://www.ofdspec.org/2016\" "
         "xmlns:x=\"urn:u1\"><ofd:TextObject " +
             text +
             "><ofd:Bar><x:A xmlns:x=\"urn:u2\"/><x:B/></ofd:Bar><ofd:TextCode>a</ofd:TextCode>"
             "</ofd:TextObject></ofd:Layer>",
         {R"(<ofd:Bar xmlns:x="urn:u1"><x:A xmlns:x="urn:u2"/><x:B/></ofd:Bar>)"},
         {}},
        {"a kept element in a foreign default namespace declared above it",
         Layer("<ofd:TextObject xmlns=\"urn:d\" " + text +
               "><Bar><Q/></Bar><ofd:TextCode>a</ofd:TextCode></ofd:TextObject>"),
         {R"(<Bar xmlns="urn:d"><Q/></Bar>)"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COFD_ContentContext first;
        const std::string out = WriteBlock(*LoadBlock(c.layer, first));
        for (const std::string& p : c.present)
            EXPECT_NE(out.find(p), std::string::npos) << p << "\nin " << out;
        for (const std::string& a : c.absent)
            EXPECT_EQ(out.find(a), std::string::npos) << a << "\nin " << out;
        COFD_ContentContext second;
        // This second pass is the stricter check: a binding in the wrong place can look right in
        // the first output and still change what the next reader sees.
        EXPECT_EQ(WriteBlock(*LoadBlock(out, second)), out);
    }
}

TEST(HostileContent, TextSplitByCommentsOrInstructionsIsReadWhole) {
    // XML's character data of an element runs across comments, processing instructions and
    // CDATA sections; reading only the first piece lost the rest on the next save.
    COFD_ContentContext ctx;
    // The parse options drop comments and processing instructions, but the text around them stays
    // in separate nodes, and the CDATA section is another. The loader has to join ab, cd, ef and
    // gh.
    auto block = LoadBlock(
        Layer(
            R"(<ofd:TextObject ID="1" Boundary="0 0 1 1" Font="1" Size="1"><ofd:TextCode X="0" Y="0">ab<!-- x -->cd<?pi y?>ef<![CDATA[gh]]></ofd:TextCode></ofd:TextObject>)"
            R"(<ofd:PathObject ID="2" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0<!-- x --> L 1 1</ofd:AbbreviatedData></ofd:PathObject>)"),
        ctx);
    ASSERT_EQ(block->GetPageObjectCount(), 2);
    const auto* text = static_cast<const COFD_TextObject*>(block->GetPageObject(0));
    EXPECT_TRUE(text->GetText().str() == u"abcdefgh");
    const auto* path = static_cast<const COFD_PathObject*>(block->GetPageObject(1));
    // The comment splits "M 0 0" from "L 1 1"; with the first piece alone the path would have one
    // point.
    EXPECT_EQ(path->GetPath().GetPointCount(), 2);
}

TEST(HostileContent, MissingRequiredPartsAreReported) {
    COFD_ContentContext ctx;
    // Several objects carry more than one fault. Object 7, for example, has a shading with one
    // segment, no start or end point and an unreadable colour, and each must be reported, so the
    // first fault found may not end the checks.
    auto block = LoadBlock(Layer(R"(<ofd:TextObject ID="1" Boundary="0 0 1 1"/>
        <ofd:ImageObject ID="2" Boundary="0 0 1 1"/>
        <ofd:PathObject ID="3" Boundary="0 0 1 1"/>
        <ofd:CompositeObject ID="4" Boundary="0 0 1 1"/>
        <ofd:PathObject ID="5"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData><ofd:Clips><ofd:Clip><ofd:Area/></ofd:Clip></ofd:Clips></ofd:PathObject>
        <ofd:TextObject ID="6" Boundary="0 0 1 1" Font="1" Size="1"><ofd:CGTransform CodeCount="-1"/><ofd:TextCode>a</ofd:TextCode></ofd:TextObject>
        <ofd:PathObject ID="7" Boundary="0 0 1 1"><ofd:FillColor><ofd:AxialShd><ofd:Segment><ofd:Color Value="1 x"/></ofd:Segment></ofd:AxialShd></ofd:FillColor><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>
        <ofd:PathObject ID="8" Boundary="0 0 1 1"><ofd:Actions><ofd:Action Event="NEVER"><ofd:URI URI="a"/></ofd:Action><ofd:Action Event="DO"><ofd:Frobnicate/></ofd:Action></ofd:Actions><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)"),
                           ctx);
    // A missing required part does not remove an object: all eight stay in the block and keep
    // their index.
    EXPECT_EQ(block->GetPageObjectCount(), 8);
    for (const char* p :
         {"without a valid Font", "without a valid Size", "without a valid ResourceID",
          "without AbbreviatedData", "CompositeObject 4 without",
          "PathObject without a valid Boundary", "clip area without", "count of 0 or more",
          "colour value", "fewer than two segments", "shading without start",
          "without a known Event"}) {
        EXPECT_TRUE(HasProblem(ctx, p)) << p << "\n" << AllProblems(ctx);
    }
    // What could not be parsed is still written back.
    const std::string out = WriteBlock(*block);
    // Three things survive as XML: a transform with a negative count, an unknown operation inside
    // an action, and a clip area with nothing in it.
    EXPECT_NE(out.find("CodeCount=\"-1\""), std::string::npos);
    EXPECT_NE(out.find("<ofd:Frobnicate/>"), std::string::npos) << out;
    EXPECT_NE(out.find("<ofd:Area/>"), std::string::npos) << out;
}

TEST(HostileContent, ManyUnknownAttributesCostLinearTime) {
    // Tens of thousands of unknown attributes on one object, half of them in a foreign
    // namespace: kept and written back (a quadratic lookup would take minutes here).
    std::string attrs = " xmlns:x=\"urn:x\"";
    const int n = 40000;
    for (int i = 0; i < n; ++i)
        attrs += " a" + std::to_string(i) + "=\"1\" x:b" + std::to_string(i) + "=\"2\"";
    COFD_ContentContext ctx;
    auto block =
        LoadBlock(Layer("<ofd:PathObject ID=\"1\" Boundary=\"0 0 1 1\"" + attrs +
                        "><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>"),
                  ctx);
    const COFD_XmlExtras& kept = block->GetPageObject(0)->Extras();
    // 40000 plain and 40000 prefixed attributes plus one xmlns:x make 80001. Were the declaration
    // stored with each prefixed attribute, the number would be far higher.
    EXPECT_EQ(kept.Attributes().size(), 2u * n + 1) << "the foreign declaration once";
    const std::string out = WriteBlock(*block);
    // Looks for the last attribute generated, so a list cut short anywhere would show.
    EXPECT_NE(out.find("x:b39999=\"2\""), std::string::npos);
    EXPECT_NE(out.find("xmlns:x=\"urn:x\""), std::string::npos);
}

TEST(HostileContent, ProblemFloodIsCapped) {
    std::string xml;
    // All objects share ID 1 and have an unreadable Boundary, so nearly every one gives two
    // reasons for a report.
    for (int i = 0; i < 3000; ++i)
        xml +=
            R"(<ofd:PathObject ID="1" Boundary="x"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)";
    COFD_ContentContext ctx;
    auto block = LoadBlock(Layer(xml), ctx);
    EXPECT_EQ(block->GetPageObjectCount(), 3000);
    // The cap applies to the stored reports and not to the loading: all 3000 objects are there,
    // and the reports past the cap are merely counted.
    EXPECT_EQ(ctx.problems.size(), COFD_ContentContext::kMaxProblems);
    EXPECT_GT(ctx.suppressedProblems, 0u);
}

}  // namespace

namespace {

TEST(HostileContent, TextPastTheCharacterLimitsIsKeptUnparsedAndTheRestIsRead) {
    // A text code past TextCodeChars, or one that would take the page past PageChars, is
    // reported and kept as it was (with its glyph transform), costing its bytes and no
    // more; the text codes within the limits around it are read.
    CA_ScopedLimit perCode(CA_Limit::TextCodeChars, 8);
    CA_ScopedLimit perPage(CA_Limit::PageChars, 12);
    const std::string text = R"(<ofd:TextObject ID="1" Boundary="0 0 9 9" Font="1" Size="1">)";
    // Running total against 12: the first code brings it to 4, the nine digits exceed 8 and add
    // nothing, "abcdefgh" brings it to exactly 12, and "ABCDE" would make 17. Had the refused
    // digits been counted, "abcdefgh" would not fit. Both limits accept a value equal to them.
    const std::string codes = R"(<ofd:TextCode X="0" Y="1">甲乙丙丁</ofd:TextCode>)"
                              R"(<ofd:CGTransform CodePosition="0" CodeCount="1" GlyphCount="1">)"
                              R"(<ofd:Glyphs>7</ofd:Glyphs></ofd:CGTransform>)"
                              R"(<ofd:TextCode X="0" Y="2">123456789</ofd:TextCode>)"
                              R"(<ofd:TextCode X="0" Y="3">abcdefgh</ofd:TextCode>)"
                              R"(<ofd:TextCode X="0" Y="4">ABCDE</ofd:TextCode>)";
    COFD_ContentContext ctx;
    auto block =
        LoadBlock(Layer(text + codes +
                        R"(</ofd:TextObject><ofd:TextObject ID="2" Boundary="0 0 9 9" Font="1" )"
                        R"(Size="1"><ofd:TextCode X="0" Y="5">xy</ofd:TextCode></ofd:TextObject>)"),
                  ctx);
    ASSERT_EQ(block->GetPageObjectCount(), 2);
    const auto* first = static_cast<const COFD_TextObject*>(block->GetPageObject(0));
    ASSERT_EQ(first->GetTextCodeArray().size(), 2u) << AllProblems(ctx);
    // Four characters but twelve bytes in UTF-8, so this code would be refused if the limit of 8
    // counted bytes.
    EXPECT_EQ(first->GetTextCodeArray()[0].text.view(), u"甲乙丙丁");
    EXPECT_EQ(first->GetTextCodeArray()[1].text.view(), u"abcdefgh");
    EXPECT_TRUE(HasProblem(ctx, "TextCode of 9 characters, more than the limit of 8"));
    EXPECT_TRUE(HasProblem(ctx, "more than the limit of 12 characters"));
    // The page is full: later objects' text is kept too, however short.
    const auto* second = static_cast<const COFD_TextObject*>(block->GetPageObject(1));
    // The page total runs on from one object to the next: two more characters would make 14. The
    // object itself stays, with no parsed text.
    EXPECT_TRUE(second->GetTextCodeArray().empty());

    // Written back, every kept element comes out as it came in, behind the parsed ones.
    const std::string out = WriteBlock(*block);
    // The first fragment runs from the glyph transform straight into the refused code, so the two
    // must stay next to each other; separated, the transform would apply to different text on the
    // next read.
    for (const char* kept :
         {"<ofd:Glyphs>7</ofd:Glyphs></ofd:CGTransform><ofd:TextCode X=\"0\" Y=\"2\">123456789",
          "ABCDE</ofd:TextCode>", "xy</ofd:TextCode>"})
        EXPECT_NE(out.find(kept), std::string::npos) << kept << "\n" << out;
}

}  // namespace
