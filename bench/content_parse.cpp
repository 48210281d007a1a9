// Parses the content of every page of converter-ano.ofd into page-content model objects.
// The zip is read with libzip directly, outside the timed loop.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/ofd/content/ofd_content.h"

namespace {

// PageContents unpacks the page parts into strings, and LoadLayers turns one parsed part into a
// block for each layer. The three benchmarks time different spans of that path: text to objects,
// parsed XML to objects, and objects back to XML. What a benchmark does not time, it prepares
// before its loop. PageContents reports no error of its own: an archive that does not open and one
// without matching entries both give an empty list, which the callers turn into a skip.
std::vector<std::string> PageContents() {
    std::vector<std::string> parts;
    const std::string file = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return parts;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(z, i, 0);
        // The length test must come before the subtraction: "Content.xml" has 11 characters, and a
        // shorter name would wrap size() - 11 to a huge position, on which compare throws.
        // "Doc_0/Pages/Page_0/Content.xml" has 30, so it is compared from position 19.
        if (name.find("/Pages/") == std::string::npos || name.size() < 11 ||
            name.compare(name.size() - 11, 11, "Content.xml") != 0)
            continue;
        zip_stat_t st;
        zip_file_t* f = zip_stat_index(z, i, 0, &st) == 0 ? zip_fopen_index(z, i, 0) : nullptr;
        if (!f) continue;
        std::string data(st.size, '\0');
        // A short or failed read does not equal the expected size, so truncated XML is dropped
        // instead of being measured.
        if (zip_fread(f, data.data(), st.size) == static_cast<zip_int64_t>(st.size))
            parts.push_back(std::move(data));
        zip_fclose(f);
    }
    zip_close(z);
    return parts;
}

// The extra flag keeps whitespace that is an element's only content, such as a text run of one
// space, which the default flags discard.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Layers are appended to out without clearing it, so one vector can gather several pages, while
// the returned count covers this document alone. A null Content node has no children, so it adds
// nothing and gives 0.
size_t LoadLayers(const pugi::xml_document& doc,
                  std::vector<std::unique_ptr<COFD_PageBlock>>& out) {
    COFD_ContentContext ctx;
    pugi::xml_node content = OFD_FindChild(doc.document_element(), "Content");
    size_t objects = 0;
    for (pugi::xml_node layer = content.first_child(); layer; layer = layer.next_sibling()) {
        if (OFD_LocalName(layer) != "Layer") continue;
        auto block = std::make_unique<COFD_PageBlock>(nullptr, false);
        block->Load(layer, ctx, true);
        objects += static_cast<size_t>(block->GetPageObjectCount());
        out.push_back(std::move(block));
    }
    return objects;
}

// XML text to model objects, all pages.
void BM_ContentAllPages(benchmark::State& state) {
    const std::vector<std::string> parts = PageContents();
    if (parts.empty()) {
        state.SkipWithError("corpus file converter-ano.ofd is missing");
        return;
    }
    size_t objects = 0;
    for (auto _ : state) {
        objects = 0;
        for (const std::string& xml : parts) {
            pugi::xml_document doc;
            doc.load_buffer(xml.data(), xml.size(), kParse);
            // Declared after doc, the blocks are destroyed first, and freeing both falls inside
            // the timed iteration.
            std::vector<std::unique_ptr<COFD_PageBlock>> layers;
            objects += LoadLayers(doc, layers);
            benchmark::DoNotOptimize(layers.data());
        }
    }
    state.counters["pages"] = static_cast<double>(parts.size());
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ContentAllPages)->Unit(benchmark::kMicrosecond);

// The model's own share: parsed XML to objects, and objects back to XML.
void BM_ContentModelOnly(benchmark::State& state) {
    const std::vector<std::string> parts = PageContents();
    if (parts.empty()) {
        state.SkipWithError("corpus file converter-ano.ofd is missing");
        return;
    }
    // The vector gets its final size at once because an xml_document cannot be copied.
    std::vector<pugi::xml_document> docs(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        docs[i].load_buffer(parts[i].data(), parts[i].size(), kParse);
    for (auto _ : state) {
        for (const auto& doc : docs) {
            std::vector<std::unique_ptr<COFD_PageBlock>> layers;
            benchmark::DoNotOptimize(LoadLayers(doc, layers));
        }
    }
}
BENCHMARK(BM_ContentModelOnly)->Unit(benchmark::kMicrosecond);

void BM_ContentWriteAllPages(benchmark::State& state) {
    const std::vector<std::string> parts = PageContents();
    if (parts.empty()) {
        state.SkipWithError("corpus file converter-ano.ofd is missing");
        return;
    }
    // The blocks outlive the XML they were loaded from, since each doc ends with its pass of the
    // loop below. They can be written later only if they hold no references into it.
    std::vector<std::unique_ptr<COFD_PageBlock>> layers;
    for (const std::string& xml : parts) {
        pugi::xml_document doc;
        doc.load_buffer(xml.data(), xml.size(), kParse);
        LoadLayers(doc, layers);
    }
    for (auto _ : state) {
        // A new output document for each iteration keeps earlier results from piling up. The
        // layers of all pages go under its one Content element.
        pugi::xml_document out;
        pugi::xml_node content = out.append_child("ofd:Content");
        for (const auto& layer : layers)
            layer->Write(OFD_AppendChild(content, "Layer"), true);
        benchmark::DoNotOptimize(content.first_child());
    }
}
BENCHMARK(BM_ContentWriteAllPages)->Unit(benchmark::kMicrosecond);

}  // namespace
