// Annotations and seals of corpus files: opening layout-AddWatermarkAnnot.ofd and reading
// every page's annotations, and drawing the sealed page of reader-SESV4SignDoc.ofd at
// 150 DPI with the seal decoded from its signed value every time (cold) or kept (warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/render_support.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_signatures.h"
#include "platform/seal/stampery.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/model/document.h"

namespace {

// Opened ties library start-up, one package and its first document to a scope, and both benchmarks
// work through it. The annotation benchmark creates one in every timed iteration, so start-up,
// opening, reading and teardown all count. The drawing benchmark creates one before its loop and
// times only the optional cache removal and the rendering. A document that did not load shows up
// as a null pointer, which each benchmark turns into a skip.
const std::string kCorpus = std::string(QUIRE_CORPUS_DIR) + "/ofdrw";

struct Opened {
    quire_bench::QuietContext context;
    std::unique_ptr<quire::OFDPackage> package;
    quire::OFDDocument* document = nullptr;
    explicit Opened(const char* file) {
        QVInitQuire(&context);
        package.reset(quire::OpenFromFile(&context, CA_UTF8ToWide(kCorpus + "/" + file), nullptr));
        document =
            package ? static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1)) : nullptr;
    }
    // The package has to go here by hand: members are destroyed only after this body, which would
    // be after QVUninitQuire. The context is a member too, so it outlives both steps.
    ~Opened() {
        package.reset();
        QVUninitQuire();
    }
};

void BM_OpenAndReadEveryAnnotation(benchmark::State& state) {
    int annots = 0;
    for (auto _ : state) {
        Opened opened("layout-AddWatermarkAnnot.ofd");
        if (!opened.document) return state.SkipWithError("corpus file missing");
        // Starting again from zero makes the counter the total of one pass, not a sum over
        // iterations.
        annots = 0;
        for (int i = 0; i < opened.document->PageCount(); ++i) {
            IG_Page* page = opened.document->LoadPage(i);
            if (page && page->LoadAnnot()) annots += page->AnnotCount();
        }
    }
    state.counters["annotations"] = annots;
}
BENCHMARK(BM_OpenAndReadEveryAnnotation)->Unit(benchmark::kMillisecond);

void BM_DrawSealedPage(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    Opened opened("reader-SESV4SignDoc.ofd");
    auto* page =
        opened.document ? dynamic_cast<quire::OFDPage*>(opened.document->LoadPage(0)) : nullptr;
    // Parsing happens before the loop, so its cost stays out of the drawing time.
    if (!page || !page->ParseContent()) return state.SkipWithError("corpus file missing");
    COFD_Signatures* list = opened.document->GetOFDDocument()->GetSignatures();
    if (!list || list->CountSignatures() == 0) return state.SkipWithError("no signature");
    const std::string value = list->GetSignature(0)->GetSignedValuePath();
    for (auto _ : state) {
        // Only the entry under the first signature's value path is dropped, once before each cold
        // render.
        if (cold) opened.document->Stampery()->RemoveSealImageCache(value);
        std::unique_ptr<CCA_Dib> dib = quire_bench::RenderRgb(&opened.context, page, 150);
        if (!dib) return state.SkipWithError("render failed");
        benchmark::DoNotOptimize(dib->GetBuffer());
    }
}
BENCHMARK(BM_DrawSealedPage)->Arg(1)->Arg(0)->ArgName("cold")->Unit(benchmark::kMillisecond);

}  // namespace
