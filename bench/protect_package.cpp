// Protecting and opening converter-ano.ofd through quire's own plug-in: encrypting every part
// and writing the copy, then opening the copy and decrypting it (target: each under 20 ms).
// With a password the plug-in's key derivation (PBKDF2, 100000 rounds, once per seed) comes
// on top by design; the random-key runs show the zip, XML and cipher work alone. The cipher
// bounds them: the file's parts inflate to 1.9 MB, and SM4-CBC with HMAC-SM3 runs at about
// 110 and 290 MB/s in OpenSSL's software, so protecting (encrypting, then decrypting back to
// check each part) takes about 45 ms of cipher work and opening about 24 ms.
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

constexpr const char* kPasswordRequest = R"({"Password": "bench-pass"})";
constexpr const char* kRandomKeyRequest = R"({"Type": 3, "Mode": 18})";

// Opens the source, encrypts it and writes the copy; the options that open the copy, or
// empty on failure.
std::string ProtectOnce(IQVApiContext* context, const std::string& out, const char* request) {
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromFile(context, CA_UTF8ToWide(kFile), nullptr));
    if (!package) return {};
    CCA_String key;
    if (quire::ProtectToFile(context, package.get(), QVJsonFactory::ParseJsonString(request),
                             CA_UTF8ToWide(out), key) != 0)
        return {};
    return key.IsEmpty() ? std::string(request) : R"({"RandKey": ")" + key.str() + R"("})";
}

// Initialises the library with the built plug-in; false (the benchmark skipped) without the
// corpus file.
bool Start(benchmark::State& state, QuietContext& context) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("converter-ano.ofd is missing from the corpus");
        return false;
    }
    context.SetConfig("OecDir", QUIRE_OEC_DIR);
    QVInitQuire(&context);
    return true;
}

void BM_Protect(benchmark::State& state, const char* request) {
    QuietContext context;
    if (!Start(state, context)) return;
    const std::string out = OutPath();
    for (auto _ : state) {
        std::filesystem::remove(out);
        if (ProtectOnce(&context, out, request).empty()) {
            state.SkipWithError("protecting failed");
            break;
        }
    }
    QVUninitQuire();
}
BENCHMARK_CAPTURE(BM_Protect, password, kPasswordRequest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Protect, random_key, kRandomKeyRequest)->Unit(benchmark::kMillisecond);

void BM_OpenProtected(benchmark::State& state, const char* request) {
    QuietContext context;
    if (!Start(state, context)) return;
    const std::string out = OutPath();
    std::filesystem::remove(out);
    const std::string opening = ProtectOnce(&context, out, request);
    if (opening.empty()) {
        state.SkipWithError("protecting failed");
        QVUninitQuire();
        return;
    }
    const auto options = QVJsonFactory::ParseJsonString(opening);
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
BENCHMARK_CAPTURE(BM_OpenProtected, password, kPasswordRequest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenProtected, random_key, kRandomKeyRequest)->Unit(benchmark::kMillisecond);

}  // namespace
