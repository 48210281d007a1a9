// Opening and creating packages: the load-result table, the stream road, the reports, the
// font manager options, and every real file of the corpus.
#include "quire/open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "src/security/ofd_security.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire_test::LibraryTest;
namespace fs = std::filesystem;

// One broken package and the way its load must fail. The result is the model's own code; encrypted
// selects which of the two report wordings and stream codes the library uses for it.
struct LoadCase {
    const char* name;
    std::map<std::string, std::string> parts;  // empty: not a zip at all
    int result;
    bool encrypted;
};

// The presence of an encryption part decides the group, whatever else is wrong. An encryption list
// gives -4 beside an entry part and -6 without one, and an envelope gives -3. Without either, a
// missing entry part is -5 and one that breaks off in its first tag is -8.
const LoadCase kLoadCases[] = {
    {"not a zip", {}, -2, false},
    {"no entry part", {{"Doc_0/Document.xml", "<x/>"}}, -5, false},
    {"entry part not XML", {{"OFD.xml", "<ofd:OFD"}}, -8, false},
    {"encryption list beside the entry part",
     {{"OFD.xml", quire_test::kEntryPart}, {"EncryptList.xml", "<EncryptList/>"}},
     -4,
     true},
    {"encryption list without an entry part", {{"EncryptList.xml", "<EncryptList/>"}}, -6, true},
    {"password envelope", {{"Envelope.xml", "<Envelope/>"}}, -3, true},
};

// The file is named after the position of the case in kLoadCases, so the third one becomes
// "2.ofd". The position comes from the address, which means that c must refer to an element of the
// table itself and never to a copy.
std::string MakeCase(const LoadCase& c, const std::string& dir) {
    const std::string path = dir + "/" + std::to_string(&c - kLoadCases) + ".ofd";
    if (c.parts.empty()) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("this is no package", f);
        std::fclose(f);
    } else {
        EXPECT_TRUE(quire_test::WriteZip(path, c.parts));
    }
    return path;
}

// Gives these tests a suite name of their own while they share the library set-up and helpers of
// LibraryTest.
class OpenTest : public LibraryTest {};

TEST_F(OpenTest, FileLoadResultsSplitIntoPlainFailuresAndFailedDecryption) {
    const std::string dir = quire_test::TempDir();
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeCase(c, dir);
        {
            // The model's own answer, so that the table stays honest.
            COFD_Package probe;
            ASSERT_EQ(probe.LoadFromFile(CA_UTF8ToWide(path)), c.result);
        }
        // Drops what earlier cases reported, so that the single report expected below can only
        // come from this Open.
        context_.Clear();
        EXPECT_EQ(Open(path), nullptr);
        const auto reports = Failures();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].code, 0x200000eu);
        // For the list beside an entry part this gives "decryption failed, filepath(...),
        // errcode(-4)"; for a file that is no zip, "LoadFromFile failed" with -2.
        const std::string expected =
            std::string(c.encrypted ? "decryption failed" : "LoadFromFile failed") + ", filepath(" +
            path + "), errcode(" + std::to_string(c.result) + ")";
        EXPECT_EQ(reports[0].message, expected);
        // The log line must appear for encrypted packages and for no others, which shows that a
        // plain failure never gets as far as asking for a security object.
        EXPECT_EQ(context_.Logged("OFD_Security::CreateSecurity error ,security is null."),
                  c.encrypted);
        // A failed open must not leave a security object registered on the context, where the next
        // open would find it.
        EXPECT_EQ(quire::OFD_Security::GetSecurity(&context_), nullptr);
    }
}

// A stream has no path to report. Plain failures all share one code and one fixed text without the
// model's number, while failed decryption keeps the code used for files and still names the
// errcode.
TEST_F(OpenTest, StreamLoadResultsUseTheStreamCodes) {
    const std::string dir = quire_test::TempDir();
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = quire_test::ReadFileBytes(MakeCase(c, dir));
        // The reader works on its own copy of the bytes and belongs to this test, which goes on
        // using it after the failed open.
        CA_ReaderPtr reader(
            ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
        context_.Clear();
        EXPECT_EQ(quire::OpenFromStream(&context_, reader.get(), nullptr), nullptr);
        const auto reports = Failures();
        ASSERT_EQ(reports.size(), 1u);
        if (c.encrypted) {
            EXPECT_EQ(reports[0].code, 0x200000eu);
            EXPECT_EQ(reports[0].message,
                      "decryption failed, errcode(" + std::to_string(c.result) + ")");
        } else {
            EXPECT_EQ(reports[0].code, 0x200000au);
            EXPECT_EQ(reports[0].message, "LoadFromStream error.");
        }
        // The reader stays the caller's and is still readable.
        EXPECT_EQ(reader->GetSize(), static_cast<int64_t>(bytes.size()));
    }
    // A null reader is answered with null and does not crash.
    EXPECT_EQ(quire::OpenFromStream(&context_, nullptr, nullptr), nullptr);
}

TEST_F(OpenTest, NetStreamIsRefusedWithItsTwoReports) {
    bool called = false;
    // A lambda can be passed as a plain function pointer only if it captures nothing, so it
    // reaches the local flag through this static pointer.
    static bool* s_called = nullptr;
    s_called = &called;
    auto read = [](const void*, const char*, uint8_t*&, int64_t&) -> int {
        *s_called = true;
        return 0;
    };
    int handle = 0;
    EXPECT_EQ(quire::OpenFromNetStream(&context_, &handle, read, nullptr), nullptr);
    EXPECT_EQ(quire::OpenFromNetStream(&context_, nullptr, read, nullptr), nullptr);
    const auto reports = context_.Reports();
    // The null handle is noticed first and has its own code and text; a valid handle gets the "not
    // impl" report. In neither case may the read callback run.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].code, 0x2000004u);
    EXPECT_EQ(reports[0].message, "OpenFromNetStream not impl");
    EXPECT_EQ(reports[1].code, 0x200000au);
    EXPECT_EQ(reports[1].message, "LoadFromNetStream error.handle is null");
    EXPECT_FALSE(called);
}

// Without a security object the setters answer false and the getter an empty string, so a caller
// need not ask for GetSecurity first.
TEST_F(OpenTest, PlainOpenWithoutPluginHasNoSecurityAndItsSlotsAnswerSafely) {
    const std::string path = quire_test::SamplePath("hello.ofd");
    auto package = Open(path);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetSecurity(), nullptr);
    EXPECT_FALSE(package->SetSecParameter(IG_SecType_TakeAway, "a", "b"));
    EXPECT_TRUE(package->GetSecParameter(IG_SecType_TakeAway, "a").IsEmpty());
    EXPECT_FALSE(package->RemoveSecParameter(IG_SecType_TakeAway, "a"));
    // Not even the missing plug-in is reported: a plain package does not need one.
    EXPECT_TRUE(context_.Reports().empty());
}

// Without options the version is 1.3, and a "Version" entry replaces it. A created package starts
// with no documents at all.
TEST_F(OpenTest, CreateDocumentTakesItsVersionFromTheOptions) {
    const std::string dir = quire_test::TempDir();
    auto plain = Create(dir + "/a.ofd");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Version(), "1.3");
    EXPECT_EQ(plain->DocumentCount(), 0);

    std::unique_ptr<quire::OFDPackage> versioned(
        quire::CreateDocument(&context_, CA_UTF8ToWide(dir + "/b.ofd"),
                              QVJsonFactory::ParseJsonString(R"({"Version": "1.1"})")));
    ASSERT_NE(versioned, nullptr);
    EXPECT_EQ(versioned->Version(), "1.1");

    // The writer is declared before the package that writes to it and so outlives it. Its buffer
    // is read back only after the flush, when it holds the complete package.
    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    std::unique_ptr<quire::OFDPackage> streamed(
        quire::CreateDocument(&context_, writer.get(), nullptr));
    ASSERT_NE(streamed, nullptr);
    ASSERT_NE(streamed->AddDocument(-1), nullptr);
    ASSERT_TRUE(streamed->FlushToPackage());
    ASSERT_GT(writer->GetLength(), 0);
    CA_ReaderPtr reader(
        ICA_StreamReader::CreateMemoryStreamReaderCopy(writer->GetBuffer(), writer->GetLength()));
    std::unique_ptr<quire::OFDPackage> reopened(
        quire::OpenFromStream(&context_, reader.get(), nullptr));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Version(), "1.3");
    EXPECT_EQ(reopened->DocumentCount(), 1);
}

// Having nowhere to write is no error when the package is created, and documents can still be
// added; only the flush fails. The same goes for an empty file name.
TEST_F(OpenTest, APackageCreatedWithoutAWriterRefusesToFlush) {
    std::unique_ptr<quire::OFDPackage> package(
        quire::CreateDocument(&context_, static_cast<ICA_StreamWriter*>(nullptr), nullptr));
    // The cast in the call above selects the overload that takes a writer, since a bare null does
    // not say which one is meant.
    ASSERT_NE(package, nullptr);
    ASSERT_NE(package->AddDocument(-1), nullptr);
    EXPECT_FALSE(package->FlushToPackage());
    std::unique_ptr<quire::OFDPackage> unnamed(
        quire::CreateDocument(&context_, CCA_WString(), nullptr));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_FALSE(unnamed->FlushToPackage());
}

TEST_F(OpenTest, AReopenWithoutDecryptedBytesLeavesNothingRegisteredOnTheOldPackage) {
    // The security object as a crypto plug-in would register it; it has no bytes to give.
    auto* old_package = new COFD_Package();
    ASSERT_EQ(old_package->CreateNewPackage(CCA_WString()), 0);
    // The context keeps the registered object, and this pointer only borrows it. The object refers
    // to old_package, which is why it must not outlast that package.
    quire::OFD_Security* security = quire::OFD_Security::Register(
        &context_, std::make_shared<quire::OFD_Security>(old_package));
    ASSERT_NE(security, nullptr);
    COFD_Package* package = old_package;
    // Package and security are both passed so that the call can replace them. On failure the
    // package stays as it was, while the security object is taken off the context and its pointer
    // set to null.
    EXPECT_FALSE(quire::ReopenFromDecryptedStream(&context_, package, security));
    // The old package is left for the caller to delete; nothing registered may reach it.
    EXPECT_EQ(package, old_package);
    EXPECT_EQ(security, nullptr);
    EXPECT_EQ(quire::OFD_Security::GetSecurity(&context_), nullptr);
    package->ClosePackage();
    // Deleting the package here is in order only because nothing registered refers to it any more;
    // otherwise the context would be left with a pointer to freed memory.
    delete package;
}

// A host whose font managers can be counted.
class FontCountingContext : public quire_host::RecordingContext {
public:
    // The manager is made with new here and deleted in ReleaseFontManager, so equal counts mean
    // that each one was handed back. The password and the last argument are not recorded.
    IWMFontMgr* CreateFontManager(const char* code, const char*, int) override {
        ++created;
        last_code = code;
        return new IWMFontMgr;
    }
    void ReleaseFontManager(IWMFontMgr* manager) override {
        ++released;
        delete manager;
    }
    int created = 0;
    int released = 0;
    std::string last_code;
};

// Missing options, a missing or empty code and a WMInfo that is a string instead of an object must
// all give null without calling the host, hence the count of 0 below.
TEST(FontManagerOptions, OnlyANonEmptyCodeMakesOneAndThePackageReleasesItOnce) {
    FontCountingContext host;
    QVInitQuire(&host);
    EXPECT_EQ(quire::CreateFontManagerFromOptions(nullptr), nullptr);
    for (const char* text :
         {"{}", R"({"WMInfo": {}})", R"({"WMInfo": {"WMCode": ""}})", R"({"WMInfo": "code"})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(quire::CreateFontManagerFromOptions(QVJsonFactory::ParseJsonString(text)),
                  nullptr);
    }
    EXPECT_EQ(host.created, 0);
    {
        // The manager comes from the library's context, not the context of the call.
        quire_host::RecordingContext other;
        // The call is given another context on purpose: the counts on host show which of the two
        // was asked for the manager.
        std::unique_ptr<quire::OFDPackage> package(quire::OpenFromFile(
            &other, CA_UTF8ToWide(quire_test::SamplePath("hello.ofd")),
            QVJsonFactory::ParseJsonString(R"({"WMInfo": {"WMCode": "W1", "Password": "p"}})")));
        ASSERT_NE(package, nullptr);
        EXPECT_NE(package->GetWMFontMgr(), nullptr);
        EXPECT_EQ(host.created, 1);
        EXPECT_EQ(host.last_code, "W1");
    }
    // The package went out of scope just above and released its manager. This has to happen before
    // QVUninitQuire, while the library still knows the host that made it.
    EXPECT_EQ(host.released, 1);
    QVUninitQuire();
}

TEST_F(OpenTest, EveryCorpusFileOpensFromFileAndStreamAndEveryPageParses) {
    QUIRE_REQUIRE_CORPUS();
    int files = 0;
    for (const auto& entry : fs::directory_iterator(quire_test::CorpusDir())) {
        if (entry.path().extension() != ".ofd") continue;
        ++files;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const std::string bytes = quire_test::ReadFileBytes(path);
        CA_ReaderPtr reader(
            ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
        // The file and the stream version of the same package go through the same checks. The
        // reader is declared first, so it outlives the package that was opened from it.
        std::unique_ptr<quire::OFDPackage> packages[] = {
            Open(path), std::unique_ptr<quire::OFDPackage>(
                            quire::OpenFromStream(&context_, reader.get(), nullptr))};
        for (auto& package : packages) {
            ASSERT_NE(package, nullptr);
            ASSERT_GE(package->DocumentCount(), 1);
            for (int d = 0; d < package->DocumentCount(); ++d) {
                IG_Document* document = package->LoadDocument(d, -1);
                ASSERT_NE(document, nullptr) << "document " << d;
                ASSERT_GT(document->PageCount(), 0);
                for (int i = 0; i < document->PageCount(); ++i) {
                    IG_Page* page = document->LoadPage(i);
                    ASSERT_NE(page, nullptr);
                    EXPECT_TRUE(page->LoadSuccessed()) << "page " << i;
                    EXPECT_TRUE(page->ParseContent()) << "page " << i;
                    EXPECT_NE(page->PageID(), 0u);
                    // An ID taken from a page must lead back to its index, which also fails if two
                    // pages of a document share an ID.
                    EXPECT_EQ(document->PageIndex(page->PageID()), i);
                    // Pages are closed one by one, so that a long document does not keep all its
                    // pages loaded at once.
                    document->ClosePage(i);
                }
            }
        }
        EXPECT_TRUE(Failures().empty());
        // Clearing after each file ties a report to the path in the trace, and one bad file does
        // not make all later ones fail.
        context_.Clear();
    }
    // Without this the test would pass on a folder that holds no .ofd file at all.
    EXPECT_GT(files, 0);
}

}  // namespace
