/*
 * Checks that a recording context keeps what passes through it: logger lines and error reports go
 * into lists that can be read back, searched by a piece of text and emptied.
 */
#include "host/context/host_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(RecordingContext, RecordsEveryLevelAndEveryReport) {
    quire_host::RecordingContext context;
    Logger* logger = context.GetLogger();
    logger->Trace("quire::OFDDocument::_LoadPage");
    logger->Info("page %d", 3);
    context.ReportErrorF(QVError::kInvalidArgument, "index %d", -1);
    const auto lines = context.LogLines();
    // Two logger calls and one report make three lines; the indexing below needs all three.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, Logger::LevelTrace);
    EXPECT_EQ(lines[0].text, "quire::OFDDocument::_LoadPage");
    EXPECT_EQ(lines[1].text, "page 3");
    EXPECT_EQ(lines[2].level, Logger::LevelError);  // a report also logs an error line
    EXPECT_EQ(lines[2].text, "error 0x2000002: index -1");
    const auto reports = context.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, QVError::kInvalidArgument);
    EXPECT_EQ(reports[0].message, "index -1");
    EXPECT_EQ(context.LastErrorCode(), QVError::kInvalidArgument);
    EXPECT_TRUE(context.Logged("_LoadPage"));
    EXPECT_FALSE(context.Logged("_SavePage"));
    // Plug-ins come only from where a test points.
    unsetenv("QUIRE_OECDIR");
    // With the variable unset, a value left in the environment of the test run cannot change this
    // answer.
    EXPECT_EQ(context.GetConfig("OecDir"), "");
    context.Clear();
    EXPECT_TRUE(context.LogLines().empty());
    EXPECT_TRUE(context.Reports().empty());
}

}  // namespace
