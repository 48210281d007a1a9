// The appearance over a layer: its wrapper cache against the block, inserts and removes and
// what they mark modified, and copying an appearance into a page of another document.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/model/change_tracking.h"
#include "tests/src/model/page_objects_fixture.h"

namespace {

using quire_test::PageObjectsTest;

// Tests that an appearance's list of wrappers and the model block beneath it stay in step through
// inserts, removes, saves and copies. The fixture's helpers fill one layer of a page, and Reopen
// gives a test a freshly loaded document with no pending change, after which wrappers are fetched
// again. The copy tests add a second package, so that objects, IDs and resource files must cross
// from one document to another. Many checks compare the wrapper at an index with the block's
// object at that index, because an edit that moved only one of the two lists would pair wrappers
// with the wrong objects.
COFD_Document* ModelDocument(IG_Document* document) {
    return static_cast<quire::OFDDocument*>(document)->GetOFDDocument();
}

TEST_F(PageObjectsTest, CacheHandsOutOneWrapperPerObjectAndNothingOutOfRange) {
    // Path i gets the boundary (10i, 10, 10i + 5, 15), so the three can be told apart by position:
    // path 1 is at (10, 10, 15, 15), the value expected below.
    for (int i = 0; i < 3; ++i)
        AddPath({10.0f * i, 10, 10.0f * i + 5, 15}, Rect(0, 0, 5, 5));
    // From here on the wrappers belong to the loaded document, not to the objects AddPath
    // returned.
    ASSERT_NE(Reopen(), nullptr);
    IG_Appearance* appearance = layer_->Appearance();
    EXPECT_EQ(appearance->PageObjectCount(), 3);
    IG_PageObject* second = appearance->PageObject(1);
    ASSERT_NE(second, nullptr);
    // A second request must give the same pointer, since callers keep wrappers and compare them by
    // address.
    EXPECT_EQ(appearance->PageObject(1), second);
    EXPECT_EQ(second->PageObjectIndex(), 1);
    EXPECT_EQ(second->Boundary(), CCA_GRect(10, 10, 15, 15));
    // With three objects, 3 is the first index past the end and -1 the first before the start.
    EXPECT_EQ(appearance->PageObject(3), nullptr);
    EXPECT_EQ(appearance->PageObject(-1), nullptr);
    EXPECT_EQ(appearance->PageObjectByID(second->PageObjectID()), second);
}

TEST_F(PageObjectsTest, InsertingBlockOrUnknownKindsChangesNothing) {
    AddPath({0, 0, 5, 5}, Rect(0, 0, 5, 5));
    for (G_PageObjType type :
         {G_PageObjType_Block, G_PageObjType_Unknown, static_cast<G_PageObjType>(3)}) {
        // An index of -1 appends when the type is accepted, so the null result here comes from the
        // type alone.
        EXPECT_EQ(layer_->InsertPageObject(type, -1, false), nullptr) << type;
        EXPECT_EQ(layer_->PageObjectCount(), 1);
        // The block is counted as well as the layer, to catch a refused insert that still left a
        // model object behind.
        EXPECT_EQ(Appearance()->GetOFDPageBlock()->GetPageObjectCount(), 1);
    }
}

TEST_F(PageObjectsTest, InsertAtFrontShiftsTheCacheAndMarksUnlessRunTime) {
    IG_PageObject* a = AddPath({0, 0, 5, 5}, Rect(0, 0, 5, 5));
    IG_PageObject* b = AddImage({10, 0, 15, 5});
    ASSERT_NE(Reopen(), nullptr);
    // The pointers from before the reopen are replaced, because the comparisons below are by
    // address against the reloaded layer.
    a = layer_->PageObject(0);
    b = layer_->PageObject(1);
    // The flag has to start clear, or the checks after the two inserts would prove nothing.
    ASSERT_FALSE(DocumentModified());

    // The run-time insert comes before the saved one: once the path has set the modified flags, a
    // wrong mark by the text could no longer be seen.
    IG_PageObject* runtime = layer_->InsertPageObject(G_PageObjType_Text, 0, true);
    ASSERT_NE(runtime, nullptr);
    EXPECT_TRUE(runtime->IsRuntime());
    EXPECT_FALSE(DocumentModified());
    EXPECT_FALSE(page_->IsModified());

    IG_PageObject* made = layer_->InsertPageObject(G_PageObjType_Path, 0, false);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(DocumentModified());
    EXPECT_TRUE(page_->IsModified());
    // A new object starts with a boundary of one unit by one at the origin until its caller sets
    // another.
    EXPECT_EQ(made->Boundary(), CCA_GRect(0, 0, 1, 1));
    EXPECT_NE(made->PageObjectID(), 0u);
    // Both inserts went to index 0, so the later one stands first: text, a, b becomes path, text,
    // a, b.
    const std::vector<IG_PageObject*> expected = {made, runtime, a, b};
    ASSERT_EQ(layer_->PageObjectCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layer_->PageObject(i), expected[i]) << i;
        // The wrapper order alone is not enough; each wrapper must also stand for the block's
        // object at the same index.
        EXPECT_EQ(quire::GetOFDPageObject(expected[i]),
                  Appearance()->GetOFDPageBlock()->GetPageObject(i))
            << i;
    }
    // An index past the end appends, in the block and in the cache alike.
    IG_PageObject* last = layer_->InsertPageObject(G_PageObjType_Image, 99, false);
    EXPECT_EQ(layer_->PageObject(4), last);
    EXPECT_EQ(quire::GetOFDPageObject(last), Appearance()->GetOFDPageBlock()->GetPageObject(4));

    // The run-time object is shown but not saved.
    ASSERT_NE(Reopen(), nullptr);
    // Five objects were in memory. The text is left out of the file, which leaves the new path, a,
    // b and the image.
    EXPECT_EQ(layer_->PageObjectCount(), 4);
    EXPECT_EQ(layer_->PageObject(0)->PageObjectType(), G_PageObjType_Path);
}

TEST_F(PageObjectsTest, RemovingChecksTheIndexAndMarksOnlySavedObjects) {
    AddPath({0, 0, 5, 5}, Rect(0, 0, 5, 5));
    // The run-time text is put between two saved objects, at index 1, so that removing it has to
    // shift the image behind it.
    layer_->InsertPageObject(G_PageObjType_Text, -1, true);
    AddImage({10, 0, 15, 5});
    // Saving without reopening clears the modified flag and keeps the run-time object in the
    // layer; a reopen would have dropped it.
    ASSERT_TRUE(package_->FlushToPackage());
    ASSERT_FALSE(DocumentModified());

    EXPECT_FALSE(layer_->Appearance()->RemovePageObject(3));
    EXPECT_FALSE(layer_->Appearance()->RemovePageObject(-1));
    EXPECT_EQ(layer_->PageObjectCount(), 3);

    // Held from before the removal, to show that the same wrapper moves from index 2 to 1 and is
    // not made anew.
    IG_PageObject* image = layer_->PageObject(2);
    // Removed before the image, while the flag is still clear, so that a mark set by a run-time
    // removal would show.
    EXPECT_TRUE(layer_->Appearance()->RemovePageObject(1));  // the run-time text
    EXPECT_FALSE(DocumentModified());
    EXPECT_EQ(layer_->PageObject(1), image);
    EXPECT_TRUE(layer_->RemovePageObjectByID(image->PageObjectID()));
    EXPECT_TRUE(DocumentModified());
    EXPECT_EQ(layer_->PageObjectCount(), 1);
    // The path alone is left, in the block as in the layer.
    EXPECT_EQ(Appearance()->GetOFDPageBlock()->GetPageObjectCount(), 1);
}

TEST_F(PageObjectsTest, LayerNameAndOrderAreSavedButDisplayIsNot) {
    ASSERT_NE(Reopen(), nullptr);
    // Display is changed first because SetName marks the document, which would hide a mark made by
    // SetDisplay.
    EXPECT_TRUE(layer_->SetDisplay(false));
    EXPECT_FALSE(DocumentModified());
    EXPECT_TRUE(layer_->SetName("Ink"));
    EXPECT_TRUE(DocumentModified());
    EXPECT_TRUE(layer_->SetOrder(IG_Layer::Foreground));
    ASSERT_NE(Reopen(), nullptr);
    EXPECT_EQ(layer_->Name(), CCA_String("Ink"));
    EXPECT_EQ(layer_->Order(), IG_Layer::Foreground);
}

// A source document with an image (its media file in the package), a path, a video and a
// text object (its font a resource), in that order.
class AppearanceCopyTest : public PageObjectsTest {
protected:
    // Builds the source first, then an empty target page in a package of its own. The resources
    // are made before the objects because the objects refer to them by ID.
    void SetUp() override {
        PageObjectsTest::SetUp();
        COFD_Document* model = ModelDocument(document_);
        COFD_Res* res = model->GetOrCreateResDoc(false);
        COFD_Resource* media = res->AddResource(OFD_RES_MULTIMEDIA, "MultiMedia");
        media->SetAttribute("Type", u"Image");
        media->SetAttribute("Format", u"PNG");
        media->SetChildText("MediaFile", u"picture.png");
        // The part is stored under the resource list's base directory joined to the MediaFile
        // text. Under another name the resource would point at no stored bytes.
        model->GetPackage()->SetPartData(res->GetBaseDir() + "picture.png", kMediaBytes);
        COFD_Resource* font = res->AddResource(OFD_RES_FONT, "Font");
        font->SetAttribute("FontName", u"SimSun");
        media_ = media->GetID();
        font_ = font->GetID();

        AddImage({10, 10, 30, 30}, media_);
        AddPath({40, 10, 60, 30}, Rect(0, 0, 20, 20));
        IG_PageObject* video = layer_->InsertPageObject(G_PageObjType_Video, -1, false);
        // A video's model object is handled through the image class, so its resource is set in the
        // same way as an image's.
        auto* videoModel = static_cast<COFD_ImageObject*>(quire::GetOFDPageObject(video));
        videoModel->SetBoundary({70, 10, 90, 30});
        // Image and video share one resource on purpose: a copy must carry it over once, not once
        // for each object.
        videoModel->SetResourceID(media_);
        IG_PageObject* text = layer_->InsertPageObject(G_PageObjType_Text, -1, false);
        auto* textModel = static_cast<COFD_TextObject*>(quire::GetOFDPageObject(text));
        textModel->SetBoundary({10, 40, 60, 50});
        textModel->SetFontID(font_);
        textModel->SetSize(5);
        COFD_TextCode code;
        code.text = u"Hi";
        code.x = 0;
        code.y = 5;
        textModel->SetTextCodeArray({code});
        // Recorded in layer order before a copy is made, so that new IDs can be told from the
        // source's.
        for (int i = 0; i < layer_->PageObjectCount(); ++i)
            source_ids_.push_back(layer_->PageObject(i)->PageObjectID());

        target_path_ = quire_test::TempDir() + "/target.ofd";
        target_ = Create(target_path_);
        target_document_ = target_->AddDocument(-1);
        target_page_ = target_document_->InsertPage(-1, 210, 297);
        target_layer_ = target_page_->InsertLayer(-1);
        ASSERT_NE(target_layer_, nullptr);
        // The save leaves the target unmodified, which the tests rely on when they check whether a
        // copy marked it.
        ASSERT_TRUE(target_->FlushToPackage());
    }

    quire::OFDAppearance* TargetAppearance() {
        return static_cast<quire::OFDAppearance*>(target_layer_->Appearance());
    }
    // Copies the source layer's appearance into the target's. The page of each side is passed too,
    // and Copy does nothing without a source page.
    void CopyInto() {
        TargetAppearance()->Copy(Appearance(), static_cast<quire::OFDPage*>(page_),
                                 static_cast<quire::OFDPage*>(target_page_));
    }

    // The tests compare these bytes and do not decode them, so they need not form a valid picture.
    static inline const std::string kMediaBytes = "\x89PNG not really an image";
    uint32_t media_ = 0, font_ = 0;
    std::vector<uint32_t> source_ids_;
    std::string target_path_;
    // The document, page and layer pointers below were obtained from this package. A test that
    // resets it has to take new ones from the package it opens next.
    std::unique_ptr<quire::OFDPackage> target_;
    IG_Document* target_document_ = nullptr;
    IG_Page* target_page_ = nullptr;
    IG_Layer* target_layer_ = nullptr;
};

TEST_F(AppearanceCopyTest, KeepsOrderObjectsAndResourcesInTheTargetDocument) {
    CopyInto();
    EXPECT_TRUE(target_document_->IsModified());
    // Image, path and text in source order at the front, the video after them; all four
    // reachable through the cache, each the block's object at its index.
    const G_PageObjType expected[] = {G_PageObjType_Image, G_PageObjType_Path, G_PageObjType_Text,
                                      G_PageObjType_Video};
    // The target layer was empty, so the count is that of the copies alone.
    ASSERT_EQ(target_layer_->PageObjectCount(), 4);
    COFD_PageBlock* block = TargetAppearance()->GetOFDPageBlock();
    for (int i = 0; i < 4; ++i) {
        IG_PageObject* object = target_layer_->PageObject(i);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(object->PageObjectType(), expected[i]) << i;
        EXPECT_EQ(quire::GetOFDPageObject(object), block->GetPageObject(i)) << i;
        // A copy that still named the source document would look up its resource IDs in the wrong
        // place.
        EXPECT_EQ(quire::GetOFDPageObject(object)->GetDocument(), ModelDocument(target_document_));
    }
    EXPECT_EQ(target_layer_->PageObject(1)->Boundary(), CCA_GRect(40, 10, 60, 30));

    // Saved and read back: the media file and the font travelled with their objects.
    ASSERT_TRUE(target_->FlushToPackage());
    // The target package is let go before its path is opened again, so that what follows is read
    // from the saved file.
    target_.reset();
    auto reopened = Open(target_path_);
    IG_Document* document = reopened->LoadDocument(0, -1);
    IG_Page* page = document->LoadPage(0);
    // The page's content is parsed before its layers are asked for.
    ASSERT_TRUE(page->ParseContent());
    IG_Layer* layer = page->Layer(0);
    ASSERT_EQ(layer->PageObjectCount(), 4);
    COFD_Document* model = ModelDocument(document);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(layer->PageObject(i)->PageObjectID());
    // Each ID finds itself once, so a count of 2 would mean that two copies share an ID.
    for (uint32_t id : ids)
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;

    auto* image = static_cast<COFD_ImageObject*>(quire::GetOFDPageObject(layer->PageObject(0)));
    // The ID is looked up in the reopened target, so a copy that kept a source ID without bringing
    // the resource would be found out here.
    const COFD_Resource* media =
        model->GetResourceContainer()->FindResource(image->GetResourceID());
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetAttribute("Type").view(), u"Image");
    std::string bytes;
    ASSERT_TRUE(model->GetPackage()->ReadPart(media->GetFilePath("MediaFile"), bytes));
    EXPECT_EQ(bytes, kMediaBytes);
    auto* video = static_cast<COFD_ImageObject*>(quire::GetOFDPageObject(layer->PageObject(3)));
    EXPECT_EQ(video->GetResourceID(), image->GetResourceID());  // one copy per source resource

    auto* text = static_cast<COFD_TextObject*>(quire::GetOFDPageObject(layer->PageObject(2)));
    const COFD_Resource* font = model->GetResourceContainer()->FindResource(text->GetFontID());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetAttribute("FontName").view(), u"SimSun");
    EXPECT_EQ(text->GetText().view(), u"Hi");
}

TEST_F(AppearanceCopyTest, FilesTheTargetAlreadyHoldsAreNotStoredAgain) {
    // The source font gets a file; the target holds the same font file and the same image.
    COFD_Document* source = ModelDocument(document_);
    COFD_Resource* font = source->GetResourceContainer()->FindResource(font_);
    font->SetChildText("FontFile", u"font.ttf");
    // Both fonts get these bytes, while their names and file names differ, so a match can come
    // only from the contents.
    const std::string fontBytes = "not a real font, but its digest is what counts";
    source->GetPackage()->SetPartData(font->GetFilePath("FontFile"), fontBytes);

    COFD_Document* target = ModelDocument(target_document_);
    COFD_Res* res = target->GetOrCreateResDoc(false);
    COFD_Resource* heldFont = res->AddResource(OFD_RES_FONT, "Font");
    heldFont->SetAttribute("FontName", u"Held");
    heldFont->SetChildText("FontFile", u"held.ttf");
    // The held files are in the target before CopyInto runs, since the copy can reuse only what is
    // already there.
    target->GetPackage()->SetPartData(heldFont->GetFilePath("FontFile"), fontBytes);
    COFD_Resource* heldImage = res->AddResource(OFD_RES_MULTIMEDIA, "MultiMedia");
    heldImage->SetChildText("MediaFile", u"held.png");
    target->GetPackage()->SetPartData(heldImage->GetFilePath("MediaFile"), kMediaBytes);

    CopyInto();
    auto* text =
        static_cast<COFD_TextObject*>(quire::GetOFDPageObject(target_layer_->PageObject(2)));
    // For a font the whole held entry is reused: the copied text takes its ID, although the held
    // FontName is not the source's.
    EXPECT_EQ(text->GetFontID(), heldFont->GetID());
    auto* image =
        static_cast<COFD_ImageObject*>(quire::GetOFDPageObject(target_layer_->PageObject(0)));
    const COFD_Resource* media =
        target->GetResourceContainer()->FindResource(image->GetResourceID());
    ASSERT_NE(media, nullptr);
    EXPECT_NE(media, heldImage);  // an entry of its own, with the source's attributes
    // The held image was given no Format, so this value can have come only from the source entry.
    EXPECT_EQ(media->GetAttribute("Format").view(), u"PNG");
    // Two media entries name one part: the entry is new but the bytes are not stored twice.
    EXPECT_EQ(media->GetFilePath("MediaFile"), heldImage->GetFilePath("MediaFile"));
}

TEST_F(AppearanceCopyTest, LaterInsertsAndRemovesAddressTheSameObjectInCacheAndBlock) {
    CopyInto();
    COFD_PageBlock* block = TargetAppearance()->GetOFDPageBlock();
    IG_PageObject* video = target_layer_->PageObject(3);
    ASSERT_NE(video, nullptr);
    // Image, path, text, video loses the path at index 1, so the video moves from 3 to 2.
    EXPECT_TRUE(target_layer_->Appearance()->RemovePageObject(1));
    EXPECT_EQ(target_layer_->PageObject(2), video);
    EXPECT_EQ(quire::GetOFDPageObject(video), block->GetPageObject(2));
    // Three objects are left, so index 3 is the end and the new path is appended there.
    IG_PageObject* made = target_layer_->InsertPageObject(G_PageObjType_Path, 3, false);
    EXPECT_EQ(quire::GetOFDPageObject(made), block->GetPageObject(3));
    EXPECT_EQ(target_layer_->PageObjectCount(), block->GetPageObjectCount());
}

TEST_F(AppearanceCopyTest, CopyWithinOneAppearanceDuplicatesEachObjectOnce) {
    Appearance()->Copy(Appearance(), static_cast<quire::OFDPage*>(page_),
                       static_cast<quire::OFDPage*>(page_));
    // Four originals and four copies. The source is the very list being added to, so a loop
    // reading it as it grew would copy its own copies.
    ASSERT_EQ(layer_->PageObjectCount(), 8);
    // Same document: the copies share the resources and take new IDs.
    auto* copy = static_cast<COFD_TextObject*>(quire::GetOFDPageObject(layer_->PageObject(2)));
    EXPECT_EQ(copy->GetFontID(), font_);
    // The copies of image, path and text stand at indexes 0 to 2. The video's copy is not among
    // these front ones, so the loop stops at 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::count(source_ids_.begin(), source_ids_.end(),
                             layer_->PageObject(i)->PageObjectID()),
                  0);
}

TEST_F(AppearanceCopyTest, NullArgumentsAndPagesWithoutModelCopyNothing) {
    TargetAppearance()->Copy(nullptr, static_cast<quire::OFDPage*>(page_),
                             static_cast<quire::OFDPage*>(target_page_));
    TargetAppearance()->Copy(Appearance(), nullptr, static_cast<quire::OFDPage*>(target_page_));
    // A page built with a null pointer in place of its model, unlike the null page passed above.
    quire::OFDPage unloaded(static_cast<quire::OFDDocument*>(document_), nullptr, 0);
    TargetAppearance()->Copy(Appearance(), &unloaded, static_cast<quire::OFDPage*>(target_page_));
    EXPECT_EQ(target_layer_->PageObjectCount(), 0);
    // The target was saved in SetUp, so a mark here could come only from one of the three refused
    // copies.
    EXPECT_FALSE(target_document_->IsModified());
}

}  // namespace
