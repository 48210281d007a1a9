/*
 * Builds small OFD packages in memory as maps from part path to bytes, writes them to numbered
 * files, and opens, saves and searches them for the segment tests. FixtureParts gives the map,
 * which a test may edit before WritePackage zips it; OpenPackage then loads the file, its document
 * and a protector that share one session. Page and SaveAs use the members that OpenPackage sets,
 * so it has to run first. A saved file is read back with Entries or Holders, independently of the
 * open session.
 */
#include "tests/src/security/segments/segment_fixture.h"

#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

namespace segment_test {
namespace {

const char* kNs = R"(xmlns:ofd="http://www.ofdspec.org/2016")";

// The attributes follow the namespace directly, so a non-empty string must begin with a space, as
// in the resource parts. The body goes in as it is, without escaping.
std::string Part(const std::string& root, const std::string& attributes, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:" + root + " " + kNs + attributes + ">" +
           body + "</ofd:" + root + ">";
}

// DeltaX states one advance of 3.5 for the gaps between characters: SECRET-NAME has 11 characters,
// so it reads g 10 3.5. The count is of bytes, so the text must be ASCII, and it must not be
// empty.
std::string Text(int id, const char* box, const char* text) {
    return std::string("<ofd:TextObject ID=\"") + std::to_string(id) + "\" Boundary=\"" + box +
           "\" Font=\"3\" Size=\"5\"><ofd:TextCode X=\"0\" Y=\"6\" DeltaX=\"g " +
           std::to_string(std::string(text).size() - 1) + " 3.5\">" + text +
           "</ofd:TextCode></ofd:TextObject>";
}

}  // namespace

// Red depends on x and green on y, so no two pixels are alike and a cut piece can be told by its
// colours. Pixel (3, 3) has red 0xB0, green 0xA0 and blue 0x70. Coordinates above 4 would overflow
// a channel into the next.
uint32_t SquarePixel(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(0x20 + 0x30 * x) << 16 |
           static_cast<uint32_t>(0x10 + 0x30 * y) << 8 | static_cast<uint32_t>(0x40 + 8 * (x + y));
}

std::string SquarePng() {
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(4, 4, CA_DIB_BGRA32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dib->SetPixel(x, y, SquarePixel(x, y));
    std::vector<uint8_t> png;
    EXPECT_TRUE(CA_EncodeImage(dib.get(), CA_IMAGE_PNG, png));
    return std::string(png.begin(), png.end());
}

// Tests refer to these object IDs and positions directly, and to the advance set in Text; moving a
// box or renumbering an object changes what their regions cut.
Parts FixtureParts() {
    Parts parts;
    parts["OFD.xml"] = quire_test::kEntryPart;
    parts["Doc_0/Document.xml"] =
        Part("Document", "",
             "<ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 "
             "210 297</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
             "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes></ofd:CommonData><ofd:Pages>"
             "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
             "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/></ofd:Pages>");
    parts["Doc_0/PublicRes.xml"] =
        Part("Res", " BaseLoc=\"Res\"",
             "<ofd:Fonts><ofd:Font ID=\"3\" FontName=\"DejaVu Sans\" FamilyName=\"DejaVu Sans\"/>"
             "</ofd:Fonts>");
    parts["Doc_0/DocumentRes.xml"] =
        Part("Res", " BaseLoc=\"Res\"",
             "<ofd:MultiMedias><ofd:MultiMedia ID=\"4\" Type=\"Image\" Format=\"PNG\">"
             "<ofd:MediaFile>square.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>");
    parts["Doc_0/Res/square.png"] = SquarePng();
    parts["Doc_0/Pages/Page_0/Content.xml"] =
        Part("Page", "",
             "<ofd:Content><ofd:Layer ID=\"10\">" + Text(11, "20 20 60 8", "SECRET-NAME") +
                 "<ofd:PathObject ID=\"12\" Boundary=\"10 30 150 0.5\" LineWidth=\"0.5\">"
                 "<ofd:AbbreviatedData>M 0 0.25 L 150 0.25</ofd:AbbreviatedData></ofd:PathObject>"
                 "<ofd:ImageObject ID=\"13\" CTM=\"40 0 0 40 0 0\" Boundary=\"100 100 40 40\" "
                 "ResourceID=\"4\"/>"
                 "<ofd:PageBlock ID=\"14\">" +
                 Text(15, "20 200 40 8", "BLOCK-SECRET") + "</ofd:PageBlock>" +
                 Text(16, "20 250 60 8", "Public text") + "</ofd:Layer></ofd:Content>");
    parts["Doc_0/Pages/Page_1/Content.xml"] =
        Part("Page", "",
             "<ofd:Content><ofd:Layer ID=\"20\">" + Text(21, "20 20 60 8", "OTHER-SECRET") +
                 "</ofd:Layer></ofd:Content>");
    return parts;
}

// The counter gives each package its own file, so a test can write several without overwriting one
// that is still open.
std::string WritePackage(const Parts& parts) {
    static int counter = 0;
    const std::string path =
        quire_test::TempDir() + "/segments_" + std::to_string(counter++) + ".ofd";
    EXPECT_TRUE(quire_test::WriteZip(path, parts));
    return path;
}

std::map<std::string, std::string> Entries(const std::string& path) {
    return quire_test::ReadPackageParts(path);
}

std::vector<std::string> Holders(const std::string& path, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : Entries(path))
        if (bytes.find(text) != std::string::npos) out.push_back(name);
    return out;
}

void SegmentTest::OpenPackage(const std::string& path) {
    Close();
    package_.reset(quire::OpenFromFile(&context_, CA_UTF8ToWide(path), nullptr));
    ASSERT_NE(package_, nullptr) << path;
    document_ = static_cast<quire::OFDDocument*>(package_->LoadDocument(0, -1));
    ASSERT_NE(document_, nullptr);
    protector_ = std::make_unique<DocumentProtectorImpl>(document_->GetOFDDocument());
    protector_->SetEncryptPlugin(plugin_);
}

// The protector works on the document's model, so it goes first; document_ is a plain pointer
// obtained from the package and is cleared before the package is released.
void SegmentTest::Close() {
    protector_.reset();
    document_ = nullptr;
    package_.reset();
}

quire::OFDPage* SegmentTest::Page(int index) {
    auto* page = static_cast<quire::OFDPage*>(document_->LoadPage(index));
    EXPECT_NE(page, nullptr);
    if (page) page->ParseContent();
    return page;
}

// The open package is pointed at a new file before it is flushed, so the file it was opened from
// is left as it was. The session stays open and can be changed and saved again.
std::string SegmentTest::SaveAs() {
    static int counter = 0;
    const std::string path = quire_test::TempDir() + "/saved_" + std::to_string(counter++) + ".ofd";
    package_->GetOFDPackage()->SetFilePath(CA_UTF8ToWide(path));
    EXPECT_TRUE(package_->FlushToPackage());
    return path;
}

std::vector<std::string> SegmentTest::LoudLinesWith(const std::string& text) const {
    std::vector<std::string> out;
    for (const auto& line : context_.LogLines())
        if (line.level < Logger::LevelTrace && line.text.find(text) != std::string::npos)
            out.push_back(line.text);
    return out;
}

// One style serves to mark, to encrypt and to restore: users and keys are parallel lists split at
// semicolons, and the fill applies to the cover.
CoverStyle Style(const char16_t* users, const char* keys, uint32_t type, const char16_t* group) {
    CoverStyle style;
    style.users = users;
    style.keys = keys;
    style.encryptType = type;
    style.group = group;
    style.fill = 1;
    style.fillColor = 0xFFFFFF;
    style.transparency = 1;  // the cover shows nothing, so what the page shows is the content
    return style;
}

}  // namespace segment_test
