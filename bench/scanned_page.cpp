// A scanned A4 page drawn at 150 DPI: one image covering the page, a 300 DPI scan (2480 x 3508
// pixels of lines of dark marks on paper) stored once as a colour JPEG and once as JBIG2 (a
// generic region of G4 data). Both packages are built in memory here. The document's image
// cache is emptied before every drawing, so that each one decodes its image.
// Target: under 20 ms a page, decoding included.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/render_support.h"
#include "bench/scan_support.h"
#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_codec.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/render.h"
#include "src/model/page.h"
#include "tests/support/jbig2_file.h"

namespace {

using quire_bench::kScanH;
using quire_bench::kScanW;
using quire_bench::ScanBits;
using quire_bench::ScanJpeg;
constexpr int kDpi = 150;

std::vector<uint8_t> Text(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A package of one A4 page whose only object is the image, drawn over the whole page.
std::vector<uint8_t> Package(const std::vector<uint8_t>& image, const char* name) {
    std::unique_ptr<CCA_ZipWriter> zip = CCA_ZipWriter::CreateForMemory();
    zip->AddEntry("OFD.xml", Text(R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0" DocType="OFD">
  <ofd:DocBody><ofd:DocInfo><ofd:DocID>0123456789abcdef0123456789abcdef</ofd:DocID></ofd:DocInfo>
  <ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>
</ofd:OFD>)"));
    zip->AddEntry("Doc_0/Document.xml", Text(R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID>
    <ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
    <ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>
  </ofd:CommonData>
  <ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>
</ofd:Document>)"));
    zip->AddEntry("Doc_0/DocumentRes.xml",
                  Text(std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
  <ofd:MultiMedias><ofd:MultiMedia ID="60" Type="Image"><ofd:MediaFile>)") +
                       name + "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>\n</ofd:Res>"));
    zip->AddEntry("Doc_0/Pages/Page_0/Content.xml", Text(R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:Content><ofd:Layer ID="2">
    <ofd:ImageObject ID="10" Boundary="0 0 210 297" CTM="210 0 0 297 0 0" ResourceID="60"/>
  </ofd:Layer></ofd:Content>
</ofd:Page>)"));
    // Scans are stored as they are: compressing them again gains nothing.
    zip->AddEntry(std::string("Doc_0/Res/") + name, image, CA_ZipMethod::Store);
    if (!zip->Commit()) return {};
    return zip->TakeBuffer();
}

struct Scans {
    std::vector<uint8_t> jpegPackage;
    std::vector<uint8_t> jbig2Package;
};

const Scans& TheScans() {
    static const Scans scans = [] {
        const std::vector<uint8_t> bits = ScanBits();
        Scans s;
        s.jpegPackage = Package(ScanJpeg(bits), "scan.jpg");
        const std::vector<uint8_t> g4 =
            quire_test::G4Encode(bits.data(), kScanW, kScanH, (kScanW + 7) / 8);
        if (!g4.empty())
            s.jbig2Package =
                Package(quire_test::Jbig2File(kScanW, kScanH, kScanW, kScanH, g4), "scan.jb2");
        return s;
    }();
    return scans;
}

void Run(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    quire_bench::QuietContext context;
    QVInitQuire(&context);
    {
        CA_ReaderPtr reader(
            ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
        std::unique_ptr<quire::OFDPackage> package(
            bytes.empty() ? nullptr : quire::OpenFromStream(&context, reader.get(), nullptr));
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        auto* page = document ? dynamic_cast<quire::OFDPage*>(document->LoadPage(0)) : nullptr;
        if (!page || !page->ParseContent()) {
            state.SkipWithError("the scanned page cannot be built");
        } else {
            COFD_Document* model = page->GetOFDPage()->GetDocument();
            for (auto _ : state) {
                model->ClearImageRenderCaches(0);  // decode the scan every time
                std::unique_ptr<CCA_Dib> dib = quire_bench::RenderRgb(&context, page, kDpi);
                if (!dib) {
                    state.SkipWithError("render failed");
                    break;
                }
                benchmark::DoNotOptimize(dib->GetBuffer());
            }
            state.counters["image_bytes"] = static_cast<double>(bytes.size());
        }
    }
    QVUninitQuire();
}

void BM_ScannedPageJpeg(benchmark::State& state) {
    Run(state, TheScans().jpegPackage);
}
void BM_ScannedPageJbig2(benchmark::State& state) {
    Run(state, TheScans().jbig2Package);
}

}  // namespace

BENCHMARK(BM_ScannedPageJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScannedPageJbig2)->Unit(benchmark::kMillisecond);
