// Custom tags and generated outlines: every tag of converter-999.ofd listed with each leaf's
// references resolved to the text they show (target: under 5 ms, the open included), and the
// outline of a 100-page document of headings generated (target: under 200 ms, the open
// included).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_stream.h"
#include "platform/base/ca_zip.h"
#include "quire/custom_tags.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "tests/support/heading_document.h"

namespace {

// Both benchmarks start the library once, outside the loop, and open the document anew in each
// iteration, so opening and closing the package are part of the time. The tag listing reads its
// file from disk, while the outline benchmark reads a package that HundredPageReport has zipped in
// memory beforehand. Each package is local to the loop body and so is gone before QVUninitQuire
// runs.
const std::string kInvoice = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-999.ofd";

// Discards whatever the library reports, so no output disturbs the timing.
class QuietContext : public quire_host::HostContext {
protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

void ListInvoiceTags(benchmark::State& state) {
    QuietContext context;
    QVInitQuire(&context);
    size_t fields = 0;
    for (auto _ : state) {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(kInvoice), nullptr));
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        if (!document) {
            state.SkipWithError("converter-999.ofd does not open (corpus missing?)");
            // A break, where a return would be shorter, still reaches QVUninitQuire below.
            break;
        }
        fields = 0;
        for (int t = 0; t < document->CustomTagsCount(); ++t) {
            // A new vector for each tag makes its size the count for that tag alone, whether the
            // call appends or replaces.
            std::vector<quire::CustomTagField> leaves;
            quire::CustomTagFields(nullptr, document, t, leaves);
            fields += leaves.size();
        }
        benchmark::DoNotOptimize(fields);
    }
    state.counters["fields"] = static_cast<double>(fields);
    QVUninitQuire();
}
BENCHMARK(ListInvoiceTags)->Unit(benchmark::kMillisecond);

// A report of 100 pages: a chapter heading on every tenth, two section headings and their
// paragraphs on each, and a page number at the foot.
std::vector<uint8_t> HundredPageReport() {
    using quire_test::HeadingLine;
    std::vector<std::vector<HeadingLine>> pages;
    for (int p = 0; p < 100; ++p) {
        std::vector<HeadingLine> lines;
        float y = 20;
        // Pages 0, 10 and so on up to 90 open chapters 1 to 10; page 20, for instance, gives 20 /
        // 10 + 1 = 3. The heading moves y from 20 to 45, so the sections on these pages start
        // lower.
        if (p % 10 == 0) {
            lines.push_back(
                {"第" + std::to_string(p / 10 + 1) + "章 报告正文", quire_test::kSimHei, 8, y});
            y += 25;
        }
        for (int s = 0; s < 2; ++s) {
            // Section numbers run through the whole report: page 0 has 1 and 2, page 99 has 199
            // and 200.
            lines.push_back({"第" + std::to_string(2 * p + s + 1) + "节 分项说明",
                             quire_test::kKaiTi, 6.5f, y});
            // The body starts 13 below the heading, and the next section 10 below the height
            // AddBody returns.
            y = quire_test::AddBody(lines, y + 13, 12) + 10;
        }
        pages.push_back(std::move(lines));
    }
    std::unique_ptr<CCA_ZipWriter> zip = CCA_ZipWriter::CreateForMemory();
    for (const auto& [name, bytes] : quire_test::HeadingPackage(pages))
        zip->AddEntry(name, bytes.data(), bytes.size(), CA_ZipMethod::Deflate);
    zip->Commit();
    return zip->TakeBuffer();
}

void GenerateOutlineOf100Pages(benchmark::State& state) {
    QuietContext context;
    QVInitQuire(&context);
    // Built once before the loop, so generating the report is not timed and its bytes outlive
    // every reader made over them.
    const std::vector<uint8_t> report = HundredPageReport();
    int entries = 0;
    for (auto _ : state) {
        // The reader is declared before the package so that it is destroyed after it; the package
        // is opened from this stream.
        CA_ReaderPtr reader(
            ICA_StreamReader::CreateMemoryStreamReader(report.data(), report.size(), 0));
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromStream(&context, reader.get(), nullptr));
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        if (!document || !document->GenerateOutlines()) {
            state.SkipWithError("the report gets no outline");
            break;
        }
        entries = document->Outlines()->ChildCount();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["chapters"] = entries;
    QVUninitQuire();
}
BENCHMARK(GenerateOutlineOf100Pages)->Unit(benchmark::kMillisecond);

}  // namespace
