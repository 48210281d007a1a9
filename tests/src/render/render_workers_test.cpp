// Render workers, each with a package of its own, share the process's glyph masks: a page
// drawn by several at once has the pixels it has drawn alone, and packages of the same file
// open together, their embedded fonts included, make no masks of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/render/glyph_mask_cache.h"
#include "quire/open.h"
#include "quire/render.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

// Every page of the package at 96 DPI, as packed RGB rows; empty when a page cannot be drawn.
std::vector<std::string> DrawPages(IQVApiContext* context, quire::OFDPackage* package) {
    IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
    std::vector<std::string> pages;
    for (int i = 0; document && i < document->PageCount(); ++i) {
        auto* page = dynamic_cast<quire::OFDPage*>(document->LoadPage(i));
        std::unique_ptr<CCA_Dib> dib(
            page ? quire::RenderPage(context, page, 96, 1.0f, 0, IQVApiRender::kContentAll,
                                     IQVApiRender::kFlagNone, IQVApiRender::kModeScreen, "RGB24",
                                     nullptr, false, nullptr)
                 : nullptr);
        if (!dib) return {};
        std::string rows;
        for (int y = 0; y < dib->GetHeight(); ++y)
            rows.append(reinterpret_cast<const char*>(dib->GetBuffer()) +
                            static_cast<ptrdiff_t>(y) * dib->GetStride(),
                        static_cast<size_t>(dib->GetWidth()) * 3);
        pages.push_back(std::move(rows));
    }
    return pages;
}

class RenderWorkersTest : public quire_test::LibraryTest {};

TEST_F(RenderWorkersTest, WorkersShareGlyphMasksAndDrawTheSamePixels) {
    QUIRE_REQUIRE_CORPUS();
    // Nine embedded fonts and installed ones over three pages.
    const std::string path = quire_test::CorpusDir() + "/converter-ano.ofd";
    // Held open while the workers draw, as the tool's workers hold theirs.
    std::unique_ptr<quire::OFDPackage> first = Open(path);
    const std::vector<std::string> alone = DrawPages(&context_, first.get());
    ASSERT_EQ(alone.size(), 3u);
    const size_t maskBytes = CA_GlyphMaskCache::Get().Bytes();
    EXPECT_GT(maskBytes, 0u);
    constexpr int kWorkers = 4;
    std::vector<std::vector<std::string>> drawn(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            quire_host::HostContext context;
            std::unique_ptr<quire::OFDPackage> own(
                quire::OpenFromFile(&context, CA_UTF8ToWide(path), nullptr));
            drawn[static_cast<size_t>(w)] = DrawPages(&context, own.get());
        });
    for (std::thread& t : workers)
        t.join();
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(drawn[static_cast<size_t>(w)].size(), alone.size()) << "worker " << w;
        for (size_t p = 0; p < alone.size(); ++p)
            EXPECT_TRUE(drawn[static_cast<size_t>(w)][p] == alone[p])
                << "worker " << w << " page " << p + 1;
    }
    EXPECT_EQ(CA_GlyphMaskCache::Get().Bytes(), maskBytes);
}

}  // namespace
