// quire attachments over the built binary: the list, saving one attachment to the path the
// user names, and the answers to a missing attachment and to wrong usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_datetime.h"
#include "platform/base/ca_stream.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// A package whose first document carries two attachments, made through the library.
std::string PackageWithAttachments() {
    const std::string path = quire_test::TempDir() + "/attachments.ofd";
    quire_host::HostContext context;
    QVInitQuire(&context);
    CA_SetFixedDatetimeString("2026-01-02 03:04:05");
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, CA_UTF8ToWide(path), nullptr));
        IG_Document* document = package->AddDocument(-1);
        for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"a.xml", "<a/>"},
                                          {"发票.bin", std::string(3072, '\x7f')}}) {
            std::unique_ptr<ICA_StreamReader> data(
                ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
            EXPECT_NE(document->AddAttachment(data.get(), false, name.c_str(), "x", name.c_str(),
                                              nullptr, true),
                      0u);
        }
        EXPECT_TRUE(package->FlushToPackage());
    }
    CA_SetFixedDatetimeString("");
    QVUninitQuire();
    return path;
}

TEST(QuireTool, AttachmentsListsAndSavesToTheNamedPathOnly) {
    const std::string package = PackageWithAttachments();
    const ToolRun list = RunQuire({"attachments", package});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out,
              "2 attachments\n"
              "1: a.xml\t0.00 KB\tx\t2026-01-02T03:04:05\n"
              "2: 发票.bin\t3.00 KB\tx\t2026-01-02T03:04:05\n");
    EXPECT_EQ(list.err, "");

    const std::string out = quire_test::TempDir() + "/saved.bin";
    const ToolRun save = RunQuire({"attachments", package, "--save", "2", "-o", out});
    EXPECT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(quire_test::ReadFileBytes(out), std::string(3072, '\x7f'));

    const ToolRun missing = RunQuire({"attachments", package, "--save", "3", "-o", out + ".3"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
    EXPECT_NE(missing.err.find("no attachment 3"), std::string::npos) << missing.err;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"attachments", package, "--save", "1"},
          std::vector<std::string>{"attachments", package, "--save", "0", "-o", out},
          std::vector<std::string>{"attachments", package, "-o", out},
          std::vector<std::string>{"attachments"}}) {
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("usage: quire attachments"), std::string::npos) << run.err;
    }
}

}  // namespace
