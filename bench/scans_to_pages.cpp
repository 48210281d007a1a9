// Scans made into pages: an A4 300 DPI scan (a colour JPEG) made into a page with the plain
// strategy, and the OCR result of a dense page (2,000 characters in 50 lines) placed on a page.
// Targets: under 30 ms a page, and under 20 ms a placement. The recognition itself, Tesseract's
// reading of the same scan, is measured for the record with no target.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/render_support.h"
#include "bench/scan_support.h"
#include "host/ocr/tesseract_recognizer.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/package.h"

namespace {

using CA_WriterPtr = std::unique_ptr<ICA_StreamWriter, CA_StreamDeleter>;

const std::vector<uint8_t>& TheScan() {
    static const std::vector<uint8_t> jpeg = quire_bench::ScanJpeg(quire_bench::ScanBits());
    return jpeg;
}

// A new package in memory with one document, for as long as it lives.
struct NewDocument {
    explicit NewDocument(IQVApiContext* context)
        : writer(ICA_StreamWriter::CreateMemoryStreamWriter()),
          package(quire::CreateDocument(context, writer.get(), nullptr)),
          document(static_cast<quire::OFDDocument*>(package->AddDocument(-1))) {}
    CA_WriterPtr writer;
    std::unique_ptr<quire::OFDPackage> package;
    quire::OFDDocument* document;
};

void BM_ScanToPagePlain(benchmark::State& state) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    {
        NewDocument doc(&context);
        const std::vector<uint8_t>& scan = TheScan();
        auto options = QVJsonFactory::ParseJsonString(R"({"DPI": 300})");
        for (auto _ : state) {
            CA_ReaderPtr reader(
                ICA_StreamReader::CreateMemoryStreamReaderCopy(scan.data(), scan.size()));
            if (!doc.document->InsertPageFromImage(reader.get(), nullptr, options))
                state.SkipWithError("the scan was not made into a page");
            state.PauseTiming();
            doc.document->RemovePage(0);  // one page at a time, as a host adds them
            state.ResumeTiming();
        }
    }
    QVUninitQuire();
}
BENCHMARK(BM_ScanToPagePlain)->Unit(benchmark::kMillisecond);

// 50 lines of 40 full-width characters, each 40 pixels square with a gap of 4.
class DenseResult : public IG_OCRResult {
public:
    DenseResult() {
        for (int l = 0; l < 50; ++l) {
            auto line = std::make_unique<quire_host::OcrLine>();
            line->font = u"宋体";
            line->rect = CCA_Rect(200, 200 + l * 60, 200 + 40 * 44, 240 + l * 60);
            for (int c = 0; c < 40; ++c) {
                quire_host::OcrLine::Char ch;
                ch.code = U'\u4E00' + static_cast<char32_t>((l * 40 + c) % 2000);
                ch.rect = CCA_Rect(200 + c * 44, 200 + l * 60, 240 + c * 44, 240 + l * 60);
                ch.font = line->font;
                line->chars.push_back(ch);
            }
            result_.lines.push_back(std::move(line));
        }
    }
    int LineCount() const override { return result_.LineCount(); }
    IG_OCRLine* Line(int index) override { return result_.Line(index); }
    IG_TextPage* ToTextPage(int flags) override { return result_.ToTextPage(flags); }

private:
    quire_host::OcrResult result_;
};

void BM_PlaceDenseOcrResult(benchmark::State& state) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    {
        NewDocument doc(&context);
        DenseResult ocr;
        const float mm = 25.4f / 300;
        const CCA_Matrix toPage(mm, 0, 0, mm, 0, 0);
        const CCA_GRect image(0, 0, 210, 297);
        for (auto _ : state) {
            state.PauseTiming();
            IG_Page* page = doc.document->InsertPage(-1, 210, 297);
            state.ResumeTiming();
            page->InsertOCRResult(&ocr, image, image, toPage, nullptr);
            state.PauseTiming();
            IG_Layer* layer = page->Layer(page->LayerCount() - 1);
            state.counters["objects"] = layer ? layer->PageObjectCount() : 0;
            doc.document->RemovePage(0);
            state.ResumeTiming();
        }
        state.counters["characters"] = 2000;
    }
    QVUninitQuire();
}
BENCHMARK(BM_PlaceDenseOcrResult)->Unit(benchmark::kMillisecond);

// Tesseract reading the scan (its marks are no letters: it finds little, but works the page).
void BM_TesseractReadsTheScan(benchmark::State& state) {
    const std::vector<uint8_t>& scan = TheScan();
    std::unique_ptr<CCA_Dib> image = CA_DecodeImage(scan.data(), scan.size());
    quire_host::TesseractRecognizer ocr;
    std::string why;
    quire_host::OcrSettings settings;
    settings.languages = "eng";
    if (!ocr.Init(settings, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ocr.Recognize(*image, 300, why));
}
BENCHMARK(BM_TesseractReadsTheScan)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
