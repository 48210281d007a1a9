// quire attachments over the built binary: the list in both forms, saving one attachment to
// the path the user names or to standard output, and the answers to a missing attachment and
// to wrong usage.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/tool/tool_fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

TEST(QuireTool, AttachmentsListsAndSavesToTheNamedPathOnly) {
    const std::string dir = quire_test::TempDir();
    // The sizes are picked for the KB column: 4 bytes are 0.0039 KB and print as 0.00, while 3072
    // / 1024 is exactly 3.
    const std::string package = tool_test::MakePackage(
        dir, "attachments.ofd", {{"a.xml", "<a/>"}, {"发票.bin", std::string(3072, '\x7f')}});
    const ToolRun list = RunQuire({"attachments", package});
    EXPECT_EQ(list.status, 0) << list.err;
    // Names and sizes follow from the call above; the last two columns are values that MakePackage
    // fills in, as it is given only names and contents.
    EXPECT_EQ(list.out,
              "2 attachments\n"
              "1: a.xml\t0.00 KB\tx\t2026-01-02T03:04:05\n"
              "2: 发票.bin\t3.00 KB\tx\t2026-01-02T03:04:05\n");
    EXPECT_EQ(list.err, "");

    const ToolRun json = RunQuire({"attachments", "--json", package});
    ASSERT_EQ(json.status, 0) << json.err;
    Json::Value root;
    std::istringstream in(json.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << json.out;
    // The top-level format is a number, while the format of each attachment below is text.
    EXPECT_EQ(root["format"].asInt(), 1);
    ASSERT_EQ(root["attachments"].size(), 2u);
    const Json::Value& second = root["attachments"][1];
    EXPECT_EQ(second["number"].asInt(), 2);
    EXPECT_EQ(second["name"].asString(), "发票.bin");
    EXPECT_DOUBLE_EQ(second["kilobytes"].asDouble(), 3.0);
    EXPECT_EQ(second["format"].asString(), "x");
    EXPECT_EQ(second["date"].asString(), "2026-01-02T03:04:05");
    EXPECT_NE(second["file"].asString().find("attached_2.bin"), std::string::npos);

    const std::string out = dir + "/saved.bin";
    const ToolRun save = RunQuire({"attachments", package, "--save", "2", "-o", out});
    EXPECT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(quire_test::ReadFileBytes(out), std::string(3072, '\x7f'));
    const ToolRun to_stdout = RunQuire({"attachments", package, "--save=1", "-o-"});
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    // Standard output holds the four bytes of the attachment and nothing else, not even a line
    // end.
    EXPECT_EQ(to_stdout.out, "<a/>");

    // The path is one that nothing has written yet, so the check that it does not exist shows that
    // the failed save left no file.
    const ToolRun missing = RunQuire({"attachments", package, "--save", "3", "-o", out + ".3"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
    EXPECT_NE(missing.err.find("no attachment 3 (the document has 2)"), std::string::npos)
        << missing.err;
    EXPECT_FALSE(std::filesystem::exists(out + ".3"));

    // In turn: a save without a path, number 0 where counting starts at 1, a path without a save,
    // the JSON list together with a save, and no package. The package is a good one, so status 2
    // can come only from the arguments, where the missing attachment above gave 1.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"attachments", package, "--save", "1"},
          std::vector<std::string>{"attachments", package, "--save", "0", "-o", out},
          std::vector<std::string>{"attachments", package, "-o", out},
          std::vector<std::string>{"attachments", package, "--json", "--save", "1", "-o", out},
          std::vector<std::string>{"attachments"}}) {
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("usage: quire attachments"), std::string::npos) << run.err;
    }
}

}  // namespace
