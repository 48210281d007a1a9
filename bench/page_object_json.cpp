// ToJson of every page object of converter-ano.ofd, its pages loaded and parsed once
// (target: at least 200,000 objects a second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_convert.h"
#include "platform/utility/qv_json.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace {

const std::string kFile = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";

class QuietContext : public quire_host::HostContext {
protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

void BM_PageObjectToJson(benchmark::State& state) {
    if (!std::filesystem::exists(kFile)) {
        state.SkipWithError("corpus file missing");
        return;
    }
    QuietContext context;
    QVInitQuire(&context);
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(kFile), nullptr));
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        std::vector<IG_PageObject*> objects;
        for (int p = 0; document && p < document->PageCount(); ++p) {
            IG_Page* page = document->LoadPage(p);
            if (!page || !page->ParseContent()) continue;
            for (int l = 0; l < page->LayerCount(); ++l)
                for (int i = 0; i < page->Layer(l)->PageObjectCount(); ++i)
                    objects.push_back(page->Layer(l)->PageObject(i));
        }
        if (objects.empty()) state.SkipWithError("no objects");
        for (auto _ : state) {
            for (IG_PageObject* object : objects)
                benchmark::DoNotOptimize(object->ToJson());
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(objects.size()));
        state.counters["objects"] = static_cast<double>(objects.size());
    }
    QVUninitQuire();
}
BENCHMARK(BM_PageObjectToJson)->Unit(benchmark::kMillisecond);

}  // namespace
