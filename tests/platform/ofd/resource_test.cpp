// Resources: the parts a document names are read when first asked for, and what pages refer
// to (fonts, images) is found, with its file inside the package.
#include <gtest/gtest.h>

#include <filesystem>

#include "ofd_fixture.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "tests/support/paths.h"

using namespace ofd_fixture;

namespace {

// Resources are looked up by ID through the document's container, which reads the parts the
// document names, resolves their file locations and tracks its own changes. One test walks real
// files from page to image object to resource to the file in the package; another follows a
// made-up resource part from reading through changes to the flush. This helper serves the first:
// it lists a block's objects depth first, each block ahead of its contents, so that images inside
// nested blocks are found too. The pointers it collects are borrowed from the page and hold only
// while the page lives.
void Collect(const COFD_PageBlock* block, std::vector<const COFD_PageObject*>& out) {
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        const COFD_PageObject* o = block->GetPageObject(i);
        out.push_back(o);
        if (o->GetType() == OFD_PAGEOBJ_BLOCK) Collect(static_cast<const COFD_PageBlock*>(o), out);
    }
}

TEST(Resources, EveryImageOfTheCorpusFindsItsMediaFile) {
    QUIRE_REQUIRE_CORPUS();
    int images = 0;
    for (const auto& e : std::filesystem::directory_iterator(quire_test::CorpusDir())) {
        if (e.path().extension() != ".ofd") continue;
        SCOPED_TRACE(e.path().filename().string());
        COFD_Package package;
        ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(e.path().string())), 0);
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            COFD_Page page;
            ASSERT_NE(page.LoadPage(&doc, doc.GetPage(i), -1), 0);
            ASSERT_NE(page.ParseContents(), 0);
            // Declared inside the page loop, because the pointers belong to the page of this round
            // and must not outlive it.
            std::vector<const COFD_PageObject*> objects;
            for (int l = 0; l < page.GetLayerCount(); ++l)
                Collect(page.GetLayer(l), objects);
            for (const COFD_PageObject* o : objects) {
                if (o->GetType() != OFD_PAGEOBJ_IMAGE) continue;
                const uint32_t id = static_cast<const COFD_ImageObject*>(o)->GetResourceID();
                if (id == 0) continue;  // one producer writes images without a resource
                COFD_Resource* media = doc.GetResourceContainer()->FindResource(id);
                ASSERT_TRUE(media) << "image resource " << id;
                EXPECT_EQ(media->GetKind(), OFD_RES_MULTIMEDIA);
                const std::string file = media->GetFilePath("MediaFile");
                // GetFilePath gives a path from the package root without a leading slash; one is
                // put in front here to ask for it as an absolute location.
                EXPECT_TRUE(package.HasStream(nullptr, "/" + file)) << file;
                ++images;
            }
        }
    }
    // Without this the test would pass on a corpus in which no image with a resource was found.
    EXPECT_GT(images, 0);
}

TEST(Resources, AreReadLazilyAndWrittenOnlyWhenChanged) {
    // The part's BaseLoc is "Res", so the relative "f.ttf" becomes Doc_0/Res/f.ttf, while the
    // media file starts with a slash and is taken from the package root. Two fonts share ID 3 and
    // one has no ID.
    const std::string res =
        "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\"><ofd:Fonts>"
        "<ofd:Font ID=\"3\" FontName=\"SimSun\" Extra=\"kept\"><ofd:FontFile>f.ttf</ofd:FontFile>"
        "</ofd:Font><ofd:Font ID=\"3\" FontName=\"Dup\"/><ofd:Font FontName=\"NoID\"/></ofd:Fonts>"
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"40\" Type=\"Image\"><ofd:MediaFile>/Doc_0/Res/a.png"
        "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias></ofd:Res>";
    Parts parts = {
        {"OFD.xml", EntryXML()},
        {"Doc_0/Document.xml", DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"P.xml\"/>",
                                           "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                                           "<ofd:DocumentRes>Missing.xml</ofd:DocumentRes>",
                                           "5")},
        {"Doc_0/PublicRes.xml", res},
        {"Doc_0/P.xml", PageXML("<ofd:Layer ID=\"2\"/>")}};
    COFD_Package package;
    ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(WriteZip(parts))), 0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    COFD_ResourceContainer* container = doc.GetResourceContainer();
    // Both parts named in the document count, the missing one included.
    ASSERT_EQ(container->GetResDocCount(), 2);
    COFD_Resource* font = container->FindResource(3);
    ASSERT_TRUE(font);
    // Of the two fonts with ID 3 the lookup gives the first; the one named "Dup" does not replace
    // it.
    EXPECT_TRUE(font->GetAttribute("FontName") == CCA_WString(u"SimSun"));
    EXPECT_EQ(font->GetFilePath("FontFile"), "Doc_0/Res/f.ttf");
    EXPECT_EQ(container->FindResource(40)->GetFilePath("MediaFile"), "Doc_0/Res/a.png");
    // The three are both fonts with ID 3 and the multimedia entry: the duplicate stays in the list
    // although the lookup passes it over.
    EXPECT_EQ(container->GetResDoc(0)->GetCount(), 3);  // the entry without an ID is dropped
    // An ID above MaxUnitID raises it; the missing DocumentRes is that part's problem.
    EXPECT_GE(doc.GetCommonData()->GetMaxUnitID(), 40u);
    // A missing part gives an empty list, so callers need not treat it apart.
    EXPECT_EQ(container->GetResDoc(1)->GetCount(), 0);
    bool missing = false;
    for (const COFD_ProblemRecord& p : package.GetProblems())
        missing |= p.code == OFD_Problem::kMissingPart && p.part == "Doc_0/Missing.xml";
    EXPECT_TRUE(missing);
    EXPECT_FALSE(container->IsModified());
    // A change to an entry changes its part, not the root part that names the part.
    container->FindResource(40)->SetAttribute("Format", u"PNG");
    EXPECT_TRUE(container->IsModified());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(package.IsModified());

    COFD_Resource* added = container->GetResDoc(0)->AddResource(OFD_RES_DRAWPARAM, "DrawParam");
    added->SetAttribute("LineWidth", u"0.5");
    // The new ID is above the highest one read, 40, and so cannot collide with an entry of the
    // part.
    EXPECT_GT(added->GetID(), 40u);
    // Taking another ID moves the entry in the lookup too.
    const uint32_t first_id = added->GetID();
    added->SetID(first_id + 100);
    EXPECT_EQ(container->FindResource(first_id + 100), added);
    // The old ID must find nothing, or the entry would be reachable under two IDs. It is then set
    // back, which must work just as well.
    EXPECT_EQ(container->FindResource(first_id), nullptr);
    added->SetID(first_id);
    EXPECT_TRUE(container->IsModified());
    // Flushing the document writes its changed resource parts too and clears their flag; the
    // container needs no flush of its own.
    ASSERT_TRUE(doc.FlushToPackage());
    EXPECT_FALSE(container->IsModified());
    std::string written;
    ASSERT_TRUE(package.ReadPart("Doc_0/PublicRes.xml", written));
    // Lists in schema order, unknown attributes kept.
    EXPECT_LT(written.find("<ofd:DrawParams>"), written.find("<ofd:Fonts>"));
    EXPECT_NE(written.find("Extra=\"kept\""), std::string::npos);
    EXPECT_NE(written.find("LineWidth=\"0.5\""), std::string::npos);
}

TEST(Resources, TheDigestHookIsTheHostsFunction) {
    EXPECT_TRUE(
        COFD_ResourceContainer::MD5Digest(reinterpret_cast<const uint8_t*>("a"), 1).IsEmpty());
    // A lambda without captures turns into a plain function pointer. Returning the length in place
    // of a digest shows that both the hook and its length argument are used.
    COFD_ResourceContainer::SetMD5DigestFunc(
        [](const uint8_t*, int length) { return CCA_String::FormatNew("len%d", length); });
    EXPECT_EQ(COFD_ResourceContainer::MD5Digest(reinterpret_cast<const uint8_t*>("abc"), 3),
              "len3");
    // The hook is static and would outlast this test, and the first check above holds only while
    // none is set.
    COFD_ResourceContainer::SetMD5DigestFunc(nullptr);
}

}  // namespace
