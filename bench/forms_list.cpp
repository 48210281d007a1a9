// Loading a document's forms and listing their fields as a host does when it opens a form to
// fill in: a forms part whose one form file holds 1,000 fields (each with an appearance and a
// parameter), read on first use, every field's properties read and each page's fields found.
// The aim is well under 10 ms for the 1,000 fields.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/render_support.h"
#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_form.h"
#include "platform/base/ca_stream.h"
#include "platform/base/ca_zip.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "tests/support/forms_package.h"

namespace {

// Fields in rows of ten on the two pages, each a text field with a bordered appearance.
std::string FormFile(int fields) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Form xmlns:ofd="http://www.ofdspec.org/2016" Name="bench">)";
    for (int i = 0; i < fields; ++i) {
        const std::string id = std::to_string(200 + 2 * i);
        const std::string x = std::to_string(5 + 9 * (i % 10));
        const std::string y = std::to_string(5 + (i / 10) % 50 * 1.8);
        xml += "<ofd:FormObject ID=\"" + id + "\" Name=\"f" + std::to_string(i) + "\" Boundary=\"" +
               x + " " + y + " 8 1.5\" Type=\"Text\" Value=\"值" + std::to_string(i) +
               "\" PageID=\"" + std::to_string(1 + i / 500) +
               "\" StyleID=\"31\" ReadOnly=\"false\"><ofd:Appearance><ofd:PathObject ID=\"" +
               std::to_string(201 + 2 * i) +
               "\" Boundary=\"0 0 8 1.5\" Stroke=\"true\"><ofd:AbbreviatedData>M 0 0 L 8 0 L 8 "
               "1.5 L 0 1.5 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance>"
               "<ofd:Parameters><ofd:Parameter Name=\"hint\">填写</ofd:Parameter>"
               "</ofd:Parameters></ofd:FormObject>";
    }
    return xml + "</ofd:Form>";
}

std::vector<uint8_t> Package(int fields) {
    std::map<std::string, std::string> parts = quire_test::FormsParts();
    parts["Doc_0/Document.xml"] = quire_test::FormsDocument();
    parts[quire_test::kFormFileName] = FormFile(fields);
    std::string& document = parts["Doc_0/Document.xml"];
    document.replace(document.find("<ofd:MaxUnitID>100"), 18, "<ofd:MaxUnitID>9999");
    std::unique_ptr<CCA_ZipWriter> zip = CCA_ZipWriter::CreateForMemory();
    for (const auto& [name, part] : parts)
        zip->AddEntry(name, part.data(), part.size(), CA_ZipMethod::Deflate);
    zip->Commit();
    return zip->TakeBuffer();
}

void BM_LoadAndListForms(benchmark::State& state) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    const int fields = static_cast<int>(state.range(0));
    const std::vector<uint8_t> bytes = Package(fields);
    for (auto _ : state) {
        std::unique_ptr<ICA_StreamReader> reader(
            ICA_StreamReader::CreateMemoryStreamReader(bytes.data(), bytes.size(), 0));
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromStream(&context, reader.get(), nullptr));
        IG_Document* document = package->LoadDocument(0, -1);
        int listed = 0;
        for (int f = 0; f < document->FormCount(); ++f) {
            IG_Form* form = document->Form(f);
            for (int i = 0; i < form->FormObjectCount(); ++i) {
                IG_FormObject* field = form->FormObject(i);
                benchmark::DoNotOptimize(field->ID() + field->PageID() + field->FormObjectType());
                benchmark::DoNotOptimize(field->Boundary());
                benchmark::DoNotOptimize(field->Value());
                ++listed;
            }
        }
        for (uint32_t page : {1u, 2u}) {
            CCA_ArrayTemplate<IG_FormObject*> onPage;
            document->FormObjects(onPage, page);
            benchmark::DoNotOptimize(onPage.GetSize());
        }
        if (listed != fields) state.SkipWithError("not every field was listed");
    }
    state.SetItemsProcessed(state.iterations() * fields);
    QVUninitQuire();
}
BENCHMARK(BM_LoadAndListForms)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
