/*
 * Starts the built quire program as a child process and checks what a caller can observe: the exit
 * status, the text on both streams and the PNG files left on disk. Each test hands an argument
 * list to RunQuire and compares the fields of the ToolRun it gets back. The render tests then read
 * the output files with Slurp, where an empty result stands for a page that was not written.
 * Across the tests, status 0 means success, 1 a file or page that could not be rendered, and 2
 * wrong usage.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/ca_codec.h"
#include "quire/entry_points.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

// POSIX leaves the declaration of this variable to the program. It is passed on so that the child
// gets the environment of the test.
extern char** environ;

namespace {

// The defaults are also what a failed spawn returns, and -1 equals none of the statuses the tests
// expect.
struct ToolRun {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Binary mode keeps the PNG bytes as they are. A file that cannot be opened gives an empty string
// and no error.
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
    // Files rather than pipes take the output, so a talkative child cannot block on a full pipe
    // while the parent sits in waitpid.
    const std::string out_path = dir + "/stdout", err_path = dir + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opens take place in the child before the program starts. O_TRUNC drops text left by an
    // earlier run under the same path.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The pointers borrow from binary and args, which both outlive the spawn, and the list must
    // end in null. For {"version"} it holds the binary's path, "version" and nullptr.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ToolRun run;
    pid_t pid = 0;
    // The error number is the return value, not errno, and the path is used as given, with no PATH
    // search.
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // ADD_FAILURE records the failure without leaving the function, which the ASSERT macros could
    // not do here because the function returns a value. There is no child to wait for on this
    // path.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot run " << binary;
        return run;
    }
    int status = 0;
    // The files are complete only once the child has ended, so the wait comes before the reads.
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status; -1 keeps a crash from looking like a normal
    // exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(out_path);
    run.err = Slurp(err_path);
    return run;
}

TEST(QuireTool, VersionPrintsTheLibraryVersion) {
    const ToolRun run = RunQuire({"version"});
    EXPECT_EQ(run.status, 0);
    // The expected text comes from the library, so a new version number needs no edit here.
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
        // The empty list has no args[0], so it needs a label of its own.
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args[0]);
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: quire"), std::string::npos) << run.err;
    }
    EXPECT_NE(RunQuire({"frobnicate"}).err.find("unknown command 'frobnicate'"), std::string::npos);
}

TEST(QuireTool, RenderWritesOnePngPerPage) {
    const std::string prefix = quire_test::TempDir() + "/hello";
    const ToolRun run =
        RunQuire({"render", quire_test::SamplePath("hello.ofd"), "-o", prefix, "-r", "50"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string png = Slurp(prefix + "-1.png");
    std::unique_ptr<CCA_Dib> dib =
        CA_DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_NE(dib, nullptr) << "no readable " << prefix << "-1.png";
    // 210 / 25.4 * 50 is 413.4, so 414 shows that a started pixel counts as a whole one.
    EXPECT_EQ(dib->GetWidth(), 414);  // 210 mm at 50 DPI
    EXPECT_EQ(dib->GetHeight(), 585);
    EXPECT_TRUE(Slurp(prefix + "-2.png").empty());
}

TEST(QuireTool, RenderReportsAFailedPageAndWritesTheOthers) {
    // Three pages listed; the second one's part is missing.
    const std::string dir = quire_test::TempDir();
    const char* document = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/><ofd:Page ID="2" BaseLoc="Pages/Page_1/Content.xml"/>
<ofd:Page ID="3" BaseLoc="Pages/Page_2/Content.xml"/></ofd:Pages></ofd:Document>)";
    const char* page = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="4"/></ofd:Content></ofd:Page>)";
    ASSERT_TRUE(quire_test::WriteZip(dir + "/gap.ofd", {{"OFD.xml", quire_test::kEntryPart},
                                                        {"Doc_0/Document.xml", document},
                                                        {"Doc_0/Pages/Page_0/Content.xml", page},
                                                        {"Doc_0/Pages/Page_2/Content.xml", page}}));
    const ToolRun run = RunQuire({"render", dir + "/gap.ofd", "-o", dir + "/gap", "-r", "20"});
    // One failed page sets the status to 1 but does not end the run: page 3 is still written,
    // under its own number.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("page 2"), std::string::npos) << run.err;
    EXPECT_FALSE(Slurp(dir + "/gap-1.png").empty());
    EXPECT_TRUE(Slurp(dir + "/gap-2.png").empty());
    EXPECT_FALSE(Slurp(dir + "/gap-3.png").empty());
    // -f and -l choose the pages.
    const ToolRun last =
        RunQuire({"render", dir + "/gap.ofd", "-o", dir + "/last", "-f", "3", "-l", "3"});
    // Page 2 lies outside the chosen range, so its absence does not matter and the status is 0.
    // The file name carries the page's number in the document: last-3.png, not last-1.png.
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_TRUE(Slurp(dir + "/last-1.png").empty());
    EXPECT_FALSE(Slurp(dir + "/last-3.png").empty());
}

TEST(QuireTool, RenderRefusesWrongUsageAndMissingFiles) {
    const std::string sample = quire_test::SamplePath("hello.ofd");
    // In turn: no output prefix, no input file, a resolution of zero, a first page that is not a
    // number, and -o without its value.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", sample}, std::vector<std::string>{"render", "-o", "x"},
          std::vector<std::string>{"render", sample, "-o", "x", "-r", "0"},
          std::vector<std::string>{"render", sample, "-o", "x", "-f", "two"},
          std::vector<std::string>{"render", sample, "-o"}}) {
        SCOPED_TRACE(args.back());
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: quire render"), std::string::npos) << run.err;
    }
    // The command line itself is well formed here, so the status is 1 and not 2.
    const ToolRun missing = RunQuire(
        {"render", quire_test::TempDir() + "/none.ofd", "-o", quire_test::TempDir() + "/n"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("quire render:"), std::string::npos) << missing.err;
}

}  // namespace
