/*
 * Checks the narrow and the UTF-16 string classes on the inputs where string code tends to differ:
 * indexes out of range, empty search text, null pointers, embedded zero bytes and halves of
 * surrogate pairs. Narrow strings are indexed by byte and wide ones by UTF-16 unit, and conversion
 * between them goes through UTF-8.
 */
#include "platform/base/ca_string.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_set>

namespace {

TEST(String, SubstringsClampTheirArguments) {
    const CCA_String s("Doc_0/Pages");
    EXPECT_EQ(s.Mid(6), "Pages");
    // The negative start becomes 0 and the count stays 3; it is not shortened by the part before
    // the string.
    EXPECT_EQ(s.Mid(-3, 3), "Doc");
    EXPECT_EQ(s.Mid(6, 100), "Pages");
    EXPECT_EQ(s.Mid(50), "");
    EXPECT_EQ(s.Left(3), "Doc");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Right(5), "Pages");
    EXPECT_EQ(s.Right(99), s);
    EXPECT_EQ(s.Right(-2), "");
    EXPECT_EQ(s.GetAt(0), 'D');
    // The text has 11 characters, so 11 is the first index past the end.
    EXPECT_EQ(s.GetAt(11), '\0');
    EXPECT_EQ(s.GetAt(-1), '\0');
}

TEST(String, FindReplaceTrimAndCase) {
    CCA_String s("  a/b/a/b  ");
    EXPECT_EQ(s.Find("b"), 4);
    EXPECT_EQ(s.Find("b", 5), 8);
    EXPECT_EQ(s.Find('a', -4), 2);
    EXPECT_EQ(s.Find("a", 100), -1);
    EXPECT_EQ(s.ReverseFind('/'), 7);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    s.Trim();
    EXPECT_EQ(s, "a/b/a/b");
    EXPECT_EQ(s.Replace("/", "\\\\"), 3);
    EXPECT_EQ(s, "a\\\\b\\\\a\\\\b");
    // Empty search text matches nothing, so the string stays as it is and the count is 0.
    EXPECT_EQ(s.Replace("", "x"), 0);
    CCA_String doubled("aaa");
    EXPECT_EQ(doubled.Replace("a", "aa"), 3);  // replacement text is not searched again
    EXPECT_EQ(doubled, "aaaaaa");

    CCA_String mixed("Times New Roman 宋体");
    mixed.MakeUpper();
    EXPECT_EQ(mixed, "TIMES NEW ROMAN 宋体");  // only ASCII letters change
    EXPECT_EQ(mixed.CompareNoCase("times new roman 宋体"), 0);
    EXPECT_LT(CCA_String("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CCA_String("abcd").CompareNoCase("ABC"), 0);
}

TEST(String, FormatHandlesLongOutputAndNullInputs) {
    const std::string long_text(1000, 'x');
    const CCA_String f = CCA_String::FormatNew("%s-%d", long_text.c_str(), 42);
    // 1000 letters and the three characters of "-42".
    EXPECT_EQ(f.GetLength(), 1003);
    EXPECT_EQ(f.Right(3), "-42");
    CCA_String g;
    g.Format("Page_%d", 7);
    EXPECT_EQ(g, "Page_7");
    EXPECT_EQ(CCA_String(static_cast<const char*>(nullptr)), "");
    // With a null pointer the stated length is ignored.
    EXPECT_EQ(CCA_String(nullptr, 5), "");
    CCA_String h("a");
    h += static_cast<const char*>(nullptr);
    EXPECT_EQ(h, "a");
    EXPECT_EQ(CCA_String("x", 1) + static_cast<const char*>(nullptr), "x");
}

TEST(String, ZeroBytesAreKept) {
    // The explicit length carries the zero byte in; a plain literal would end at it.
    const CCA_String s(std::string("a\0b", 3));
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.Find('b'), 2);
    EXPECT_NE(s, CCA_String("a"));
}

TEST(WString, IndexesCountUtf16UnitsAndSurrogatePairsCountTwo) {
    const CCA_WString w = CCA_WString::FromUTF8("a中😀b");
    // One unit each for the two BMP characters and "b", two for the emoji: 1 + 1 + 2 + 1 = 5.
    ASSERT_EQ(w.GetLength(), 5);
    EXPECT_EQ(w[1], u'中');
    EXPECT_EQ(w[2], 0xD83D);
    EXPECT_EQ(w[3], 0xDE00);
    EXPECT_EQ(w.Find(u'b'), 4);
    EXPECT_EQ(w.Mid(1, 3).ToUTF8(), "中😀");
    EXPECT_EQ(w.ToUTF8(), "a中😀b");
    // Cutting a pair in half leaves text that cannot be UTF-8: the conversion gives empty.
    EXPECT_EQ(w.Left(3).ToUTF8(), "");
    EXPECT_EQ(w.GetAt(9), u'\0');

    CCA_WString t(u"  文本\t");
    t.Trim();
    EXPECT_EQ(t, CCA_WString(u"文本"));
    // The new text contains the searched character, yet one replacement is counted because the
    // search resumes after it.
    EXPECT_EQ(t.Replace(u"文", u"正文"), 1);
    EXPECT_EQ(t.ToUTF8(), "正文本");
}

TEST(Strings, HashAndOrderAndStreamOutput) {
    std::unordered_set<CCA_String> names{"Body", "Body", "Foreground"};
    EXPECT_EQ(names.size(), 2u);
    EXPECT_LT(CCA_String("A"), CCA_String("B"));
    EXPECT_LT(CCA_WString(u"A"), CCA_WString(u"B"));
    std::ostringstream out;
    // A lone surrogate prints a visible marker here, where ToUTF8 gives empty text.
    out << CCA_String("页") << '|' << CCA_WString(u"面") << '|' << CCA_WString(u"\xD800");
    EXPECT_EQ(out.str(), "页|面|<invalid UTF-16>");
}

}  // namespace
