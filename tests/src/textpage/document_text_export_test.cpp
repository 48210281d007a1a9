// A document's text as a whole: a page that cannot be loaded costs its own text only, and
// the host learns which page it was.
#include <gtest/gtest.h>

#include <string>

#include "quire/text.h"
#include "tests/src/textpage/search_document.h"

namespace {

using tp_test::SearchDocument;

// Each call overwrites code, so it has to be checked before the next export.
std::string Export(IQVApiContext& context, IG_Document* document, int first, int last, bool html,
                   QVErrorCode& code) {
    CCA_WString text;
    code = quire::ExportDocumentText(&context, document, first, last, html, text);
    return text.ToUTF8().str();
}

TEST(DocumentTextExport, APageThatFailsLeavesItsPlaceAndTheOtherPagesAreRead) {
    // The list {1} holds the zero-based index of the page that fails to load, whereas the report
    // below counts from one and names page 2.
    SearchDocument doc(
        {{{20, 30, 4, u"first page"}}, {{20, 30, 4, u"lost page"}}, {{20, 30, 4, u"third page"}}},
        {1});
    quire_host::RecordingContext context;
    QVErrorCode code = QVError::kSuccess;
    // Exporting the two readable pages singly gives the exact strings from which the expected
    // joined text is built.
    const std::string one = Export(context, doc.Document(), 0, 0, false, code);
    ASSERT_EQ(code, QVError::kSuccess);
    const std::string three = Export(context, doc.Document(), 2, 2, false, code);
    ASSERT_EQ(code, QVError::kSuccess);
    ASSERT_NE(one.find("first page"), std::string::npos) << one;
    context.Clear();

    // The lost page adds no text: one form feed stands between its neighbours' texts, and the
    // failure code comes together with the text that could be read.
    EXPECT_EQ(Export(context, doc.Document(), 0, 2, false, code), one + "\f" + three);
    EXPECT_EQ(code, QVError::kLoadFailed);
    ASSERT_EQ(context.Reports().size(), 1u);
    EXPECT_EQ(context.Reports()[0].code, 0x200000eu);
    EXPECT_EQ(context.Reports()[0].message, "ExportDocumentText: page 2 cannot be loaded");

    const std::string html = Export(context, doc.Document(), 0, 2, true, code);
    EXPECT_EQ(code, QVError::kLoadFailed);
    EXPECT_NE(html.find("first page"), std::string::npos) << html;
    EXPECT_NE(html.find("third page"), std::string::npos) << html;
    // The closing tag is 7 characters long, so finding it at size - 7 means nothing follows it.
    EXPECT_EQ(html.rfind("</body>"), html.size() - 7) << "one whole document";

    // A range outside the pages is refused with nothing written.
    context.Clear();
    EXPECT_EQ(Export(context, doc.Document(), 2, 5, false, code), "");
    EXPECT_EQ(code, QVError::kInvalidArgument);
    ASSERT_EQ(context.Reports().size(), 1u);
    EXPECT_EQ(context.Reports()[0].code, 0x2000002u);
    // No page stays cached after the exports, neither those read nor the one that failed.
    EXPECT_EQ(doc.Document()->CachedPageCount(), 0);
}

}  // namespace
