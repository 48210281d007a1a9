// What every command pays before it starts: the libraries it maps. librsvg and what it
// brings are loaded by the first SVG object drawn, never at start.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

TEST(ToolStart, MapsNoSvgLibrariesUntilAnSvgIsDrawn) {
    // The dynamic loader names each library it opens.
    const ToolRun run = RunQuire({"version"}, {"LD_DEBUG=files"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.err.find("libquire.so"), std::string::npos) << "LD_DEBUG said nothing";
    for (const char* name : {"librsvg-2.so", "libpango-1.0.so", "libpangocairo-1.0.so"})
        EXPECT_EQ(run.err.find(name), std::string::npos) << name << " mapped at start";
}

}  // namespace
