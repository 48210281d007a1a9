/*
 * Parses the fuzz input as the content of the single page of a fixed package, then checks that
 * what is written back reads the same. FuzzPageContent loads the fixed package, swaps the page
 * part for the input, walks page and document, and loads the page a second time from the written
 * part. A lost object or a different second serialisation aborts. PackageWithPageContent instead
 * zips the same parts with the content already inside, for callers that open a package from bytes.
 */
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_stream.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_walk.h"

namespace quire_fuzz {
namespace {

// One name ties together the table's page row, the row that gets replaced and the part set and
// read back. It must also match the page's BaseLoc in Document.xml, resolved from Doc_0.
constexpr const char* kPagePart = "Doc_0/Pages/Page_0/Content.xml";

// One document of one page and one template, with a resource of every kind for the content
// to refer to.
const char* const kParts[][2] = {
    {"OFD.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0" DocType="OFD"><ofd:DocBody>
<ofd:DocInfo><ofd:DocID>0123456789abcdef0123456789abcdef</ofd:DocID></ofd:DocInfo>
<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>)"},
    {"Doc_0/Document.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData>
<ofd:MaxUnitID>20</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>
</ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
<ofd:TemplatePage ID="2" BaseLoc="Tpls/Tpl_0/Content.xml"/></ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages></ofd:Document>)"},
    {"Doc_0/PublicRes.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
<ofd:ColorSpaces><ofd:ColorSpace ID="3" Type="RGB"/></ofd:ColorSpaces>
<ofd:DrawParams><ofd:DrawParam ID="4" LineWidth="0.5"/></ofd:DrawParams>
<ofd:Fonts><ofd:Font ID="5" FontName="SimSun" FamilyName="SimSun"/></ofd:Fonts>
<ofd:MultiMedias><ofd:MultiMedia ID="6" Type="Image"><ofd:MediaFile>a.png</ofd:MediaFile>
</ofd:MultiMedia></ofd:MultiMedias>
<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="7" Width="10" Height="10">
<ofd:Content><ofd:PathObject ID="8" Boundary="0 0 10 10"><ofd:AbbreviatedData>M 0 0 L 10 10
</ofd:AbbreviatedData></ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit>
</ofd:CompositeGraphicUnits></ofd:Res>)"},
    {"Doc_0/Tpls/Tpl_0/Content.xml",
     R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="9">
<ofd:TextObject ID="10" Boundary="0 0 50 10" Font="5" Size="5"><ofd:TextCode X="0" Y="5">T
</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content></ofd:Page>)"},
    {kPagePart, R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"/>)"},
};

// The text without white space between tags, which a reader never sees.
std::string WithoutSpaceBetweenTags(const std::string& xml) {
    std::string out;
    out.reserve(xml.size());
    for (size_t i = 0; i < xml.size(); ++i) {
        out += xml[i];
        if (xml[i] != '>') continue;
        size_t j = i + 1;
        while (j < xml.size() &&
               (xml[j] == ' ' || xml[j] == '\n' || xml[j] == '\r' || xml[j] == '\t'))
            ++j;
        // Jumps to the last white space, so that the loop's own step lands on the tag. In "<a> \n
        // <b>" the '>' is at 2 and j stops at 6, so i becomes 5 and the next character copied is
        // '<'. Before text, as in "<a> x", the space stays. An element that holds only white space
        // loses it.
        if (j < xml.size() && xml[j] == '<') i = j - 1;
    }
    return out;
}

// Built on the first call and kept for the whole process, so the bytes outlive the readers that
// FuzzPageContent sets on them.
const std::vector<uint8_t>& FixedPackage() {
    static const std::vector<uint8_t> bytes = [] {
        std::unique_ptr<CCA_ZipWriter> zip = CCA_ZipWriter::CreateForMemory();
        for (const auto& part : kParts)
            zip->AddEntry(part[0], part[1], std::char_traits<char>::length(part[1]),
                          CA_ZipMethod::Store);
        if (!zip->Commit()) std::abort();
        return zip->TakeBuffer();
    }();
    return bytes;
}

}  // namespace

// The content goes in by pointer and size, so it may hold zero bytes; the other parts are measured
// as C strings. The deflate flag affects the page part alone.
std::vector<uint8_t> PackageWithPageContent(const uint8_t* data, size_t size, bool deflate) {
    std::unique_ptr<CCA_ZipWriter> zip = CCA_ZipWriter::CreateForMemory();
    for (const auto& part : kParts) {
        // The view makes this a comparison of characters; two bare pointers would compare
        // addresses.
        if (std::string_view(part[0]) == kPagePart)
            zip->AddEntry(part[0], data, size,
                          deflate ? CA_ZipMethod::Deflate : CA_ZipMethod::Store);
        else
            zip->AddEntry(part[0], part[1], std::char_traits<char>::length(part[1]),
                          CA_ZipMethod::Store);
    }
    if (!zip->Commit()) std::abort();
    return zip->TakeBuffer();
}

int FuzzPageContent(const uint8_t* data, size_t size) {
    const std::vector<uint8_t>& fixed = FixedPackage();
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReader(fixed.data(), fixed.size(), 0));
    COFD_Package package;
    // The package still holds its placeholder page here, so a failure cannot come from the input.
    if (package.LoadFromStream(reader.get(), 0) != 0) std::abort();
    package.SetPartData(kPagePart, std::string(reinterpret_cast<const char*>(data), size), 0);
    COFD_Document document;
    if (document.LoadDocument(&package, package.GetDocument(0), -1) != 0) std::abort();
    int objects = 0;
    {
        COFD_Page page;
        // The first step where the input itself may be refused, which ends the run without an
        // abort.
        if (!page.LoadPage(&document, document.GetPage(0), -1)) return 0;
        Keep(WalkPage(page, true));
        // Counted after the walk and kept outside the block, because this page object is gone
        // before the part is loaded again.
        objects = page.CountPageObjects();
    }
    Keep(WalkDocument(document, false));
    // The flush put the page's own serialisation into the package: it must read back with
    // every object it had, and be written the same again.
    std::string written;
    if (!package.ReadPart(kPagePart, written)) std::abort();
    COFD_Page again;
    // The part is now the program's own output, so a refusal that was acceptable for the input is
    // a failure here.
    if (!again.LoadPage(&document, document.GetPage(0), -1) || !again.ParseContents()) std::abort();
    if (again.CountPageObjects() != objects) std::abort();
    // Both sides are stripped, so line breaks and indentation between tags do not count as a
    // difference; text and attributes do.
    if (WithoutSpaceBetweenTags(again.Serialise()) != WithoutSpaceBetweenTags(written))
        std::abort();
    return 0;
}

}  // namespace quire_fuzz
