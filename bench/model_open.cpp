// Opening a 1,000-page package and reading its page list: the cost must be the zip directory,
// "OFD.xml" and "Document.xml", never the pages (target: under 20 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"

namespace {

// Builds the package on the first call and returns the same path from then on, as a static local
// is initialised once per process.
const std::string& GeneratedPackage() {
    static const std::string path = [] {
        // The process id in the name keeps two runs at the same time from writing to one file.
        const std::string p = (std::filesystem::temp_directory_path() /
                               ("quire-bench-1000-" + std::to_string(getpid()) + ".ofd"))
                                  .string();
        COFD_Package package;
        package.CreateNewPackage(CA_UTF8ToWide(p));
        COFD_Document doc;
        doc.LoadDocument(&package, package.InsertDocument(-1), -1);
        for (int i = 0; i < 1000; ++i) {
            COFD_Page page;
            page.LoadPage(&doc, doc.InsertPage(-1), -1);
            COFD_Layer* layer = page.AddLayer(COFD_Layer::Create(&doc, 0));
            for (int k = 0; k < 20; ++k) {
                auto text = COFD_TextObject::Create(&doc, false);
                text->SetID(doc.MakeIDForNextIndirectObject());
                // The two vertical values step by 6 with k: 10 and 16 for the first line, 124 and
                // 130 for the twentieth (k = 19), so each band starts where the one before it
                // ends.
                text->SetBoundary(CCA_GRect(10, 10.0f + k * 6, 190, 16.0f + k * 6));
                text->SetFontID(1);
                text->SetSize(4);
                COFD_TextCode code;
                code.text = u"A line of text on a generated page";
                code.x = 0;
                code.y = 4;
                text->SetTextCodeArray({code});
                layer->Add(std::move(text));
            }
            // Each page is flushed while it is still in scope; the document follows once the
            // thousand pages are in, and the package comes last.
            page.FlushToPackage(0);
        }
        doc.FlushToPackage();
        package.FlushToPackage();
        std::atexit([] { std::filesystem::remove(GeneratedPackage()); });
        return p;
    }();
    return path;
}

void BM_OpenThousandPagesAndListThem(benchmark::State& state) {
    // Asking for the path before the loop keeps the building of the file out of the measured time.
    const CCA_WString path = CA_UTF8ToWide(GeneratedPackage());
    for (auto _ : state) {
        COFD_Package package;
        if (package.LoadFromFile(path) != 0) state.SkipWithError("cannot open");
        COFD_Document doc;
        if (doc.LoadDocument(&package, package.GetDocument(0), -1) != 0)
            state.SkipWithError("cannot load the document");
        // Adding up the IDs reads the list entry by entry, and DoNotOptimize keeps the compiler
        // from dropping the sum. No COFD_Page is made here, so the loop itself asks for no page
        // content.
        uint64_t sum = 0;
        for (int i = 0; i < doc.GetPageCount(); ++i)
            sum += doc.GetPageID(i);
        benchmark::DoNotOptimize(sum);
        // A list that came back short would otherwise pass for a fast run.
        if (doc.GetPageCount() != 1000) state.SkipWithError("wrong page count");
    }
}
BENCHMARK(BM_OpenThousandPagesAndListThem)->Unit(benchmark::kMillisecond);

}  // namespace
