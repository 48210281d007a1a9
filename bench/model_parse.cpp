// Parsing every page of converter-ano.ofd into model objects (target: under 2 ms), with the
// heap the parsed pages hold against the unpacked size of what was parsed (target: at most 3).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"

namespace {

const std::string kFile = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";

void BM_ParseEveryPageOfConverterAno(benchmark::State& state) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("corpus file missing");
        return;
    }
    COFD_Package package;
    COFD_Document doc;
    if (package.LoadFromFile(CA_UTF8ToWide(kFile)) != 0 ||
        doc.LoadDocument(&package, package.GetDocument(0), -1) != 0) {
        state.SkipWithError("cannot open");
        return;
    }
    uint64_t unpacked = 0;
    for (int i = 0; i < doc.GetPageCount(); ++i) {
        std::string bytes;
        package.ReadPart(doc.GetPagePartPath(doc.GetPage(i)), bytes, false);
        unpacked += bytes.size();
    }
    double held = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        std::vector<std::unique_ptr<COFD_Page>> pages;
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            auto page = std::make_unique<COFD_Page>();
            if (!page->LoadPage(&doc, doc.GetPage(i), -1) || !page->ParseContents())
                state.SkipWithError("a page does not parse");
            pages.push_back(std::move(page));
        }
        held = static_cast<double>(mallinfo2().uordblks - before);
        benchmark::DoNotOptimize(pages.data());
    }
    state.counters["pages"] = doc.GetPageCount();
    state.counters["unpacked_bytes"] = static_cast<double>(unpacked);
    state.counters["heap_per_unpacked_byte"] = unpacked ? held / static_cast<double>(unpacked) : 0;
}
BENCHMARK(BM_ParseEveryPageOfConverterAno)->Unit(benchmark::kMillisecond);

}  // namespace
