// quire info over the real tool binary: the JSON form, the exit statuses and what a failed
// open prints.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/api/ig_document.h"
#include "platform/utility/qv_json.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

TEST(InfoTool, JsonGivesVersionDocumentsAndPageSizes) {
    const std::string dir = quire_test::TempDir();
    // Spaces, quotes and shell signs reach the tool as they are.
    const std::string path = dir + "/it's two pages; $(true).ofd";
    {
        quire_host::HostContext context;
        QVInitQuire(&context);
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, CA_UTF8ToWide(path),
                                  QVJsonFactory::ParseJsonString(R"({"Version": "1.0"})")));
        IG_Document* document = package->AddDocument(-1);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->InsertPage(-1, 210, 297), nullptr);
        ASSERT_NE(document->InsertPage(-1, 148.5f, 105), nullptr);
        ASSERT_TRUE(package->FlushToPackage());
        package.reset();
        QVUninitQuire();
    }
    const ToolRun run = RunQuire({"info", "--json", path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Json::Value root;
    std::istringstream in(run.out);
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

    const ToolRun text = RunQuire({"info", path});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("version: 1.0\ndocuments: 1\ndocument 0: 2 pages\n"), std::string::npos)
        << text.out;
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
    for (const Case& c : {Case{not_ofd, "errcode(-5)", "OFD.xml"},
                          Case{missing, "errcode(-1)", "No such file or directory"}}) {
        SCOPED_TRACE(c.path);
        const ToolRun run = RunQuire({"info", c.path});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("quire info: " + c.path + ": error 0x200000e: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("LoadFromFile failed, filepath(" + c.path + "), " + c.report),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
        // The library's own lines are there when asked for.
        const ToolRun verbose = RunQuire({"info", c.path}, {"QUIRE_LOG=warning"});
        EXPECT_GT(std::count(verbose.err.begin(), verbose.err.end(), '\n'), 1) << verbose.err;
    }
}

TEST(InfoTool, WrongUsageExitsTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info"}, std::vector<std::string>{"info", "a.ofd", "b.ofd"},
          std::vector<std::string>{"info", "--pretty", "a.ofd"}}) {
        SCOPED_TRACE(args.size());
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: quire info FILE [--json]"), std::string::npos) << run.err;
    }
}

}  // namespace
