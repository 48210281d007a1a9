// Signature lists and signature parts: what is read from them, how badly made ones are
// taken, and that they are written back in the schema's order only when they changed.
#include <gtest/gtest.h>

#include "ofd_fixture.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_problem.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

using namespace ofd_fixture;

namespace {

// The signature list is reached from the package's entry part, and each entry of the list leads to
// a signature part, which in turn names its signed value and seal. The tests build such a package
// from strings, open it, read the list through the document, and then check the values read or
// save the package to a new file and compare its parts. A save goes through the document's flush
// and then the package's. This helper puts the list's location into the entry part, just ahead of
// the end of the document's entry.
std::string EntryWithSignatures(const std::string& loc) {
    std::string entry = EntryXML();
    entry.insert(entry.find("</ofd:DocBody>"), "<ofd:Signatures>" + loc + "</ofd:Signatures>");
    return entry;
}

// The stamps go between the signing time and the references, and the extra text goes after the
// references, still inside SignedInfo. That is the order in which the seal has to stand for the
// written part to match the schema.
std::string SignatureXML(const std::string& stamps, const std::string& value_loc,
                         const std::string& extra = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\">"
           "<ofd:SignedValue>" +
           value_loc +
           "</ofd:SignedValue><ofd:SignedInfo>"
           "<ofd:Provider ProviderName=\"p\" Company=\"c\" Version=\"1\"/>"
           "<ofd:SignatureMethod>1.2.156.10197.1.501</ofd:SignatureMethod>"
           "<ofd:SignatureDateTime>2024-01-02 03:04:05</ofd:SignatureDateTime>" +
           stamps +
           "<ofd:References CheckMethod=\"MD5\"><ofd:Reference FileRef=\"/Doc_0/Document.xml\">"
           "<ofd:CheckValue>AAEC</ofd:CheckValue></ofd:Reference></ofd:References>" +
           extra + "</ofd:SignedInfo></ofd:Signature>";
}

// A binary signed value: every byte value, zeros included.
std::string BinaryValue() {
    // The bytes are added one at a time because a string built from a literal would end at the
    // first zero. Reading this value back shows that nothing on the way treats it as text.
    std::string v;
    for (int i = 0; i < 256; ++i)
        v.push_back(static_cast<char>(i));
    return v;
}

// Two pages (IDs 1 and 2) and two signatures: the first with a stamp on both pages and a
// relative signed value, the second with an absolute one, a clip and a seal file.
Parts SignedPackage() {
    const std::string pages =
        "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
        "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>";
    // The tests replace entries of this list by index: 4 is the signature list, 5 the first
    // signature and 7 the second. A new part belongs at the end, or those tests would overwrite
    // the wrong one.
    return {
        {"OFD.xml", EntryWithSignatures("/Doc_0/Signs/Signatures.xml")},
        {"Doc_0/Document.xml", DocumentXML(pages)},
        {"Doc_0/Pages/Page_0/Content.xml", PageXML("")},
        {"Doc_0/Pages/Page_1/Content.xml", PageXML("")},
        {"Doc_0/Signs/Signatures.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
         "<ofd:MaxSignId>s9</ofd:MaxSignId>"
         "<ofd:Signature ID=\"s1\" BaseLoc=\"Sign_0/Signature.xml\"/>"
         "<ofd:Signature ID=\"s2\" Type=\"Sign\" BaseLoc=\"/Doc_0/Signs/Sign_1/Signature.xml\"/>"
         "</ofd:Signatures>"},
        {"Doc_0/Signs/Sign_0/Signature.xml",
         SignatureXML("<ofd:StampAnnot ID=\"a1\" PageRef=\"1 2\" Boundary=\"10 20 30 40\"/>",
                      "SignedValue.dat")},
        {"Doc_0/Signs/Sign_0/SignedValue.dat", BinaryValue()},
        {"Doc_0/Signs/Sign_1/Signature.xml",
         SignatureXML("<ofd:StampAnnot ID=\"a2\" PageRef=\"2\" Boundary=\"1 2 40 40\" "
                      "Clip=\"0 0 8 40\"/>",
                      "/Doc_0/Signs/Sign_1/SignedValue.dat",
                      "<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal>")},
        {"Doc_0/Signs/Sign_1/SignedValue.dat", "v2"},
        {"Doc_0/Signs/Sign_1/Seal.esl", "seal"},
    };
}

// The package is declared first because the document is loaded from it and must be destroyed
// before it. The constructor uses EXPECT since the ASSERT macros return from the function they
// stand in and cannot be used in a constructor.
struct Opened {
    COFD_Package package;
    COFD_Document document;
    explicit Opened(const std::string& path) {
        EXPECT_EQ(package.LoadFromFile(CA_UTF8ToWide(path)), 0);
        EXPECT_EQ(document.LoadDocument(&package, package.GetDocument(0), -1), 0);
    }
};

// Matches the code and the exact part name together, so it also checks which part a problem is put
// down to.
bool HasProblem(const COFD_Package& package, int code, const std::string& part) {
    for (const COFD_ProblemRecord& p : package.GetProblems())
        if (p.code == code && p.part == part) return true;
    return false;
}

TEST(Signatures, ReadsTheListTheSignaturesAndTheirStamps) {
    Opened o(WriteZip(SignedPackage()));
    COFD_Signatures* list = o.document.GetSignatures();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetPath(), "Doc_0/Signs/Signatures.xml");
    EXPECT_EQ(list->GetMaxSignId(), "s9");
    ASSERT_EQ(list->CountSignatures(), 2);
    // The list has two entries, so 2 is the first index past the end. Both this and a negative
    // index give null.
    EXPECT_EQ(list->GetSignature(2), nullptr);
    EXPECT_EQ(list->GetSignature(-1), nullptr);
    EXPECT_EQ(list->GetSignatureID(0), "s1");
    EXPECT_EQ(list->GetSignatureType(0), "Seal");  // the schema's default
    EXPECT_EQ(list->GetSignatureType(1), "Sign");

    const COFD_Signature* first = list->GetSignature(0);
    // The location "Sign_0/Signature.xml" is taken relative to the folder of the list,
    // Doc_0/Signs.
    EXPECT_EQ(first->GetPath(), "Doc_0/Signs/Sign_0/Signature.xml");
    EXPECT_EQ(first->GetProviderName(), "p");
    EXPECT_EQ(first->GetProviderCompany(), "c");
    EXPECT_EQ(first->GetProviderVersion(), "1");
    EXPECT_EQ(first->GetSignatureMethod(), "1.2.156.10197.1.501");
    EXPECT_EQ(first->GetSignatureDateTime(), "2024-01-02 03:04:05");
    EXPECT_EQ(first->GetCheckMethod(), "MD5");
    ASSERT_EQ(first->GetReferenceCount(), 1);
    // The reference keeps the text as it stands in the part, leading slash included, unlike the
    // resolved paths.
    EXPECT_EQ(first->GetReference(0)->file_ref, "/Doc_0/Document.xml");
    EXPECT_EQ(first->GetReference(0)->check_value, "AAEC");
    ASSERT_EQ(first->GetStampAnnotCount(), 1);
    const COFD_StampAnnot* stamp = first->GetStampAnnot(0);
    EXPECT_EQ(stamp->GetID(), "a1");
    EXPECT_EQ(stamp->GetPageRefs(), (std::vector<uint32_t>{1, 2}));
    EXPECT_FLOAT_EQ(stamp->GetBoundary().left, 10);
    // The boundary is x, y, width and height, here 10 20 30 40, so the bottom edge is 20 + 40 =
    // 60.
    EXPECT_FLOAT_EQ(stamp->GetBoundary().bottom, 60);
    EXPECT_FALSE(stamp->HasClip());
    // The bare "SignedValue.dat" is resolved against the folder of the signature's own part, not
    // that of the list.
    EXPECT_EQ(first->GetSignedValuePath(), "Doc_0/Signs/Sign_0/SignedValue.dat");
    std::string value;
    ASSERT_TRUE(first->ReadSignedValue(value));
    EXPECT_EQ(value, BinaryValue());

    const COFD_Signature* second = list->GetSignature(1);
    EXPECT_EQ(second->GetSealPath(), "Doc_0/Signs/Sign_1/Seal.esl");
    EXPECT_EQ(second->GetSignedValuePath(), "Doc_0/Signs/Sign_1/SignedValue.dat");
    ASSERT_TRUE(second->GetStampAnnot(0)->HasClip());
    // The clip "0 0 8 40" starts at x 0 and is 8 wide, so its right edge is 8.
    EXPECT_FLOAT_EQ(second->GetStampAnnot(0)->GetClip().right, 8);
    EXPECT_EQ(list->IndexOf(second), 1);
    EXPECT_EQ(list->IndexOf(nullptr), -1);
    // A well-made package must leave no record at all, which keeps the problem checks of the other
    // tests meaningful.
    EXPECT_TRUE(o.package.GetProblems().empty());
}

TEST(Signatures, ADocumentWithoutAListHasNone) {
    Opened o(WriteZip(OnePagePackage(PageXML(""))));
    // Null here means that the entry part names no list, so a caller has to test the pointer
    // before using it.
    EXPECT_EQ(o.document.GetSignatures(), nullptr);
}

TEST(Signatures, BadlyMadePartsAreRecordedAndKeptNeverFatal) {
    Parts parts = SignedPackage();
    // The first signature's part is broken XML, the second's values do not read and its
    // signed value lies outside the package; a third entry names a part that is missing and
    // a fourth one leaves the package.
    parts[5].second = "<ofd:Signature";
    // The signature lies three folders deep, in Doc_0/Signs/Sign_1, so a location with four steps
    // up leaves the package. The stamp mixes an unreadable page reference with a good one, has a
    // NaN in its boundary and gives three numbers for its clip.
    parts[7].second = SignatureXML(
        "<ofd:StampAnnot ID=\"a2\" PageRef=\"x 2\" Boundary=\"1 2 nan 4\" "
        "Clip=\"0 0 -1\"/>",
        "../../../../outside.dat");
    // The list lies two folders deep, so the three steps up of the fourth entry leave the package.
    // No part is made for the third entry, Sign_7.
    parts[4].second =
        "<?xml version=\"1.0\"?><ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
        "<ofd:Signature ID=\"s1\" BaseLoc=\"Sign_0/Signature.xml\"/>"
        "<ofd:Signature ID=\"s2\" BaseLoc=\"Sign_1/Signature.xml\"/>"
        "<ofd:Signature ID=\"s3\" BaseLoc=\"Sign_7/Signature.xml\"/>"
        "<ofd:Signature ID=\"s4\" BaseLoc=\"../../../x.xml\"/></ofd:Signatures>";
    const std::string path = WriteZip(parts);
    Opened o(path);
    COFD_Signatures* list = o.document.GetSignatures();
    ASSERT_NE(list, nullptr);
    // Entries whose part cannot be read still count, which keeps the indexes in step with the list
    // as written.
    ASSERT_EQ(list->CountSignatures(), 4);
    EXPECT_FALSE(list->GetSignature(0)->IsLoaded());
    EXPECT_EQ(list->GetSignature(0)->GetStampAnnotCount(), 0);
    const COFD_Signature* second = list->GetSignature(1);
    ASSERT_EQ(second->GetStampAnnotCount(), 1);
    // Of "x 2" just the 2 is kept: one bad number does not cost the stamp its other pages, nor the
    // signature its stamp.
    EXPECT_EQ(second->GetStampAnnot(0)->GetPageRefs(), (std::vector<uint32_t>{2}));
    EXPECT_FALSE(second->GetStampAnnot(0)->HasClip());
    // The refused location gives an empty path, and reading the signed value then fails with
    // false.
    EXPECT_EQ(second->GetSignedValuePath(), "");
    std::string value;
    EXPECT_FALSE(second->ReadSignedValue(value));
    EXPECT_TRUE(
        HasProblem(o.package, OFD_Problem::kMalformedPart, "Doc_0/Signs/Sign_0/Signature.xml"));
    // Bad values are put down to the signature part that holds them, a missing part to its own
    // name, and the bad location to the list in which it is written.
    EXPECT_TRUE(HasProblem(o.package, OFD_Problem::kBadValue, "Doc_0/Signs/Sign_1/Signature.xml"));
    EXPECT_TRUE(
        HasProblem(o.package, OFD_Problem::kMissingPart, "Doc_0/Signs/Sign_7/Signature.xml"));
    EXPECT_TRUE(HasProblem(o.package, OFD_Problem::kBadLocation, "Doc_0/Signs/Signatures.xml"));

    // A save after a change writes back what was refused as it was written.
    ASSERT_TRUE(list->RemoveSignature(0));
    ASSERT_TRUE(o.document.FlushToPackage());
    const std::string target = quire_test::TempDir() + "/bad-signatures.ofd";
    o.package.SetFilePath(CA_UTF8ToWide(target));
    ASSERT_TRUE(o.package.FlushToPackage());
    const auto written = quire_test::ReadPackageParts(target);
    // Removing an entry changes the list, not the other signatures, so this part must still be the
    // exact text that was put in, refused values and all.
    EXPECT_EQ(written.at("Doc_0/Signs/Sign_1/Signature.xml"), parts[7].second);
    EXPECT_NE(written.at("Doc_0/Signs/Signatures.xml").find("BaseLoc=\"../../../x.xml\""),
              std::string::npos);
}

TEST(Signatures, AnUnchangedSaveLeavesEveryPartByteForByte) {
    const std::string path = WriteZip(SignedPackage());
    Opened o(path);
    // The list is read before the flush on purpose, since having been read must not be enough for
    // it to be written again.
    ASSERT_NE(o.document.GetSignatures(), nullptr);
    ASSERT_TRUE(o.document.FlushToPackage());
    const std::string target = quire_test::TempDir() + "/unchanged-signatures.ofd";
    o.package.SetFilePath(CA_UTF8ToWide(target));
    ASSERT_TRUE(o.package.FlushToPackage());
    // Both files are compared as parts by name, so a part added, lost or altered would show.
    EXPECT_EQ(quire_test::ReadPackageParts(target), quire_test::ReadPackageParts(path));
}

TEST(Signatures, RemovingWritesValidPartsAndDropsOnlyTheFilesNoOneElseNames) {
    Parts parts = SignedPackage();
    // The second signature shares the first one's signed value.
    parts[7].second = SignatureXML(
        "<ofd:StampAnnot ID=\"a2\" PageRef=\"2\" Boundary=\"1 2 40 40\" Clip=\"0 0 8 40\"/>",
        "/Doc_0/Signs/Sign_0/SignedValue.dat",
        "<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal>");
    Opened o(WriteZip(parts));
    COFD_Signatures* list = o.document.GetSignatures();
    ASSERT_NE(list, nullptr);
    // With two signatures, 2 is just past the end. A refused removal must leave the list
    // unmodified, which is checked before the real removal sets the flag.
    EXPECT_FALSE(list->RemoveSignature(2));
    EXPECT_FALSE(list->RemoveSignature(-1));
    EXPECT_EQ(list->IsModified(), 0);
    ASSERT_TRUE(list->RemoveSignature(0));
    EXPECT_EQ(list->IsModified(), 1);
    // After the removal the second signature has moved to index 0. Its single stamp goes at the
    // first call, so the second call finds none and gives false.
    ASSERT_TRUE(list->GetSignature(0)->RemoveStampAnnot(0));
    EXPECT_FALSE(list->GetSignature(0)->RemoveStampAnnot(0));
    ASSERT_TRUE(o.document.FlushToPackage());
    const std::string target = quire_test::TempDir() + "/removed-signature.ofd";
    o.package.SetFilePath(CA_UTF8ToWide(target));
    ASSERT_TRUE(o.package.FlushToPackage());
    const auto written = quire_test::ReadPackageParts(target);
    // The removed signature's own part goes, as nothing else names it. Its signed value stays
    // because the remaining signature points at it.
    EXPECT_EQ(written.count("Doc_0/Signs/Sign_0/Signature.xml"), 0u);
    EXPECT_EQ(written.count("Doc_0/Signs/Sign_0/SignedValue.dat"), 1u);  // still named
    EXPECT_EQ(written.count("Doc_0/Signs/Sign_1/Seal.esl"), 1u);

    COFD_Package reread;
    ASSERT_EQ(reread.LoadFromFile(CA_UTF8ToWide(target)), 0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&reread, reread.GetDocument(0), -1), 0);
    ASSERT_NE(doc.GetSignatures(), nullptr);
    ASSERT_EQ(doc.GetSignatures()->CountSignatures(), 1);
    const COFD_Signature* kept = doc.GetSignatures()->GetSignature(0);
    // The removed stamp must be gone from the saved file, while the seal and the reference beside
    // it are still there.
    EXPECT_EQ(kept->GetStampAnnotCount(), 0);
    EXPECT_EQ(kept->GetSealPath(), "Doc_0/Signs/Sign_1/Seal.esl");
    EXPECT_EQ(kept->GetReferenceCount(), 1);

    QUIRE_REQUIRE_SCHEMA_CHECK();
    // An empty string from ValidatePart means that the schema check had nothing to report.
    EXPECT_EQ(quire_test::ValidatePart("Signatures.xml", written.at("Doc_0/Signs/Signatures.xml"),
                                       "Signatures.xsd"),
              "");
    // A stamp goes back too, with its clip, in its schema place.
    Opened full(WriteZip(SignedPackage()));
    // The second signature of a fresh package is used because it has a stamp with a clip as well
    // as a seal, so the place of each is checked.
    COFD_Signature* with_stamp = full.document.GetSignatures()->GetSignature(1);
    ASSERT_TRUE(with_stamp != nullptr);
    EXPECT_EQ(quire_test::ValidatePart("Signature.xml", with_stamp->Serialise(), "Signature.xsd"),
              "");
    // The signature that lost its stamp must match the schema too.
    EXPECT_EQ(quire_test::ValidatePart("Signature.xml", kept->Serialise(), "Signature.xsd"), "");
}

TEST(Signatures, CorpusSignaturesLoadWithTheirStamps) {
    QUIRE_REQUIRE_CORPUS();
    // The expected number of stamps, and the ID and page of the first one. The last two fields are
    // not looked at when the number is 0.
    struct Case {
        const char* file;
        int stamps;
        const char* first_stamp;
        uint32_t first_page;
    };
    const Case cases[] = {{"reader-SESV4SignDoc.ofd", 1, "2", 1},
                          {"converter-V4RideRight.ofd", 5, "s002", 1},
                          {"sign-DigitalSign.ofd", 0, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Opened o(quire_test::CorpusDir() + "/" + c.file);
        COFD_Signatures* list = o.document.GetSignatures();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->CountSignatures(), 1);
        const COFD_Signature* s = list->GetSignature(0);
        ASSERT_EQ(s->GetStampAnnotCount(), c.stamps);
        std::string value;
        // The signed value must be readable and not empty for each of the files, with or without
        // stamps.
        EXPECT_TRUE(s->ReadSignedValue(value));
        EXPECT_FALSE(value.empty());
        // With no stamp there is no first one to look at. The check for recorded problems comes
        // after this line, so it covers just the files with stamps.
        if (c.stamps == 0) continue;
        EXPECT_EQ(s->GetStampAnnot(0)->GetID(), c.first_stamp);
        EXPECT_EQ(s->GetStampAnnot(0)->GetPageRefs(), (std::vector<uint32_t>{c.first_page}));
        EXPECT_TRUE(o.package.GetProblems().empty());
    }
}

}  // namespace
