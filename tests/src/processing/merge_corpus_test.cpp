// Real files merged in pairs, each way round: invoices with templates, seals and signatures,
// files with many annotations, attachments and custom tags. The result validates (what the
// merge wrote), its IDs are unique and its references resolve, no file is stored twice, and
// each merged page draws and reads as the page it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/host/task_monitor.h"
#include "platform/ofd/ofd_package.h"
#include "quire/render.h"
#include "quire/signatures.h"
#include "quire/text.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/src/processing/merge_checks.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

constexpr int kDpi = 48;

struct Pair {
    const char* first;
    const char* second;
};

// Pairs that between them hold templates, seals over signatures (one across pages), custom
// tags, attachments, many annotations, embedded fonts, JPEG images and draw parameters.
const Pair kPairs[] = {
    {"converter-999.ofd", "layout-fptpl.ofd"},
    {"converter-ano.ofd", "reader-AddAttachment.ofd"},
    {"converter-V4RideRight.ofd", "converter-containsJPEG.ofd"},
    {"sign-DigitalSign.ofd", "converter-draw_param_ref.ofd"},
    {"tool-page1.ofd", "layout-Page5.ofd"},
};

// The complaints of xmllint, without the part and line they are about.
std::set<std::string> Complaints(const std::vector<std::string>& problems,
                                 std::set<std::string> into) {
    for (const std::string& problem : problems) {
        size_t at = 0;
        while ((at = problem.find("error : ", at)) != std::string::npos) {
            at += 8;
            into.insert(problem.substr(at, problem.find('\n', at) - at));
        }
    }
    return into;
}

class MergeCorpusTest : public quire_test::LibraryTest {
protected:
    std::unique_ptr<quire::OFDPackage> OpenCopy(const std::string& name, const std::string& as) {
        const std::string path = dir_ + "/" + as;
        std::filesystem::copy_file(quire_test::CorpusDir() + "/" + name, path,
                                   std::filesystem::copy_options::overwrite_existing);
        return Open(path);
    }
    std::string PageText(IG_Document* document, int index) {
        CCA_WString text;
        EXPECT_EQ(quire::ExportDocumentText(&context_, document, index, index, false, text),
                  QVError::kSuccess);
        return CA_WideToUTF8(text).str();
    }
    // The share of pixels that differ by more than anti-aliasing does.
    double Difference(IG_Document* a, int pa, IG_Document* b, int pb) {
        auto draw = [&](IG_Document* d, int i) {
            auto* page = dynamic_cast<quire::OFDPage*>(d->LoadPage(i));
            return std::unique_ptr<CCA_Dib>(quire::RenderPage(
                &context_, page, kDpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
                IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
        };
        return quire_test::PixelDifference(draw(a, pa).get(), draw(b, pb).get());
    }

    std::string dir_ = quire_test::TempDir();
};

TEST_F(MergeCorpusTest, PairsMergedEachWayKeepEveryPageAsItWas) {
    QUIRE_REQUIRE_CORPUS();
    const bool schemas = quire_test::SchemaCheckUnavailable().empty();
    for (const Pair& pair : kPairs) {
        for (bool swap : {false, true}) {
            const std::string target_name = swap ? pair.second : pair.first;
            const std::string source_name = swap ? pair.first : pair.second;
            SCOPED_TRACE(source_name + " into " + target_name);
            if (!std::filesystem::exists(quire_test::CorpusDir() + "/" + target_name) ||
                !std::filesystem::exists(quire_test::CorpusDir() + "/" + source_name))
                continue;
            std::unique_ptr<quire::OFDPackage> target = OpenCopy(target_name, "target.ofd");
            std::unique_ptr<quire::OFDPackage> source = OpenCopy(source_name, "source.ofd");
            ASSERT_TRUE(target && source);
            IG_Document* to = target->LoadDocument(0, -1);
            IG_Document* from = source->LoadDocument(0, -1);
            ASSERT_TRUE(to && from);
            const int kept = to->PageCount(), added = from->PageCount();
            // What the target held wrong before stays as it was (its parts are not rewritten).
            const std::vector<std::string> ownProblems =
                quire_test::ReferenceProblems(static_cast<quire::OFDDocument*>(to));
            const size_t twiceBefore = quire_test::FilesStoredTwice(dir_ + "/target.ofd").size() +
                                       quire_test::FilesStoredTwice(dir_ + "/source.ofd").size();
            ASSERT_EQ(to->MergeDocument(from, nullptr, nullptr), QVError::kSuccess);
            const std::string out = dir_ + "/merged.ofd";
            target->GetOFDPackage()->SetFilePath(CA_UTF8ToWide(out));
            ASSERT_TRUE(target->FlushToPackage());

            std::unique_ptr<quire::OFDPackage> reopened = Open(out);
            ASSERT_NE(reopened, nullptr);
            auto* merged = static_cast<quire::OFDDocument*>(reopened->LoadDocument(0, -1));
            ASSERT_NE(merged, nullptr);
            ASSERT_EQ(merged->PageCount(), kept + added);
            for (const std::string& problem : quire_test::ReferenceProblems(merged))
                if (std::find(ownProblems.begin(), ownProblems.end(), problem) == ownProblems.end())
                    ADD_FAILURE() << problem;
            EXPECT_LE(quire_test::FilesStoredTwice(out).size(), twiceBefore);
            // What a signature of the source signed is not this document.
            const std::vector<quire::SignatureInfo> before = quire::DocumentSignatures(to);
            for (const quire::SignatureInfo& s : quire::DocumentSignatures(merged))
                if (std::none_of(before.begin(), before.end(),
                                 [&](const auto& b) { return b.id == s.id && !b.copied; })) {
                    EXPECT_TRUE(s.copied) << s.id.c_str();
                }
            for (int i = 0; i < added; ++i) {
                SCOPED_TRACE(testing::Message() << "source page " << i + 1);
                EXPECT_EQ(PageText(merged, kept + i), PageText(from, i));
                EXPECT_LT(Difference(merged, kept + i, from, i), 0.002);
            }
            if (schemas) {
                // What the inputs broke already comes along as they had it: only new kinds
                // of complaint are the merge's.
                const std::set<std::string> known =
                    Complaints(quire_test::SchemaProblems(dir_ + "/target.ofd"),
                               Complaints(quire_test::SchemaProblems(dir_ + "/source.ofd"), {}));
                auto inputParts = quire_test::ReadPackageParts(dir_ + "/source.ofd");
                for (auto& [name, bytes] : quire_test::ReadPackageParts(dir_ + "/target.ofd"))
                    inputParts.emplace("target:" + name, std::move(bytes));
                for (const std::string& complaint :
                     Complaints(quire_test::SchemaProblems(out), {})) {
                    // IDs are written as numbers, as every reader expects.
                    if (known.count(complaint) || complaint.find("'xs:ID'") != std::string::npos)
                        continue;
                    // A value an input gave, carried as it was (a metadata date).
                    const size_t open = complaint.find("': '");
                    const std::string value =
                        open == std::string::npos
                            ? std::string()
                            : complaint.substr(open + 4,
                                               complaint.find("' is not", open) - open - 4);
                    std::string escaped;  // as the part spells it
                    for (char c : value)
                        escaped += c == '\'' ? std::string("&apos;") : std::string(1, c);
                    if (!value.empty() &&
                        std::any_of(inputParts.begin(), inputParts.end(), [&](const auto& part) {
                            return part.second.find(value) != std::string::npos ||
                                   part.second.find(escaped) != std::string::npos;
                        }))
                        continue;
                    ADD_FAILURE() << complaint;
                }
            }
        }
    }
}

// Cancels when the step it is told comes.
class CancelAt : public IG_TaskMonitor {
public:
    explicit CancelAt(std::string at) : at_(std::move(at)) {}
    void Step(int step, const char* text, int total) override {
        last_ = std::string(text) + " " + std::to_string(step) + "/" + std::to_string(total);
    }
    bool IsCanceled() override { return last_ == at_; }

private:
    std::string at_, last_;
};

TEST_F(MergeCorpusTest, ASignedInvoiceCancelledAfterItsSignatureLeavesTheTargetAsItWas) {
    QUIRE_REQUIRE_CORPUS();
    std::unique_ptr<quire::OFDPackage> target = OpenCopy("tool-page1.ofd", "target.ofd");
    std::unique_ptr<quire::OFDPackage> source = OpenCopy("converter-999.ofd", "source.ofd");
    ASSERT_TRUE(target && source);
    IG_Document* to = target->LoadDocument(0, -1);
    IG_Document* from = source->LoadDocument(0, -1);
    ASSERT_EQ(quire::DocumentSignatures(from).size(), 1u);
    for (const char* at : {"MergeSignatures 1/1", "MergeCustomTags 1/1", "MergeDocument 9/10"}) {
        CancelAt monitor(at);
        EXPECT_EQ(to->MergeDocument(from, nullptr, &monitor), QVError::kCancelled) << at;
        EXPECT_TRUE(quire::DocumentSignatures(to).empty()) << at;
    }
    const std::string out = dir_ + "/cancelled.ofd";
    target->GetOFDPackage()->SetFilePath(CA_UTF8ToWide(out));
    ASSERT_TRUE(target->FlushToPackage());
    EXPECT_EQ(quire_test::ComparePackages(dir_ + "/target.ofd", out), std::vector<std::string>());
}

}  // namespace
