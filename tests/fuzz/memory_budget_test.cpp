// No input takes more memory than the limits let it ask for: each kept reproducer, and each
// of the bombs built here, runs through its target in a child process whose peak is measured
// against a multiple of the host limits the targets set (the largest bitmap they allow).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ca_limits.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/kept_reproducers.h"
#include "tests/support/peak_memory.h"

namespace {

// A page's content whose one text code holds that many characters.
std::string OneTextCodePage(size_t chars) {
    return R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="11">)"
           R"(<ofd:TextObject ID="13" Boundary="0 0 210 297" Font="5" Size="5">)"
           R"(<ofd:TextCode X="0" Y="5">)" +
           std::string(chars, 'A') +
           "</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content></ofd:Page>";
}

class MemoryBudget : public testing::Test {
protected:
    static void SetUpTestSuite() { quire_fuzz::SetHostLimits(); }

    // Eight bitmaps of the largest size the limits allow: a page, its copy in the caller's
    // layout, a picture and its surface, and as much again for the parts and tables behind
    // them.
    static int64_t Budget() {
        return 8 * static_cast<int64_t>(CA_GetLimit(CA_Limit::BitmapPixels)) * 4 +
               quire_test::SanitizerMemorySlack();
    }

    static void ExpectWithinBudget(const quire_fuzz::Target& target,
                                   const std::vector<uint8_t>& input) {
        const int64_t peak =
            quire_test::PeakMemoryAddedBy([&] { target.run(input.data(), input.size()); });
        EXPECT_GE(peak, 0) << "the run failed";
        EXPECT_LE(peak, Budget()) << (peak >> 20) << " MiB";
    }
};

TEST_F(MemoryBudget, EveryKeptReproducerStaysWithinIt) {
    for (const quire_fuzz::Target& target : quire_fuzz::kTargets) {
        for (const auto& file : quire_fuzz::KeptReproducers(target.name)) {
            SCOPED_TRACE(target.name + std::string(": ") + file.filename().string());
            ExpectWithinBudget(target, quire_fuzz::ReadKept(file));
        }
    }
}

// A page whose one text code holds 4 Mi characters: read, it took some 350 bytes a character
// in the text page; now it is past the text code limit and kept as it was.
TEST_F(MemoryBudget, ATextCodeOfMillionsOfCharactersStaysWithinIt) {
    const std::string page = OneTextCodePage(4u << 20);
    ExpectWithinBudget({"fuzz_page_view", quire_fuzz::FuzzPageView},
                       std::vector<uint8_t>(page.begin(), page.end()));
}

// A package of some 170 KB whose page inflates to one text code of 160 Mi characters, with
// the library's own limits: the page is refused as past the XML part limit before it is
// inflated, and opening, drawing, reading and searching cost what the package holds.
TEST_F(MemoryBudget, APackageThatInflatesToAHugeTextCodeStaysWithinIt) {
    CA_ScopedLimit entries(CA_Limit::ZipEntrySize, 0);  // 0: the default
    CA_ScopedLimit archive(CA_Limit::ZipTotalSize, 0);
    const std::string page = OneTextCodePage(160u << 20);
    const std::vector<uint8_t> bomb = quire_fuzz::PackageWithPageContent(
        reinterpret_cast<const uint8_t*>(page.data()), page.size(), true);
    ASSERT_LT(bomb.size(), 1u << 20);
    const int64_t peak = quire_test::PeakMemoryAddedBy([&] { quire_fuzz::ViewPackage(bomb); });
    EXPECT_GE(peak, 0) << "the run failed";
    EXPECT_LE(peak, Budget()) << (peak >> 20) << " MiB";
}

}  // namespace
