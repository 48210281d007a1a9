// Signatures through the document: the stamp index per page, registering once, removing a
// signature with every stamp it shows and the seal pictures cached for it, and the places a
// signature's stamps turn into stamp annotations.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/content/ofd_page_object.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/ofd_annotation.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_signatures.h"
#include "platform/utility/qv_json.h"
#include "quire/signatures.h"
#include "src/model/annot.h"
#include "src/model/document.h"
#include "src/model/page_objects.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

namespace {

// Builds a small signed package from XML strings and checks how a document lists, registers,
// removes and converts its signatures. SignedPackage puts two of these signature parts into a
// three-page file; Document loads its first document as the concrete class the tests need. Stamps
// are then looked up by page ID, while signatures are looked up by their index in the list. The
// pointers obtained stay usable only while the package that produced them is held. Tests that save
// work on a copy and read it back through a second package.
std::string SignaturePart(const std::string& stamps) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:SignedInfo>"
           "<ofd:Provider ProviderName=\"p\"/><ofd:References><ofd:Reference FileRef=\"/OFD.xml\">"
           "<ofd:CheckValue>AA==</ofd:CheckValue></ofd:Reference></ofd:References>" +
           stamps + "</ofd:SignedInfo><ofd:SignedValue>SignedValue.dat</ofd:SignedValue>" +
           "</ofd:Signature>";
}

// Three pages (IDs 1, 2, 3). Signature s1 has a stamp on pages 1 and 2 and one naming a page
// the document lacks; s2 has a stamp on page 2. extra_entries go at the end of the list.
std::string SignedPackage(const std::string& extra_entries = "") {
    const std::string path = quire_test::TempDir() + "/signed.ofd";
    std::string entry = quire_test::kEntryPart;
    // Relies on kEntryPart holding this closing tag; without it find gives npos and insert throws
    // std::out_of_range.
    entry.insert(entry.find("</ofd:DocBody>"),
                 "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>");
    std::string pages;
    for (int i = 0; i < 3; ++i)
        pages += "<ofd:Page ID=\"" + std::to_string(i + 1) + "\" BaseLoc=\"Pages/Page_" +
                 std::to_string(i) + "/Content.xml\"/>";
    std::map<std::string, std::string> parts = {
        {"OFD.xml", entry},
        {"Doc_0/Document.xml",
         "<?xml version=\"1.0\"?><ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
         "<ofd:CommonData><ofd:MaxUnitID>10</ofd:MaxUnitID><ofd:PageArea>"
         "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData>"
         "<ofd:Pages>" +
             pages + "</ofd:Pages></ofd:Document>"},
        {"Doc_0/Signs/Signatures.xml",
         "<?xml version=\"1.0\"?><ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">"
         "<ofd:MaxSignId>s2</ofd:MaxSignId>"
         "<ofd:Signature ID=\"s1\" BaseLoc=\"Sign_0/Signature.xml\"/>"
         "<ofd:Signature ID=\"s2\" BaseLoc=\"Sign_1/Signature.xml\"/>" +
             extra_entries + "</ofd:Signatures>"},
        {"Doc_0/Signs/Sign_0/Signature.xml",
         SignaturePart("<ofd:StampAnnot ID=\"a1\" PageRef=\"1 2\" Boundary=\"10 10 40 40\"/>"
                       "<ofd:StampAnnot ID=\"a9\" PageRef=\"77\" Boundary=\"0 0 5 5\"/>")},
        {"Doc_0/Signs/Sign_0/SignedValue.dat", "v1"},
        {"Doc_0/Signs/Sign_1/Signature.xml",
         SignaturePart("<ofd:StampAnnot ID=\"a2\" PageRef=\"2\" Boundary=\"100 10 40 40\" "
                       "Clip=\"0 0 8 40\"/>")},
        {"Doc_0/Signs/Sign_1/SignedValue.dat", "v2"},
    };
    // The pages are empty: whatever a test finds on one comes from the signatures or from what the
    // test itself added.
    for (int i = 0; i < 3; ++i)
        parts["Doc_0/Pages/Page_" + std::to_string(i) + "/Content.xml"] =
            "<?xml version=\"1.0\"?><ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"/>";
    EXPECT_TRUE(quire_test::WriteZip(path, parts));
    return path;
}

class Signatures : public quire_test::LibraryTest {
protected:
    // A null document stays null through the cast, so each caller can check the result. The
    // pointer belongs to the package, which the caller must keep alive.
    quire::OFDDocument* Document(quire::OFDPackage* package) {
        return static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
    }
};

// The IDs of the stamps registered for a page, in order.
std::vector<std::string> StampIDs(quire::OFDDocument* d, uint32_t pageID) {
    std::vector<std::string> out;
    for (const quire::OFDSignatureStamp& s : d->SignatureStamps(pageID))
        out.push_back(s.stamp->GetID());
    return out;
}

TEST_F(Signatures, StampsAreListedOnEveryPageTheyShowOn) {
    auto package = Open(SignedPackage());
    ASSERT_NE(package, nullptr);
    quire::OFDDocument* d = Document(package.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SignatureCount(), 2);
    // With two signatures the valid indices are 0 and 1; one step outside on either side gives
    // null instead of failing.
    EXPECT_EQ(d->GetSignature(-1), nullptr);
    EXPECT_EQ(d->GetSignature(2), nullptr);
    ASSERT_TRUE(d->LoadSignature());
    EXPECT_TRUE(d->SignatureIsLoaded());
    EXPECT_EQ(StampIDs(d, 1), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(StampIDs(d, 2), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(StampIDs(d, 3).empty());
    EXPECT_TRUE(StampIDs(d, 77).empty());  // a page the document lacks gets nothing
    // The second stamp on page 2 is "a2", so its record must point back to the signature at index
    // 1.
    EXPECT_EQ(d->SignatureStamps(2)[1].signature, d->GetSignature(1));
    // Loading and looking up signatures must not count as a change, or merely viewing a signed
    // file would mark it for saving.
    EXPECT_FALSE(d->IsModified());

    const auto placed = d->SignatureStampPlacements(d->GetSignature(0));
    // "a1" names pages 1 and 2 and gives two placements; "a9" names page 77, which is not there,
    // and gives none.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].pageIndex, 0);
    EXPECT_EQ(placed[1].pageID, 2u);
    // The part records x, y, width and height, here 10 10 40 40, while the rectangle holds edges,
    // so right is 10 + 40 = 50.
    EXPECT_FLOAT_EQ(placed[1].boundary.right, 50);
    EXPECT_FALSE(placed[1].hasClip);
    const auto clipped = d->SignatureStampPlacements(d->GetSignature(1));
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_TRUE(clipped[0].hasClip);
    // The clip is measured from the stamp's own corner, not the page's: 0 0 8 40 ends at 8,
    // although the stamp itself starts at x 100.
    EXPECT_FLOAT_EQ(clipped[0].clip.right, 8);
    EXPECT_TRUE(d->SignatureStampPlacements(nullptr).empty());
}

// The records a host lists: what each signature part says, and the pages of its stamps once
// each, in order; an entry whose part is missing is listed as unread.
TEST_F(Signatures, TheListGivesEachSignatureAsItsPartRecordsIt) {
    auto package = Open(
        SignedPackage("<ofd:Signature ID=\"s3\" Type=\"Sign\" BaseLoc=\"Sign_9/Signature.xml\"/>"));
    quire::OFDDocument* d = Document(package.get());
    ASSERT_NE(d, nullptr);
    // Pages in these records are indices from 0, unlike the page IDs used by the stamp lookups, so
    // "s1" on pages 1 and 2 gives 0 and 1.
    const std::vector<quire::SignatureInfo> list = quire::DocumentSignatures(d);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, "s1");
    // The list entry of "s1" has no Type attribute, so this is the default; "s3" states its own
    // type, which is kept even though its part can't be read.
    EXPECT_EQ(list[0].type, "Seal");
    EXPECT_TRUE(list[0].read);
    EXPECT_EQ(list[0].provider, "p");
    EXPECT_EQ(list[0].pages, (std::vector<int>{0, 1}));
    EXPECT_EQ(list[1].pages, (std::vector<int>{1}));
    EXPECT_EQ(list[2].id, "s3");
    EXPECT_EQ(list[2].type, "Sign");
    EXPECT_FALSE(list[2].read);
    EXPECT_TRUE(list[2].pages.empty());
    EXPECT_TRUE(quire::DocumentSignatures(nullptr).empty());
}

TEST_F(Signatures, ASignatureIsRegisteredOnce) {
    auto package = Open(SignedPackage());
    quire::OFDDocument* d = Document(package.get());
    ASSERT_NE(d, nullptr);
    // Before the list is loaded, after, and again: one record per stamp and page.
    EXPECT_TRUE(d->AddSignature(d->GetSignature(1)));
    ASSERT_TRUE(d->LoadSignature());
    EXPECT_TRUE(d->AddSignature(d->GetSignature(1)));
    EXPECT_TRUE(d->AddSignature(d->GetSignature(0)));
    // "a2" comes first here, the reverse of what loading alone gives for page 2. What matters
    // besides the order is that neither stamp appears twice.
    EXPECT_EQ(StampIDs(d, 2), (std::vector<std::string>{"a2", "a1"}));
    EXPECT_FALSE(d->AddSignature(nullptr));
    // A signature of another document's list is not this document's to point at.
    auto other = Open(SignedPackage());
    quire::OFDDocument* od = Document(other.get());
    ASSERT_NE(od, nullptr);
    // The other package has the same content and the same IDs, so only the identity of the
    // signature object can make the call refuse it.
    EXPECT_FALSE(d->AddSignature(od->GetSignature(0)));
    EXPECT_EQ(StampIDs(d, 1), (std::vector<std::string>{"a1"}));
}

TEST_F(Signatures, RemovingASignatureRemovesItsStampsFromEveryPageAndIsSaved) {
    const std::string target = quire_test::TempDir() + "/unsigned.ofd";
    // copy_file throws if the target exists, so the target name must be new in the temp directory.
    std::filesystem::copy_file(SignedPackage(), target);
    {
        // The package lives only in this block, so the file is closed before it is opened again
        // below.
        auto package = Open(target);
        quire::OFDDocument* d = Document(package.get());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->LoadSignature());
        // Indices outside 0 and 1 are ignored and leave the document unmodified.
        d->RemoveSignature(-1);
        d->RemoveSignature(2);
        EXPECT_FALSE(d->IsModified());
        EXPECT_EQ(d->SignatureCount(), 2);
        // Takes out "s1". The list closes up, so "s2" moves from index 1 to 0, and GetSignature(0)
        // further down means "s2".
        d->RemoveSignature(0);
        EXPECT_TRUE(d->IsModified());
        EXPECT_EQ(d->SignatureCount(), 1);
        EXPECT_TRUE(StampIDs(d, 1).empty());
        EXPECT_EQ(StampIDs(d, 2), (std::vector<std::string>{"a2"}));
        // Registering the remaining one again adds nothing.
        EXPECT_TRUE(d->AddSignature(d->GetSignature(0)));
        EXPECT_EQ(StampIDs(d, 2), (std::vector<std::string>{"a2"}));
        ASSERT_TRUE(package->FlushToPackage());
    }
    auto reread = Open(target);
    ASSERT_NE(reread, nullptr);
    quire::OFDDocument* d = Document(reread.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SignatureCount(), 1);
    EXPECT_TRUE(StampIDs(d, 1).empty());
    EXPECT_EQ(StampIDs(d, 2), (std::vector<std::string>{"a2"}));
    // Looks through the raw bytes of the zip. Entry names are stored there uncompressed, so a part
    // left behind would show up by name even if nothing refers to it any more.
    const auto parts = quire_test::ReadFileBytes(target);
    EXPECT_EQ(parts.find("Sign_0/Signature.xml"), std::string::npos);
}

TEST_F(Signatures, StampAnnotationsAreMadeOncePerStampAndPageAndGoWithTheirSignature) {
    auto package = Open(SignedPackage());
    quire::OFDDocument* d = Document(package.get());
    ASSERT_NE(d, nullptr);
    CCA_ArrayTemplate<IG_Annot*> none;
    d->SignatureAnnots(3, none);
    EXPECT_EQ(none.GetSize(), 0);

    CCA_ArrayTemplate<IG_Annot*> first, again;
    d->SignatureAnnots(2, first);
    ASSERT_EQ(first.GetSize(), 2);
    // The null stands in for earlier content: the call must keep it at index 0 and put the two
    // stamps at 1 and 2.
    again.Add(nullptr);
    d->SignatureAnnots(2, again);
    ASSERT_EQ(again.GetSize(), 3);  // appended, and the same wrappers
    EXPECT_EQ(again[1], first[0]);
    EXPECT_EQ(again[2], first[1]);
    struct Want {
        uint32_t annot, signature;
        float left;
    };
    // The left edges come from the stamps' boundaries, so each row also proves that the wrapper
    // took its position from the right stamp.
    const Want want[] = {{1, 1, 10}, {2, 2, 100}};  // "a1" of "s1", "a2" of "s2"
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        IG_Annot* a = first[i];
        EXPECT_EQ(a->AnnotID(), want[i].annot);
        EXPECT_TRUE(a->IsSignature());
        EXPECT_EQ(a->SignatureID(), want[i].signature);
        EXPECT_EQ(a->AnnotType(), G_AnnotType_Stamp);
        EXPECT_FLOAT_EQ(a->Boundary().left, want[i].left);
        ASSERT_NE(a->Page(), nullptr);
        EXPECT_EQ(a->Page()->PageID(), 2u);
    }
    // The stamp on two pages has a wrapper on each.
    CCA_ArrayTemplate<IG_Annot*> onFirst;
    d->SignatureAnnots(1, onFirst);
    ASSERT_EQ(onFirst.GetSize(), 1);
    // A wrapper stands for one stamp on one page. Both wrappers of "a1" report annotation ID 1, so
    // the ID alone does not tell them apart.
    EXPECT_NE(onFirst[0], first[0]);
    EXPECT_EQ(onFirst[0]->AnnotID(), 1u);

    d->RemoveSignature(0);
    CCA_ArrayTemplate<IG_Annot*> left;
    d->SignatureAnnots(2, left);
    ASSERT_EQ(left.GetSize(), 1);
    // Removing one signature must not rebuild the wrappers of the others, since callers may still
    // hold them. first[0] went with "s1" and is not touched again.
    EXPECT_EQ(left[0], first[1]);
    CCA_ArrayTemplate<IG_Annot*> gone;
    d->SignatureAnnots(1, gone);
    EXPECT_EQ(gone.GetSize(), 0);
}

// A seal riding over the page's edge shows only inside its clip, and is hit only there; what
// its appearance holds stays where it is drawn.
TEST_F(Signatures, ASealIsHitOnlyWhereItShows) {
    auto package = Open(SignedPackage());
    quire::OFDDocument* d = Document(package.get());
    ASSERT_NE(d, nullptr);
    CCA_ArrayTemplate<IG_Annot*> stamps;
    d->SignatureAnnots(2, stamps);
    ASSERT_EQ(stamps.GetSize(), 2);
    IG_Annot* whole = stamps[0];    // "a1": x 10 to 50, no clip
    IG_Annot* clipped = stamps[1];  // "a2": x 100 to 140, shown from 0 to 8 of its width
    // Each stamp gets a picture covering its full 40 by 40 area, so a miss below can only be due
    // to the clip and not to an empty appearance.
    for (IG_Annot* stamp : {whole, clipped}) {
        IG_Appearance* look = stamp->CreateAppearance();
        ASSERT_NE(look, nullptr);
        IG_PageObject* picture = look->InsertPageObject(G_PageObjType_Image, -1, false);
        ASSERT_NE(picture, nullptr);
        picture->SetBoundary(CCA_GRect(0, 0, 40, 40));
    }
    // "a2" shows from x 100 to 108. At 108.5 the point is half a unit past that edge and still
    // hits; at 110 it is two units past and misses. 130 lies within the stamp's boundary of 100 to
    // 140 but outside the clip, so it misses too.
    const struct {
        IG_Annot* stamp;
        float x;
        bool hit;
    } cases[] = {
        {whole, 45, true},     {clipped, 104, true},  {clipped, 108.5f, true},  // within tolerance
        {clipped, 110, false}, {clipped, 130, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.stamp->HitTest(c.x, 30, 1, 1), c.hit);
    }

    // Shown from 24 to 40: a stroke at 30 is hit at 30, not shifted by where the clip starts.
    quire::OFDAnnot* seal = static_cast<quire::OFDAnnot*>(clipped);
    // The clip now covers page x from 124 to 140, as the stamp starts at 100.
    seal->GetOFDAnnot()->SetSealClip(CCA_GRect(24, 0, 40, 40));
    IG_PageObject* line = seal->Appearance()->InsertPageObject(G_PageObjType_Path, -1, false);
    ASSERT_NE(line, nullptr);
    auto* path = static_cast<COFD_PathObject*>(quire::GetOFDPageObject(line));
    CCA_Path stroke;
    stroke.MoveTo(30, 0);
    stroke.LineTo(30, 40);
    path->SetPath(stroke);
    path->SetBoundary(CCA_GRect(0, 0, 40, 40));
    path->SetLineWidth(0.5f);
    // IsPointOn works in the appearance's own coordinates, HitTest in the page's, so the stroke at
    // 30 here lies at 130 for HitTest. If the clip's start of 24 shifted the content, the stroke
    // would no longer be at 30.
    EXPECT_TRUE(line->IsPointOn(CCA_GPoint(30, 20), 0.5f, 1, nullptr));
    EXPECT_FALSE(line->IsPointOn(CCA_GPoint(27, 20), 0.5f, 1, nullptr));
    EXPECT_FALSE(seal->HitTest(110, 30, 1, 1)) << "hit outside the part that shows";
    EXPECT_TRUE(seal->HitTest(130, 30, 1, 1));
}

TEST_F(Signatures, ASignatureLocationNamesItsSignature) {
    auto package = Open(SignedPackage());
    quire::OFDDocument* d = Document(package.get());
    ASSERT_NE(d, nullptr);
    // The location is matched as the list writes it, relative to the folder of Signatures.xml. The
    // 2 is the number in "s2"; 0 means that no signature is found there.
    EXPECT_EQ(d->SignatureIDAt("Sign_1/Signature.xml"), 2u);
    EXPECT_EQ(d->SignatureIDAt("Sign_7/Signature.xml"), 0u);
    EXPECT_EQ(d->SignatureIDAt(""), 0u);
}

// Converts a signature in one package and inspects the outcome in another. Stamp must run first:
// it changes and saves target_, and notes what can be seen only in memory. AnnotCount then opens
// the saved file and leaves the page in page_ for closer checks.
class SignatureToStamp : public Signatures {
protected:
    void SetUp() override {
        Signatures::SetUp();
        target_ = quire_test::TempDir() + "/stamped.ofd";
        std::filesystem::copy_file(SignedPackage(), target_);
        png_ = quire_test::ReadFileBytes(
            quire_test::SourcePath("samples/hello/Doc_0/Res/gradient.png"));
        ASSERT_FALSE(png_.empty());
    }
    // Turns signature `index` into stamps with these options; false when the package did not
    // save.
    bool Stamp(int index, QVSharedPtr<const QVJson> options) {
        auto package = Open(target_);
        quire::OFDDocument* d = Document(package.get());
        if (!d) return false;
        // Counted before and after the conversion, so a test can tell how many image resources it
        // added.
        images_before_ = d->GetMultiMediaCount();
        std::unique_ptr<ICA_StreamReader> image(
            ICA_StreamReader::CreateMemoryStreamReaderCopy(png_.data(), png_.size()));
        d->SignatureToStamp(d->GetSignature(index), image.get(), "stamper", options);
        images_after_ = d->GetMultiMediaCount();
        // The blend lives in memory only: the part has no place for it.
        IG_Page* first = d->LoadPage(0);
        IG_Annot* stamp = first && first->AnnotCount() > 0 ? first->Annot(0) : nullptr;
        IG_Appearance* look = stamp ? stamp->Appearance() : nullptr;
        const COFD_PageObject* picture = look && look->PageObjectCount() > 0
                                             ? quire::GetOFDPageObject(look->PageObject(0))
                                             : nullptr;
        // Falls back to normal when the page, annotation or picture is missing, so a test that
        // expects multiply also proves that the picture exists.
        blend_ = picture ? picture->GetBlendMode() : CA_BLEND_NORMAL;
        return package->FlushToPackage();
    }
    // The annotations of page `index` of the saved file.
    int AnnotCount(int index) {
        // Kept in a member so that page_ stays usable after the return. The next call replaces the
        // package, so pointers taken from page_ are good only until then.
        reread_ = Open(target_);
        quire::OFDDocument* d = reread_ ? Document(reread_.get()) : nullptr;
        IG_Page* page = d ? d->LoadPage(index) : nullptr;
        if (!page) return -1;
        page->LoadAnnot();
        page_ = page;
        return page->AnnotCount();
    }
    std::string target_, png_;
    int images_before_ = 0, images_after_ = 0;
    CA_BlendMode blend_ = CA_BLEND_NORMAL;
    std::unique_ptr<quire::OFDPackage> reread_;
    IG_Page* page_ = nullptr;
};

TEST_F(SignatureToStamp, WithoutOptionsNothingIsAdded) {
    ASSERT_TRUE(Stamp(0, nullptr));
    // With null options the conversion stops short of the image as well, so no unused resource is
    // left in the document.
    EXPECT_EQ(images_after_, images_before_);
    EXPECT_EQ(AnnotCount(0), 0);
    EXPECT_EQ(AnnotCount(1), 0);
}

TEST_F(SignatureToStamp, EachPageOfAStampGetsAReadOnlyImageStampOfItsSize) {
    ASSERT_TRUE(Stamp(0, QVJsonFactory::ParseJsonString(
                             R"({"AnnotParameters": [{"Name": "kind", "Value": "seal"},
                                                     {"Name": "no value"}]})")));
    // Two pages get a stamp but only one image is added: both pictures draw on the same resource.
    EXPECT_EQ(images_after_, images_before_ + 1);
    EXPECT_EQ(blend_, CA_BLEND_MULTIPLY);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(AnnotCount(index), 1);
        IG_Annot* a = page_->Annot(0);
        EXPECT_EQ(a->AnnotType(), G_AnnotType_Stamp);
        EXPECT_EQ(a->AnnotSubType(), "Stamp");
        EXPECT_EQ(a->AnnotParameter("qv_readonly"), "true");
        EXPECT_EQ(a->AnnotParameter("kind"), "seal");
        // An entry with a name but no value does no harm to its neighbours: "kind" is still set
        // and this name reads as empty.
        EXPECT_EQ(a->AnnotParameter("no value"), "");
        EXPECT_EQ(a->Creator(), "stamper");
        EXPECT_FLOAT_EQ(a->Boundary().left, 10);
        EXPECT_FLOAT_EQ(a->Boundary().Width(), 40);
        ASSERT_NE(a->Appearance(), nullptr);
        ASSERT_EQ(a->Appearance()->PageObjectCount(), 1);
        IG_PageObject* object = a->Appearance()->PageObject(0);
        // The dynamic cast checks the kind of object that came back from the file, which a static
        // cast would take for granted.
        auto* picture = dynamic_cast<IG_ImageObject*>(object);
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->ResID(), 0u);
        const COFD_PageObject* model = quire::GetOFDPageObject(object);
        ASSERT_NE(model, nullptr);
        // The picture fills the stamp, 40 by 40 as in the boundary of "a1". That stamp has no
        // clip, so the picture must have none either.
        EXPECT_FLOAT_EQ(model->GetBoundary().Width(), 40);
        EXPECT_FLOAT_EQ(model->GetBoundary().Height(), 40);
        EXPECT_EQ(model->GetClips(), nullptr);
    }
}

TEST_F(SignatureToStamp, ParametersThatAreNoListAddOnlyTheFixedOnesAndAClipCutsTheImage) {
    ASSERT_TRUE(Stamp(1, QVJsonFactory::ParseJsonString(
                             R"({"AnnotParameters": {"Name": "kind", "Value": "seal"}})")));
    // Index 1 is "s2", whose only stamp is on page 2; the first page therefore gets nothing.
    EXPECT_EQ(AnnotCount(0), 0);
    ASSERT_EQ(AnnotCount(1), 1);
    IG_Annot* a = page_->Annot(0);
    EXPECT_EQ(a->AnnotParameter("qv_readonly"), "true");
    // AnnotParameters is an object here, not an array, so its content is passed over, while the
    // read-only mark is set regardless.
    EXPECT_EQ(a->AnnotParameter("kind"), "");
    ASSERT_NE(a->Appearance(), nullptr);
    ASSERT_EQ(a->Appearance()->PageObjectCount(), 1);
    const COFD_PageObject* model = quire::GetOFDPageObject(a->Appearance()->PageObject(0));
    ASSERT_NE(model, nullptr);
    // The stamp's clip of 0 0 8 40 has to be carried over to the picture, as the new annotation is
    // no longer a signature stamp with a clip of its own.
    ASSERT_NE(model->GetClips(), nullptr);
    EXPECT_EQ(model->GetClips()->GetClipCount(), 1u);
}

TEST_F(Signatures, ADocumentWithoutSignaturesHasNone) {
    const std::string path = quire_test::TempDir() + "/plain.ofd";
    ASSERT_TRUE(quire_test::WriteZip(
        path, {{"OFD.xml", quire_test::kEntryPart},
               {"Doc_0/Document.xml",
                "<?xml version=\"1.0\"?><ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                "<ofd:CommonData><ofd:MaxUnitID>1</ofd:MaxUnitID></ofd:CommonData>"
                "<ofd:Pages/></ofd:Document>"}}));
    auto package = Open(path);
    quire::OFDDocument* d = Document(package.get());
    ASSERT_NE(d, nullptr);
    // Having nothing to load is success, so callers need not tell an unsigned document from a
    // signed one first.
    EXPECT_TRUE(d->LoadSignature());
    EXPECT_EQ(d->SignatureCount(), 0);
    EXPECT_EQ(d->GetSignature(0), nullptr);
    // Index 0 is already out of range in an empty list; the call does nothing and the document
    // stays unmodified.
    d->RemoveSignature(0);
    EXPECT_FALSE(d->IsModified());
    EXPECT_NE(d->Stampery(), nullptr);
}

TEST_F(Signatures, ASealRidingOverFivePagesShowsOnEach) {
    QUIRE_REQUIRE_CORPUS();
    auto package = Open(quire_test::CorpusDir() + "/converter-V4RideRight.ofd");
    ASSERT_NE(package, nullptr);
    quire::OFDDocument* d = Document(package.get());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->SignatureCount(), 1);
    ASSERT_EQ(d->PageCount(), 5);
    const char* ids[] = {"s002", "s003", "s004", "s005", "s006"};
    // The seal is made of five stamps, one per page, all under one signature. Page IDs are asked
    // for by index, because in a real file they need not be 1 to 5.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(StampIDs(d, d->PageID(i)), (std::vector<std::string>{ids[i]})) << i;
    const std::vector<quire::SignatureInfo> list = quire::DocumentSignatures(d);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].pages, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(list[0].provider.IsEmpty());
    EXPECT_FALSE(list[0].dateTime.IsEmpty());
    // One removal has to clear all five pages, as the stamps belong to the same signature.
    d->RemoveSignature(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(StampIDs(d, d->PageID(i)).empty()) << i;
}

TEST_F(Signatures, SignedCorpusFilesKeepEverySignedByteThroughASave) {
    QUIRE_REQUIRE_CORPUS();
    for (const char* name :
         {"reader-SESV4SignDoc.ofd", "converter-V4RideRight.ofd", "sign-DigitalSign.ofd"}) {
        SCOPED_TRACE(name);
        const std::string source = quire_test::CorpusDir() + "/" + name;
        const std::string copy = quire_test::TempDir() + "/resaved-" + name;
        // Saving writes to the opened file, so the test works on a copy and leaves the corpus file
        // as it is.
        std::filesystem::copy_file(source, copy);
        {
            auto package = Open(copy);
            ASSERT_NE(package, nullptr);
            quire::OFDDocument* d = Document(package.get());
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->LoadSignature());
            EXPECT_EQ(d->SignatureCount(), 1);
            // A signature covers digests of the parts' bytes, so rewriting even one signed part
            // with equal content would break it. The document must stay unmodified after loading,
            // and the save must pass the parts through as they are.
            EXPECT_FALSE(d->IsModified());
            ASSERT_TRUE(package->FlushToPackage());
        }
        // The list of differences has to be empty, and the parts read from both files must be
        // equal as well. Both checks run after the block above has closed the copy.
        EXPECT_EQ(quire_test::ComparePackages(source, copy), std::vector<std::string>{});
        EXPECT_EQ(quire_test::ReadPackageParts(source), quire_test::ReadPackageParts(copy));
    }
}

}  // namespace
