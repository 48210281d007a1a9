// A document's text as a whole: a page that cannot be loaded costs its own text only, and
// the host learns which page it was.
#include <gtest/gtest.h>

#include <string>

#include "quire/text.h"
#include "tests/src/textpage/search_document.h"

namespace {

using tp_test::SearchDocument;

std::string Export(IG_Document* document, int first, int last, bool html, bool& complete) {
    CCA_WString text;
    complete = quire::ExportDocumentText(document, first, last, html, text);
    return text.ToUTF8().str();
}

TEST(DocumentTextExport, APageThatFailsLeavesItsPlaceAndTheOtherPagesAreRead) {
    SearchDocument doc(
        {{{20, 30, 4, u"first page"}}, {{20, 30, 4, u"lost page"}}, {{20, 30, 4, u"third page"}}},
        {1});
    bool complete = false;
    const std::string one = Export(doc.Document(), 0, 0, false, complete);
    ASSERT_TRUE(complete);
    const std::string three = Export(doc.Document(), 2, 2, false, complete);
    ASSERT_TRUE(complete);
    ASSERT_NE(one.find("first page"), std::string::npos) << one;
    doc.Context().Clear();

    EXPECT_EQ(Export(doc.Document(), 0, 2, false, complete), one + "\f" + three);
    EXPECT_FALSE(complete);
    ASSERT_EQ(doc.Context().Reports().size(), 1u);
    EXPECT_EQ(doc.Context().Reports()[0].code, 0x200000eu);
    EXPECT_EQ(doc.Context().Reports()[0].message, "ExportDocumentText: page 2 cannot be loaded");

    const std::string html = Export(doc.Document(), 0, 2, true, complete);
    EXPECT_FALSE(complete);
    EXPECT_NE(html.find("first page"), std::string::npos) << html;
    EXPECT_NE(html.find("third page"), std::string::npos) << html;
    EXPECT_EQ(html.rfind("</body>"), html.size() - 7) << "one whole document";

    // A range outside the pages is refused with nothing written.
    doc.Context().Clear();
    EXPECT_EQ(Export(doc.Document(), 2, 5, false, complete), "");
    EXPECT_FALSE(complete);
    ASSERT_EQ(doc.Context().Reports().size(), 1u);
    EXPECT_EQ(doc.Context().Reports()[0].code, 0x2000002u);
    EXPECT_EQ(doc.Document()->CachedPageCount(), 0);
}

}  // namespace
