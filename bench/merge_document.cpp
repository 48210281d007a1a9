// Merging a generated 1,000-page document (text in one font with its file, a ruled line, an
// image shared by every page, a template and a link annotation on each page) into an empty
// one and saving it (target: under 2 s). peak_MB is the most memory the process held during
// one merge and save: pages are let go as they are copied, so it does not grow with the
// page count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_zip.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "tests/support/entry_part.h"

namespace {

// SourceFile builds the source package once, and each timed iteration opens it, merges it into a
// newly created target and saves that. The parts refer to each other by id and path, so Page and
// SourceFile have to keep the same numbering and entry names. ResetPeak at the start of an
// iteration and PeakMiB at its end confine the memory figure to one merge. QuietContext only keeps
// library reports from producing output.
class QuietContext : public quire_host::HostContext {
protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

// Sets the size of the source and is also the page count the merged document must reach.
constexpr int kPages = 1000;

// The objects' ids are the page id with a digit appended as text: page 0 has id 100 and objects
// 1001 to 1004, page 999 has id 10090 and objects 100901 to 100904. The font, image and template
// ids 2, 3 and 4 must match those SourceFile declares.
std::string Page(int n) {
    const std::string id = std::to_string(100 + 10 * n);
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Template TemplateID="4" ZOrder="Background"/>
<ofd:Content><ofd:Layer ID=")" +
           id + R"(">
<ofd:TextObject ID=")" +
           id +
           R"(1" Boundary="20 20 170 10" Font="2" Size="5"><ofd:TextCode X="0" Y="8" DeltaX="g 9 5">Page )" +
           std::to_string(n + 1) + R"( of the report</ofd:TextCode></ofd:TextObject>
<ofd:TextObject ID=")" +
           id +
           R"(2" Boundary="20 40 170 10" Font="2" Size="4"><ofd:TextCode X="0" Y="6">A line of body text on the page.</ofd:TextCode></ofd:TextObject>
<ofd:PathObject ID=")" +
           id +
           R"(3" Boundary="20 60 170 1"><ofd:AbbreviatedData>M 0 0.5 L 170 0.5</ofd:AbbreviatedData></ofd:PathObject>
<ofd:ImageObject ID=")" +
           id + R"(4" Boundary="20 80 30 30" CTM="30 0 0 30 0 0" ResourceID="3"/>
</ofd:Layer></ofd:Content></ofd:Page>)";
}

// The generated document, written once into the temporary folder.
const std::string& SourceFile() {
    // A static initialised by a lambda runs once per process, so later calls just return the path.
    // The benchmark makes its first call before the loop, which keeps the generation out of the
    // time.
    static const std::string path = [] {
        std::string pages, annotations;
        std::unique_ptr<CCA_ZipWriter> zip = CCA_ZipWriter::CreateForMemory();
        auto add = [&](const std::string& name, const std::string& bytes) {
            zip->AddEntry(name, bytes.data(), bytes.size(), CA_ZipMethod::Deflate);
        };
        // The page list and the annotation index grow as strings along with the parts, because the
        // two files that contain them can be written only after the last page.
        for (int n = 0; n < kPages; ++n) {
            // This must be the same formula as in Page, since the id also links the page list to
            // the annotation index.
            const std::string id = std::to_string(100 + 10 * n);
            pages += "<ofd:Page ID=\"" + id + "\" BaseLoc=\"Pages/Page_" + std::to_string(n) +
                     "/Content.xml\"/>";
            annotations += "<ofd:Page PageID=\"" + id + "\"><ofd:FileLoc>Page_" +
                           std::to_string(n) + "/Annotation.xml</ofd:FileLoc></ofd:Page>";
            add("Doc_0/Pages/Page_" + std::to_string(n) + "/Content.xml", Page(n));
            // The appended digits 9 and 8 keep the annotation and its path apart from the page's
            // own objects, which end in 1 to 4.
            add("Doc_0/Annots/Page_" + std::to_string(n) + "/Annotation.xml",
                R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Annot ID=")" +
                    id +
                    R"(9" Type="Link" LastModDate="2026-01-01"><ofd:Appearance Boundary="20 20 40 10">
<ofd:PathObject ID=")" +
                    id +
                    R"(8" Boundary="0 0 40 10"><ofd:AbbreviatedData>M 0 9 L 40 9</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Appearance></ofd:Annot></ofd:PageAnnot>)");
        }
        add("OFD.xml", quire_test::kEntryPart);
        // MaxUnitID has to be no lower than any id in use; the highest is 100909, the last page's
        // annotation.
        add("Doc_0/Document.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData>
<ofd:MaxUnitID>200000</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
<ofd:TemplatePage ID="4" BaseLoc="Tpls/Tpl_0/Content.xml"/></ofd:CommonData><ofd:Pages>)" +
                                      pages + R"(</ofd:Pages>
<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations></ofd:Document>)");
        // BaseLoc puts the files under Res, so demo.ttf is looked for at Doc_0/Res/demo.ttf.
        add("Doc_0/PublicRes.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:Fonts>
<ofd:Font ID="2" FontName="Demo"><ofd:FontFile>demo.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>
<ofd:MultiMedias><ofd:MultiMedia ID="3" Type="Image"><ofd:MediaFile>logo.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias></ofd:Res>)");
        // The font and the image are filler of 64 and 16 KiB that no decoder would accept; they
        // serve only as files to carry across.
        add("Doc_0/Res/demo.ttf", std::string(64 * 1024, 'f'));
        add("Doc_0/Res/logo.png", std::string(16 * 1024, 'p'));
        add("Doc_0/Tpls/Tpl_0/Content.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="5">
<ofd:PathObject ID="6" Boundary="0 0 210 10"><ofd:AbbreviatedData>M 0 5 L 210 5</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Layer></ofd:Content></ofd:Page>)");
        add("Doc_0/Annots/Annotations.xml",
            R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016">)" +
                annotations + "</ofd:Annotations>");
        zip->Commit();
        const std::vector<uint8_t> bytes = zip->TakeBuffer();
        const std::string file = std::string(P_tmpdir) + "/quire-bench-merge-1000.ofd";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anyone opens the path.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }();
    return path;
}

// The process's peak resident memory since the last reset, in MiB; the reset is Linux's.
double PeakMiB() {
    // The kernel gives the figure in kB. From "VmHWM: 204800 kB", substr(6) cuts the label, stod
    // skips the blanks and stops at the unit, and 204800 / 1024 gives 200 MiB.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    // Where the file or the entry does not exist, the counter reads 0 and the benchmark still
    // runs.
    return 0;
}
// Writing 5 sets the peak back to the memory resident now, not to zero, so what the process
// already holds is still counted. If the file cannot be opened, the write does nothing and the
// peak covers the process's whole life.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void MergeThousandPages(benchmark::State& state) {
    QuietContext context;
    QVInitQuire(&context);
    const std::string out = std::string(P_tmpdir) + "/quire-bench-merged.ofd";
    const std::string& in = SourceFile();
    double peak = 0;
    for (auto _ : state) {
        ResetPeak();
        std::unique_ptr<quire::OFDPackage> source(
            quire::OpenFromFile(&context, CA_UTF8ToWide(in), nullptr));
        std::unique_ptr<quire::OFDPackage> target(
            quire::CreateDocument(&context, CA_UTF8ToWide(out), nullptr));
        IG_Document* from = source ? source->LoadDocument(0, -1) : nullptr;
        IG_Document* to = target ? target->AddDocument(-1) : nullptr;
        // The order matters: the null checks protect the calls after them, and the target is saved
        // only once the merge has succeeded with the full number of pages.
        if (!from || !to || to->MergeDocument(from, nullptr, nullptr) != QVError::kSuccess ||
            to->PageCount() != kPages || !target->FlushToPackage()) {
            state.SkipWithError("the merge failed");
            break;
        }
        // Read while both packages are still open; the counter keeps the highest of the
        // iterations.
        peak = std::max(peak, PeakMiB());
    }
    state.counters["pages"] = kPages;
    state.counters["peak_MB"] = peak;
    // The target package ended with its iteration, so nothing here still holds the merged file
    // when it is deleted.
    std::remove(out.c_str());
    QVUninitQuire();
}
BENCHMARK(MergeThousandPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
