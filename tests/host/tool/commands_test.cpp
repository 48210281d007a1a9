// The quire tool's own commands, its one option parser and its answers to wrong usage, over
// the built binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "quire/entry_points.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// Both help loops below walk this list, so a new command has its help checked only once its name
// is added here.
const char* const kCommands[] = {"version", "info",    "attachments", "render",
                                 "text",    "protect", "search"};

// Counts line ends, not lines: text without a final newline counts one less, and empty text counts
// 0. A result of 1 therefore also says that the message ends its line.
size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(QuireTool, VersionPrintsTheLibraryVersion) {
    // The expected text comes from the library the test links, so a new version number needs no
    // change here.
    const std::string version = QVGetQuireVersion(nullptr, nullptr);
    const ToolRun run = RunQuire({"version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, version + "\n");
    EXPECT_EQ(run.err, "");
    const ToolRun flag = RunQuire({"--version"});
    EXPECT_EQ(flag.status, 0);
    EXPECT_EQ(flag.out, "quire " + version + "\n");

    const ToolRun extra = RunQuire({"version", "now"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_NE(extra.err.find("usage: quire version"), std::string::npos) << extra.err;
}

TEST(QuireTool, HelpListsTheCommandsAndEachCommandItsOptions) {
    for (const char* flag : {"--help", "-h", "help"}) {
        SCOPED_TRACE(flag);
        const ToolRun run = RunQuire({flag});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("usage: quire <command>"), std::string::npos) << run.out;
        // The two spaces before the name and the one after it tie the match to an entry of the
        // command list; a bare "text" could be found inside other words.
        for (const char* command : kCommands)
            EXPECT_NE(run.out.find(std::string("  ") + command + " "), std::string::npos)
                << command;
        EXPECT_EQ(run.err, "");
    }
    for (const char* command : kCommands) {
        SCOPED_TRACE(command);
        for (const char* flag : {"--help", "-h"}) {
            const ToolRun run = RunQuire({command, flag});
            EXPECT_EQ(run.status, 0);
            // rfind with position 0 can match only at the very start, so this asks that the help
            // begin with the usage line.
            EXPECT_EQ(run.out.rfind(std::string("usage: quire ") + command, 0), 0u) << run.out;
            EXPECT_NE(run.out.find("-h, --help"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("-q, --quiet"), std::string::npos) << run.out;
            EXPECT_EQ(run.err, "");
        }
    }
    // Every command that opens a package takes the credential options.
    for (const char* command : {"info", "attachments", "render", "text", "search"}) {
        // This list is narrower than kCommands: version and protect are not in it.
        const ToolRun run = RunQuire({command, "--help"});
        for (const char* option :
             {"--password-file=FILE", "--password-stdin", "--key=PEM", "--key-password-file=FILE"})
            EXPECT_NE(run.out.find(option), std::string::npos) << command << " " << option;
    }
}

TEST(QuireTool, WrongUsageExitsTwoWithOneReasonAndTheUsage) {
    // A package that opens, as other tests here show, so the cases that name it can fail only on
    // their arguments.
    const std::string sample = quire_test::SamplePath("hello.ofd");
    // The text in says must appear in the error output, and it also labels the case in a failure.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{}, "usage: quire <command>"},
        {{"--versoin"}, "unknown command '--versoin'"},
        {{"info"}, "quire info: no file given"},
        {{"info", sample, sample}, "too many operands"},
        {{"info", "--pretty", sample}, "quire info: unknown option --pretty"},
        {{"info", "-z", sample}, "quire info: unknown option -z"},
        {{"info", "--json=yes", sample}, "--json takes no value"},
        {{"text", sample, "-o"}, "-o needs a value (OUT)"},
        {{"text", "--first", "x", sample}, "--first takes a whole number from 1 to 100000000"},
        {{"text", "-f", "0", sample}, "not '0'"},
        {{"text", "-f", "3", "-l", "2", sample}, "-l comes before -f"},
        {{"render", sample, "-o", "x", "-r", "99999999999999999999"}, "--resolution takes"},
        {{"render", sample, "-o", "x", "-r", "15O"}, "--resolution takes"},
        {{"render", sample, "-o", "x", "-j", "0"}, "--jobs takes"},
        {{"render", sample}, "no output prefix given (-o)"},
        {{"search", sample}, "too few operands"},
        {{"search", sample, ""}, "the pattern is empty"},
        {{"attachments", sample, "--save", "1"}, "--save needs -o PATH"},
        {{"attachments", sample, "-o", "x"}, "-o goes with --save"},
        {{"info", sample, "--password-file", "a", "--password-stdin"}, "one password source"},
        {{"info", sample, "--password-stdin", "--key", "k.pem"}, "a password or keys"},
        {{"info", sample, "--key-password-file", "a"}, "--key-password-file goes with --key"},
        {{"info", sample, "--key", "a;b.pem"}, "cannot hold ';'"},
        {{"info", "-", "--password-stdin"}, "standard input can give one thing only"},
    };
    // Some cases turn on small things. "15O" ends in the letter O, so digits followed by anything
    // else must be refused, and 99999999999999999999 is larger than 64 bits can hold, so an
    // overflow must be refused and not wrapped. The empty argument list has no reason to give and
    // is held to the usage alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const ToolRun run = RunQuire(c.args);
        EXPECT_EQ(run.status, 2);
        // Usage printed because of a mistake goes to standard error, so a script that reads
        // standard output gets nothing; help that was asked for goes to standard output in the
        // test above.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: quire"), std::string::npos) << run.err;
    }
}

// --opt=value, -r150, options before or after the operands, and "--" before an operand that
// begins with "-": the same parser for every command.
TEST(QuireTool, EveryCommandReadsTheGnuOptionForms) {
    const std::string dir = quire_test::TempDir();
    const std::string sample = quire_test::SamplePath("hello.ofd");
    const std::string dashed = dir + "/-hello.ofd";
    std::filesystem::copy_file(sample, dashed);
    const ToolRun plain = RunQuire({"text", sample});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // "--fir" is a shortened --first, which GNU parsing accepts while only one option begins that
    // way. The forms that end at page 1 can equal the plain run only while all the text of the
    // sample is on that page.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"text", "--first=1", "--last=1", sample},
          std::vector<std::string>{"text", sample, "-f1", "-l", "1"},
          std::vector<std::string>{"text", "--output=-", sample},
          std::vector<std::string>{"text", "-o-", "--", sample},
          std::vector<std::string>{"text", "--fir=1", sample}}) {
        // The second argument differs in every form, so it is enough to name the one that failed.
        SCOPED_TRACE(args[1]);
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, plain.out);
    }
    // A file whose name begins with "-" comes after "--" (from its folder, so the name is
    // all the tool sees).
    const ToolRun after = RunQuire({"text", "--", dashed});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, plain.out);
    // The -o value is a prefix and not a file name: "/r" becomes "/r-1.png" for page 1.
    const ToolRun render = RunQuire({"render", "-r20", "-o" + dir + "/r", "--jobs=1", sample});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/r-1.png"));
    // A pattern that begins with "-" is an operand after "--".
    const ToolRun search = RunQuire({"search", sample, "--", "-"});
    // Status 1 with nothing on standard error means that the pattern was not found, as with grep.
    // Wrong usage gives 2, so this also shows that "-" was taken as a pattern.
    EXPECT_EQ(search.status, 1) << search.err;
    EXPECT_EQ(search.err, "");
}

// FILE "-" reads the package from standard input for every command that opens one.
TEST(QuireTool, EveryCommandReadsThePackageFromStandardInput) {
    const std::string sample = quire_test::SamplePath("hello.ofd");
    const std::string dir = quire_test::TempDir();
    // "@" stands where the package goes when an operand follows it. The package is inserted after
    // the command name and the mark is then removed: {"search", "@", "Hello"} becomes {"search",
    // sample, "Hello"}.
    const std::vector<std::vector<std::string>> commands = {
        {"info", "--json"}, {"text"}, {"search", "@", "Hello"}, {"attachments"}};
    for (std::vector<std::string> args : commands) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> by_path = args, by_stdin = args;
        by_path.insert(by_path.begin() + 1, sample);
        by_stdin.insert(by_stdin.begin() + 1, "-");
        by_path.erase(std::remove(by_path.begin(), by_path.end(), "@"), by_path.end());
        by_stdin.erase(std::remove(by_stdin.begin(), by_stdin.end(), "@"), by_stdin.end());
        const ToolRun file = RunQuire(by_path);
        // The third argument is the file that the tool gets as its standard input; the second,
        // empty here, holds environment settings.
        const ToolRun piped = RunQuire(by_stdin, {}, sample);
        EXPECT_EQ(piped.status, 0) << piped.err;
        // Byte for byte the same, so the output of these commands must not tell where the package
        // was read from.
        EXPECT_EQ(piped.out, file.out);
        EXPECT_EQ(piped.err, "");
    }
    const ToolRun render = RunQuire({"render", "-", "-o", dir + "/in", "-r", "20"}, {}, sample);
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/in-1.png"));
    // /dev/null gives an input of no bytes. The message has to name the source as "standard
    // input", not as the "-" that was typed.
    const ToolRun empty = RunQuire({"info", "-"}, {}, "/dev/null");
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(Lines(empty.err), 1u) << empty.err;
    EXPECT_EQ(empty.err.rfind("quire info: standard input: error 0x200000a", 0), 0u) << empty.err;
}

// Every failure is one line with the library's code and message and the first error it
// logged, a package whose document cannot be read included.
TEST(QuireTool, EveryFailureCarriesACodeAndItsCause) {
    const std::string dir = quire_test::TempDir();
    const std::string no_document = dir + "/no-document.ofd";
    // The entry part is the only part written, so the package itself opens and the failure comes
    // later, when its document is loaded.
    ASSERT_TRUE(quire_test::WriteZip(no_document, {{"OFD.xml", quire_test::kEntryPart}}));
    for (std::vector<std::string> args :
         {std::vector<std::string>{"info"}, std::vector<std::string>{"text"},
          std::vector<std::string>{"attachments"}, std::vector<std::string>{"search", "x"},
          std::vector<std::string>{"render", "-o", dir + "/r"}}) {
        SCOPED_TRACE(args[0]);
        args.insert(args.begin() + 1, no_document);
        const ToolRun run = RunQuire(args);
        // search keeps 1 for a pattern that is not found, so its failures give 2; the other
        // commands fail with 1.
        EXPECT_EQ(run.status, args[0] == "search" ? 2 : 1);
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        // The line begins with the tool, the command and the path as it was given, in that order.
        EXPECT_EQ(run.err.rfind("quire " + args[0] + ": " + no_document + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(": error 0x200000e: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("(LoadDocument"), std::string::npos) << run.err;
    }
}

// -q: failures give their exit status and print nothing.
TEST(QuireTool, QuietPrintsNoMessages) {
    const std::string missing = quire_test::TempDir() + "/missing.ofd";
    for (const char* command : {"info", "text", "attachments"}) {
        SCOPED_TRACE(command);
        // The loud run comes first to show that there is a message for -q to hold back; without
        // it, a command that never prints one would pass.
        const ToolRun loud = RunQuire({command, missing});
        EXPECT_EQ(loud.status, 1);
        EXPECT_EQ(Lines(loud.err), 1u) << loud.err;
        const ToolRun quiet = RunQuire({command, "-q", missing});
        EXPECT_EQ(quiet.status, 1);
        EXPECT_EQ(quiet.err, "");
    }
}

}  // namespace
