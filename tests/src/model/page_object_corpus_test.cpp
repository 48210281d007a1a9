// Page objects of the real files: every object has the wrapper of its kind, moving every
// object of every page survives a save exactly, and hit tests on an invoice land on the
// object under the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/ofd/content/ofd_page_block.h"
#include "platform/utility/qv_json.h"
#include "tests/src/model/page_objects_fixture.h"

namespace {

using quire_test::LibraryTest;

// The iteration order of a directory is unspecified, so the paths are sorted to keep runs
// comparable. Subdirectories are not entered. The iterator throws when the directory is missing,
// so the tests call this only after QUIRE_REQUIRE_CORPUS.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(quire_test::CorpusDir()))
        if (entry.path().extension() == ".ofd") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Gives the wrapper type expected for an element name. A name outside the table gives Unknown, and
// the wrapper must then report Unknown as well.
G_PageObjType TypeOfElement(const std::string& name) {
    static const std::map<std::string, G_PageObjType> kTypes = {
        {"ImageObject", G_PageObjType_Image}, {"PathObject", G_PageObjType_Path},
        {"TextObject", G_PageObjType_Text},   {"CompositeObject", G_PageObjType_Composite},
        {"PageBlock", G_PageObjType_Block},   {"VideoObject", G_PageObjType_Video},
        {"SvgObject", G_PageObjType_Svg},
    };
    auto found = kTypes.find(name);
    return found == kTypes.end() ? G_PageObjType_Unknown : found->second;
}

// Every object of every page of the first document, by page, layer and index.
template <typename Visit>
int ForEachObject(IG_Document* document, Visit visit) {
    // Counts the visits, also those where the visitor gave up early: an ASSERT inside a lambda
    // returns from that lambda only, and the walk goes on with the next object. The order is page,
    // layer, index, and the move test relies on it to pair objects before and after a save.
    int count = 0;
    for (int p = 0; p < document->PageCount(); ++p) {
        IG_Page* page = document->LoadPage(p);
        // A page that does not load or parse is passed over without a failure, which is why the
        // tests check a minimum total at the end.
        if (!page || !page->ParseContent()) continue;
        for (int l = 0; l < page->LayerCount(); ++l) {
            IG_Layer* layer = page->Layer(l);
            for (int i = 0; i < layer->PageObjectCount(); ++i, ++count)
                visit(p, l, i, layer, layer->PageObject(i));
        }
    }
    return count;
}

class PageObjectCorpusTest : public LibraryTest {};

TEST_F(PageObjectCorpusTest, EveryObjectHasTheWrapperOfItsElement) {
    QUIRE_REQUIRE_CORPUS();
    int objects = 0;
    for (const std::string& file : CorpusFiles()) {
        SCOPED_TRACE(file);
        auto package = Open(file);
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        if (!document) continue;  // encrypted or broken on purpose
        objects +=
            ForEachObject(document, [&](int, int, int i, IG_Layer* layer, IG_PageObject* object) {
                ASSERT_NE(object, nullptr) << i;
                auto* appearance = static_cast<quire::OFDAppearance*>(layer->Appearance());
                // The wrapper and the model object are looked up with the same index, so this also
                // checks that both lists have the same order. The next check compares pointers:
                // the wrapper must stand for this very object, not for an equal one.
                const COFD_PageObject* model = appearance->GetOFDPageBlock()->GetPageObject(i);
                EXPECT_EQ(quire::GetOFDPageObject(object), model);
                EXPECT_EQ(object->PageObjectType(), TypeOfElement(model->ElementName()))
                    << model->ElementName();
                EXPECT_EQ(object->PageObjectID(), model->GetID());
            });
    }
    // Without a minimum, a corpus that yields no objects would pass.
    EXPECT_GT(objects, 1000);
}

// The state of one object before the move, held by value because the package it came from is
// closed before the comparison.
struct Placed {
    uint32_t id;
    CCA_GRect boundary;
    CCA_Matrix ctm;
    bool block;
};

TEST_F(PageObjectCorpusTest, MovingEveryObjectIsSavedAsExactlyThatMove) {
    QUIRE_REQUIRE_CORPUS();
    const float dx = 5, dy = -3;
    size_t checked = 0;
    for (const std::string& file : CorpusFiles()) {
        SCOPED_TRACE(file);
        // The test saves into the file it opens, so it works on a copy in the temporary directory
        // and leaves the corpus as it is. A copy left by an earlier run is overwritten.
        const std::string copy =
            quire_test::TempDir() + "/" + std::filesystem::path(file).filename().string();
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        std::vector<Placed> before;
        {
            // The inner scope closes this package before the copy is opened again, so the
            // comparison below reads what was written and not objects still in memory.
            auto package = Open(copy);
            IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
            if (!document) continue;
            ForEachObject(document, [&](int, int, int, IG_Layer*, IG_PageObject* object) {
                const bool block = object->PageObjectType() == G_PageObjType_Block;
                // Recorded ahead of Translate, so the entry holds the old position.
                before.push_back(
                    {object->PageObjectID(), object->Boundary(), object->CTM(), block});
                // A block's boundary is no box of its content: blocks stay where they are.
                if (!block) object->Translate(dx, dy);
            });
            // With no objects, or blocks only, nothing was moved. The document would then not be
            // modified, and the file is skipped.
            const bool moved = std::any_of(before.begin(), before.end(),
                                           [&](const Placed& p) { return !p.block; });
            if (!moved) continue;
            ASSERT_TRUE(document->IsModified());
            ASSERT_TRUE(package->FlushToPackage());
        }
        auto package = Open(copy);
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        size_t n = 0;
        ForEachObject(document, [&](int p, int l, int i, IG_Layer*, IG_PageObject* object) {
            // Keeps the index inside before when the saved file has more objects than the first
            // pass saw. The count check after the walk catches the opposite case, objects that
            // were lost.
            ASSERT_LT(n, before.size());
            const Placed& old = before[n++];
            SCOPED_TRACE(testing::Message() << "page " << p << " layer " << l << " object " << i);
            EXPECT_EQ(object->PageObjectID(), old.id);
            // A move changes the boundary alone; the matrix must come back exactly equal.
            EXPECT_EQ(object->CTM(), old.ctm);
            const float mx = object->PageObjectType() == G_PageObjType_Block ? 0 : dx;
            const float my = object->PageObjectType() == G_PageObjType_Block ? 0 : dy;
            const CCA_GRect b = object->Boundary();
            // A boundary from 10, 20 to 30, 40 must come back as 15, 17 to 35, 37. The comparison
            // allows a few units in the last place of a float.
            EXPECT_FLOAT_EQ(b.left, old.boundary.left + mx);
            EXPECT_FLOAT_EQ(b.top, old.boundary.top + my);
            EXPECT_FLOAT_EQ(b.right, old.boundary.right + mx);
            EXPECT_FLOAT_EQ(b.bottom, old.boundary.bottom + my);
        });
        EXPECT_EQ(n, before.size());
        checked += n;
    }
    EXPECT_GT(checked, 1000u);
}

TEST_F(PageObjectCorpusTest, HitTestsOnAnInvoiceLandOnTheObjectUnderThePoint) {
    QUIRE_REQUIRE_CORPUS();
    auto package = Open(quire_test::CorpusDir() + "/converter-999.ofd");
    ASSERT_NE(package, nullptr);
    IG_Page* page = package->LoadDocument(0, -1)->LoadPage(0);
    ASSERT_TRUE(page->ParseContent());
    const float tolerance = 2, scale = 4;  // half a millimetre
    int texts = 0;
    for (int l = 0; l < page->LayerCount(); ++l) {
        IG_Layer* layer = page->Layer(l);
        for (int i = 0; i < layer->PageObjectCount(); ++i) {
            IG_PageObject* object = layer->PageObject(i);
            if (object->PageObjectType() != G_PageObjType_Text) continue;
            const CCA_GRect b = object->Boundary();
            const CCA_GPoint centre((b.left + b.right) / 2, (b.top + b.bottom) / 2);
            // Several objects can lie under one point, so the text only has to be among the hits,
            // not the first of them.
            const auto hits = page->PageObjectsByPoint(centre.x, centre.y, tolerance, scale);
            EXPECT_NE(hits.Find(object), -1) << "text " << object->PageObjectID();
            ++texts;
        }
    }
    EXPECT_GT(texts, 10);
    // Off the page nothing is hit.
    EXPECT_EQ(page->PageObjectsByPoint(-50, -50, tolerance, scale).GetSize(), 0);
}

// The invoice's ruling lines live on its template: a line is hit on its stroke, not 3 mm off.
TEST_F(PageObjectCorpusTest, RulingLinesOfAnInvoiceTemplateAreHitOnTheirStrokeOnly) {
    QUIRE_REQUIRE_CORPUS();
    auto package = Open(quire_test::CorpusDir() + "/converter-999.ofd");
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    IG_Page* page = document->LoadPage(0);
    ASSERT_EQ(page->TemplatePageCount(), 1);
    COFD_Document* model = static_cast<quire::OFDDocument*>(document)->GetOFDDocument();
    // The template is loaded into a page of its own, outside the page that uses it. It must
    // outlive the appearances built on its layers below.
    COFD_Page templatePage;
    ASSERT_NE(templatePage.LoadPage(model, model->GetTemplateByID(page->TemplatePageID(0))), 0);
    ASSERT_NE(templatePage.ParseContents(), 0);
    const float tolerance = 2, scale = 4;  // half a millimetre
    int lines = 0;
    for (int l = 0; l < templatePage.GetLayerCount(); ++l) {
        // Wraps the template's layer in the same way as a page's layer, so that its objects can be
        // asked for hits through the usual interface.
        quire::OFDAppearance appearance(static_cast<quire::OFDDocument*>(document), nullptr,
                                        &templatePage, nullptr, templatePage.GetLayer(l));
        for (int i = 0; i < appearance.PageObjectCount(); ++i) {
            IG_PageObject* object = appearance.PageObject(i);
            auto* path = dynamic_cast<COFD_PathObject*>(quire::GetOFDPageObject(object));
            // Keeps only unfilled paths of two points, which are single line segments. The cast
            // gives null for the other kinds of object.
            if (!path || path->IsFill() || path->GetPath().GetPointCount() != 2) continue;
            const CCA_GRect b = object->Boundary();
            CCA_Path line = path->GetPath();
            line.Transform(path->GetCTM());
            const CCA_GPoint a(line.GetPoint(0).x, line.GetPoint(0).y);
            const CCA_GPoint z(line.GetPoint(1).x, line.GetPoint(1).y);
            // Path points are relative to the object: the matrix is applied first, then the
            // boundary's top left corner is added. With left at 20 and transformed ends at 0 and
            // 100, the middle is at x = 70.
            const CCA_GPoint mid(b.left + (a.x + z.x) / 2, b.top + (a.y + z.y) / 2);
            EXPECT_TRUE(object->IsPointOn(mid, tolerance, scale, nullptr))
                << object->PageObjectID();
            const bool horizontal = std::fabs(a.y - z.y) < 0.01f;
            // The step goes across the line, down for a horizontal one and sideways for the rest;
            // along the line it could still be on the stroke. Its 3 mm are well beyond the reach
            // of 2 / 4 = 0.5 mm.
            const CCA_GPoint off(mid.x + (horizontal ? 0 : 3), mid.y + (horizontal ? 3 : 0));
            EXPECT_FALSE(object->IsPointOn(off, tolerance, scale, nullptr))
                << object->PageObjectID();
            ++lines;
        }
    }
    EXPECT_GT(lines, 10);
}

}  // namespace

// Every object's JSON, written out as text and read back into it, gives the same JSON and
// changes nothing a save would write.
TEST_F(PageObjectCorpusTest, EveryObjectReadsItsOwnJsonBackUnchanged) {
    QUIRE_REQUIRE_CORPUS();
    int objects = 0;
    for (const std::string& file : CorpusFiles()) {
        SCOPED_TRACE(file);
        auto package = Open(file);
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        if (!document) continue;
        objects +=
            ForEachObject(document, [&](int p, int, int i, IG_Layer*, IG_PageObject* object) {
                // The text is taken before anything is read back and serves as both input and
                // expected result. Going through text also covers how numbers are printed and
                // parsed.
                const CCA_String text = object->ToJson()->ToString();
                object->FromJson(QVJsonFactory::ParseJsonString(text.str()));
                EXPECT_EQ(object->ToJson()->ToString(), text) << "page " << p << " object " << i;
                // The visitor gets only the page's index, so it asks the document for the page.
                // Checking after each object names the one that caused a change.
                EXPECT_FALSE(document->LoadPage(p)->IsModified())
                    << "page " << p << " object " << i;
            });
        EXPECT_FALSE(document->IsModified());
    }
    EXPECT_GT(objects, 1000);
}
