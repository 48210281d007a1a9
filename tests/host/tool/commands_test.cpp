// The quire tool's own commands and its answers to wrong usage, over the built binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quire/entry_points.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

TEST(QuireTool, VersionPrintsTheLibraryVersion) {
    const ToolRun run = RunQuire({"version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(QVGetQuireVersion(nullptr, nullptr)) + "\n");
    EXPECT_EQ(run.err, "");

    const ToolRun extra = RunQuire({"version", "now"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_NE(extra.err.find("usage: quire version"), std::string::npos) << extra.err;
}

TEST(QuireTool, HelpListsTheCommandsOnStandardOutput) {
    for (const char* flag : {"--help", "-h", "help"}) {
        SCOPED_TRACE(flag);
        const ToolRun run = RunQuire({flag});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("usage: quire <command>"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("version"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

TEST(QuireTool, WrongUsageExitsTwoWithUsageOnStandardError) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"frobnicate"}, std::vector<std::string>{},
          std::vector<std::string>{"--versoin"}}) {
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args[0]);
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: quire"), std::string::npos) << run.err;
    }
    EXPECT_NE(RunQuire({"frobnicate"}).err.find("unknown command 'frobnicate'"), std::string::npos);
}

}  // namespace
