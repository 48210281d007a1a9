// quire search over the real tool binary: one line or one JSON record per match, the exit
// statuses, and the errors of patterns that do not compile.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/src/textpage/search_document.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

const char kKeywords[] = "reader-multiKeywordInTextCode.ofd";

std::string Corpus(const std::string& name) {
    return quire_test::CorpusDir() + "/" + name;
}

TEST(SearchTool, FindsTheKeywordAtItsTextCodePositions) {
    QUIRE_REQUIRE_CORPUS();
    const ToolRun run = RunQuire({"search", "--json", Corpus(kKeywords), "打发"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Json::Value root;
    std::istringstream in(run.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr));
    EXPECT_EQ(root["format"].asInt(), 1);
    const Json::Value& matches = root["matches"];
    ASSERT_TRUE(matches.isArray());
    ASSERT_GE(matches.size(), 4u);
    // The text code starts at 31.197 + 0.553 and advances by 3.6829 and 3.7251 in turn, so
    // each pair of characters starts 7.408 mm after the one before.
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        const Json::Value& m = matches[i];
        EXPECT_EQ(m["page"].asInt(), 1);
        EXPECT_EQ(m["text"].asString(), "打发");
        const double origin = 31.75 + 7.408 * i;
        EXPECT_NEAR(m["rect"][0].asDouble(), origin, 0.5) << i;
        EXPECT_GT(m["rect"][2].asDouble(), m["rect"][0].asDouble() + 5.0);
        // Inside the text object's boundary.
        EXPECT_GE(m["rect"][1].asDouble(), 26.28);
        EXPECT_LE(m["rect"][3].asDouble(), 26.2888 + 3.6865 + 0.1);
    }
}

TEST(SearchTool, PrintsOneLinePerMatchAcrossLinesAndPages) {
    std::string path;
    {
        tp_test::SearchDocument doc({
            {{20, 30, 4, u"the Needle here"}, {20, 36, 4, u"and a nee"}},
            {{20, 30, 4, u"dle over the page"}},
        });
        path = doc.Path();
    }
    const ToolRun plain = RunQuire({"search", path, "needle"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.rfind("1 [", 0), 0u) << plain.out;
    EXPECT_NE(plain.out.find("] needle | and a needle over the page"), std::string::npos)
        << plain.out;
    EXPECT_EQ(plain.out.find("Needle"), std::string::npos);  // case counts without -i

    const ToolRun folded = RunQuire({"search", "-i", path, "needle"});
    ASSERT_EQ(folded.status, 0) << folded.err;
    EXPECT_NE(folded.out.find("] Needle | the Needle here\n"), std::string::npos) << folded.out;

    const ToolRun regex = RunQuire({"search", "--regex", path, "N[a-z]+"});
    ASSERT_EQ(regex.status, 0) << regex.err;
    EXPECT_EQ(std::count(regex.out.begin(), regex.out.end(), '\n'), 1) << regex.out;
    EXPECT_NE(regex.out.find("] Needle | the Needle here\n"), std::string::npos) << regex.out;
}

// As grep: 0 when something was found, 1 when nothing was, 2 on any error, the failed write
// of what was found and a page that could not be searched included.
TEST(SearchTool, ExitStatusesAreGrepsAndEveryErrorIsTwo) {
    std::string path, gap;
    {
        tp_test::SearchDocument doc({{{20, 30, 4, u"a needle"}}, {{20, 30, 4, u"hay"}}});
        path = doc.Path();
    }
    {
        tp_test::SearchDocument doc(
            {{{20, 30, 4, u"a needle"}}, {{20, 30, 4, u"lost"}}, {{20, 30, 4, u"needle too"}}},
            {1});
        gap = quire_test::TempDir() + "/gap.ofd";
        std::filesystem::copy_file(doc.Path(), gap);
    }
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;  // a part of standard error
        const char* out;  // a part of standard output
        std::string stdout_path = {};
    } cases[] = {
        {{"search", path, "needle"}, 0, "", "1 ["},
        {{"search", path, "absent words"}, 1, "", ""},
        {{"search", "-q", path, "needle"}, 0, "", ""},
        {{"search", "-q", path, "absent"}, 1, "", ""},
        {{"search", "--regex", path, "(unclosed"}, 2, "error 0x2000002", ""},
        {{"search", path + ".none", "x"}, 2, "quire search: ", ""},
        {{"search", path}, 2, "usage: quire search", ""},
        {{"search", "--what", path, "x"}, 2, "unknown option", ""},
        {{"search", path, "needle"},
         2,
         "standard output: cannot write: No space left",
         "",
         "/dev/full"},
        {{"search", gap, "needle"},
         2,
         "error 0x200000e: TextSearch: page 2 cannot be loaded",
         "3 ["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.stdout_path);
        const ToolRun run = RunQuire(c.args, {}, {}, c.stdout_path);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        if (c.out[0] == '\0') {
            EXPECT_EQ(run.out, "");
        }
        if (c.err[0] == '\0') {
            EXPECT_EQ(run.err, "");
        }
    }
    // The match on the page after the lost one is still found and printed.
    const ToolRun lost = RunQuire({"search", gap, "needle"});
    EXPECT_EQ(std::count(lost.out.begin(), lost.out.end(), '\n'), 2) << lost.out;
    EXPECT_EQ(std::count(lost.err.begin(), lost.err.end(), '\n'), 1) << lost.err;
}

}  // namespace
