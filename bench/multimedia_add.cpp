// Adding image resources and attachments to a document: each picture's digest is looked up
// in the document's image map, so a thousand images cost a thousand look-ups, not a million.
// Half the pictures repeat, as the logos and seals of a batch of invoices do.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_stream.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace {

class QuietContext : public quire_host::HostContext {
protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

// A small "PNG": the signature is what the store sniffs, the rest makes each digest differ.
std::string Picture(int n) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + std::to_string(n) + std::string(2000, 'p');
}

void BM_CreateMultiMediaRes(benchmark::State& state) {
    QuietContext context;
    QVInitQuire(&context);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<ICA_StreamWriter> sink(ICA_StreamWriter::CreateMemoryStreamWriter());
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, sink.get(), nullptr));
        IG_Document* document = package->AddDocument(-1);
        for (int i = 0; i < count; ++i) {
            const std::string bytes = Picture(i % (count / 2));
            std::unique_ptr<ICA_StreamReader> data(
                ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
            benchmark::DoNotOptimize(
                document->CreateMultiMediaRes(data.get(), G_MultiMediaInfo::Image, false));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    QVUninitQuire();
}
BENCHMARK(BM_CreateMultiMediaRes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_AddAttachment(benchmark::State& state) {
    QuietContext context;
    QVInitQuire(&context);
    const int count = static_cast<int>(state.range(0));
    const std::string bytes(4096, 'a');
    for (auto _ : state) {
        std::unique_ptr<ICA_StreamWriter> sink(ICA_StreamWriter::CreateMemoryStreamWriter());
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, sink.get(), nullptr));
        IG_Document* document = package->AddDocument(-1);
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<ICA_StreamReader> data(
                ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
            const std::string name = "file_" + std::to_string(i) + ".xml";
            benchmark::DoNotOptimize(document->AddAttachment(data.get(), false, name.c_str(), "xml",
                                                             name.c_str(), nullptr, true));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    QVUninitQuire();
}
BENCHMARK(BM_AddAttachment)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
