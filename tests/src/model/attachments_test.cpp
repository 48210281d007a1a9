// Attachments through the document: add, save, reopen, list, export and remove, the refusal of
// locations that leave the document, and the written part against the schema.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/api/ig_document.h"
#include "platform/base/ca_datetime.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/document.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

// Passes attachment bytes in through memory readers and takes them out through memory writers, so
// that contents can be compared as plain strings. The fixture fixes the clock, which makes the
// recorded date predictable. The round trip closes its package before opening the path again, so
// its checks see what was saved. The refusal and schema tests work on a sample held in memory and
// do not save it, and the last test reads a file from the corpus.
std::unique_ptr<ICA_StreamReader> Reader(const std::string& bytes) {
    return std::unique_ptr<ICA_StreamReader>(
        ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
}

// Returns marker text when the export fails, so that a comparison with the expected bytes fails
// with a readable message.
std::string Export(quire::OFDDocument* document, int index) {
    std::unique_ptr<ICA_StreamWriter> writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    if (!document->ExportAttachment(index, writer.get())) return "<export failed>";
    // The length is passed explicitly because attachment bytes may include zeros, at which a plain
    // C string would end.
    return std::string(reinterpret_cast<const char*>(writer->GetBuffer()),
                       static_cast<size_t>(writer->GetLength()));
}

quire::OFDDocument* FirstDocument(quire::OFDPackage* package) {
    return static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
}

// A writer that refuses every write, like a full disk.
class FullDisk : public ICA_StreamWriter {
public:
    bool WriteBlock(const void*, size_t) override { return false; }
    // Flush reports success, so an export can learn of the failure only from the result of
    // WriteBlock.
    bool Flush() override { return true; }
    int64_t GetPosition() const override { return 0; }
    bool Seek(int64_t) override { return false; }
    int64_t GetLength() const override { return 0; }
};

class Attachments : public quire_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Dates recorded by the tests come from this fixed time, which is why one can be compared
        // with a literal below.
        CA_SetFixedDatetimeString("2026-03-04 05:06:07");
    }
    void TearDown() override {
        // The date is set through a free function and not on an object the test owns, so it is
        // reset here for whatever runs next.
        CA_SetFixedDatetimeString("");
        LibraryTest::TearDown();
    }
};

TEST_F(Attachments, AddedFilesSurviveSaveAndReopenByteForByte) {
    const std::string path = quire_test::TempDir() + "/attached.ofd";
    const std::string invoice(2048, 'x');
    // The length of 8 is needed: the first byte is zero, and without a length the string would
    // come out empty. Zeros at both ends and a byte above 127 show that nothing is cut or
    // converted.
    const std::string binary("\0\x01\xff zip\0", 8);
    uint32_t first = 0;
    {
        auto package = Create(path);
        IG_Document* created = package->AddDocument(-1);
        ASSERT_NE(created, nullptr);
        ASSERT_NE(created->InsertPage(-1, 210, 297), nullptr);
        auto* document = static_cast<quire::OFDDocument*>(created);
        // The temporary reader lives until the end of the full expression, so the raw pointer
        // stays valid for the whole call.
        first = document->AddAttachment(Reader(invoice).get(), false, "发票", "xml", "invoice.xml",
                                        nullptr, true);
        ASSERT_NE(first, 0u);
        // The second attachment has no format and no file name but gives its own location, with a
        // directory in it.
        ASSERT_NE(document->AddAttachment(Reader(binary).get(), true, "data", nullptr, nullptr,
                                          "Extra/data.bin", false),
                  0u);
        EXPECT_EQ(document->AttachmentCount(), 2);
        ASSERT_TRUE(package->FlushToPackage());
    }
    auto package = Open(path);
    ASSERT_NE(package, nullptr);
    quire::OFDDocument* document = FirstDocument(package.get());
    ASSERT_EQ(document->AttachmentCount(), 2);
    const G_AttachmentInfo info = document->GetAttachmentInfo(0);
    EXPECT_EQ(info.name, "发票");
    EXPECT_EQ(info.format, "xml");
    EXPECT_EQ(info.date, "2026-03-04T05:06:07");
    // Sizes are in units of 1024 bytes: 2048 / 1024 = 2.
    EXPECT_FLOAT_EQ(info.size, 2.0f);
    EXPECT_FLOAT_EQ(info.dataSize, 2.0f);
    // No location was given for this one, so the file name became its location.
    EXPECT_EQ(info.fileLoc, "invoice.xml");
    EXPECT_EQ(info.id, first);
    EXPECT_TRUE(info.visible);
    EXPECT_FALSE(document->GetAttachmentInfo(1).visible);
    EXPECT_EQ(document->GetAttachmentInfo(1).fileLoc, "Extra/data.bin");
    EXPECT_EQ(Export(document, 0), invoice);
    EXPECT_EQ(Export(document, 1), binary);

    EXPECT_EQ(document->AttachmentIndex(first), 0);
    EXPECT_EQ(document->AttachmentIndex(999999), -1);
    // With two attachments, -1 and 2 are the nearest indexes outside the range. Lookups give null
    // or an ID of 0, and a removal must do nothing.
    for (int bad : {-1, 2}) {
        EXPECT_EQ(document->GetAttachmentData(bad), nullptr);
        EXPECT_EQ(document->GetAttachmentInfo(bad).id, 0u);
        document->RemoveAttachment(bad);
    }
    // Checked after the lookups, exports and refused removals, none of which may mark the
    // document.
    EXPECT_FALSE(document->IsModified());
    FullDisk full;
    // The attachment itself is readable, as the export above showed, so this failure comes from
    // the writer.
    EXPECT_FALSE(document->ExportAttachment(0, &full));

    // Taking out the first entry moves "data" from index 1 to 0, where it is looked for after the
    // reopen.
    document->RemoveAttachment(0);
    EXPECT_TRUE(document->IsModified());
    ASSERT_TRUE(package->FlushToPackage());
    package.reset();
    package = Open(path);
    document = FirstDocument(package.get());
    ASSERT_EQ(document->AttachmentCount(), 1);
    EXPECT_EQ(document->GetAttachmentInfo(0).name, "data");
}

TEST_F(Attachments, LocationsThatLeaveTheDocumentOrHitAPartAreRefused) {
    auto package = Open(quire_test::SamplePath("hello.ofd"));
    ASSERT_NE(package, nullptr);
    quire::OFDDocument* document = FirstDocument(package.get());
    struct Case {
        const char* file_name;
        const char* location;
    };
    // Each case sets one of the two strings and leaves the other null, so it is clear which was
    // refused. A file name may hold no separator, while a location may, as "Extra/data.bin" does
    // in the round trip.
    for (const Case& c :
         {Case{nullptr, "../../x"}, Case{nullptr, "/etc/passwd"}, Case{nullptr, "../../../x"},
          Case{nullptr, "/Doc_0/Document.xml"}, Case{nullptr, "../Document.xml"},
          Case{"../evil", nullptr}, Case{"a/b.txt", nullptr}, Case{"..", nullptr}}) {
        // Null is replaced by an empty text because a std::string must not be built from a null
        // pointer.
        SCOPED_TRACE(std::string(c.file_name ? c.file_name : "") + "|" +
                     (c.location ? c.location : ""));
        EXPECT_EQ(document->AddAttachment(Reader("data").get(), false, "n", nullptr, c.file_name,
                                          c.location, true),
                  0u);
    }
    EXPECT_EQ(document->AddAttachment(nullptr, false, "n", nullptr, "a.txt", nullptr, true), 0u);
    EXPECT_TRUE(context_.Logged("AddAttachment fail, file stream is empty"));
    // Nothing was half-made: no part, no entry, no change.
    EXPECT_EQ(document->AttachmentCount(), 0);
    EXPECT_FALSE(document->IsModified());
    // The document must not even name an attachment list, since creating one for a refused file
    // would already be a change.
    EXPECT_TRUE(document->GetOFDDocument()->GetAttachmentsLoc().empty());
}

TEST_F(Attachments, TheWrittenPartValidates) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    auto package = Open(quire_test::SamplePath("hello.ofd"));
    quire::OFDDocument* document = FirstDocument(package.get());
    ASSERT_NE(
        document->AddAttachment(Reader("<a/>").get(), false, "a", "xml", "a.xml", nullptr, false),
        0u);
    // Added with no format, file name or location, so the schema also sees an entry for which
    // these were left to the document.
    ASSERT_NE(
        document->AddAttachment(Reader("b").get(), false, "b", nullptr, nullptr, nullptr, true),
        0u);
    // The list is serialised from memory, so the package need not be saved first.
    COFD_Attachments* list = document->GetOFDDocument()->GetAttachments(false);
    ASSERT_NE(list, nullptr);
    // Numeric IDs are what real files carry; the schema's xs:ID refuses them, and only them.
    std::istringstream verdict(
        quire_test::ValidatePart("Attachments.xml", list->Serialise(), "Attachments.xsd"));
    // Complaints about the ID attribute, the closing summary line and empty lines are passed over.
    // Every other line becomes a failure of its own, so one run shows them all.
    for (std::string line; std::getline(verdict, line);)
        if (line.find("attribute 'ID'") == std::string::npos &&
            line.find("fails to validate") == std::string::npos && !line.empty())
            ADD_FAILURE() << line;
}

TEST_F(Attachments, ARealFilesAttachmentListsAndExports) {
    QUIRE_REQUIRE_CORPUS();
    auto package = Open(quire_test::CorpusDir() + "/reader-AddAttachment.ofd");
    ASSERT_NE(package, nullptr);
    quire::OFDDocument* document = FirstDocument(package.get());
    ASSERT_EQ(document->AttachmentCount(), 1);
    const G_AttachmentInfo info = document->GetAttachmentInfo(0);
    EXPECT_EQ(info.name, "Gao");
    EXPECT_EQ(info.date, "2020-05-20");
    // The location is reported as the file has it, with its leading slash.
    EXPECT_EQ(info.fileLoc, "/Doc_0/Res/eg_tulip.jpg");
    // 36494 bytes / 1024 = 35.638671875, the same byte count that the export gives below.
    EXPECT_FLOAT_EQ(info.size, 35.638671875f);
    EXPECT_FLOAT_EQ(info.dataSize, info.size);
    const std::string bytes = Export(document, 0);
    ASSERT_EQ(bytes.size(), 36494u);
    // JPEG data begins with the bytes FF D8, so the export starts at the right place.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
}

}  // namespace
