#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_datetime.h"
#include "platform/base/ca_stream.h"
#include "quire/entry_points.h"
#include "quire/open.h"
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

// A package whose first document carries two attachments, made through the library.
std::string PackageWithAttachments() {
    const std::string path = quire_test::TempDir() + "/attachments.ofd";
    quire_host::HostContext context;
    QVInitQuire(&context);
    CA_SetFixedDatetimeString("2026-01-02 03:04:05");
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, CA_UTF8ToWide(path), nullptr));
        IG_Document* document = package->AddDocument(-1);
        for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"a.xml", "<a/>"},
                                          {"发票.bin", std::string(3072, '\x7f')}}) {
            std::unique_ptr<ICA_StreamReader> data(
                ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
            EXPECT_NE(document->AddAttachment(data.get(), false, name.c_str(), "x", name.c_str(),
                                              nullptr, true),
                      0u);
        }
        EXPECT_TRUE(package->FlushToPackage());
    }
    CA_SetFixedDatetimeString("");
    QVUninitQuire();
    return path;
}

TEST(QuireTool, AttachmentsListsAndSavesToTheNamedPathOnly) {
    const std::string package = PackageWithAttachments();
    const ToolRun list = RunQuire({"attachments", package});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out,
              "2 attachments\n"
              "1: a.xml\t0.00 KB\tx\t2026-01-02T03:04:05\n"
              "2: 发票.bin\t3.00 KB\tx\t2026-01-02T03:04:05\n");
    EXPECT_EQ(list.err, "");

    const std::string out = quire_test::TempDir() + "/saved.bin";
    const ToolRun save = RunQuire({"attachments", package, "--save", "2", "-o", out});
    EXPECT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(Slurp(out), std::string(3072, '\x7f'));

    const ToolRun missing = RunQuire({"attachments", package, "--save", "3", "-o", out + ".3"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
    EXPECT_NE(missing.err.find("no attachment 3"), std::string::npos) << missing.err;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"attachments", package, "--save", "1"},
          std::vector<std::string>{"attachments", package, "--save", "0", "-o", out},
          std::vector<std::string>{"attachments", package, "-o", out},
          std::vector<std::string>{"attachments"}}) {
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("usage: quire attachments"), std::string::npos) << run.err;
    }
}

}  // namespace
