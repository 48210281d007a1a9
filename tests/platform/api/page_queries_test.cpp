// The page base answers point and rectangle queries over its layers' objects and its
// annotations, and removes an object from whichever layer holds it. Small in-memory layers and
// annotations stand in for the library's: each object is a box with an ID.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "tests/platform/api/unbuilt_slots.h"

namespace {

// BoxBase points to its appearance and BoxAppearance creates BoxBase objects, so one of the two
// must be declared ahead.
class BoxAppearance;

// An object that is hit anywhere inside its box.
class BoxBase : public quire_test::UnbuiltSlotsPageObjectBase {
public:
    // The box is copied, while the appearance is only borrowed and must outlive the object. That
    // holds because the appearance's own array keeps the object.
    BoxBase(BoxAppearance* appearance, uint32_t id, const CCA_GRect& box)
        : appearance_(appearance), id_(id), box_(box) {}
    const IG_Appearance* Appearance() const override;
    IG_Appearance* Appearance() override;
    uint32_t PageObjectID() const override { return id_; }
    G_PageObjType PageObjectType() const override { return G_PageObjType_Path; }
    CCA_GRect Boundary() const override { return box_; }
    // Ignores the two numbers and the options, so a hit depends on the box alone and the tests can
    // work it out by hand.
    bool IsPointOn(const CCA_GPoint& point, float, float, QVSharedPtr<const QVJson>) override {
        return box_.Contains(point);
    }

private:
    BoxAppearance* appearance_;
    uint32_t id_;
    CCA_GRect box_;
};

// Owns its objects and keeps them in the order they were added, which is the order the page
// queries are expected to report.
class BoxAppearance : public IG_Appearance {
public:
    // Each box gets two layers of object: IG_PageObject is what the queries return, and the
    // BoxBase inside supplies its ID and geometry.
    void Add(uint32_t id, const CCA_GRect& box) {
        objects_.Add(std::make_unique<IG_PageObject>(std::make_unique<BoxBase>(this, id, box)));
    }
    const IG_Document* Document() const override { return nullptr; }
    IG_Document* Document() override { return nullptr; }
    CCA_GRect Boundary() const override { return {}; }

protected:
    int _PageObjectCount() override { return objects_.GetSize(); }
    // Gives out a borrowed pointer; the array remains the owner.
    IG_PageObject* _PageObject(int index) override { return objects_.GetAt(index); }
    IG_PageObject* _InsertPageObject(G_PageObjType, int, bool) override { return nullptr; }
    // Objects behind the removed one move up by a place, which the removal test observes through
    // PageObjectIndex.
    bool _RemovePageObject(int index) override { return objects_.RemoveAt(index); }

private:
    CCA_OwnedPtrArray<IG_PageObject> objects_;
};

// Defined after BoxAppearance because turning its pointer into an IG_Appearance pointer needs the
// complete class.
const IG_Appearance* BoxBase::Appearance() const {
    return appearance_;
}
IG_Appearance* BoxBase::Appearance() {
    return appearance_;
}

// The layer reports no page, so removing an object cannot depend on asking the layer for its page.
// Its objects come from the appearance it is given.
class BoxLayer : public IG_Layer {
public:
    // Ownership of the appearance passes to the base, so raw pointers to its objects are good only
    // while the layer lives.
    explicit BoxLayer(std::unique_ptr<BoxAppearance> appearance)
        : IG_Layer(std::move(appearance)) {}
    const IG_Page* Page() const override { return nullptr; }
    IG_Page* Page() override { return nullptr; }
    CCA_String Name() const override { return {}; }
    bool SetName(const CCA_String&) override { return false; }
    OrderType Order() const override { return Body; }
    bool SetOrder(OrderType) override { return false; }
    bool SetDisplay(bool) override { return false; }
    bool AddText(const CCA_GRect&, const CCA_ObjArrayTemplate<G_TextUnit>&, CC_TextParagraphData&,
                 CCA_ArrayTemplate<IG_PageObject*>&, QVSharedPtr<const QVJson>) override {
        return false;
    }
    bool EditParagraphText(const CCA_GRect&, CC_TextParagraphData&,
                           CCA_ArrayTemplate<IG_PageObject*>&, QVSharedPtr<const QVJson>) override {
        return false;
    }
};

// An annotation hit anywhere inside its box grown by tolerance / scale.
class BoxAnnot : public quire_test::UnbuiltSlotsAnnot {
public:
    BoxAnnot(uint32_t id, const CCA_GRect& box) : id_(id), box_(box) {}
    uint32_t AnnotID() const override { return id_; }
    CCA_GRect Boundary() const override { return box_; }
    // The tolerance is in screen units and scale in screen units per page unit, so their quotient
    // is a page distance. With 2 and 2 the box 0..10 grows to -1..11: 10.9 hits and 11.5 does not.
    bool HitTest(float x, float y, float tolerance, float scale) override {
        const float t = tolerance / scale;
        return CCA_GRect(box_.left - t, box_.top - t, box_.right + t, box_.bottom + t)
            .Contains(x, y);
    }

private:
    uint32_t id_;
    CCA_GRect box_;
};

// Two layers: objects 1 (0,0-10,10) and 2 (5,5-20,20) in the first, 3 (8,8-12,12) in the
// second. Annotations 7 (0,0-10,10) and 8 (30,30-40,40).
class BoxPage : public quire_test::UnbuiltSlotsPage {
public:
    // Annotations exist from construction, but layers appear only when the content is parsed,
    // which lets parses show whether a query did it. The page has no document.
    BoxPage() : UnbuiltSlotsPage(nullptr, 0) {
        annots_.push_back(std::make_unique<BoxAnnot>(7, CCA_GRect(0, 0, 10, 10)));
        annots_.push_back(std::make_unique<BoxAnnot>(8, CCA_GRect(30, 30, 40, 40)));
    }
    ~BoxPage() override { ClearLayers(); }

    float Width() const override { return 100; }
    float Height() const override { return 100; }
    int Rotate() const override { return 0; }
    bool SetRotate(int) override { return false; }
    CCA_ObjArrayTemplate<CCA_String> Layers() const override { return {}; }
    void SetLayerDisplay(const CCA_String&, bool) override {}
    int TemplatePageCount() const override { return 0; }
    uint32_t TemplatePageID(int) const override { return 0; }
    bool IsModified() const override { return false; }
    bool LoadSuccessed() const override { return true; }
    CCA_GSize CroppedSize() const override { return {}; }
    CCA_GSize PageSize() const override { return {}; }
    CCA_GRect CropBox() const override { return {}; }
    uint32_t PageID() const override { return 1; }
    CCA_Matrix DisplayMatrix(int, int, int, int, int) const override { return {}; }
    bool FlushToPackage() override { return true; }

    // Public so that a test can check that several queries share one parse.
    int parses = 0;

protected:
    // Appends to the layer list without clearing it, so a second run would double the layers and
    // the query results with them.
    bool _ParseContent() override {
        ++parses;
        auto first = std::make_unique<BoxAppearance>();
        first->Add(1, CCA_GRect(0, 0, 10, 10));
        first->Add(2, CCA_GRect(5, 5, 20, 20));
        auto second = std::make_unique<BoxAppearance>();
        second->Add(3, CCA_GRect(8, 8, 12, 12));
        // The objects were added before this move, which leaves first null. The layer added first
        // is the one drawn and searched first.
        LayerList().Add(std::make_unique<BoxLayer>(std::move(first)));
        LayerList().Add(std::make_unique<BoxLayer>(std::move(second)));
        return true;
    }
    IG_Layer* _InsertLayer(int) override { return nullptr; }
    bool _RemoveLayer(int) override { return false; }
    // Nothing to load, since the constructor has already made the annotations.
    bool _LoadAnnot() override { return true; }
    int _AnnotCount() override { return static_cast<int>(annots_.size()); }
    // An index outside the list gives null; the pointer returned otherwise still belongs to
    // annots_.
    IG_Annot* _Annot(int index) override {
        return index >= 0 && index < _AnnotCount() ? annots_[index].get() : nullptr;
    }
    IG_Annot* _InsertAnnot(IG_Annot*, int, QVSharedPtr<const QVJson>) override { return nullptr; }
    IG_Annot* _InsertAnnot(G_AnnotType, const CCA_String&, int, bool,
                           QVSharedPtr<const QVJson>) override {
        return nullptr;
    }
    IG_Annot* _RemoveAnnot(int, bool) override { return nullptr; }
    IG_TextPage* _TextPage(QVSharedPtr<const QVJson>) override { return nullptr; }

private:
    std::vector<std::unique_ptr<BoxAnnot>> annots_;
};

// Keeps the order of the array, so comparing the result with a list of IDs checks the order as
// well as the content.
template <typename T>
std::vector<uint32_t> ObjectIDs(const CCA_ArrayTemplate<T*>& objects) {
    std::vector<uint32_t> ids;
    for (T* object : objects)
        ids.push_back(object->PageObjectID());
    return ids;
}

std::vector<uint32_t> AnnotIDs(const CCA_ArrayTemplate<IG_Annot*>& annots) {
    std::vector<uint32_t> ids;
    for (IG_Annot* annot : annots)
        ids.push_back(annot->AnnotID());
    return ids;
}

using IDs = std::vector<uint32_t>;

TEST(PageQueries, PageObjectsByPointAndRectWalkEveryLayerInDrawingOrder) {
    BoxPage page;
    // The queries parse the page themselves, once.
    EXPECT_EQ(ObjectIDs(page.PageObjectsByPoint(9, 9, 1, 1)), (IDs{1, 2, 3}));
    // Of the three boxes only 5..20 contains 15; the others end at 10 and 12.
    EXPECT_EQ(ObjectIDs(page.PageObjectsByPoint(15, 15, 1, 1)), (IDs{2}));
    EXPECT_TRUE(page.PageObjectsByPoint(50, 50, 1, 1).IsEmpty());
    // Overlap is enough: boxes 5..20 and 8..12 both reach into 11..30 without lying inside it,
    // while 0..10 stops short.
    EXPECT_EQ(ObjectIDs(page.PageObjectsByRect(CCA_GRect(11, 11, 30, 30))), (IDs{2, 3}));
    EXPECT_TRUE(page.PageObjectsByRect(CCA_GRect(60, 60, 70, 70)).IsEmpty());
    // Five queries ran, so a count of 1 shows that the later ones reused the layers.
    EXPECT_EQ(page.parses, 1);
}

TEST(PageQueries, RemovePageObjectFindsItsLayerAndLaterObjectsMoveUp) {
    BoxPage page;
    // Parsed up front because the test takes layer and object pointers before it runs a query.
    ASSERT_TRUE(page.ParseContent());
    IG_Layer* first = page.Layer(0);
    IG_PageObject* one = first->PageObject(0);
    IG_PageObject* two = first->PageObject(1);
    IG_PageObject* three = page.Layer(1)->PageObject(0);
    EXPECT_EQ(two->PageObjectIndex(), 1);
    EXPECT_EQ(three->PageObjectIndex(), 0);

    // The caller names only the object and the page finds the layer. After this the pointer one is
    // not used again.
    EXPECT_TRUE(page.RemovePageObject(one));
    EXPECT_EQ(first->PageObjectCount(), 1);
    // The index follows the current position: two moves from 1 to 0 within its layer.
    EXPECT_EQ(two->PageObjectIndex(), 0);
    EXPECT_EQ(ObjectIDs(page.PageObjectsByPoint(9, 9, 1, 1)), (IDs{2, 3}));

    // An object no layer of this page holds, and null, change nothing.
    BoxAppearance elsewhere;
    elsewhere.Add(9, CCA_GRect(0, 0, 1, 1));
    IG_PageObject* stranger = elsewhere.PageObject(0);
    // The stranger sits at index 0 of its own appearance, a valid index in both layers too, so a
    // lookup by index alone would remove the wrong object.
    EXPECT_FALSE(page.RemovePageObject(stranger));
    EXPECT_FALSE(page.RemovePageObject(nullptr));
    // One object is left in each layer, so neither refused call removed anything.
    EXPECT_EQ(first->PageObjectCount() + page.Layer(1)->PageObjectCount(), 2);
}

TEST(PageQueries, AnnotsByPointUseTheirHitTestAndByRectTheirBoundary) {
    BoxPage page;
    EXPECT_EQ(AnnotIDs(page.AnnotsByPoint(5, 5, 1, 1)), (IDs{7}));
    // 2 screen units at 2 units per millimetre reach 1 mm beyond the box.
    EXPECT_EQ(AnnotIDs(page.AnnotsByPoint(10.9f, 5, 2, 2)), (IDs{7}));
    EXPECT_TRUE(page.AnnotsByPoint(11.5f, 5, 2, 2).IsEmpty());
    // The rectangle covers only part of each box, 0..10 and 30..40, and both still count.
    EXPECT_EQ(AnnotIDs(page.AnnotsByRect(CCA_GRect(5, 5, 35, 35))), (IDs{7, 8}));
    // Lies between the two boxes and touches neither.
    EXPECT_TRUE(page.AnnotsByRect(CCA_GRect(15, 15, 25, 25)).IsEmpty());
}

}  // namespace
