// The interactive text box. Committing 1,000 characters typed one by one at the caret into a
// box on a page: the queue replayed, the text laid out and written into the layer, and the
// box's text page built and parsed again (target: under 20 ms an iteration; each iteration
// types into a new box on a page whose previous text was removed untimed). One key on a box
// of 2,000 laid-out characters, per key code (target: under 0.2 ms a key).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/mixed_text.h"
#include "bench/render_support.h"
#include "platform/api/ig_appearance.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/textedit/text_edit.h"

namespace {

G_ParagraphFormat Format() {
    G_ParagraphFormat format;
    format.textFormat.fontName = u"宋体";
    format.textFormat.fontSize = 3.5f;
    return format;
}

// A new package's one page with one layer, for the benchmark's lifetime.
class Page {
public:
    Page(quire_bench::QuietContext& context, const char* name) {
        package_.reset(quire::CreateDocument(
            &context, CA_UTF8ToWide(std::string(P_tmpdir) + "/" + name), nullptr));
        IG_Document* document = package_ ? package_->AddDocument(-1) : nullptr;
        IG_Page* page = document ? document->InsertPage(-1, 210, 297) : nullptr;
        layer_ = page ? page->InsertLayer(-1) : nullptr;
    }
    IG_Appearance* Appearance() { return layer_ ? layer_->Appearance() : nullptr; }
    void Clear() {
        while (layer_->PageObjectCount() > 0)
            layer_->Appearance()->RemovePageObject(0);
    }

private:
    std::unique_ptr<quire::OFDPackage> package_;
    IG_Layer* layer_ = nullptr;
};

const CCA_GRect kBox(20, 20, 190, 280);

void BM_CommitThousandTypedCharacters(benchmark::State& state) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    {
        Page page(context, "quire-bench-text-box.ofd");
        if (!page.Appearance()) {
            state.SkipWithError("no page to write on");
        } else {
            const std::u32string text = quire_bench::MixedText(1000);
            for (auto _ : state) {
                state.PauseTiming();
                page.Clear();
                state.ResumeTiming();
                quire::TextEdit_impl box(kBox);
                box.SetParagraphFormat(Format());
                for (char32_t c : text)
                    box.InsertChar(c, 0xFFFFFFFFu);
                box.CommitEdits(page.Appearance(), nullptr);
                if (box.GetCharCount() != 1000) state.SkipWithError("not committed");
                benchmark::DoNotOptimize(box.Lines().runs.size());
            }
            state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1000));
        }
    }
    QVUninitQuire();
}
BENCHMARK(BM_CommitThousandTypedCharacters)->Unit(benchmark::kMillisecond);

// The key code is the argument: 35 End, 36 Home, 37 Left, 38 Up, 39 Right, 40 Down.
void BM_KeyOnTwoThousandCharacters(benchmark::State& state) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    {
        Page page(context, "quire-bench-text-box-keys.ofd");
        quire::TextEdit_impl box(kBox);
        box.SetParagraphFormat(Format());
        std::string utf8;
        CA_UTF32ToUTF8(quire_bench::MixedText(2000), utf8);
        box.SetText(CA_UTF8ToWide(utf8));
        box.CommitEdits(page.Appearance(), nullptr);
        if (box.GetCharCount() != 2000 || box.Lines().runs.size() < 20) {
            state.SkipWithError("the box holds no laid-out text");
        } else {
            const int key = static_cast<int>(state.range(0));
            for (auto _ : state) {
                // From the middle of the text, so that every key has somewhere to go.
                box.SetCaretIndex(1000);
                box.SelectRange(1000, 1000);
                benchmark::DoNotOptimize(box.OnVK_Operation(key, false, false));
            }
        }
    }
    QVUninitQuire();
}
BENCHMARK(BM_KeyOnTwoThousandCharacters)->DenseRange(35, 40)->Unit(benchmark::kMicrosecond);

}  // namespace
