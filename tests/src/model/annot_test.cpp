// A page's annotation index and its annotation objects: numbering across files, insert and
// remove, properties, geometry, hit tests, flatten and copy, and what a save keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_datetime.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/utility/qv_json.h"
#include "src/model/annot.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

using quire_test::ReopeningTest;

// Exercises annotations through the page interface, on a small package of one page with two
// annotation files and on a corpus of documents. Head, Annot and TwoFiles build the parts as text;
// the fixture zips them into a new file for each test, opens it and loads the page's annotations.
// Many tests change something and call ReopenPage(true), which saves and opens the file again, so
// that later checks see what was stored. Page and annotation pointers taken before a reopen must
// not be used after it.
std::string Head(const char* root) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:") + root +
           " xmlns:ofd=\"http://www.ofdspec.org/2016\">";
}

// An annotation with one path object filling (0, 0, w, h) of its own space.
std::string Annot(int id, const char* type, const char* box = "10 20 20 10",
                  const char* content = "0 0 20 10", const std::string& extra = "") {
    // The path object gets the annotation's ID plus 100, so annotation 12 holds object 112, which
    // the flatten test looks for. The extra text lands inside the start tag and has to begin with
    // a space.
    return "<ofd:Annot ID=\"" + std::to_string(id) + "\" Type=\"" + type +
           "\" Creator=\"c\" LastModDate=\"2024-01-02\"" + extra + "><ofd:Appearance Boundary=\"" +
           box + "\"><ofd:PathObject ID=\"" + std::to_string(id + 100) + "\" Boundary=\"" +
           content +
           "\"><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 10 L 0 10 C</ofd:AbbreviatedData>"
           "</ofd:PathObject></ofd:Appearance></ofd:Annot>";
}

// Page 1's annotations sit in A.xml (two) and B.xml (one).
std::map<std::string, std::string> TwoFiles() {
    // A.xml is listed twice for the page and must still count as one file. The largest ID is
    // declared as 900, above those used here, so new IDs can be told from stored ones. The empty
    // layer is the target for flattening. The map also serves as the expected bytes of an
    // unchanged save.
    return {
        {"OFD.xml", quire_test::kEntryPart},
        {"Doc_0/Document.xml",
         Head("Document") +
             "<ofd:CommonData><ofd:MaxUnitID>900</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>"
             "0 0 210 297</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>"
             "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>"
             "<ofd:Annotations>Annotations.xml</ofd:Annotations></ofd:Document>"},
        {"Doc_0/Pages/Page_0/Content.xml",
         Head("Page") + "<ofd:Content><ofd:Layer ID=\"2\"/></ofd:Content></ofd:Page>"},
        {"Doc_0/Annotations.xml",
         Head("Annotations") + "<ofd:Page PageID=\"1\"><ofd:FileLoc>A.xml</ofd:FileLoc></ofd:Page>"
                               "<ofd:Page PageID=\"1\"><ofd:FileLoc>B.xml</ofd:FileLoc></ofd:Page>"
                               "<ofd:Page PageID=\"1\"><ofd:FileLoc>A.xml</ofd:FileLoc></ofd:Page>"
                               "</ofd:Annotations>"},
        {"Doc_0/A.xml",
         Head("PageAnnot") + Annot(11, "Link") + Annot(12, "Highlight") + "</ofd:PageAnnot>"},
        {"Doc_0/B.xml", Head("PageAnnot") +
                            Annot(13, "Stamp", "10 20 20 10", "0 0 20 10", " Subtype=\"Seal\"") +
                            "</ofd:PageAnnot>"},
    };
}

class AnnotTest : public ReopeningTest {
protected:
    void SetUp() override {
        ReopeningTest::SetUp();
        static int n = 0;
        path_ = quire_test::TempDir() + "/annots_" + std::to_string(n++) + ".ofd";
        ASSERT_TRUE(quire_test::WriteZip(path_, TwoFiles()));
        Reopen();
        page_ = static_cast<quire::OFDPage*>(document_->LoadPage(0));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use page_
        // unchecked.
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(page_->LoadAnnot());
    }
    void ReopenPage(bool save) {
        // The old page goes away with its document, so the pointer is dropped before the reopen.
        page_ = nullptr;
        Reopen(save);
        page_ = static_cast<quire::OFDPage*>(document_->LoadPage(0));
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(page_->LoadAnnot());
    }
    std::vector<uint32_t> IDs() {
        std::vector<uint32_t> ids;
        for (int i = 0; i < page_->AnnotCount(); ++i)
            ids.push_back(page_->Annot(i) ? page_->Annot(i)->AnnotID() : 0);
        return ids;
    }
    quire::OFDAnnot* At(int i) { return static_cast<quire::OFDAnnot*>(page_->Annot(i)); }
    QVSharedPtr<const QVJson> Json(const char* text) {
        return QVJsonFactory::ParseJsonString(text);
    }

    quire::OFDPage* page_ = nullptr;
};

TEST_F(AnnotTest, TwoFilesNumberAsOneListAndRemovalShiftsTheSecond) {
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{11, 12, 13}));
    const quire::AnnotPage* first = page_->FirstAnnotPage();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->next, nullptr);  // A.xml named twice gives one record
    // The first index of a record is the number of annotations in the records before it, here the
    // two of A.xml.
    EXPECT_EQ(first->next->firstIndex, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page_->Annot(i)->AnnotIndex(), i);

    EXPECT_EQ(page_->RemoveAnnot(0, false), nullptr);
    // A.xml still holds one annotation, so its record stays in the chain and the record after it
    // moves from 2 to 1.
    EXPECT_EQ(first->next->firstIndex, 1);
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{12, 13}));
    EXPECT_EQ(page_->Annot(1)->AnnotIndex(), 1);
    EXPECT_TRUE(page_->IsModified());
    ReopenPage(true);
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{12, 13}));
}

TEST_F(AnnotTest, AFileLeftEmptyLeavesThePackageAndTheList) {
    ASSERT_EQ(page_->RemoveAnnot(2, false), nullptr);  // B.xml's only annotation
    ReopenPage(true);
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{11, 12}));
    COFD_Package* package = package_->GetOFDPackage();
    EXPECT_FALSE(package->HasStream(nullptr, "/Doc_0/B.xml"));
    std::string list;
    ASSERT_TRUE(package->ReadPart("Doc_0/Annotations.xml", list));
    EXPECT_EQ(list.find("B.xml"), std::string::npos) << list;
    EXPECT_NE(list.find("A.xml"), std::string::npos) << list;

    // A new annotation gets a file of its own again, which the list names.
    ASSERT_NE(
        page_->InsertAnnot(G_AnnotType_Link, "", -1, false, Json(R"({"IsNewAnnotPage": true})")),
        nullptr);
    ReopenPage(true);
    EXPECT_EQ(IDs().size(), 3u);
}

TEST_F(AnnotTest, WhatTheLibraryWritesValidates) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    IG_Annot* mark = page_->InsertAnnot(G_AnnotType_Watermark, "Draft", -1, false,
                                        Json(R"({"IsNewAnnotPage": true})"));
    ASSERT_NE(mark, nullptr);
    mark->SetAnnotParameter("Name", "value");
    mark->SetRemark("note");
    mark->SetBoundary({5, 5, 50, 20});
    IG_PageObject* path = mark->Appearance()->InsertPageObject(G_PageObjType_Path, -1, false);
    ASSERT_NE(path, nullptr);
    // A change to a stored annotation makes the library write A.xml again; without it the part
    // checked below would be the text from TwoFiles.
    page_->Annot(0)->SetPrint(false);
    ReopenPage(true);
    COFD_Package* package = package_->GetOFDPackage();
    std::string list;
    ASSERT_TRUE(package->ReadPart("Doc_0/Annotations.xml", list));
    EXPECT_EQ(quire_test::ValidatePart("Annotations.xml", list, "Annotations.xsd"), "");
    std::string changed;
    ASSERT_TRUE(package->ReadPart("Doc_0/A.xml", changed));
    EXPECT_EQ(quire_test::ValidatePart("A.xml", changed, "Annotation.xsd"), "");
    const COFD_AnnotationPage* added =
        document_->GetOFDDocument()->GetAnnotations(false)->GetAnnotationPageAll(1).back();
    std::string made;
    ASSERT_TRUE(package->ReadPart(added->GetPath(), made));
    EXPECT_EQ(quire_test::ValidatePart(added->GetPath(), made, "Annotation.xsd"), "");
}

TEST_F(AnnotTest, ChangesToARuntimeAnnotationMarkNothing) {
    IG_Annot* shown = page_->InsertAnnot(G_AnnotType_Highlight, "H", -1, true, nullptr);
    ASSERT_NE(shown, nullptr);
    // Flushing first sets the change flags back, so that a flag found below could only come from
    // the two setters.
    ASSERT_TRUE(package_->FlushToPackage());
    EXPECT_FALSE(page_->IsModified());
    shown->SetCreator("someone");
    shown->SetBoundary({1, 2, 3, 4});
    EXPECT_FALSE(page_->IsModified());
    EXPECT_FALSE(package_->IsModified());
}

TEST_F(AnnotTest, FindAnnotPageSaysWhenNothingMatches) {
    quire::AnnotPage* record = nullptr;
    // A value the lookup would not return shows that a failed search leaves both outputs alone.
    int position = -7;
    EXPECT_FALSE(page_->FindAnnotPage(-1, true, record, position));
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(position, -7);
    // With false as the second argument the place after the last annotation is accepted too: index
    // 3 less the 2 before B.xml gives position 1 in that file. Index 4 is beyond it.
    EXPECT_TRUE(page_->FindAnnotPage(3, false, record, position));  // one past the end
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(page_->FindAnnotPage(4, false, record, position));
    EXPECT_EQ(page_->GetOFDAnnot(3), nullptr);
    EXPECT_EQ(page_->GetOFDAnnot(-1), nullptr);
}

TEST_F(AnnotTest, InsertingAFilledFileBeforeOthersMovesThem) {
    COFD_Annotations* list = document_->GetOFDDocument()->GetAnnotations(false);
    COFD_AnnotationPage* extra = list->AddAnnotationPage(page_->PageID(), 0);
    // The file is filled before it joins the chain, so its two annotations shift the later records
    // by two: A.xml from 0 to 2 and B.xml from 2 to 4.
    for (uint32_t id : {41u, 42u}) {
        auto annot = COFD_Annotation::Create(document_->GetOFDDocument(), OFD_ANNOT_LINK, false);
        annot->SetID(id);
        extra->InsertAnnotation(-1, std::move(annot));
    }
    quire::AnnotPage* record = page_->InsertAnnotPage(0, extra);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->firstIndex, 0);
    EXPECT_EQ(record->next->firstIndex, 2);
    EXPECT_EQ(record->next->next->firstIndex, 4);
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{41, 42, 11, 12, 13}));
    // A file already in the chain is not added again; its existing record comes back although
    // another position is asked for.
    EXPECT_EQ(page_->InsertAnnotPage(2, extra), record);  // already in the chain
}

TEST_F(AnnotTest, InsertByTypeAndIntoANewFile) {
    // Index 1 falls inside A.xml, so the annotation goes between 11 and 12, as the list after the
    // reopen confirms. Its ID is drawn from above the document's largest, 900.
    IG_Annot* note = page_->InsertAnnot(G_AnnotType_Path, "Ink", 1, false, nullptr);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(IDs()[1], note->AnnotID());
    EXPECT_GT(note->AnnotID(), 900u);
    EXPECT_EQ(note->AnnotSubType(), "Ink");
    EXPECT_NE(note->Appearance(), nullptr);

    IG_Annot* fresh = page_->InsertAnnot(G_AnnotType_Watermark, "W", 0, false,
                                         Json(R"({"IsNewAnnotPage": true})"));
    ASSERT_NE(fresh, nullptr);
    // The index 0 asked for has no effect together with a new file: the annotation goes after the
    // four regular ones, at 4.
    EXPECT_EQ(fresh->AnnotIndex(), 4);  // at the end of the regular annotations
    int records = 0;
    for (const quire::AnnotPage* r = page_->FirstAnnotPage(); r; r = r->next)
        ++records;
    EXPECT_EQ(records, 3);
    EXPECT_EQ(page_->InsertAnnot(static_cast<G_AnnotType>(3), "", -1, false, nullptr), nullptr);

    // A run-time annotation is listed after the regular ones and never saved.
    IG_Annot* shown = page_->InsertAnnot(G_AnnotType_Highlight, "H", 0, true, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->AnnotIndex(), 5);
    const uint32_t noteID = note->AnnotID(), freshID = fresh->AnnotID();
    ReopenPage(true);
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{11, noteID, 12, 13, freshID}));
}

TEST_F(AnnotTest, RemoveWithKeepCopyHandsTheAnnotationBack) {
    EXPECT_EQ(page_->RemoveAnnot(-1, false), nullptr);
    EXPECT_EQ(page_->RemoveAnnot(3, true), nullptr);
    EXPECT_EQ(IDs().size(), 3u);

    // With a copy asked for, the page gives up ownership and the caller has to delete the wrapper.
    std::unique_ptr<IG_Annot> kept(page_->RemoveAnnot(2, true));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->AnnotID(), 13u);
    EXPECT_EQ(kept->AnnotIndex(), -1);
    EXPECT_EQ(kept->AnnotSubType(), "Seal");
    ASSERT_NE(kept->Appearance(), nullptr);
    EXPECT_EQ(kept->Appearance()->PageObjectCount(), 1);
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{11, 12}));

    // The page takes it back.
    IG_Annot* again = page_->InsertAnnot(kept.get(), 0, nullptr);
    ASSERT_EQ(again, kept.get());
    // The page owns the object again, so the unique_ptr must let go or it would be deleted twice.
    // The release waits until the insert is known to have succeeded; after a refusal the
    // unique_ptr would still have to free it.
    kept.release();
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{13, 11, 12}));
    // Filed once: a second insert of the same object is refused.
    EXPECT_EQ(page_->InsertAnnot(again, 0, nullptr), nullptr);
}

TEST_F(AnnotTest, LastModDateTakesOnlyDateSpaceTime) {
    // Only the shape is tested: 19 characters with the separators in place. Letters instead of
    // digits pass, a month of one digit or a third digit in the seconds does not.
    struct Case {
        const char* text;
        bool stored;
    } cases[] = {
        {"2025-06-07 08:09:10", true}, {"2025-06-07T08:09:10", false},
        {"2025-6-7 8:09:10", false},   {"2025-06-07", false},
        {"abcd-ef-gh ij:kl:mn", true}, {"2025-06-07 08:09:100", false},
    };
    IG_Annot* annot = page_->Annot(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A valid date is stored first, so a refused text shows by the old value still being
        // there.
        annot->SetLastModDate("2000-01-01 00:00:00");
        annot->SetLastModDate(c.text);
        EXPECT_EQ(annot->LastModDate() == c.text, c.stored);
    }
}

TEST_F(AnnotTest, PropertiesAndTheirChangeState) {
    IG_Annot* annot = page_->Annot(2);
    // An empty subtype or creator is ignored, not stored.
    annot->SetAnnotSubType("");
    EXPECT_EQ(annot->AnnotSubType(), "Seal");
    annot->SetCreator("");
    EXPECT_EQ(annot->Creator(), "c");
    EXPECT_FALSE(annot->IsSignature());  // a stamp of the seal subtype names no signature

    // A temporary hide changes only the display.
    annot->SetVisible(false, true);
    // True asks for the state as displayed, including the temporary hide, false for the stored
    // one.
    EXPECT_FALSE(annot->IsVisible(true));
    EXPECT_TRUE(annot->IsVisible(false));
    EXPECT_FALSE(page_->IsModified());

    annot->SetAnnotParameter("SignRef", "42abc");
    annot->SetAnnotParameter("名称", "值");
    EXPECT_EQ(annot->AnnotParameter("名称"), "值");
    // The signature ID is the number at the start of SignRef, 42 from 42abc, and with it the stamp
    // counts as a signature.
    EXPECT_EQ(annot->SignatureID(), 42u);
    EXPECT_TRUE(annot->IsSignature());
    annot->SetAnnotParameter("Vertices", "1 2 3 4");
    EXPECT_EQ(annot->GetAnnotVertices(), "1 2 3 4");
    EXPECT_TRUE(annot->RemoveParameter("Vertices"));
    EXPECT_FALSE(annot->RemoveParameter("Vertices"));
    annot->SetPrint(false);
    annot->SetNoZoom(true);
    annot->SetRemark("备注");
    EXPECT_TRUE(page_->IsModified());
    ReopenPage(true);
    annot = page_->Annot(2);
    EXPECT_EQ(annot->AnnotParameter("名称"), "值");
    EXPECT_FALSE(annot->IsPrint());
    EXPECT_TRUE(annot->IsNoZoom());
    EXPECT_EQ(annot->Remark(), "备注");
    EXPECT_TRUE(annot->IsVisible(true));
}

TEST_F(AnnotTest, RotateTurnsTheContentAboutItsCentre) {
    IG_Annot* annot = page_->Annot(1);
    annot->Rotate(90);
    // The box was 20 by 10 at (10, 20), with its centre at (20, 25). A quarter turn swaps the
    // sides about that centre, so the left edge is 20 - 5 = 15 and the top 25 - 10 = 15.
    const CCA_GRect b = annot->Boundary();
    EXPECT_NEAR(b.left, 15, 1e-3);
    EXPECT_NEAR(b.top, 15, 1e-3);
    EXPECT_NEAR(b.Width(), 10, 1e-3);
    EXPECT_NEAR(b.Height(), 20, 1e-3);
    // The content is moved back to the origin of the annotation's own space, so the turned object
    // starts at (0, 0) again.
    const CCA_GRect content = annot->Appearance()->PageObject(0)->Boundary();
    EXPECT_NEAR(content.left, 0, 1e-3);
    EXPECT_NEAR(content.top, 0, 1e-3);

    annot->Translate(5, -5);
    EXPECT_NEAR(annot->Boundary().left, 20, 1e-3);
    annot->Scale(2, 1, G_OperateLocation_LeftTop);
    EXPECT_NEAR(annot->Boundary().Width(), 20, 1e-3);
    EXPECT_NEAR(annot->Boundary().left, 20, 1e-3);
}

TEST_F(AnnotTest, LinkHitTestUsesOnlyTheBoundary) {
    IG_Annot* link = page_->Annot(0);  // boundary (10, 20)-(30, 30)
    IG_Annot* mark = page_->Annot(1);  // a highlight: its objects' boxes count
    EXPECT_TRUE(link->HitTest(12, 22, 0, 1));
    EXPECT_FALSE(link->HitTest(5, 22, 0, 1));
    EXPECT_TRUE(link->HitTest(9.5f, 22, 1, 1));
    EXPECT_TRUE(mark->HitTest(12, 22, 0, 1));
    EXPECT_FALSE(mark->HitTest(50, 50, 0, 1));
    // The stamp's path is only stroked: a point inside it is no hit.
    EXPECT_EQ(page_->AnnotsByPoint(12, 22, 0, 1).GetSize(), 2);
}

TEST_F(AnnotTest, FlattenCopiesWithFreshIDsOrMovesWithKeepIDs) {
    ASSERT_TRUE(page_->ParseContent());
    IG_Layer* layer = page_->Layer(0);
    ASSERT_NE(layer, nullptr);
    IG_Annot* highlight = page_->Annot(1);
    // Without kept IDs the objects are copied: the annotation stays, and the copy needs an ID
    // other than 112 since both are saved. Its boundary moves from (0, 0) in the annotation to
    // (10, 20) on the page, and as the copy of a highlight it is blended by multiplying.
    highlight->Flatten(layer, false);
    ASSERT_EQ(layer->PageObjectCount(), 1);
    IG_PageObject* copy = layer->PageObject(0);
    EXPECT_NE(copy->PageObjectID(), 112u);
    EXPECT_EQ(copy->BlendMode(), CA_BLEND_MULTIPLY);
    EXPECT_NEAR(copy->Boundary().left, 10, 1e-3);
    EXPECT_NEAR(copy->Boundary().top, 20, 1e-3);
    EXPECT_EQ(page_->AnnotCount(), 3);

    // With kept IDs the object is moved, ID 113 and all. Staying in both places would give two
    // objects one ID, so the annotation is removed.
    page_->Annot(2)->Flatten(layer, true);
    ASSERT_EQ(layer->PageObjectCount(), 2);
    EXPECT_EQ(layer->PageObject(1)->PageObjectID(), 113u);
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{11, 12}));  // the stamp is gone
    ReopenPage(true);
    ASSERT_TRUE(page_->ParseContent());
    // IDs of the layer's objects and of those left in annotations go into one set; a failed insert
    // below means that two objects in the saved file share an ID.
    std::set<uint32_t> ids;
    IG_Layer* saved = page_->Layer(0);
    ASSERT_EQ(saved->PageObjectCount(), 2);
    for (int i = 0; i < saved->PageObjectCount(); ++i)
        ids.insert(saved->PageObject(i)->PageObjectID());
    for (int i = 0; i < page_->AnnotCount(); ++i)
        for (int k = 0; k < page_->Annot(i)->Appearance()->PageObjectCount(); ++k)
            EXPECT_TRUE(
                ids.insert(page_->Annot(i)->Appearance()->PageObject(k)->PageObjectID()).second);
}

TEST_F(AnnotTest, CopyNeedsTheSameTypeAndSubtype) {
    IG_Annot* highlight = page_->Annot(1);
    auto* stamp = static_cast<quire::OFDAnnot*>(page_->Annot(2));
    // Source and target differ in type, so the copy does nothing. The change flag is read before
    // anything else alters the page.
    stamp->Copy(static_cast<quire::OFDAnnot*>(highlight));
    EXPECT_FALSE(page_->IsModified());
    EXPECT_EQ(stamp->Appearance()->PageObjectCount(), 1);

    IG_Annot* other = page_->InsertAnnot(G_AnnotType_Stamp, "Seal", -1, false, nullptr);
    auto* target = static_cast<quire::OFDAnnot*>(other);
    stamp->SetAnnotParameter("k", "v");
    stamp->SetReadOnly(false);
    target->Copy(stamp);
    EXPECT_EQ(target->AnnotParameter("k"), "v");
    EXPECT_FALSE(target->IsReadOnly());
    EXPECT_EQ(target->Boundary(), stamp->Boundary());
    EXPECT_EQ(target->Appearance()->PageObjectCount(), 1);
}

TEST_F(AnnotTest, WrappersOutlivingTheirPageSeeNoPage) {
    std::unique_ptr<IG_Annot> kept(page_->RemoveAnnot(0, true));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Page(), page_);
    document_->ClosePage(0);
    page_ = nullptr;
    EXPECT_EQ(kept->Page(), nullptr);
    EXPECT_EQ(kept->AnnotID(), 11u);
    IG_Page* again = document_->LoadPage(0);
    // The wrapper follows the page now loaded instead of holding a pointer to the closed one.
    EXPECT_EQ(kept->Page(), again);
}

TEST_F(AnnotTest, AReloadFreesTheWrappersItDropsAndKeepsTheOthers) {
    IG_Annot* held = page_->Annot(1);
    COFD_Annotations* list = document_->GetOFDDocument()->GetAnnotations(false);
    // The model annotation is deleted without telling the page, whose wrapper for 11 has to be
    // dropped by the reload before anything uses it.
    list->GetAnnotationPageAll(page_->PageID())[0]->RemoveAnnotation(0).reset();
    page_->ReLoadAnnot();
    EXPECT_EQ(IDs(), (std::vector<uint32_t>{12, 13}));
    EXPECT_EQ(page_->Annot(0), held);  // the same model annotation keeps its wrapper
}

TEST_F(AnnotTest, AnUnchangedSaveKeepsTheAnnotationParts) {
    const std::string before = quire_test::ReadFileBytes(path_);
    ASSERT_EQ(IDs().size(), 3u);
    page_->Annot(0)->SetVisible(false, true);
    ReopenPage(true);
    // The archive may be rewritten, the annotation parts stay as stored.
    for (const char* part : {"Doc_0/A.xml", "Doc_0/B.xml", "Doc_0/Annotations.xml"}) {
        std::string now;
        ASSERT_TRUE(package_->GetOFDPackage()->ReadPart(part, now));
        // Compared byte for byte with the text that was zipped: even an equivalent rewrite would
        // fail.
        EXPECT_EQ(now, TwoFiles()[part]) << part;
    }
    (void)before;
}

}  // namespace

namespace {

// A copy of what is compared, free of pointers, so that a snapshot outlives the document it was
// taken from. Without an appearance the object count is -1, which differs from an appearance with
// 0 objects.
struct Seen {
    uint32_t id = 0;
    G_AnnotType type = G_AnnotType_Unknown;
    std::string subtype;
    CCA_GRect boundary;
    int objects = -1;
    // Compares member by member, the boundary included, so a save has to bring that back exactly.
    bool operator==(const Seen&) const = default;
};

std::vector<std::vector<Seen>> SeeAll(IG_Document* document) {
    std::vector<std::vector<Seen>> pages;
    for (int i = 0; i < document->PageCount(); ++i) {
        IG_Page* page = document->LoadPage(i);
        // A page gets its entry even if it cannot be loaded, so entries and page numbers stay in
        // step.
        std::vector<Seen>& seen = pages.emplace_back();
        for (int a = 0; page && a < page->AnnotCount(); ++a) {
            IG_Annot* annot = page->Annot(a);
            if (!annot) continue;
            Seen s{annot->AnnotID(), annot->AnnotType(), annot->AnnotSubType().str(),
                   annot->Boundary(), -1};
            if (IG_Appearance* appearance = annot->Appearance())
                s.objects = appearance->PageObjectCount();
            seen.push_back(s);
        }
    }
    return pages;
}

class AnnotCorpusTest : public ReopeningTest {};

TEST_F(AnnotCorpusTest, EveryAnnotationSurvivesAChangeSaveAndReopen) {
    QUIRE_REQUIRE_CORPUS();
    int annotations = 0;
    for (const auto& e : std::filesystem::directory_iterator(quire_test::CorpusDir())) {
        if (e.path().extension() != ".ofd") continue;
        SCOPED_TRACE(e.path().filename().string());
        // The test saves over path_, so it works on a copy and leaves the corpus as it was.
        path_ = quire_test::TempDir() + "/annot_corpus_" + e.path().filename().string();
        std::filesystem::copy_file(e.path(), path_,
                                   std::filesystem::copy_options::overwrite_existing);
        package_.reset(quire::OpenFromFile(&context_, CA_UTF8ToWide(path_), nullptr));
        if (!package_) continue;  // protected files need a plug-in
        document_ = static_cast<quire::OFDDocument*>(package_->LoadDocument(0, -1));
        ASSERT_NE(document_, nullptr);
        // The remark changed below is no part of Seen, so the snapshots before and after must be
        // equal although every annotation was modified.
        const auto before = SeeAll(document_);
        int here = 0;
        for (int i = 0; i < document_->PageCount(); ++i) {
            IG_Page* page = document_->LoadPage(i);
            for (int a = 0; a < page->AnnotCount(); ++a, ++here)
                page->Annot(a)->SetRemark("checked");
        }
        if (here == 0) continue;
        annotations += here;
        // A fatal failure inside Reopen only leaves that function; the wrapper ends the test here,
        // before document_ is used.
        ASSERT_NO_FATAL_FAILURE(Reopen(true));
        EXPECT_EQ(SeeAll(document_), before);
        IG_Page* first = nullptr;
        for (int i = 0; i < document_->PageCount() && !first; ++i)
            if (document_->LoadPage(i)->AnnotCount() > 0) first = document_->LoadPage(i);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Annot(0)->Remark(), "checked");
    }
    // Keeps the test from passing on a corpus that holds next to no annotations.
    EXPECT_GT(annotations, 50);
}

}  // namespace
