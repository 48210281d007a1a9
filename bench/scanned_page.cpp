// A scanned A4 page drawn at 150 DPI: one image covering the page, a 300 DPI scan (2480 x 3508
// pixels of lines of dark marks on paper) stored once as a colour JPEG and once as JBIG2 (a
// generic region of G4 data). Both packages are built in memory here. The document's image
// cache is emptied before every drawing, so that each one decodes its image.
// Target: under 20 ms a page, decoding included. The floors beside each figure are the bare
// libraries on the same bytes: libjpeg decoding the scan at the half size the page needs, and
// jbig2dec decoding the page's bits, with nothing drawn. The pages' CPU column is the whole
// process's, as a large JPEG is decoded by two threads.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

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

// Last, and its empty definition of inline taken back: it would strip the keyword from
// every header after it.
#include <jbig2.h>
#undef inline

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
    std::vector<uint8_t> jpeg, jbig2;
    std::vector<uint8_t> jpegPackage;
    std::vector<uint8_t> jbig2Package;
};

const Scans& TheScans() {
    static const Scans scans = [] {
        const std::vector<uint8_t> bits = ScanBits();
        Scans s;
        s.jpeg = ScanJpeg(bits);
        s.jpegPackage = Package(s.jpeg, "scan.jpg");
        const std::vector<uint8_t> g4 =
            quire_test::G4Encode(bits.data(), kScanW, kScanH, (kScanW + 7) / 8);
        if (!g4.empty()) {
            s.jbig2 = quire_test::Jbig2File(kScanW, kScanH, kScanW, kScanH, g4);
            s.jbig2Package = Package(s.jbig2, "scan.jb2");
        }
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

// The floor of the JPEG page: libjpeg alone decoding the scan at half its size, as the page at
// 150 DPI needs it, into one buffer of 32-bit pixels.
void BM_FloorJpegDecodeHalf(benchmark::State& state) {
    const std::vector<uint8_t>& jpeg = TheScans().jpeg;
    std::vector<uint8_t> pixels(static_cast<size_t>(kScanW / 2 + 1) * 4 * (kScanH / 2 + 1));
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRA;
        cinfo.scale_num = 1;
        cinfo.scale_denom = 2;
        jpeg_start_decompress(&cinfo);
        const size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + cinfo.output_scanline * stride;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void Quiet(void*, const char*, Jbig2Severity, uint32_t) {}

// The floor of the JBIG2 page: jbig2dec alone decoding the page's bits.
void BM_FloorJbig2Decode(benchmark::State& state) {
    const std::vector<uint8_t>& jbig2 = TheScans().jbig2;
    if (jbig2.empty()) {
        state.SkipWithError("the scan cannot be encoded");
        return;
    }
    for (auto _ : state) {
        Jbig2Ctx* ctx =
            jbig2_ctx_new(nullptr, static_cast<Jbig2Options>(0), nullptr, Quiet, nullptr);
        jbig2_data_in(ctx, jbig2.data(), jbig2.size());
        Jbig2Image* page = jbig2_page_out(ctx);
        benchmark::DoNotOptimize(page);
        if (page) jbig2_release_page(ctx, page);
        jbig2_ctx_free(ctx);
    }
}

}  // namespace

BENCHMARK(BM_ScannedPageJpeg)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FloorJpegDecodeHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScannedPageJbig2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FloorJbig2Decode)->Unit(benchmark::kMillisecond);
