// Packages protected by quire's own plug-in, through every command that opens a package: the
// password comes from a file or standard input, a certificate holder's key from a file (an
// encrypted one with its pass phrase from a file), never from the argument list; quire info
// says how a package is protected before any secret; no secret ever shows in what the tool
// prints.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oec_test_plugin.h"
#include "tests/support/paths.h"
#include "tests/support/protected_package.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// The password and the phrase are different strings, so a failed search tells which of the two was
// printed.
constexpr const char* kPassword = "tool-pass-6029";
constexpr const char* kPhrase = "key-phrase-3380";

// The tool's output without its first line (info's protection line).
std::string AfterFirstLine(const std::string& text) {
    // Text without a newline gives an empty string, and so does a single line that ends in one:
    // for "a\n" the cut starts at the text's length, which substr allows. "a\nb" gives "b".
    const size_t end = text.find('\n');
    return end == std::string::npos ? "" : text.substr(end + 1);
}

Json::Value ParseJson(const std::string& text) {
    Json::Value root;
    std::istringstream in(text);
    // A parse failure is recorded without ending the test, since a function that returns a value
    // cannot use ASSERT. The input is printed to show what the tool really wrote.
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << text;
    return root;
}

// The packages are made in this process through the loaded plug-in, while the tool opens them in
// its own process through the copy in tree_. The two meet only in the files under dir_.
class ProtectedCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = quire_test::TempDir();
        plain_ = quire_test::SamplePath("hello.ofd");
        auto plugin = quire_test::LoadPlugin(QUIRE_OEC_PLUGIN);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with
        // packages that were never made.
        ASSERT_TRUE(plugin && plugin->IsLoaded());
        quire_test::ProtectRequest request;
        request.password = kPassword;
        by_password_ = quire_test::WriteTempFile(
            quire_test::ProtectPackage(*plugin, plain_, request).bytes, "password.ofd", dir_);
        const quire_test::PemKeyPair holder = quire_test::MakeKeyPair("SM2");
        // The same request is used again and still carries the password. The protection kind is
        // what changes, and the info test expects this package to ask for certificate holders.
        request.protection = quire_test::Protection::kCertificate;
        request.public_pem = holder.public_pem;
        by_key_ = quire_test::WriteTempFile(
            quire_test::ProtectPackage(*plugin, plain_, request).bytes, "holder.ofd", dir_);
        key_ = quire_test::WriteTempFile(holder.private_pem, "holder.pem", dir_);
        // This is the holder's own private key under a pass phrase, so it opens the same package
        // as key_ once the phrase is known.
        locked_key_ = quire_test::WriteTempFile(
            quire_test::EncryptedPrivatePem(holder.private_pem, kPhrase), "locked.pem", dir_);
        // A key of the same kind from a new pair for which no package was made, so a refusal is
        // due to the holder and not to the type of key.
        stranger_key_ = quire_test::WriteTempFile(quire_test::MakeKeyPair("SM2").private_pem,
                                                  "stranger.pem", dir_);
        // The package was protected with the bare password, so opening it from this file shows
        // that a CR LF ending is dropped. The phrase file does the same for a plain newline.
        password_file_ = quire_test::WriteTempFile(std::string(kPassword) + "\r\n", "pw.txt", dir_);
        phrase_file_ = quire_test::WriteTempFile(std::string(kPhrase) + "\n", "phrase.txt", dir_);
        wrong_file_ = quire_test::WriteTempFile("not-the-one-4471\n", "wrong.txt", dir_);
        // The shipping plug-in, from a folder the loader accepts.
        tree_.Add("oec", QUIRE_OEC_PLUGIN);
        env_ = {"QUIRE_OECDIR=" + tree_.Root()};
    }
    // No secret in anything the tool printed, even with the library's own lines on.
    void ExpectNoSecret(const ToolRun& run) {
        // The wrong password is searched for by its beginning, without its digits, so output that
        // cuts it short after that point is still caught.
        for (const std::string& secret :
             {std::string(kPassword), std::string(kPhrase), std::string("not-the-one")}) {
            EXPECT_EQ(run.out.find(secret), std::string::npos) << "printed " << secret;
            EXPECT_EQ(run.err.find(secret), std::string::npos) << "printed " << secret;
        }
    }

    std::string dir_, plain_, by_password_, by_key_, key_, locked_key_, stranger_key_;
    std::string password_file_, phrase_file_, wrong_file_;
    quire_test::PluginTree tree_;
    std::vector<std::string> env_;
};

// Six ways of giving the secret are crossed with four commands, and each result is compared with
// the same command on the unprotected sample. Rendering follows once for each way, because it
// leaves a file and not text to compare.
TEST_F(ProtectedCommands, EveryCommandOpensAProtectedCopyWithItsSecret) {
    struct Way {
        const char* name;
        // Points at a member of the fixture, which outlives the table.
        const std::string* file;
        std::vector<std::string> options;
        // The file fed to standard input, or empty when the way doesn't use it. One entry reads a
        // key's phrase there by giving "-" as the file name, and also tries the --option=value
        // spelling.
        std::string stdin_path;
    } ways[] = {
        {"a password file", &by_password_, {"--password-file", password_file_}, ""},
        {"a password on standard input", &by_password_, {"--password-stdin"}, password_file_},
        {"a key", &by_key_, {"--key", key_}, ""},
        {"an encrypted key",
         &by_key_,
         {"--key", locked_key_, "--key-password-file", phrase_file_},
         ""},
        {"an encrypted key, its phrase on standard input",
         &by_key_,
         {"--key=" + locked_key_, "--key-password-file=-"},
         phrase_file_},
        {"two keys, the holder's second", &by_key_, {"--key", stranger_key_, "--key", key_}, ""},
    };
    // The "@" only marks where the file belongs. The path goes in at index 1 in any case and the
    // mark is then erased: "search @ Hello" becomes "search FILE @ Hello" and ends as "search FILE
    // Hello", with the secret's options behind it.
    const std::vector<std::vector<std::string>> commands = {
        {"info"}, {"text"}, {"search", "@", "Hello"}, {"attachments"}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0]);
            std::vector<std::string> plain_args = command, args = command;
            // Inserting at the second place needs a command of at least one word, which each entry
            // has.
            plain_args.insert(plain_args.begin() + 1, plain_);
            args.insert(args.begin() + 1, *way.file);
            args.insert(args.end(), way.options.begin(), way.options.end());
            plain_args.erase(std::remove(plain_args.begin(), plain_args.end(), "@"),
                             plain_args.end());
            args.erase(std::remove(args.begin(), args.end(), "@"), args.end());
            const ToolRun plain = RunQuire(plain_args, env_);
            const ToolRun run = RunQuire(args, env_, way.stdin_path);
            EXPECT_EQ(run.status, 0) << run.err;
            // A secret that works must leave no warning behind either, so the error output has to
            // be empty and not merely free of errors.
            EXPECT_EQ(run.err, "");
            // The first line of info states the protection and so differs between the two files.
            // The other commands must print exactly the same text.
            if (command[0] == "info")
                EXPECT_EQ(AfterFirstLine(run.out), AfterFirstLine(plain.out));
            else
                EXPECT_EQ(run.out, plain.out);
            ExpectNoSecret(run);
        }
        std::vector<std::string> render = {"render", *way.file, "-o", dir_ + "/page", "-r", "20"};
        render.insert(render.end(), way.options.begin(), way.options.end());
        // The ways draw to the same name, so a page left by the one before would hide a render
        // that wrote nothing.
        std::filesystem::remove(dir_ + "/page-1.png");
        const ToolRun drawn = RunQuire(render, env_, way.stdin_path);
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        EXPECT_TRUE(std::filesystem::exists(dir_ + "/page-1.png"));
    }
}

// As qpdf --show-encryption: how a package is protected, whether or not a secret is given.
TEST_F(ProtectedCommands, InfoTellsHowAPackageIsProtectedBeforeAnySecret) {
    // The last field has two uses: it holds the expected credential, and null marks the package
    // that isn't protected at all.
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> env;
        const char* line;
        const char* type;
        const char* credential;  // null: no member
    } cases[] = {
        {"plain", plain_, env_, "protection: none\n", "none", nullptr},
        {"a password", by_password_, env_, "protection: take-away files, password\n",
         "takeAwayFiles", "password"},
        {"certificate holders", by_key_, env_, "protection: take-away files, certificate holders\n",
         "takeAwayFiles", "certificateHolders"},
        {"no plug-in to ask",
         by_key_,
         {"QUIRE_OECDIR="},
         "protection: take-away files, not known without a crypto plug-in\n",
         "takeAwayFiles",
         "unknown"},
    };
    // Each case brings its own environment. With an empty QUIRE_OECDIR no plug-in is found, and
    // info must still tell the type of protection while giving the credential as unknown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun text = RunQuire({"info", c.file}, c.env);
        // With a start position of 0, rfind can match only at the very beginning, so this asks
        // whether the output starts with the line.
        EXPECT_EQ(text.out.rfind(c.line, 0), 0u) << text.out;
        const ToolRun json = RunQuire({"info", "--json", c.file}, c.env);
        // The JSON has to be complete even for a protected package, where the text form of the
        // command is expected to exit with 1.
        const Json::Value root = ParseJson(json.out);
        EXPECT_EQ(root["format"].asInt(), 1);
        EXPECT_EQ(root["protection"]["protected"].asBool(), c.credential != nullptr);
        EXPECT_EQ(root["protection"]["type"].asString(), c.type);
        if (c.credential) {
            EXPECT_EQ(root["protection"]["credential"].asString(), c.credential);
            // The fixture protects each package once, hence one layer.
            EXPECT_EQ(root["protection"]["layers"].asInt(), 1);
            // Without its secret, that is all there is to say.
            EXPECT_EQ(text.status, 1);
            EXPECT_EQ(AfterFirstLine(text.out), "");
            EXPECT_FALSE(root.isMember("documents"));
        } else {
            EXPECT_EQ(text.status, 0) << text.err;
        }
    }
    // Giving the password must not change the protection line. The version follows directly, which
    // shows that the package was then opened.
    const ToolRun opened =
        RunQuire({"info", by_password_, "--password-file", password_file_}, env_);
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out.rfind("protection: take-away files, password\nversion: ", 0), 0u)
        << opened.out;
}

TEST_F(ProtectedCommands, AWrongOrMissingSecretExitsOneWithTheLibrarysReport) {
    struct Case {
        const char* name;
        // The second entry has to be the package's path, because the expected report is built from
        // it.
        std::vector<std::string> args;
        std::vector<std::string> env;
        // Looked for anywhere in the report, behind the general "decryption failed". The case
        // without a plug-in also gives a wrong password, and the absent plug-in is the cause that
        // must be named.
        const char* cause;
    } cases[] = {
        {"wrong password",
         {"text", by_password_, "--password-file", wrong_file_},
         env_,
         "error 0x2000019: Invalid or empty password"},
        {"no password", {"text", by_password_}, env_, "error 0x2000019: Invalid or empty password"},
        {"another holder's key",
         {"text", by_key_, "--key", stranger_key_},
         env_,
         "error 0x2000019: Invalid or empty password"},
        {"an encrypted key without its phrase",
         {"text", by_key_, "--key", locked_key_},
         env_,
         "error 0x2000019: Invalid or empty password"},
        {"an encrypted key with a wrong phrase",
         {"text", by_key_, "--key", locked_key_, "--key-password-file", wrong_file_},
         env_,
         "error 0x2000019: Invalid or empty password"},
        {"no plug-in",
         {"text", by_password_, "--password-file", wrong_file_},
         {"QUIRE_OECDIR="},
         "error 0x100000e: OFD_Security::GetOecPlugin failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunQuire(c.args, c.env);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Counting newlines holds the report to a single line, with the cause on that same line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // For the first case the output must start with "quire text: ", the path of password.ofd,
        // and ": error 0x200000e: decryption failed".
        EXPECT_EQ(
            run.err.rfind("quire text: " + c.args[1] + ": error 0x200000e: decryption failed", 0),
            0u)
            << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
        ExpectNoSecret(run);
        // Not even the library's own lines show a secret.
        ExpectNoSecret(RunQuire(c.args, {c.env[0], "QUIRE_LOG=trace"}));
    }
}

TEST_F(ProtectedCommands, SecretSourcesAreCheckedBeforeOpening) {
    // A file of no bytes at all, as opposed to one that cannot be read; the two have different
    // messages.
    const std::string empty = quire_test::WriteTempFile("", "empty.txt", dir_);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* text;
    } cases[] = {
        {{"info", by_password_, "--password-file"}, 2, "usage: quire info"},
        {{"info", by_password_, "--password-file", empty, "--password-stdin"},
         2,
         "one password source"},
        {{"info", by_password_, "--password-file", empty}, 1, "the password file is empty"},
        {{"info", by_password_, "--password-file", dir_ + "/none.txt"},
         1,
         "cannot read the password"},
        {{"info", by_key_, "--key", key_, "--key-password-file", dir_ + "/none.txt"},
         1,
         "key password: cannot read the password"},
        {{"search", by_password_, "x", "--password-file", empty}, 2, "the password file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ToolRun run = RunQuire(c.args, env_);
        EXPECT_EQ(run.status, c.status);
        // A part of the message is enough here, because the usage text and the reports have
        // different beginnings.
        EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
    }
}

}  // namespace
