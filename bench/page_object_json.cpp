// ToJson of every page object of converter-ano.ofd, its pages loaded and parsed once (target:
// at least 200,000 objects a second), held against two references in the same run: a plain
// pass that reads through the getters what the JSON carries, without writing it (the floor),
// and ToJson followed by reading the JSON's tree, as a caller that looks at members pays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/g_actions.h"
#include "platform/api/ig_color.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/api/ig_page_object_kinds.h"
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

// Every page object of the file, its pages loaded and parsed.
class Objects {
public:
    Objects() {
        if (!std::filesystem::exists(kFile)) return;
        QVInitQuire(&context_);
        initialised_ = true;
        package_.reset(quire::OpenFromFile(&context_, CA_UTF8ToWide(kFile), nullptr));
        IG_Document* document = package_ ? package_->LoadDocument(0, -1) : nullptr;
        for (int p = 0; document && p < document->PageCount(); ++p) {
            IG_Page* page = document->LoadPage(p);
            if (!page || !page->ParseContent()) continue;
            for (int l = 0; l < page->LayerCount(); ++l)
                for (int i = 0; i < page->Layer(l)->PageObjectCount(); ++i)
                    objects_.push_back(page->Layer(l)->PageObject(i));
        }
    }
    ~Objects() {
        objects_.clear();
        package_.reset();
        if (initialised_) QVUninitQuire();
    }
    const std::vector<IG_PageObject*>& List() const { return objects_; }

private:
    QuietContext context_;
    bool initialised_ = false;
    std::unique_ptr<quire::OFDPackage> package_;
    std::vector<IG_PageObject*> objects_;
};

template <typename Pass>
void Run(benchmark::State& state, Pass pass) {
    Objects objects;
    if (objects.List().empty()) {
        state.SkipWithError("corpus file missing or without objects");
        return;
    }
    for (auto _ : state) {
        for (IG_PageObject* object : objects.List())
            pass(object);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(objects.List().size()));
    state.counters["objects"] = static_cast<double>(objects.List().size());
}

void BM_PageObjectToJson(benchmark::State& state) {
    Run(state, [](IG_PageObject* object) { benchmark::DoNotOptimize(object->ToJson()); });
}
BENCHMARK(BM_PageObjectToJson)->Unit(benchmark::kMillisecond);

// The floor: each member's getter, as ToJson calls them, with nothing written.
void BM_PageObjectGettersOnly(benchmark::State& state) {
    Run(state, [](IG_PageObject* object) {
        benchmark::DoNotOptimize(object->PageObjectID());
        benchmark::DoNotOptimize(object->Name());
        benchmark::DoNotOptimize(object->Boundary());
        benchmark::DoNotOptimize(object->CTM());
        benchmark::DoNotOptimize(object->DashPattern());
        std::unique_ptr<IG_Color> stroke(object->StrokeColor());
        std::unique_ptr<IG_Color> fill(object->FillColor());
        benchmark::DoNotOptimize(stroke->ColorValue() + fill->ColorValue());
        CCA_ArrayTemplate<G_Action*> actions = object->Actions();
        G_ReleaseActions(actions);
        if (auto* path = dynamic_cast<IG_PathObject*>(object))
            benchmark::DoNotOptimize(path->PathData());
        if (auto* text = dynamic_cast<IG_TextObject*>(object)) {
            benchmark::DoNotOptimize(text->Font());
            benchmark::DoNotOptimize(text->TextInfo());
        }
    });
}
BENCHMARK(BM_PageObjectGettersOnly)->Unit(benchmark::kMillisecond);

// ToJson, then a member read, which reads the whole tree from the text.
void BM_PageObjectToJsonThenTree(benchmark::State& state) {
    Run(state, [](IG_PageObject* object) {
        benchmark::DoNotOptimize(object->ToJson()->GetInt("Alpha", 0));
    });
}
BENCHMARK(BM_PageObjectToJsonThenTree)->Unit(benchmark::kMillisecond);

}  // namespace
