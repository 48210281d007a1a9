// Protected segments on converter-999's invoice page: marking the seller's name and tax
// number, cutting them out, encrypting the copy and saving the package (target: under 50 ms,
// the cipher's own speed aside), then restoring the copy on the reopened page (target: under
// 20 ms). The "base64" runs need no cipher and show the library's own work; the "oec" runs go
// through quire's plug-in with one user's password, whose key derivation (PBKDF2, 100000
// rounds, once to encrypt and once to check the copy, once more to restore) comes on top by
// design.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/render_support.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_package.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "src/security/document_protector_impl.h"
#include "src/security/ofd_security.h"
#include "src/security/segment_impl.h"

namespace {

const std::string kFile = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-999.ofd";
const CCA_GRect kSeller(35, 104, 119, 113.4f);

std::string OutPath() {
    return (std::filesystem::temp_directory_path() / "bench_segment_invoice.ofd").string();
}

CoverStyle StyleOf(uint32_t type) {
    CoverStyle style;
    style.users = u"alice";
    style.keys = "bench-key";
    style.encryptType = type;
    style.transparency = 1;
    return style;
}

// One opened invoice with a protector over its document and its first page.
struct Opened {
    std::unique_ptr<quire::OFDPackage> package;
    COFD_Page* page = nullptr;
    std::unique_ptr<DocumentProtectorImpl> protector;

    // The protector first: it refers to the package's document.
    void Close() {
        protector.reset();
        package.reset();
    }
    bool Open(IQVApiContext* context, const std::string& path) {
        package.reset(quire::OpenFromFile(context, CA_UTF8ToWide(path), nullptr));
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        auto* first = document ? static_cast<quire::OFDPage*>(document->LoadPage(0)) : nullptr;
        if (!first) return false;
        page = first->GetOFDPage();
        protector = std::make_unique<DocumentProtectorImpl>(
            static_cast<quire::OFDDocument*>(document)->GetOFDDocument());
        protector->SetEncryptPlugin(quire::OFD_Security::GetOecPlugin());
        protector->RememberPage(page);
        return true;
    }
    bool CutEncryptSave(uint32_t type, const std::string& out) {
        const CoverStyle style = StyleOf(type);
        COFD_Annotation* mark = protector->AddProtectedContent(page, kSeller, style, true);
        IDocumentSegment* segment = protector->AddSegment(page, mark);
        if (!segment || segment->EncryptMarkedContent(page, mark, style, 1) != 0) return false;
        package->GetOFDPackage()->SetFilePath(CA_UTF8ToWide(out));
        return package->FlushToPackage();
    }
};

bool Start(benchmark::State& state, quire_bench::QuietContext& context) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("converter-999.ofd is missing from the corpus");
        return false;
    }
    context.SetConfig("OecDir", QUIRE_OEC_DIR);
    QVInitQuire(&context);
    return true;
}

void BM_CutEncryptSave(benchmark::State& state, uint32_t type) {
    quire_bench::QuietContext context;
    if (!Start(state, context)) return;
    const std::string out = OutPath();
    for (auto _ : state) {
        state.PauseTiming();
        Opened invoice;
        const bool opened = invoice.Open(&context, kFile);
        std::filesystem::remove(out);
        state.ResumeTiming();
        if (!opened || !invoice.CutEncryptSave(type, out)) {
            state.SkipWithError("cutting and encrypting failed");
            break;
        }
        state.PauseTiming();
        invoice.Close();
        state.ResumeTiming();
    }
    QVUninitQuire();
}
BENCHMARK_CAPTURE(BM_CutEncryptSave, base64, CoverEncryption::kBase64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutEncryptSave, oec, CoverEncryption::kOec)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state, uint32_t type) {
    quire_bench::QuietContext context;
    if (!Start(state, context)) return;
    const std::string out = OutPath();
    {
        Opened invoice;
        std::filesystem::remove(out);
        const bool made = invoice.Open(&context, kFile) && invoice.CutEncryptSave(type, out);
        invoice.Close();
        if (!made) {
            state.SkipWithError("cutting and encrypting failed");
            QVUninitQuire();
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        Opened saved;
        const bool opened = saved.Open(&context, out);
        auto* segment =
            opened ? static_cast<SegmentImpl*>(saved.protector->GetSegment(1)) : nullptr;
        state.ResumeTiming();
        if (!segment || segment->RestoreContent(1, StyleOf(type)) != 0) {
            state.SkipWithError("restoring failed");
            break;
        }
        state.PauseTiming();
        saved.Close();
        state.ResumeTiming();
    }
    QVUninitQuire();
}
BENCHMARK_CAPTURE(BM_Restore, base64, CoverEncryption::kBase64)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Restore, oec, CoverEncryption::kOec)->Unit(benchmark::kMillisecond);

}  // namespace
