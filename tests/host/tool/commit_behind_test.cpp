// Files put in place behind the thread that wrote them: each lands whole under its name, one
// that cannot be put in place is reported with its subject and fails the wait, and none is left
// half done under a temporary name, whether the commits run behind or in place.
#include "host/tool/commit_behind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire_tool::CommitBehind;
using quire_tool::OutputFile;

std::unique_ptr<OutputFile> Written(const std::string& path, const std::string& text) {
    auto out = std::make_unique<OutputFile>();
    EXPECT_TRUE(out->Open(path, {}));
    EXPECT_TRUE(out->Write(text));
    return out;
}

TEST(CommitBehind, FilesLandWholeAndAFailureIsReported) {
    for (bool behind : {true, false}) {
        SCOPED_TRACE(behind);
        const std::string dir = quire_test::TempDir();
        testing::internal::CaptureStderr();
        bool ok = true;
        {
            CommitBehind commits("render", behind);
            commits.Start(Written(dir + "/a.png", "first"), "in.ofd: page 1");
            // Its name turns into a folder before it is put in place.
            auto blocked = Written(dir + "/b.png", "second");
            ASSERT_EQ(mkdir((dir + "/b.png").c_str(), 0700), 0);
            commits.Start(std::move(blocked), "in.ofd: page 2");
            commits.Start(Written(dir + "/c.png", "third"), "in.ofd: page 3");
            ok = commits.Wait();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        EXPECT_NE(
            err.find("quire render: in.ofd: page 2: " + dir + "/b.png: cannot be put in place"),
            std::string::npos)
            << err;
        EXPECT_EQ(err.find("page 1"), std::string::npos) << err;
        EXPECT_EQ(quire_test::ReadFileBytes(dir + "/a.png"), "first");
        EXPECT_EQ(quire_test::ReadFileBytes(dir + "/c.png"), "third");
        EXPECT_TRUE(std::filesystem::is_directory(dir + "/b.png"));
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_NE(entry.path().filename().string().rfind(".quire-", 0), 0u) << entry.path();
    }
}

}  // namespace
