// The text page of table-heavy pages: the invoice page of converter-999.ofd (a ruled grid
// of 18 cells) and a generated A4 page holding a ruled table of 20 rows and 10 columns with
// text in every cell (target: under 10 ms each).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "src/textpage/ofd_text_page.h"
#include "src/textpage/tp_page.h"

namespace {

// The two benchmarks enter the analysis at different points. The invoice goes through
// CreateOFDTextPage from an already parsed page, while the ruled table hands character and path
// records straight to CPB_TextPage::Parse, with no package or page content to read.
const std::string kInvoice = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-999.ofd";

void BM_TextPageOfTheInvoiceOfConverter999(benchmark::State& state) {
    if (!std::filesystem::exists(kInvoice)) {
        state.SkipWithError("corpus file missing");
        return;
    }
    // The document is loaded from the package and the page from the document, so this order also
    // destroys each before the one it was loaded from.
    COFD_Package package;
    COFD_Document document;
    COFD_Page page;
    // Each step needs the one before it, and || stops at the first failure. The first two calls
    // report success as 0, the page calls as true.
    if (package.LoadFromFile(CA_UTF8ToWide(kInvoice)) != 0 ||
        document.LoadDocument(&package, package.GetDocument(0), -1) != 0 ||
        !page.LoadPage(&document, document.GetPage(0), -1) || !page.ParseContents()) {
        state.SkipWithError("cannot open");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<IG_TextPage> text(quire::CreateOFDTextPage(&page, nullptr));
        benchmark::DoNotOptimize(text->GetAreaCount());
    }
}
BENCHMARK(BM_TextPageOfTheInvoiceOfConverter999)->Unit(benchmark::kMillisecond);

quire::TPPathData Rule(float x1, float y1, float x2, float y2) {
    quire::TPPathData p;
    p.isStroke = 1;
    p.strokeColor = 0xFF000000u;
    p.lineWidth = 0.2f;
    p.points = {{x1, y1, 0x100}, {x2, y2, 0x200}};
    return p;
}

// The records of a page with a rows x columns ruled table, four ideographs in each cell.
void FillRuledTablePage(quire::CPB_TextPage& page, int rows, int columns) {
    const float left = 10, top = 30, width = 19, height = 12;
    const float right = left + width * static_cast<float>(columns);
    const float bottom = top + height * static_cast<float>(rows);
    // The inclusive bound draws the closing rule too: 20 rows and 10 columns give 21 + 11 = 32
    // paths, reaching x = 200 and y = 270.
    for (int r = 0; r <= rows; ++r) {
        const float y = top + height * static_cast<float>(r);
        page.paths.push_back(Rule(left, y, right, y));
    }
    for (int c = 0; c <= columns; ++c) {
        const float x = left + width * static_cast<float>(c);
        page.paths.push_back(Rule(x, top, x, bottom));
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int i = 0; i < 4; ++i) {
                quire::TPCharacterData ch;
                // The remainder is taken before the addition, so codes stay within 0x4E00 to
                // 0x9DFF. Row 2, column 3, i = 1 of ten columns gives 23 * 4 + 1 = 93, hence
                // 0x4E5D.
                ch.code = 0x4E00 + static_cast<uint32_t>((r * columns + c) * 4 + i) % 0x5000;
                // The four characters span 2 to 16 of the cell's 19 width and 4 to 7.2 of its 12
                // height, so none touches a rule.
                const float x = left + width * static_cast<float>(c) + 2 + 3.6f * i;
                const float y = top + height * static_cast<float>(r) + 4;
                ch.rect = CCA_GRect(x, y, x + 3.2f, y + 3.2f);
                page.chars.push_back(ch);
            }
}

void BM_TextPageOfARuledTable(benchmark::State& state) {
    quire::CPB_TextPage source;
    FillRuledTablePage(source, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Parse gets a new page each time, so no iteration starts from earlier results; copying
        // the records is part of the measured time.
        quire::CPB_TextPage page;
        page.chars = source.chars;
        page.paths = source.paths;
        page.Parse(nullptr);
        benchmark::DoNotOptimize(page.tableInfos.size());
        if (state.iterations() > 1) continue;
        // Counts the cells that received at least one area: 200 for 20 by 10 if every cell is
        // found with its text.
        int held = 0;
        for (const auto& table : page.tableInfos)
            for (const auto& row : table->children)
                for (const auto& cell : row->children)
                    held += !cell->areas.empty();
        state.counters["cells with text"] = held;
    }
}
BENCHMARK(BM_TextPageOfARuledTable)->Args({20, 10})->Unit(benchmark::kMillisecond);

}  // namespace
