#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quire/entry_points.h"
#include "tests/support/paths.h"

extern char** environ;

namespace {

struct ToolRun {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built quire tool with the arguments, without a shell, capturing both streams.
ToolRun RunQuire(const std::vector<std::string>& args) {
    const std::string binary = quire_test::BinaryPath("host/quire");
    const std::string dir = quire_test::TempDir();
    const std::string out_path = dir + "/stdout", err_path = dir + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ToolRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot run " << binary;
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(out_path);
    run.err = Slurp(err_path);
    return run;
}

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
