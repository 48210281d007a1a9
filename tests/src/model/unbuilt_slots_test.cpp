// Slots whose operations are not built yet must answer with their empty result, say so once in
// the log under their full name, and leave the document as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/api/g_values.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_text_searcher.h"
#include "platform/host/logger.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

class UnbuiltSlotsTest : public quire_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        package_ = Open(quire_test::SamplePath("hello.ofd"));
        ASSERT_NE(package_, nullptr);
        document_ = static_cast<quire::OFDDocument*>(package_->LoadDocument(0, -1));
        ASSERT_NE(document_, nullptr);
        page_ = document_->LoadPage(0);
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(page_->LoadSuccessed());
        ASSERT_TRUE(page_->ParseContent());
        context_.Clear();
    }
    void TearDown() override {
        package_.reset();
        LibraryTest::TearDown();
    }

    // How many log lines read "<slot> is not implemented", and whether all are warnings.
    int NotImplementedLines(const std::string& slot, bool* all_warnings) const {
        const std::string text = slot + " is not implemented";
        int count = 0;
        *all_warnings = true;
        for (const auto& line : context_.LogLines()) {
            if (line.text.find(text) == std::string::npos) continue;
            ++count;
            if (line.level != Logger::LevelWarning) *all_warnings = false;
        }
        return count;
    }

    std::unique_ptr<quire::OFDPackage> package_;
    quire::OFDDocument* document_ = nullptr;
    IG_Page* page_ = nullptr;
};

struct SlotCase {
    const char* slot;  // the name the log line gives
    // Calls the slot and returns whether it answered with its empty result.
    std::function<bool(quire::OFDDocument&, IG_Page&)> call;
};

const CCA_GRect kBox(10, 10, 50, 30);

std::vector<SlotCase> Cases() {
    using D = quire::OFDDocument&;
    using P = IG_Page&;
    return {
        {"quire::OFDDocument::OptimizeDocument",
         [](D d, P) { return d.OptimizeDocument(nullptr, nullptr) == QVError::kNotImplemented; }},
    };
}

TEST_F(UnbuiltSlotsTest, AnswerEmptyAndLogOnceUnderTheirFullName) {
    for (const SlotCase& c : Cases()) {
        SCOPED_TRACE(c.slot);
        context_.Clear();
        EXPECT_TRUE(c.call(*document_, *page_));
        bool warnings = false;
        EXPECT_EQ(NotImplementedLines(c.slot, &warnings), 1);
        EXPECT_TRUE(warnings);
        // A log line, not a report: the host's last error stays as it was.
        EXPECT_TRUE(Failures().empty());
    }
    EXPECT_FALSE(document_->IsModified());
}

}  // namespace
