// quire merge: a new file made of the inputs' pages in turn, each input's pages chosen with
// --pages; inputs are never changed, and every wrong use has its status and one message.
#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/src/model/fixtures.h"
#include "tests/src/processing/merge_fixture.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// SetUp writes two packages, a source that reads as three pages and a target that reads as one,
// and keeps the bytes of both. The tests drive the tool through RunQuire, and Pages turns a file
// into its page texts so that a merged file can be compared with its inputs. TearDown reads both
// packages again after each test body, so a test that merges them also checks that they stayed
// unchanged, without a line of its own for it.
class MergeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = quire_test::TempDir();
        // The name holds a space, so a path split at blanks on its way to the tool would not be
        // found.
        source_ = dir_ + "/three pages.ofd";
        target_ = dir_ + "/cover.ofd";
        ASSERT_TRUE(quire_test::WriteZip(source_, quire_test::MergeSourceParts()));
        ASSERT_TRUE(quire_test::WriteZip(target_, quire_test::MergeTargetParts()));
        source_bytes_ = quire_test::ReadFileBytes(source_);
        target_bytes_ = quire_test::ReadFileBytes(target_);
    }
    void TearDown() override {
        // No run changes an input.
        EXPECT_EQ(quire_test::ReadFileBytes(source_), source_bytes_);
        EXPECT_EQ(quire_test::ReadFileBytes(target_), target_bytes_);
    }
    // The text of each page of a file, as quire text gives it.
    std::vector<std::string> Pages(const std::string& file) {
        const ToolRun run = RunQuire({"text", file});
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this method
        // returns a vector. After a failed run the pages come from whatever was printed.
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> pages;
        size_t start = 0;
        // A form feed ends a page rather than parting two: "A\fB\f" gives A and B. An empty page
        // still gets its entry, and text after the last feed is dropped.
        for (size_t feed = run.out.find('\f'); feed != std::string::npos;
             start = feed + 1, feed = run.out.find('\f', start))
            pages.push_back(run.out.substr(start, feed - start));
        return pages;
    }

    std::string dir_, source_, target_, source_bytes_, target_bytes_;
};

TEST_F(MergeCommand, PagesOfEachInputInTurnAsTheirRangesSay) {
    // The inputs' own page texts are the expected values, so the table below holds no literal
    // text. The two size checks must pass before it indexes cover[0] and three[2].
    const std::vector<std::string> cover = Pages(target_), three = Pages(source_);
    ASSERT_EQ(cover.size(), 1u);
    ASSERT_EQ(three.size(), 3u);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> pages;
    };
    const std::string out = dir_ + "/out.ofd";
    // The order of a range is the order of the output: "3,1" gives the third page, then the first.
    // A range belongs to the input before it, so in the second row target_ still gives its whole
    // content. Both spellings, --pages=2-3 and --pages ALL, are used.
    const Case cases[] = {
        {{target_, source_}, {cover[0], three[0], three[1], three[2]}},
        {{source_, "--pages", "3,1", target_}, {three[2], three[0], cover[0]}},
        {{source_, "--pages=2-3", source_, "--pages", "ALL"},
         {three[1], three[2], three[0], three[1], three[2]}},
        // One file twice is two inputs.
        {{target_, target_}, {cover[0], cover[0]}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"merge", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunQuire(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The rows share one output path, so from the second row on the merge writes over the file
        // of the row before. An exact match shows that none of its pages remain.
        EXPECT_EQ(Pages(out), c.pages);
    }
}

TEST_F(MergeCommand, WrongUseAndFailuresLeaveNoOutput) {
    const std::string out = dir_ + "/never.ofd";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 2 stands for a command line that is wrong in itself, status 1 for a failure that
    // depends on the files, such as page 7 of a three-page source. In the last row the output is
    // also an input, and TearDown's byte comparison is what shows that it was left alone.
    const Case cases[] = {
        {{"merge", out}, 2, "usage"},
        {{"merge", out, "--pages", "1", source_}, 2, "--pages comes after the input"},
        {{"merge", out, source_, "--pages", "1", "--pages", "2"}, 2, "one --pages for each input"},
        {{"merge", out, "-", "-"}, 2, "standard input can be read once only"},
        {{"merge", out, source_, "--pages", "7"}, 1, "0x2000002"},
        {{"merge", out, source_, "--pages", "1;2"}, 1, "cannot be merged"},
        {{"merge", out, dir_ + "/missing.ofd"}, 1, "missing.ofd"},
        {{"merge", target_, source_, target_}, 1, "is an input"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunQuire(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.size() << " " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The path is the same for the whole table, so a file left by one row would fail the rows
        // after it too.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    const ToolRun help = RunQuire({"merge", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--pages=RANGE"), std::string::npos) << help.out;
}

TEST_F(MergeCommand, InfoShowsWhatTheInputsBroughtAlong) {
    const std::string out = dir_ + "/out.ofd";
    // The order matters: target_ comes first, and its title is the one expected below.
    ASSERT_EQ(RunQuire({"merge", out, target_, source_}).status, 0);
    const ToolRun info = RunQuire({"info", out});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Target"), std::string::npos) << info.out;  // the first title stays
    EXPECT_NE(info.out.find("Ann"), std::string::npos) << info.out;     // the author came along
    const ToolRun attachments = RunQuire({"attachments", out});
    EXPECT_EQ(attachments.status, 0) << attachments.err;
    EXPECT_NE(attachments.out.find("note"), std::string::npos) << attachments.out;
}

TEST_F(MergeCommand, ASignatureFromAnInputIsShownAsCopied) {
    QUIRE_REQUIRE_CORPUS();
    const std::string out = dir_ + "/signed.ofd";
    const std::string invoice = quire_test::CorpusDir() + "/converter-999.ofd";
    ASSERT_EQ(RunQuire({"merge", out, target_, invoice}).status, 0);
    const ToolRun info = RunQuire({"info", out, "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    Json::Value root;
    std::istringstream in(info.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr));
    // A key that is missing from a non-const Json::Value reads as null, whose size is 0, so the
    // size check stops the test before signatures[0] is used.
    const Json::Value& signatures = root["documents"][0]["signatures"];
    ASSERT_EQ(signatures.size(), 1u) << info.out;
    EXPECT_TRUE(signatures[0]["copied"].asBool());
    // Its seal shows on the pages of the invoice, after the cover.
    EXPECT_EQ(signatures[0]["pages"][0].asInt(), 2);
    const ToolRun text = RunQuire({"info", out});
    EXPECT_NE(text.out.find("copied from another document"), std::string::npos) << text.out;
    // The invoice itself still says its signature is its own.
    const ToolRun own = RunQuire({"info", invoice, "--json"});
    // The key itself must be absent from the output, so a "copied" with the value false would fail
    // as well.
    EXPECT_EQ(own.out.find("\"copied\""), std::string::npos);
}

}  // namespace
