// quire protect: writes an encrypted copy with the shipping plug-in for a password from a file
// or standard input, or for certificate holders; the copy opens with `quire info` to the same
// pages, the source never changes, and the password is never taken from the arguments or
// printed.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/src/model/fixtures.h"
#include "tests/support/oec_test_plugin.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// The tests search the tool's output for this exact text, so it has to be a string that would not
// turn up there for any other reason.
constexpr const char* kPassword = "protect-pass-8817";

// Each test runs the real tool as a separate process. What the tests share is the sample as
// source, one password file, and an environment that names the plug-in folder.
class Protect : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = quire_test::TempDir();
        source_ = quire_test::SamplePath("hello.ofd");
        tree_.Add("oec", QUIRE_OEC_PLUGIN);
        // The variable names a folder and not the library file itself, so the plug-in is first put
        // into a tree and the tree's root is passed on.
        env_ = {"QUIRE_OECDIR=" + tree_.Root()};
        // The text ends in a newline, as an editor would leave it. Both protect and info read this
        // same file, so they have to treat the line end alike for the copy to open.
        password_file_ = quire_test::WriteTempFile(std::string(kPassword) + "\n", "pw.txt", dir_);
    }
    // The documents info reads, without the protection it tells first.
    static std::string Documents(const ToolRun& run) {
        // Comparing the whole JSON would fail for a good copy, because its protection part differs
        // from the source's. Cutting the output down to "documents" leaves what must be equal.
        Json::Value root;
        std::istringstream in(run.out);
        // An EXPECT is used because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr))
            << run.out << run.err;
        return root["documents"].toStyledString();
    }
    // Gives the text that a protected copy's documents must match: the same command and
    // environment, run on the unprotected source.
    std::string PlainInfo() {
        const ToolRun run = RunQuire({"info", "--json", source_}, env_);
        EXPECT_EQ(run.status, 0) << run.err;
        return Documents(run);
    }

    std::string dir_, source_, password_file_;
    quire_test::PluginTree tree_;
    std::vector<std::string> env_;
};

TEST_F(Protect, APasswordCopyOpensToTheSamePagesAndTheSourceStays) {
    // Taken before the first run, so that a change made by either case shows up in the comparison
    // inside the loop.
    const std::string before = quire_test::ReadFileBytes(source_);
    const std::string expected = PlainInfo();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string stdin_path;
    };
    const std::string out = dir_ + "/out.ofd";
    // The second case puts its option ahead of the file name and the first puts it behind, so both
    // orders have to parse. The last field is the file fed to standard input; empty means none.
    const Case cases[] = {
        {"from a file", {"protect", source_, "-o", out, "--password-file", password_file_}, ""},
        {"from standard input",
         {"protect", "--password-stdin", source_, "-o", out},
         password_file_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write to the same path. A copy left by the first would otherwise let the
        // second pass without writing anything.
        std::filesystem::remove(out);
        std::vector<std::string> env = env_;
        // Trace lines are switched on for the protect run, where a leaked password would be most
        // likely to appear. The list is a copy, so the info runs below stay without them.
        env.push_back("QUIRE_LOG=trace");
        const ToolRun run = RunQuire(c.args, env, c.stdin_path);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find(kPassword), std::string::npos) << "the password was printed";
        EXPECT_EQ(run.out.find(kPassword), std::string::npos);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
        // packages of binary data.
        EXPECT_TRUE(quire_test::ReadFileBytes(source_) == before) << "the source changed";
        const ToolRun info =
            RunQuire({"info", "--json", out, "--password-file", password_file_}, env_);
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(Documents(info), expected);
        // Without this check a plain, unencrypted copy could meet the expectations above.
        EXPECT_EQ(RunQuire({"info", out}, env_).status, 1) << "opened without the password";
    }
}

TEST_F(Protect, EitherCertificateHolderOpensTheCopy) {
    // One copy is made for two holders with different kinds of key, so repeated --cert options
    // have to add up and not replace one another.
    const quire_test::PemKeyPair a = quire_test::MakeKeyPair("SM2");
    const quire_test::PemKeyPair b = quire_test::MakeKeyPair("RSA");
    const std::string out = dir_ + "/certs.ofd";
    const ToolRun run = RunQuire({"protect", source_, "-o", out, "--cert",
                                  quire_test::WriteTempFile(a.public_pem, "a.pub", dir_), "--cert",
                                  quire_test::WriteTempFile(b.public_pem, "b.pub", dir_)},
                                 env_);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string expected = PlainInfo();
    // Each turn offers a single private key, so success shows that either holder can open the copy
    // without the other.
    for (const auto* key : {&a, &b}) {
        const std::string key_file =
            quire_test::WriteTempFile(key->private_pem, "holder.key", dir_);
        const ToolRun info = RunQuire({"info", "--json", out, "--key", key_file}, env_);
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(Documents(info), expected);
    }
}

// Built beside the library, the plug-in needs no setting; pointed at a folder without one, the
// failure says where the library looked and how to point elsewhere.
TEST_F(Protect, TheToolFindsItsOwnPluginOrSaysWhereItLooked) {
    // The next two runs pass no environment of their own, so a value set for the test process must
    // not steer them. It stays unset afterwards, which the other tests here don't notice because
    // they pass env_.
    unsetenv("QUIRE_OECDIR");
    const std::string out = dir_ + "/found.ofd";
    const ToolRun run =
        RunQuire({"protect", source_, "-o", out, "--password-file", password_file_});
    ASSERT_EQ(run.status, 0) << run.err;
    const ToolRun info = RunQuire({"info", "--json", out, "--password-file", password_file_});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(Documents(info), PlainInfo());

    const std::string empty = dir_ + "/no-plugins";
    // The folder has to exist, so that the failure comes from the absent plug-in and not from an
    // absent folder.
    std::filesystem::create_directories(empty);
    const std::string never = dir_ + "/never-found.ofd";
    const ToolRun missing =
        RunQuire({"protect", source_, "-o", never, "--password-file", password_file_},
                 {"QUIRE_OECDIR=" + empty});
    EXPECT_EQ(missing.status, 1);
    // The expected text is one unbroken piece with the folder's path in the middle, so a change to
    // the library's wording or punctuation has to be made here too.
    EXPECT_NE(missing.err.find("error 0x200001f: Lack of a valid encryption module: no crypto "
                               "plug-in in \"" +
                               empty + "\" (OecDir); point OecDir (QUIRE_OECDIR"),
              std::string::npos)
        << missing.err;
    EXPECT_FALSE(std::filesystem::exists(never));
}

TEST_F(Protect, WrongUsageAndFailuresWriteNothing) {
    // The cases share this path and none may create it, so one file written by mistake also fails
    // the cases after it.
    const std::string out = dir_ + "/never.ofd";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 2 means the arguments were refused, 1 that the work itself failed. Giving neither a
    // password nor a certificate and giving both end in the same message. This test never creates
    // x.pem, yet its case expects 2 and not 1: the conflict must be found before the file is read.
    const Case cases[] = {
        {{"protect", source_, "--password-file", password_file_}, 2, "no output file"},
        {{"protect", source_, "-o", out}, 2, "one of the two"},
        {{"protect", source_, "-o", out, "--password-file", password_file_, "--cert", "x.pem"},
         2,
         "one of the two"},
        {{"protect", source_, "-o", out, "--password", kPassword}, 2, "unknown option"},
        {{"protect", source_, "-o", out, "--cert", dir_ + "/none.pem"}, 1, "error 0x2000002"},
        {{"protect", source_, "-o", out, "--password-file", dir_ + "/none.txt"},
         1,
         "cannot read the password"},
        {{"protect", dir_ + "/none.ofd", "-o", out, "--password-file", password_file_},
         1,
         "quire protect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const ToolRun run = RunQuire(c.args, env_);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Never over its own source.
    const std::string copy = dir_ + "/copy.ofd";
    // The test aims at a copy, so that a tool that did overwrite its source would not destroy the
    // sample other tests use. Overwriting is allowed because copy_file otherwise throws when the
    // target is already there.
    std::filesystem::copy_file(source_, copy, std::filesystem::copy_options::overwrite_existing);
    const std::string before = quire_test::ReadFileBytes(copy);
    EXPECT_EQ(
        RunQuire({"protect", copy, "-o", copy, "--password-file", password_file_}, env_).status, 1);
    EXPECT_TRUE(quire_test::ReadFileBytes(copy) == before);
}

}  // namespace
