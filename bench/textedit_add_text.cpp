// Laying out and writing 1,000 characters of mixed Chinese and Latin text into a box on a
// page, the page's text page built again over the new text as AddText does. Each iteration
// writes into a page that holds only the previous iteration's text, removed untimed.
// Target: under 20 ms an iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/render_support.h"
#include "platform/api/g_values.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/textedit/layout_bridge.h"

namespace {

constexpr size_t kChars = 1000;

CCA_ObjArrayTemplate<G_TextUnit> Units() {
    const char* pieces[] = {"版式文档的文字",          "laid out ",      "在框中换行，",
                            "with words kept whole, ", "标点不在行首。", "2026年12月31日 "};
    std::u32string text;
    for (size_t i = 0; text.size() < kChars; ++i) {
        std::u32string piece;
        CA_UTF8ToUTF32(pieces[i % (sizeof(pieces) / sizeof(pieces[0]))], piece);
        text += piece;
    }
    text.resize(kChars);
    std::string utf8;
    CA_UTF32ToUTF8(text, utf8);
    CCA_ObjArrayTemplate<G_TextUnit> units;
    G_TextUnit unit;
    unit.text = CA_UTF8ToWide(utf8);
    unit.fontName = u"宋体";
    unit.fontSize = 3.5f;
    units.Add(unit);
    return units;
}

void BM_AddThousandCharactersToAPage(benchmark::State& state) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    {
        std::unique_ptr<quire::OFDPackage> package(quire::CreateDocument(
            &context, CA_UTF8ToWide(std::string(P_tmpdir) + "/quire-bench-add-text.ofd"), nullptr));
        IG_Document* document = package ? package->AddDocument(-1) : nullptr;
        IG_Page* page = document ? document->InsertPage(-1, 210, 297) : nullptr;
        IG_Layer* layer = page ? page->InsertLayer(-1) : nullptr;
        if (!layer) {
            state.SkipWithError("no page to write on");
        } else {
            const CCA_ObjArrayTemplate<G_TextUnit> units = Units();
            const CCA_GRect box(20, 20, 190, 280);
            for (auto _ : state) {
                state.PauseTiming();
                while (layer->PageObjectCount() > 0)
                    layer->Appearance()->RemovePageObject(0);
                CC_TextParagraphData para;
                state.ResumeTiming();
                if (!page->AddText(box, units, para, nullptr)) state.SkipWithError("not written");
                benchmark::DoNotOptimize(para.runs.size());
            }
            state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kChars));
        }
    }
    QVUninitQuire();
}
BENCHMARK(BM_AddThousandCharactersToAPage)->Unit(benchmark::kMillisecond);

}  // namespace
