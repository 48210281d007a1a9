// Protecting and opening converter-ano.ofd with a password through quire's own plug-in:
// encrypting every part and writing the copy, then opening the copy and decrypting it
// (target: each under 20 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/context/host_context.h"
#include "platform/base/ca_convert.h"
#include "platform/utility/qv_json.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/protect.h"

namespace {

const std::string kFile = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";

class QuietContext : public quire_host::HostContext {
protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

std::string OutPath() {
    return (std::filesystem::temp_directory_path() / "bench_protect_package.ofd").string();
}

// Opens the source, encrypts it and writes the copy; false on failure.
bool ProtectOnce(IQVApiContext* context, const std::string& out) {
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromFile(context, CA_UTF8ToWide(kFile), nullptr));
    if (!package) return false;
    CCA_String key;
    return quire::ProtectToFile(context, package.get(),
                                QVJsonFactory::ParseJsonString(R"({"Password": "bench-pass"})"),
                                CA_UTF8ToWide(out), key) == 0;
}

void BM_ProtectWithPassword(benchmark::State& state) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("converter-ano.ofd is missing from the corpus");
        return;
    }
    QuietContext context;
    context.SetConfig("OecDir", QUIRE_OEC_DIR);
    QVInitQuire(&context);
    const std::string out = OutPath();
    for (auto _ : state) {
        std::filesystem::remove(out);
        if (!ProtectOnce(&context, out)) {
            state.SkipWithError("protecting failed");
            break;
        }
    }
    QVUninitQuire();
}
BENCHMARK(BM_ProtectWithPassword)->Unit(benchmark::kMillisecond);

void BM_OpenProtectedWithPassword(benchmark::State& state) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("converter-ano.ofd is missing from the corpus");
        return;
    }
    QuietContext context;
    context.SetConfig("OecDir", QUIRE_OEC_DIR);
    QVInitQuire(&context);
    const std::string out = OutPath();
    std::filesystem::remove(out);
    if (!ProtectOnce(&context, out)) {
        state.SkipWithError("protecting failed");
        QVUninitQuire();
        return;
    }
    const auto options = QVJsonFactory::ParseJsonString(R"({"Password": "bench-pass"})");
    for (auto _ : state) {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(out), options));
        if (!package) {
            state.SkipWithError("opening the protected copy failed");
            break;
        }
        benchmark::DoNotOptimize(package.get());
    }
    QVUninitQuire();
}
BENCHMARK(BM_OpenProtectedWithPassword)->Unit(benchmark::kMillisecond);

}  // namespace
