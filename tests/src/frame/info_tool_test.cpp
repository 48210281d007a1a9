// quire info over the real tool binary: the JSON form, the exit statuses and what a failed
// open prints.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "platform/api/ig_document.h"
#include "platform/utility/qv_json.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

// The status is the tool's exit status, or -1 if it could not be started or did not end normally.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool with the arguments (already quoted) and standard error folded into the output.
ToolRun RunTool(const std::string& args, const std::string& environment = "") {
    // The environment text goes in front of the command as a shell assignment, so it must end in a
    // space, as in "QUIRE_LOG=warning ".
    const std::string command =
        environment + quire_test::BinaryPath("host/quire") + " " + args + " 2>&1";
    ToolRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    // The output is read to its end before pclose waits for the tool; closing earlier could cut
    // off a tool that is still writing.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Keeps a path with spaces, such as "two pages.ofd", together as one argument. The text itself
// must not contain a single quote, which would end the quoting.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

TEST(InfoTool, JsonGivesVersionDocumentsAndPageSizes) {
    const std::string dir = quire_test::TempDir();
    const std::string path = dir + "/two pages.ofd";
    {
        // The package is destroyed before the library is shut down, and both are done before the
        // tool opens the file from its own process.
        quire_host::HostContext context;
        QVInitQuire(&context);
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, CA_UTF8ToWide(path),
                                  QVJsonFactory::ParseJsonString(R"({"Version": "1.0"})")));
        IG_Document* document = package->AddDocument(-1);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->InsertPage(-1, 210, 297), nullptr);
        // Index -1 adds the page at the end, so the 148.5 wide page is the second one in the
        // checks below. 148.5 has an exact float value, which is why it can be compared as a
        // double without rounding.
        ASSERT_NE(document->InsertPage(-1, 148.5f, 105), nullptr);
        ASSERT_TRUE(package->FlushToPackage());
        package.reset();
        QVUninitQuire();
    }
    const ToolRun run = RunTool("info --json " + Quote(path));
    ASSERT_EQ(run.status, 0) << run.out;
    Json::Value root;
    std::istringstream in(run.out);
    // Standard error is part of this output, so a log line printed ahead of the JSON would make
    // the parse fail.
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << run.out;
    EXPECT_EQ(root["version"].asString(), "1.0");
    ASSERT_EQ(root["documents"].size(), 1u);
    const Json::Value& doc = root["documents"][0];
    EXPECT_EQ(doc["pageCount"].asInt(), 2);
    ASSERT_EQ(doc["pages"].size(), 2u);
    EXPECT_DOUBLE_EQ(doc["pages"][0]["width"].asDouble(), 210.0);
    EXPECT_DOUBLE_EQ(doc["pages"][0]["height"].asDouble(), 297.0);
    EXPECT_DOUBLE_EQ(doc["pages"][1]["width"].asDouble(), 148.5);
    EXPECT_DOUBLE_EQ(doc["pages"][1]["height"].asDouble(), 105.0);

    const ToolRun text = RunTool("info " + Quote(path));
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("version: 1.0\ndocuments: 1\ndocument 0: 2 pages\n"), std::string::npos)
        << text.out;
    // The text form counts pages from 1 but documents from 0, and prints sizes with two decimals.
    EXPECT_NE(text.out.find("page 2: 148.50 x 105.00 mm"), std::string::npos) << text.out;
}

TEST(InfoTool, AFileThatDoesNotOpenPrintsOneLineWithTheReportAndExitsOne) {
    const std::string dir = quire_test::TempDir();
    const std::string not_ofd = dir + "/nothing.ofd";
    ASSERT_TRUE(quire_test::WriteZip(not_ofd, {{"readme.txt", "no entry part"}}));
    const std::string missing = dir + "/missing.ofd";
    struct Case {
        std::string path;
        std::string report;
        std::string cause;
    };
    // Both failures share the same outer error code. The inner errcode and the cause tell them
    // apart: -5 for a zip without OFD.xml, -1 for a file that is not there.
    for (const Case& c : {Case{not_ofd, "errcode(-5)", "OFD.xml"},
                          Case{missing, "errcode(-1)", "No such file or directory"}}) {
        SCOPED_TRACE(c.path);
        const ToolRun run = RunTool("info " + Quote(c.path));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(run.out.rfind("quire info: " + c.path + ": error 0x200000e: ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("LoadFromFile failed, filepath(" + c.path + "), " + c.report),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find(c.cause), std::string::npos) << run.out;
        // The library's own lines are there when asked for.
        const ToolRun verbose = RunTool("info " + Quote(c.path), "QUIRE_LOG=warning ");
        // The same failure is run again with the log level raised through the environment. More
        // than one line now shows that the single line above was a matter of level and that
        // nothing was lost.
        EXPECT_GT(std::count(verbose.out.begin(), verbose.out.end(), '\n'), 1) << verbose.out;
    }
}

// Status 2 keeps a wrong command line apart from a file that does not open, which gives 1. The
// cases are a missing file name, one too many and an unknown option.
TEST(InfoTool, WrongUsageExitsTwo) {
    for (const char* args : {"info", "info a.ofd b.ofd", "info --pretty a.ofd"}) {
        SCOPED_TRACE(args);
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find("usage: quire info FILE [--json]"), std::string::npos) << run.out;
    }
}

}  // namespace
