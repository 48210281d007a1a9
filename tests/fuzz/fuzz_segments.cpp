// Protected segments read from a package: the segment elements of the document extension,
// a page's segments part, its annotation file of marks and a Base64 copy's payload, each from
// the input, inside a fixed package. Every segment is walked, restored for its records'
// readers, marked, encrypted, removed and written back; what it writes must read back.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "src/security/document_protector_impl.h"
#include "src/security/page_protector_data.h"
#include "src/security/segment_impl.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_walk.h"

namespace quire_fuzz {
namespace {

// Declares the prefix on the root of each part built below. The first input section is pasted
// inside such a root and can use the prefix as it is; the second and third are whole parts and
// must declare their own.
constexpr const char* kNs = R"(xmlns:ofd="http://www.ofdspec.org/2016")";

// The input's sections, split at its first three zero bytes: the extension's data elements,
// the segments part, the annotation file and the payload of the harness's own Base64 copy.
std::vector<std::string> Sections(const uint8_t* data, size_t size) {
    // Four strings exist even for empty input, so Package can index them without a check.
    std::vector<std::string> out(4);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        // After the third split a zero byte is plain data, so only the last section can hold one.
        // The bytes A 0 B 0 0 C 0 D give "A", "B", an empty section, and C 0 D.
        if (data[i] == 0 && part < 3) {
            ++part;
            continue;
        }
        out[part] += static_cast<char>(data[i]);
    }
    return out;
}

// The first section is pasted into the extension part, the second and third become parts of their
// own, and the fourth is encoded into the payload. Broken markup in the first can spoil the whole
// extension part, the harness's own segment included, so callers must allow for that segment being
// absent.
std::vector<uint8_t> Package(const std::vector<std::string>& s) {
    const std::string entry =
        std::string("<ofd:OFD ") + kNs +
        R"( Version="1.0" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>0123456789abcdef)"
        R"(0123456789abcdef</ofd:DocID></ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>)"
        R"(</ofd:DocBody></ofd:OFD>)";
    const std::string document =
        std::string("<ofd:Document ") + kNs +
        R"(><ofd:CommonData><ofd:MaxUnitID>50</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 )"
        R"(210 297</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>)"
        R"(</ofd:CommonData><ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/>)"
        R"(</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>)"
        R"(<ofd:Extensions>Extensions.xml</ofd:Extensions></ofd:Document>)";
    // No part holds the a.png named here, so the image object on the page refers to a resource
    // with no picture behind it.
    const std::string res =
        std::string("<ofd:Res ") + kNs +
        R"( BaseLoc="Res"><ofd:Fonts><ofd:Font ID="3" FontName="SimSun"/></ofd:Fonts>)"
        R"(<ofd:MultiMedias><ofd:MultiMedia ID="4" Type="Image"><ofd:MediaFile>a.png)"
        R"(</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias></ofd:Res>)";
    // The text object has the harder cases for cutting text: one glyph stands for two characters,
    // the "CR" of SECRET, and "g 5 4" is shorthand for five advances of 4, the gaps between the
    // six characters of NAME-2.
    const std::string page =
        std::string("<ofd:Page ") + kNs +
        R"(><ofd:Content><ofd:Layer ID="5"><ofd:TextObject ID="6" Boundary="20 20 60 18" Font="3" )"
        R"(Size="5"><ofd:CGTransform CodePosition="2" CodeCount="2" GlyphCount="1"><ofd:Glyphs>)"
        R"(9</ofd:Glyphs></ofd:CGTransform><ofd:TextCode X="0" Y="6">SECRET</ofd:TextCode>)"
        R"(<ofd:TextCode X="0" Y="14" DeltaX="g 5 4">NAME-2</ofd:TextCode></ofd:TextObject>)"
        R"(<ofd:PathObject ID="7" Boundary="10 30 150 1"><ofd:AbbreviatedData>M 0 0 L 150 0)"
        R"(</ofd:AbbreviatedData></ofd:PathObject><ofd:ImageObject ID="8" CTM="20 0 0 20 0 0" )"
        R"(Boundary="30 40 20 20" ResourceID="4"/></ofd:Layer></ofd:Content></ofd:Page>)";
    const std::string list =
        std::string("<ofd:Annotations ") + kNs +
        R"(><ofd:Page PageID="1"><ofd:FileLoc>Annot_1.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>)";
    // The harness's own segment: a Base64 copy whose payload is the input's last section.
    const std::string extensions =
        std::string("<ofd:Extensions ") + kNs +
        R"(><ofd:Extension AppName="DocumentProtectorSegment" RefId="0">)" + s[0] +
        R"(<ofd:Data ID="1000" Group="fuzz"><ofd:Segment><ofd:PageImpl ID="1" PageID="1" )"
        R"(User="u" EncType="BASE64" EncLoc="Doc_0/Annots/Payload_Segments.xml" SegmentID="1" )"
        R"(PageImplID="1"/></ofd:Segment></ofd:Data></ofd:Extension></ofd:Extensions>)";
    // The payload is encoded twice: "AB" becomes "QUI=" here and "UVVJPQ==" in the part. The
    // result has no markup characters, so the payload part is well-formed XML whatever the section
    // holds.
    const CCA_String once = CA_Base64Encode(s[3].data(), s[3].size());
    const std::string payload =
        std::string("<ofd:Segments ") + kNs +
        R"( AppName="DocumentProtector"><ofd:Segment ID="1"><ofd:PageImpl ID="1" EncType="BASE64">)"
        R"(<ofd:Content>)" +
        CA_Base64Encode(once.data(), once.size()).str() +
        "</ofd:Content></ofd:PageImpl></ofd:Segment></ofd:Segments>";
    // These paths must agree with the references in the fixed parts: Annotations.xml names
    // Annot_1.xml, and the harness's segment names Payload_Segments.xml in its EncLoc. No fixed
    // part refers to Annot__Segments.xml.
    const std::pair<const char*, std::string> parts[] = {
        {"OFD.xml", entry},
        {"Doc_0/Document.xml", document},
        {"Doc_0/PublicRes.xml", res},
        {"Doc_0/Pages/Page_0/Content.xml", page},
        {"Doc_0/Annots/Annotations.xml", list},
        {"Doc_0/Annots/Annot_1.xml", s[2]},
        {"Doc_0/Annots/Annot__Segments.xml", s[1]},
        {"Doc_0/Annots/Payload_Segments.xml", payload},
        {"Doc_0/Extensions.xml", extensions},
    };
    return StoredArchive(parts);
}

// Builds the style of a reader who matches the record, with its own user and group, so that a
// restore is asked for by someone the record names. Any type other than OEC, BASE64 included,
// gives encryptType 0.
CoverStyle StyleFor(const SegmentPageRecord& record, uint32_t mode) {
    CoverStyle style;
    style.users = record.user;
    style.group = record.group;
    style.encryptType = record.encType == "OEC" ? 1 : 0;
    style.restoreMode = mode;
    return style;
}

// Read once before the protector exists and once after the flush, so that CheckWritten can tell
// whether the part was rewritten.
std::string ExtensionsPart(COFD_Package& package, COFD_Document& document) {
    std::string bytes;
    package.ReadPart(OFD_ResolvePart(document.GetRootDir(), document.GetExtensionsLoc()), bytes,
                     false);
    return bytes;
}

// What the segments wrote must read back: the extension part (when they wrote it) as XML,
// each segments part as one.
void CheckWritten(COFD_Package& package, COFD_Document& document, const std::string& before,
                  DocumentProtectorImpl& protector, const std::vector<uint32_t>& pages) {
    const std::string bytes = ExtensionsPart(package, document);
    // An unchanged part still holds the input's own text, which may be broken XML, so only a
    // rewritten one has to parse.
    if (bytes != before) {
        pugi::xml_document doc;
        std::string reason;
        if (!OFD_ParsePart(doc, bytes.data(), bytes.size(), reason)) std::abort();
    }
    for (uint32_t id : pages) {
        PageProtectorData* data = protector.GetPageProtectorData(id);
        // A page with no data, no path or no such part in the package has nothing to read back.
        if (!data || data->GetPath().empty() || !package.HasStream(nullptr, "/" + data->GetPath()))
            continue;
        // A new object takes nothing from the protector's memory, so its count comes from the
        // written part alone.
        PageProtectorData again(id);
        if (!again.Load(&package, data->GetPath())) std::abort();
        if (again.GetPartSegmentCount() != data->GetPartSegmentCount()) std::abort();
    }
}

}  // namespace

int FuzzSegments(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = Package(Sections(data, size));
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReader(bytes.data(), bytes.size(), 0));
    COFD_Package package;
    if (package.LoadFromStream(reader.get(), 0) != 0) std::abort();
    COFD_Document document;
    // The extension, segments and annotation parts already hold input here, and no content of
    // theirs may keep the document or its page from loading.
    if (document.LoadDocument(&package, package.GetDocument(0), -1) != 0) std::abort();
    COFD_Page page;
    if (!page.LoadPage(&document, document.GetPage(0), -1) || !page.ParseContents()) std::abort();
    const std::string extensions = ExtensionsPart(package, document);
    // Declared after the package, document and page it works on, so it is destroyed before them.
    DocumentProtectorImpl protector(&document);
    protector.RememberPage(&page);
    Keep(protector.HasSegments(&page) + protector.HasSegmentIDs(&page));

    uint64_t sum = 0;
    const int count = protector.CountSegments();
    for (int i = 0; i < count; ++i) {
        IDocumentSegment* found = nullptr;
        // An index below the reported count must give a segment; an error or a null pointer
        // aborts.
        if (protector.GetSegmentByIndex(i, found) != 0 || !found) std::abort();
        auto* segment = static_cast<SegmentImpl*>(found);
        CCA_WString name, value;
        uint32_t level = 0;
        // Runs one past the end on purpose: with 3 properties it asks for 0 to 3, so the answer to
        // an index out of range is exercised too. The permission levels are read the same way.
        for (int k = 0; k <= segment->GetPropertyCount(); ++k)
            sum += segment->GetPropertyAt(k, name, value) + name.size() + value.size();
        for (int k = 0; k <= segment->GetPermissionLevelCount(); ++k)
            sum += segment->GetPermissionLevelAt(k, name, &level) + level;
        // The styles are copied out first, so no restore runs while the records are being looped
        // over. Each record gives two, for modes 0 and 1, so the limit of 8 covers the first four
        // records.
        std::vector<CoverStyle> readers;
        for (const auto& record : segment->Records())
            for (uint32_t mode : {0u, 1u})
                readers.push_back(StyleFor(*record, mode));
        // Each record's reader, at most a few: a hostile element may hold thousands.
        for (size_t r = 0; r < readers.size() && r < 8; ++r)
            sum += static_cast<uint64_t>(
                segment->RestoreContent(static_cast<uint32_t>(i), readers[r]));
    }
    if (COFD_AnnotationPage* file = protector.FindMarkAnnotPage(1, CCA_String()))
        for (int k = 0; k < file->GetAnnotationCount() && k < 8; ++k) {
            COFD_Annotation* mark = file->GetAnnotation(k);
            CoverStyle style;
            style.users = u"u";
            if (IDocumentSegment* s = protector.AddSegment(&page, mark))
                sum += static_cast<uint64_t>(s->EncryptMarkedContent(&page, mark, style, 1)) +
                       static_cast<uint64_t>(s->DecryptMarkedContent(mark, style));
        }
    CoverStyle style;
    style.users = u"u";
    // 1000 is the Data ID Package gives the harness's own segment. It is null when the extension
    // part did not yield that segment.
    if (IDocumentSegment* first = protector.GetSegment(1000)) {
        auto* segment = static_cast<SegmentImpl*>(first);
        // The area starts at 25, 35: it cuts the foot of the text object, which ends at 38, and
        // the image, which starts at 30, 40, but lies below the line at 30 to 31.
        sum += static_cast<uint64_t>(segment->MarkContent(&page, CCA_GRect(25, 35, 45, 55), style));
        sum += static_cast<uint64_t>(segment->RemoveProtectedContent());
    }
    Keep(sum + WalkPage(page, true));
    // The order matters: the protector hands its changes to the document, and the document then
    // writes them to the package, which is where CheckWritten reads. The other way round, the
    // package would lack the protector's changes.
    protector.FlushToDocument();
    document.FlushToPackage();
    CheckWritten(package, document, extensions, protector, {1});
    return 0;
}

}  // namespace quire_fuzz
