// quire info on a package protected by quire's own plug-in: the password comes from a file or
// standard input, never the argument list, and never shows in what the tool prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/oec_test_plugin.h"
#include "tests/support/paths.h"
#include "tests/support/protected_package.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// The package is made with this text and nothing after it, so line ends in a password file must
// not count as part of the password.
constexpr const char* kPassword = "tool-pass-6029";

// One password-protected package is made in this process, and the built tool then opens it through
// the plug-in that env_ points to.
class ProtectedInfo : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = quire_test::TempDir();
        auto plugin = quire_test::LoadPlugin(QUIRE_OEC_PLUGIN);
        // If the plug-in can't be loaded the test ends here, before ProtectPackage would use the
        // null or unloaded pointer.
        ASSERT_TRUE(plugin && plugin->IsLoaded());
        quire_test::ProtectRequest request;
        request.password = kPassword;
        const auto made =
            quire_test::ProtectPackage(*plugin, quire_test::SamplePath("hello.ofd"), request);
        // The tool takes a path, so the protected bytes have to be on disk before it runs.
        file_ = quire_test::WriteTempFile(made.bytes, "protected.ofd", dir_);
        // The shipping plug-in, from a folder the loader accepts.
        tree_.Add("oec", QUIRE_OEC_PLUGIN);
        env_ = {"QUIRE_OECDIR=" + tree_.Root()};
    }

    std::string dir_, file_;
    quire_test::PluginTree tree_;
    std::vector<std::string> env_;
};

TEST_F(ProtectedInfo, OpensWithThePasswordFromAFileOrStandardInput) {
    const ToolRun plain = RunQuire({"info", quire_test::SamplePath("hello.ofd")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The CR LF ending is deliberate: the password opens the package only if both characters are
    // dropped.
    const std::string with_newline =
        quire_test::WriteTempFile(std::string(kPassword) + "\r\n", "pw.txt", dir_);
    const ToolRun from_file = RunQuire({"info", file_, "--password-file", with_newline}, env_);
    EXPECT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(from_file.err, "");
    EXPECT_EQ(from_file.out, plain.out);
    // The same file now arrives through standard input, as RunQuire's third argument, and the
    // option stands before the package's name.
    const ToolRun from_stdin =
        RunQuire({"info", "--json", "--password-stdin", file_}, env_, with_newline);
    EXPECT_EQ(from_stdin.status, 0) << from_stdin.err;
    // The member is looked for as text, so this shows that it is there but doesn't check its
    // value.
    EXPECT_NE(from_stdin.out.find("\"pageCount\""), std::string::npos) << from_stdin.out;
}

TEST_F(ProtectedInfo, AWrongOrMissingPasswordExitsOneWithTheLibrarysReport) {
    // The checks below search for "not-the-one", the part before the digits, so a shortened copy
    // of the password in the output is caught as well.
    const std::string wrong = quire_test::WriteTempFile("not-the-one-4471\n", "wrong.txt", dir_);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        // The innermost reason, which must appear somewhere in the report. An empty QUIRE_OECDIR
        // leaves no plug-in, and that has to be reported and not the wrong password given with it.
        const char* cause;
    } cases[] = {
        {"wrong password",
         {"info", file_, "--password-file", wrong},
         env_,
         "error 0x2000019: Invalid or empty password"},
        {"no password", {"info", file_}, env_, "error 0x2000019: Invalid or empty password"},
        {"no plug-in",
         {"info", file_, "--password-file", wrong},
         {"QUIRE_OECDIR="},
         "error 0x100000e: OFD_Security::GetOecPlugin failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunQuire(c.args, c.env);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // One newline means one line: the general failure and its cause are told together.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Searching backwards from 0 tests the beginning of the text, so nothing may be printed
        // ahead of the command's name and the path.
        EXPECT_EQ(run.err.rfind("quire info: " + file_ + ": error 0x200000e: decryption failed", 0),
                  0u)
            << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("not-the-one"), std::string::npos) << "the password was printed";
        // Not even the library's own lines show it.
        const ToolRun traced = RunQuire(c.args, {c.env[0], "QUIRE_LOG=trace"});
        EXPECT_EQ(traced.err.find("not-the-one"), std::string::npos) << traced.err;
        EXPECT_EQ(traced.err.find(kPassword), std::string::npos) << traced.err;
    }
}

TEST_F(ProtectedInfo, PasswordSourcesAreCheckedBeforeOpening) {
    // The empty file stands in two cases. Together with --password-stdin it must give 2, because
    // the conflict between sources comes before any look at the content; alone it gives 1.
    const std::string empty = quire_test::WriteTempFile("", "empty.txt", dir_);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* text;
    } cases[] = {
        {{"info", file_, "--password-file"}, 2, "usage: quire info FILE"},
        {{"info", file_, "--password-file", empty, "--password-stdin"}, 2, "one password source"},
        {{"info", file_, "--password-file", empty}, 1, "the password file is empty"},
        {{"info", file_, "--password-file", dir_ + "/none.txt"}, 1, "cannot read the password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ToolRun run = RunQuire(c.args, env_);
        // Status 2 stands for arguments that make no valid request, 1 for a valid request whose
        // password could not be had.
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
    }
}

}  // namespace
