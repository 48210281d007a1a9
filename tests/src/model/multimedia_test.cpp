// Multimedia and font resources through the document: images stored once per digest, the
// runtime flag kept apart, replacement that never removes a file still in use, and font
// files given as package locations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/ca_stream.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/document.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

// The caller owns the reader. Tests write Reader(x).get() inside a call, so the reader lives only
// until that statement ends, and whatever is read back later has to come from the document's own
// storage.
std::unique_ptr<ICA_StreamReader> Reader(const std::string& bytes) {
    return std::unique_ptr<ICA_StreamReader>(
        ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
}

std::string Bytes(ICA_StreamReader* reader) {
    std::unique_ptr<ICA_StreamReader> owned(reader);
    if (!owned) return "<none>";
    std::vector<uint8_t> out;
    owned->ReadAll(out);
    return std::string(out.begin(), out.end());
}

// The sample is read from the source tree on the first call and kept for the whole run, so the
// returned reference stays valid.
const std::string& Png() {
    static const std::string bytes =
        quire_test::ReadFileBytes(quire_test::SourcePath("samples/hello/Doc_0/Res/gradient.png"));
    return bytes;
}
// Another picture: the sniffer reads the signature, the digest reads every byte.
std::string OtherPng(char tag) {
    // One byte more at the end leaves the signature in front untouched, so the result is still
    // taken for a PNG but has another digest. The same tag gives the same bytes again, which the
    // replacement test uses to offer a picture that is already stored.
    return Png() + tag;
}

// Each test starts with a new package holding one empty document, so counts and file names never
// carry over from another test.
class MultiMedia : public quire_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so an unreadable sample shows
        // up here and not as puzzling failures further down.
        ASSERT_FALSE(Png().empty());
        package_ = Create(quire_test::TempDir() + "/media.ofd");
        // AddDocument gives the interface type; the cast reaches the resource calls of the
        // implementation. It converts without a check, and a null pointer stays null for the
        // assertion below.
        document_ = static_cast<quire::OFDDocument*>(package_->AddDocument(-1));
        ASSERT_NE(document_, nullptr);
    }
    // Returns the new resource's ID, where 0 means that nothing was created. The temporary reader
    // is destroyed once the call has returned.
    uint32_t Add(const std::string& bytes, bool flag = false) {
        return document_->CreateMultiMediaRes(Reader(bytes).get(), G_MultiMediaInfo::Image, flag);
    }
    std::string File(uint32_t id) { return document_->GetMultiMediaInfo(id).mediaFile.str(); }
    // Asks the package for the stream itself instead of the resource list, so it notices both a
    // file left behind and one that was removed. The media file name is taken as relative to the
    // document's Res folder, so "x.png" is looked up as "Res/x.png".
    bool Stored(const std::string& media_file) {
        return document_->GetOFDDocument()->GetPackage()->HasStream(document_->GetOFDDocument(),
                                                                    "Res/" + media_file);
    }

    std::unique_ptr<quire::OFDPackage> package_;
    // Borrowed from package_ and never deleted here; it must not be used once package_ is gone.
    quire::OFDDocument* document_ = nullptr;
};

TEST_F(MultiMedia, TheSamePictureIsStoredOnceAndTheRuntimeFlagKeepsItsOwnCopy) {
    const uint32_t a = Add(Png());
    const uint32_t b = Add(Png());
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Every add makes a resource with its own ID, even when the bytes are known. Only the stored
    // file is shared.
    EXPECT_NE(a, b);
    EXPECT_EQ(File(a), File(b));
    const uint32_t runtime = Add(Png(), true);
    ASSERT_NE(runtime, 0u);
    // The bytes equal those of a and b, so the digest alone does not decide which file is reused;
    // the flag counts too.
    EXPECT_NE(File(runtime), File(a));

    // The count is of resources, not files: three adds give 3 although only two files were stored.
    // Positions follow the order of adding, and position 3, one past the end, answers with ID 0.
    EXPECT_EQ(document_->GetMultiMediaCount(), 3);
    EXPECT_EQ(document_->MultiMediaId(0), a);
    EXPECT_EQ(document_->MultiMediaId(2), runtime);
    EXPECT_EQ(document_->MultiMediaId(3), 0u);
    const G_MultiMediaInfo info = document_->GetMultiMediaInfo(a);
    EXPECT_EQ(info.type, G_MultiMediaInfo::Image);
    EXPECT_EQ(info.format, "PNG");
    EXPECT_EQ(File(a).substr(File(a).size() - 4), ".png");
    EXPECT_EQ(Bytes(document_->GetMultiMediaData(b)), Png());
    // An ID that was never given out is answered with an Unknown type and a null reader, so
    // callers can ask without checking first.
    EXPECT_EQ(document_->GetMultiMediaInfo(999).type, G_MultiMediaInfo::Unknown);
    EXPECT_EQ(document_->GetMultiMediaData(999), nullptr);
}

TEST_F(MultiMedia, FormatsAreNamedAndStoredByTheTable) {
    struct Case {
        std::string bytes;
        const char* name;
        const char* extension;  // empty: a plain stream
    };
    // Both strings hold zero bytes, so their lengths are given; without them the constructor would
    // stop at the first zero. Here that is 4 bytes of RIFF, 4 of size and 8 of "WEBPVP8 ", 16 in
    // all. The next string has 4 + 4 + 4 + 2 = 14.
    const std::string riff("RIFF\x10\0\0\0WEBPVP8 ", 16);
    const std::string jp2("\0\0\0\x0CjP  \r\n\x87\n\0\0", 14);
    for (const Case& c :
         {Case{riff, "WEBP", ""}, Case{jp2, "JP2", ".jp2"},
          Case{"\xFF\xD8\xFF\xE0 jfif", "JPG", ".jpg"}, Case{"no picture at all", "UNKNOWN", ""}}) {
        SCOPED_TRACE(c.name);
        const uint32_t id = Add(c.bytes);
        if (std::string(c.name) == "UNKNOWN") {
            // Format 0 stores nothing.
            EXPECT_EQ(id, 0u);
            continue;
        }
        ASSERT_NE(id, 0u);
        EXPECT_EQ(document_->GetMultiMediaInfo(id).format, c.name);
        const std::string file = File(id);
        // WEBP is recognised by name yet stored without an extension, so the two columns of the
        // table are checked apart. The comparison takes the last four characters, so it fits only
        // extensions of a dot and three letters.
        if (*c.extension)
            EXPECT_EQ(file.substr(file.size() - 4), c.extension);
        else
            EXPECT_EQ(file.find('.'), std::string::npos) << file;
        // What comes back is exactly what went in, zero bytes included; the picture is not
        // converted on the way.
        EXPECT_EQ(Bytes(document_->GetMultiMediaData(id)), c.bytes);
    }
    // The bytes are a good PNG, so it is the requested type alone that gets these calls refused.
    for (auto type : {G_MultiMediaInfo::Unknown, G_MultiMediaInfo::Audio, G_MultiMediaInfo::Video})
        EXPECT_EQ(document_->CreateMultiMediaRes(Reader(Png()).get(), type, false), 0u);
    EXPECT_EQ(document_->CreateMultiMediaRes(nullptr, G_MultiMediaInfo::Image, false), 0u);
}

TEST_F(MultiMedia, ReplacingNeverRemovesAFileStillInUse) {
    const uint32_t a = Add(Png());
    const uint32_t b = Add(Png());
    // Kept as a copy because File(a) answers with another name after the replacement.
    const std::string shared = File(a);
    // a takes a new picture; b still uses the shared file.
    ASSERT_TRUE(
        document_->ReplaceMultiMediaRes(a, Reader(OtherPng('1')).get(), G_MultiMediaInfo::Image));
    EXPECT_NE(File(a), shared);
    EXPECT_TRUE(Stored(shared));
    EXPECT_EQ(Bytes(document_->GetMultiMediaData(b)), Png());

    // b takes a picture no one else uses: the shared file is free now and goes.
    ASSERT_TRUE(
        document_->ReplaceMultiMediaRes(b, Reader(OtherPng('2')).get(), G_MultiMediaInfo::Image));
    // With a moved away first, b was the last user of the shared file. The order matters: the
    // first replacement had to keep the file, and this one has to remove it.
    EXPECT_FALSE(Stored(shared));
    // The image map forgot it: the first picture is stored again, not pointed at nothing.
    const uint32_t c = Add(Png());
    EXPECT_EQ(Bytes(document_->GetMultiMediaData(c)), Png());

    // A replacement that is already stored keeps the previous file.
    const std::string before = File(b);
    ASSERT_TRUE(
        document_->ReplaceMultiMediaRes(b, Reader(OtherPng('1')).get(), G_MultiMediaInfo::Image));
    EXPECT_EQ(File(b), File(a));
    EXPECT_TRUE(Stored(before));

    // An unknown resource and a type other than Image are refused with false.
    EXPECT_FALSE(
        document_->ReplaceMultiMediaRes(999, Reader(Png()).get(), G_MultiMediaInfo::Image));
    EXPECT_FALSE(document_->ReplaceMultiMediaRes(a, Reader(Png()).get(), G_MultiMediaInfo::Audio));
}

TEST_F(MultiMedia, AddedResourcesSurviveSaveAndReopen) {
    const std::string path = quire_test::TempDir() + "/saved-media.ofd";
    {
        // The inner scope destroys the writing package before the file is opened again, so what is
        // read below comes from the saved file and not from memory.
        auto package = Create(path);
        auto* document = static_cast<quire::OFDDocument*>(package->AddDocument(-1));
        ASSERT_NE(
            document->CreateMultiMediaRes(Reader(Png()).get(), G_MultiMediaInfo::Image, false), 0u);
        EXPECT_TRUE(document->IsModified());
        ASSERT_TRUE(package->FlushToPackage());
    }
    auto package = Open(path);
    auto* document = static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
    ASSERT_EQ(document->GetMultiMediaCount(), 1);
    // The ID is looked up by position in the reopened document instead of being carried over from
    // the one that wrote it.
    EXPECT_EQ(Bytes(document->GetMultiMediaData(document->MultiMediaId(0))), Png());
}

TEST_F(MultiMedia, FontFilesArePackageLocationsInsideThePackage) {
    const std::string path = quire_test::TempDir() + "/fonts.ofd";
    const std::string document_xml =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages/></ofd:Document>)";
    // The font files are relative to BaseLoc, here /Doc_0/Res, so font_2.ttf becomes
    // /Doc_0/Res/font_2.ttf. That folder is two levels deep, and the three steps up of font 3
    // would leave the package root.
    const std::string res =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:Fonts>
<ofd:Font ID="2" FontName="宋体" FamilyName="SimSun" Bold="true"><ofd:FontFile>font_2.ttf</ofd:FontFile></ofd:Font>
<ofd:Font ID="3" FontName="Evil"><ofd:FontFile>../../../etc/passwd</ofd:FontFile></ofd:Font>
<ofd:Font ID="4" FontName="Plain"/></ofd:Fonts></ofd:Res>)";
    ASSERT_TRUE(quire_test::WriteZip(path, {{"OFD.xml", quire_test::kEntryPart},
                                            {"Doc_0/Document.xml", document_xml},
                                            {"Doc_0/PublicRes.xml", res},
                                            {"Doc_0/Res/font_2.ttf", "not really a font"}}));
    auto package = Open(path);
    ASSERT_NE(package, nullptr);
    auto* document = static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
    const CCA_ObjArrayTemplate<G_Font> fonts = document->Fonts();
    ASSERT_EQ(fonts.GetSize(), 3);
    EXPECT_EQ(fonts.GetAt(0).fontName, "宋体");
    EXPECT_EQ(fonts.GetAt(0).familyName, "SimSun");
    EXPECT_TRUE(fonts.GetAt(0).bold);
    EXPECT_EQ(fonts.GetAt(0).fontFile, "/Doc_0/Res/font_2.ttf");
    // A location outside the package and a font without a file both end as an empty location; the
    // fonts themselves stay in the list.
    EXPECT_TRUE(fonts.GetAt(1).fontFile.IsEmpty());
    EXPECT_TRUE(fonts.GetAt(2).fontFile.IsEmpty());
    // GetFontRes takes the font's ID, not its position: ID 2 is the font at position 0. The bytes
    // are handed out as stored, without a check that they are a font.
    EXPECT_EQ(Bytes(document->GetFontRes(2)), "not really a font");
    EXPECT_EQ(document->GetFontRes(3), nullptr);
    EXPECT_EQ(document->GetFontRes(4), nullptr);
    EXPECT_EQ(document->GetFontRes(99), nullptr);
    EXPECT_EQ(document->CreateFontRes("a", "b", false, false, false, false), 0u);
}

}  // namespace
