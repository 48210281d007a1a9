/*
 * Checks the parsing and formatting of numbers, booleans, lists, boxes, matrices and positions in
 * OFD attribute text. The parsers return whether the text was accepted and put the value in an
 * output argument, which several cases fill beforehand to show that a refusal leaves it alone. The
 * formatting test feeds written text back into the parsers, so the two directions must agree
 * exactly.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/ofd/ofd_number.h"

namespace {

TEST(OfdNumber, ParsesNumbersAndRefusesWhatIsNotOne) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1", true, 1},      {"  2.5 ", true, 2.5},   {"\t-0.125\n", true, -0.125},
        {"+3", true, 3},     {".5", true, 0.5},       {"5.", true, 5},
        {"1e3", true, 1000}, {"-0", true, 0},         {"", false, 0},
        {"   ", false, 0},   {"nan", false, 0},       {"NaN", false, 0},
        {"inf", false, 0},   {"-infinity", false, 0}, {"1e400", false, 0},
        {"0x10", false, 0},  {"1,5", false, 0},       {"1 2", false, 0},
        {"+-1", false, 0},   {"++1", false, 0},       {"12abc", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -99, so finding it afterwards proves that a refused text wrote nothing.
        double v = -99;
        EXPECT_EQ(OFD_ParseDouble(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << "output touched for " << c.text;
    }
    float f = 0;
    // 1e39 fits a double but exceeds the largest float, about 3.4028e38. The next value lies just
    // below that limit.
    EXPECT_FALSE(OFD_ParseFloat("1e39", f)) << "beyond float range";
    EXPECT_TRUE(OFD_ParseFloat("3.4e38", f));
}

TEST(OfdNumber, IntegersBooleansAndIDs) {
    int32_t i = 0;
    EXPECT_TRUE(OFD_ParseInt(" -90 ", i));
    EXPECT_EQ(i, -90);
    // One more than the largest int32_t, which is 2147483647.
    EXPECT_FALSE(OFD_ParseInt("2147483648", i));
    EXPECT_FALSE(OFD_ParseInt("1.5", i));
    uint32_t u = 0;
    EXPECT_TRUE(OFD_ParseUInt("4294967295", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(OFD_ParseUInt("4294967296", u));
    // A sign is refused in both forms here, although the floating-point parser takes "+3".
    // Accepting "-1" could wrap it round to 4294967295.
    EXPECT_FALSE(OFD_ParseUInt("-1", u));
    EXPECT_FALSE(OFD_ParseUInt("+1", u));
    bool b = false;
    EXPECT_TRUE(OFD_ParseBool("true", b) && b);
    EXPECT_TRUE(OFD_ParseBool(" 0 ", b) && !b);
    EXPECT_FALSE(OFD_ParseBool("yes", b));
    EXPECT_FALSE(OFD_ParseBool("TRUE", b));
}

TEST(OfdNumber, ListsBoxesMatricesAndPositions) {
    // The leftover 9 shows that a successful parse replaces the list instead of appending to it.
    std::vector<float> list{9};
    EXPECT_TRUE(OFD_ParseNumberList("0 0\t210\n297 ", list));
    EXPECT_EQ(list, (std::vector<float>{0, 0, 210, 297}));
    // Blank text is a valid empty list, whereas a blank single number is refused.
    EXPECT_TRUE(OFD_ParseNumberList("   ", list));
    EXPECT_TRUE(list.empty());
    list = {9};
    EXPECT_FALSE(OFD_ParseNumberList("1 nan 2", list));
    EXPECT_EQ(list, std::vector<float>{9}) << "a refused list leaves the output";

    CCA_GRect r;
    EXPECT_TRUE(OFD_ParseBox("10 20 30 40", r));
    // The text holds x, y, width and height, the rectangle its four edges: 10 + 30 = 40 and 20 +
    // 40 = 60.
    EXPECT_EQ(r, CCA_GRect(10, 20, 40, 60));
    EXPECT_TRUE(OFD_ParseBox("0 0 0 0", r));
    // Covers a wrong count, negative sizes, words and infinity, and also 1e7 and 1e30, which a
    // float could hold but a box may not. A size of zero is accepted above.
    const char* badBoxes[] = {"0 0 210",    "0 0 210 297 1", "0 0 -1 10", "0 0 10 -1",
                              "0 0 1e7 10", "1e30 0 1 1",    "0 0 inf 1", "a b c d"};
    for (const char* t : badBoxes) {
        CCA_GRect keep(1, 2, 3, 4);
        EXPECT_FALSE(OFD_ParseBox(t, keep)) << t;
        EXPECT_EQ(keep, CCA_GRect(1, 2, 3, 4)) << t;
    }

    CCA_Matrix m;
    EXPECT_TRUE(OFD_ParseMatrix("1 0 0 -1 5 6", m));
    EXPECT_EQ(m, CCA_Matrix(1, 0, 0, -1, 5, 6));
    EXPECT_FALSE(OFD_ParseMatrix("1 0 0 1 0", m));
    EXPECT_FALSE(OFD_ParseMatrix("1 0 0 1 0 0 0", m));
    EXPECT_FALSE(OFD_ParseMatrix("1 0 0 1 0 1e39", m));

    CCA_GPoint p;
    EXPECT_TRUE(OFD_ParsePos("3 4", p));
    EXPECT_EQ(p, CCA_GPoint(3, 4));
    EXPECT_FALSE(OFD_ParsePos("3", p));
}

TEST(OfdNumber, FormatsShortestAndRoundTrips) {
    EXPECT_EQ(OFD_FormatNumber(1.0f), "1");
    EXPECT_EQ(OFD_FormatNumber(0.1f), "0.1");
    EXPECT_EQ(OFD_FormatNumber(-0.0f), "0");
    EXPECT_EQ(OFD_FormatNumber(210.0), "210");
    // NaN has no form the parsers accept, so it is written as 0. Negative zero loses its sign for
    // a plain "0".
    EXPECT_EQ(OFD_FormatNumber(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(OFD_FormatBox(CCA_GRect(10, 20, 40, 60)), "10 20 30 40");
    // A box is written as it was read, although its float edges differ by a little less or
    // more than its size.
    for (const char* box : {"123.456 78.9 0.353 0.1", "52.406 25.753 100 10",
                            "0 0 209.95639 297.027588", "-0.5 1e-3 3.25 1e5"}) {
        CCA_GRect r;
        ASSERT_TRUE(OFD_ParseBox(box, r));
        CCA_GRect back;
        // Compares the edges after a second parse. Width is right minus left in float, so printing
        // that difference directly could give something other than the 0.353 that was read.
        ASSERT_TRUE(OFD_ParseBox(OFD_FormatBox(r), back));
        EXPECT_EQ(back, r) << box;
    }
    CCA_GRect r;
    ASSERT_TRUE(OFD_ParseBox("123.456 78.9 0.353 0.1", r));
    EXPECT_EQ(OFD_FormatBox(r), "123.456 78.9 0.353 0.1");
    ASSERT_TRUE(OFD_ParseBox("52.406 25.753 100 10", r));
    EXPECT_EQ(OFD_FormatBox(r), "52.406 25.753 100 10");
    EXPECT_EQ(OFD_FormatMatrix(CCA_Matrix(1, 0, 0, -1, 5.5f, 6)), "1 0 0 -1 5.5 6");
    // Every float comes back bit for bit.
    const float samples[] = {0.353f, 4.234f, 1e-7f, 123456.789f, -2.5e-3f, FLT_MAX, FLT_MIN};
    for (float v : samples) {
        float back = 0;
        // FLT_MAX is the tight case: text rounded up past it would be refused when parsed again.
        ASSERT_TRUE(OFD_ParseFloat(OFD_FormatNumber(v), back)) << v;
        EXPECT_EQ(back, v);
    }
}

}  // namespace
