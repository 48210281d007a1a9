// Opening through the library's entry points: every corpus file opened with
// quire::OpenFromFile and every page of every document loaded and parsed; and the same for
// converter-ano.ofd alone, per page (target: under 2 ms a page on average, content parsing
// included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace {

namespace fs = std::filesystem;

const std::string kCorpus = std::string(QUIRE_CORPUS_DIR) + "/ofdrw";

// A context that keeps quiet: the benchmark measures opening, not logging.
class QuietContext : public quire_host::HostContext {
protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

// Opens the file and loads and parses every page; the number of pages, or -1 on failure.
int OpenAndParse(IQVApiContext* context, const std::string& path) {
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromFile(context, CA_UTF8ToWide(path), nullptr));
    if (!package) return -1;
    int pages = 0;
    for (int d = 0; d < package->DocumentCount(); ++d) {
        IG_Document* document = package->LoadDocument(d, -1);
        if (!document) return -1;
        for (int i = 0; i < document->PageCount(); ++i) {
            IG_Page* page = document->LoadPage(i);
            if (!page || !page->LoadSuccessed() || !page->ParseContent()) return -1;
            document->ClosePage(i);
            ++pages;
        }
    }
    return pages;
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    if (!fs::is_directory(kCorpus)) return files;
    for (const auto& entry : fs::directory_iterator(kCorpus))
        if (entry.path().extension() == ".ofd") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void Run(benchmark::State& state, const std::vector<std::string>& files) {
    if (files.empty()) {
        state.SkipWithError("corpus folder missing");
        return;
    }
    QuietContext context;
    QVInitQuire(&context);
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        for (const std::string& file : files) {
            const int n = OpenAndParse(&context, file);
            if (n < 0) {
                state.SkipWithError(("cannot open " + file).c_str());
                break;
            }
            pages += n;
        }
    }
    state.counters["pages"] = pages;
    state.counters["per_page"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    QVUninitQuire();
}

void BM_OpenEveryCorpusFileAndParseEveryPage(benchmark::State& state) {
    Run(state, CorpusFiles());
}

void BM_OpenConverterAnoAndParseEveryPage(benchmark::State& state) {
    const std::string file = kCorpus + "/converter-ano.ofd";
    Run(state, fs::exists(file) ? std::vector<std::string>{file} : std::vector<std::string>{});
}

}  // namespace

BENCHMARK(BM_OpenEveryCorpusFileAndParseEveryPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenConverterAnoAndParseEveryPage)->Unit(benchmark::kMillisecond);
