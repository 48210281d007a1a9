// The document-level text calls answer in the library's one family, to the context they are
// given: the code returned is the code reported there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quire/search.h"
#include "quire/text.h"
#include "tests/src/textpage/search_document.h"

namespace {

using tp_test::SearchDocument;

TEST(DocumentExport, ReturnsTheCodeItReportsToTheContextItIsGiven) {
    // Page 1 has no content part: it cannot be loaded.
    SearchDocument doc({{{20, 30, 4, u"first page"}}, {{20, 30, 4, u"lost"}}}, {1});
    const struct {
        const char* what;
        IG_Document* document;
        int first, last;
        QVErrorCode code;
        std::u16string text;  // what out holds afterwards
    } cases[] = {
        {"a page", doc.Document(), 0, 0, QVError::kSuccess, u"first page\f"},
        {"no document", nullptr, 0, 0, QVError::kNullHandleOrStreamLoad, u""},
        {"pages beyond the document", doc.Document(), 1, 3, QVError::kInvalidArgument, u""},
        {"a page that cannot be loaded", doc.Document(), 0, 1, QVError::kLoadFailed,
         u"first page\f\f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quire_host::RecordingContext context;
        doc.Context().Clear();
        CCA_WString out;
        EXPECT_EQ(quire::ExportDocumentText(&context, c.document, c.first, c.last, false, out),
                  c.code);
        EXPECT_EQ(std::u16string(out.str()), c.text);
        if (c.code == QVError::kSuccess) {
            EXPECT_TRUE(context.Reports().empty());
        } else {
            ASSERT_EQ(context.Reports().size(), 1u);
            EXPECT_EQ(context.Reports()[0].code, c.code);
        }
        EXPECT_TRUE(doc.Context().Reports().empty()) << "reported to the process's context";
    }
}

TEST(DocumentExport, ASearcherWithoutADocumentIsReportedToItsContext) {
    quire_host::RecordingContext context;
    EXPECT_EQ(quire::CreateTextSearcher(&context, nullptr, nullptr, nullptr), nullptr);
    ASSERT_EQ(context.Reports().size(), 1u);
    EXPECT_EQ(context.Reports()[0].code, QVError::kNullHandleOrStreamLoad);
}

}  // namespace
