// Inflating and parsing every XML part of a real package: the work of opening one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/base/ca_xml.h"
#include "platform/base/ca_zip.h"

namespace {

// The folder is fixed at build time by QUIRE_CORPUS_DIR; a missing package shows up in each
// benchmark as a skip with an error.
const std::string kPackage = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";

// Gives the indices of the parts, in archive order, as ReadEntry takes them. The match is on the
// last four characters and keeps case: "Doc_0/Document.xml" is taken, while "A.XML" and a bare
// ".xml" (four characters, not more) are not.
std::vector<int> XmlEntries(const CCA_ZipArchive& zip) {
    std::vector<int> out;
    for (int i = 0; i < zip.GetEntryCount(); ++i) {
        const std::string_view name = zip.GetEntry(i).name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) out.push_back(i);
    }
    return out;
}

// Opening the archive and choosing the parts come before the state loop and so are not timed. The
// buffer and the document are declared outside it too, so that passes can reuse their storage.
void BM_InflateAndParseXmlParts(benchmark::State& state) {
    auto zip = CCA_ZipArchive::OpenFile(kPackage.c_str());
    if (!zip) {
        state.SkipWithError(("cannot open " + kPackage).c_str());
        return;
    }
    const std::vector<int> entries = XmlEntries(*zip);
    std::vector<uint8_t> bytes;
    pugi::xml_document doc;
    int64_t processed = 0;
    for (auto _ : state) {
        // The parsed tree points into bytes, so doc may be used only until the next ReadEntry
        // overwrites that buffer.
        for (int index : entries) {
            // In place, as the model parses a part it has just inflated.
            if (!zip->ReadEntry(index, bytes) ||
                !CA_ParseXMLInPlace(doc, bytes.data(), bytes.size())) {
                state.SkipWithError("a part failed to read or parse");
                return;
            }
            // Counts inflated bytes, so the throughput is that of XML text and not of the
            // compressed package.
            processed += static_cast<int64_t>(bytes.size());
            benchmark::DoNotOptimize(doc.document_element());
        }
    }
    state.SetBytesProcessed(processed);
    state.counters["parts"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_InflateAndParseXmlParts)->Unit(benchmark::kMicrosecond);

// The two halves on their own, to see which one limits the whole.
void BM_InflateXmlParts(benchmark::State& state) {
    auto zip = CCA_ZipArchive::OpenFile(kPackage.c_str());
    if (!zip) {
        state.SkipWithError(("cannot open " + kPackage).c_str());
        return;
    }
    const std::vector<int> entries = XmlEntries(*zip);
    std::vector<uint8_t> bytes;
    int64_t processed = 0;
    for (auto _ : state) {
        for (int index : entries) {
            if (!zip->ReadEntry(index, bytes)) {
                state.SkipWithError("a part failed to read");
                return;
            }
            processed += static_cast<int64_t>(bytes.size());
        }
    }
    state.SetBytesProcessed(processed);
}
BENCHMARK(BM_InflateXmlParts)->Unit(benchmark::kMicrosecond);

// Inflates the parts before the timed loop and keeps them unparsed, so that inflating does not
// enter the figure.
void BM_ParseXmlParts(benchmark::State& state) {
    auto zip = CCA_ZipArchive::OpenFile(kPackage.c_str());
    if (!zip) {
        state.SkipWithError(("cannot open " + kPackage).c_str());
        return;
    }
    std::vector<std::vector<uint8_t>> parts;
    for (int index : XmlEntries(*zip)) {
        parts.emplace_back();
        zip->ReadEntry(index, parts.back());
    }
    pugi::xml_document doc;
    std::vector<uint8_t> scratch;
    int64_t processed = 0;
    for (auto _ : state) {
        for (const auto& part : parts) {
            // Parsing in place alters its buffer, so each parse needs a fresh copy of the part.
            // The copy is timed with the parse; scratch keeps its capacity, so it stops allocating
            // once it has held the largest part.
            scratch.assign(part.begin(), part.end());
            if (!CA_ParseXMLInPlace(doc, scratch.data(), scratch.size())) {
                state.SkipWithError("a part failed to parse");
                return;
            }
            processed += static_cast<int64_t>(part.size());
        }
    }
    state.SetBytesProcessed(processed);
}
BENCHMARK(BM_ParseXmlParts)->Unit(benchmark::kMicrosecond);

}  // namespace
