// The page-object base: kinds, setters and what they mark, clips, the transforms with the
// boundary and CTM they leave after a save, and hit tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "src/model/page_object_geometry.h"
#include "tests/src/model/page_objects_fixture.h"

namespace {

using quire_test::PageObjectsTest;

// The tolerance of 1e-3 leaves room for float arithmetic and for numbers that went through the
// text of a saved file. The name in what tells which rectangle of a test was wrong.
void ExpectRect(const CCA_GRect& actual, const CCA_GRect& expected, const char* what) {
    EXPECT_NEAR(actual.left, expected.left, 1e-3) << what;
    EXPECT_NEAR(actual.top, expected.top, 1e-3) << what;
    EXPECT_NEAR(actual.right, expected.right, 1e-3) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-3) << what;
}

TEST_F(PageObjectsTest, KindsMapToTheirInterfaceTypes) {
    // Block is absent from this list and is checked below on a wrapper made by hand.
    const G_PageObjType kinds[] = {G_PageObjType_Image,     G_PageObjType_Path,  G_PageObjType_Text,
                                   G_PageObjType_Composite, G_PageObjType_Video, G_PageObjType_Svg};
    for (G_PageObjType kind : kinds) {
        IG_PageObject* object = layer_->InsertPageObject(kind, -1, false);
        ASSERT_NE(object, nullptr) << kind;
        EXPECT_EQ(object->PageObjectType(), kind);
        EXPECT_NE(quire::GetOFDPageObject(object), nullptr) << kind;
    }
    auto block = COFD_PageBlock::Create(nullptr, false);
    // The wrapper refers to the block and does not own it. block is declared first and so
    // destroyed last, which keeps the wrapper's pointer valid as long as it exists.
    auto wrapper = quire::CreatePageObjectWrapper(Appearance(), block.get());
    EXPECT_EQ(wrapper->PageObjectType(), G_PageObjType_Block);
    EXPECT_EQ(quire::GetOFDPageObject(wrapper.get()), block.get());
    // Null passes through both functions as null, so a caller can chain them and test the result
    // once.
    EXPECT_EQ(quire::CreatePageObjectWrapper(Appearance(), nullptr), nullptr);
    EXPECT_EQ(quire::GetOFDPageObject(nullptr), nullptr);
}

TEST_F(PageObjectsTest, SettersWriteTheModelAndMarkOnlySavedObjects) {
    IG_PageObject* saved = AddPath({0, 0, 5, 5}, Rect(0, 0, 5, 5));
    IG_PageObject* runtime = layer_->InsertPageObject(G_PageObjType_Path, -1, true);
    // Saving clears the modified mark left by the insertions. Without this step the check that
    // changes to the runtime object leave the document unmodified would say nothing.
    ASSERT_TRUE(package_->FlushToPackage());
    runtime->SetLineWidth(2);
    runtime->SetName("scratch");
    runtime->Translate(1, 1);
    runtime->Rotate(90);
    EXPECT_EQ(runtime->LineWidth(), 2);
    EXPECT_EQ(runtime->Name(), CCA_String("scratch"));
    EXPECT_FALSE(DocumentModified());

    // The first setter on the saved object is checked by itself, because once the mark is set the
    // later ones could not show whether they set it.
    saved->SetDashPattern(CCA_ArrayTemplate<float>{1, 2});
    EXPECT_TRUE(DocumentModified());
    saved->SetName("名字");
    saved->SetAlpha(100);
    saved->SetLineCap(CA_LINECAP_ROUND);
    saved->SetVisible(false);
    ASSERT_NE(Reopen(), nullptr);
    IG_PageObject* back = layer_->PageObject(0);
    EXPECT_EQ(back->DashPattern(), (CCA_ArrayTemplate<float>{1, 2}));
    EXPECT_EQ(back->Name(), CCA_String("名字"));
    EXPECT_EQ(back->Alpha(), 100);
    EXPECT_EQ(back->LineCap(), CA_LINECAP_ROUND);
    EXPECT_FALSE(back->IsVisible());

    // Numbers a part cannot carry change nothing.
    const float nan = std::nanf("");
    // A call with one bad number is refused as a whole: Scale(2, nan) must not apply the factor 2
    // either. The Boundary stays at (0, 0, 5, 5) and the CTM stays the identity.
    back->SetBoundary({nan, 0, 1, 1});
    back->SetCTM({1, 0, 0, 1, std::numeric_limits<float>::infinity(), 0});
    back->Translate(nan, 0);
    back->Scale(2, nan, G_OperateLocation_Center);
    EXPECT_EQ(back->Boundary(), CCA_GRect(0, 0, 5, 5));
    EXPECT_EQ(back->CTM(), CCA_Matrix());
}

TEST_F(PageObjectsTest, ClipsAreSetOnObjectsWithoutThemSkipEmptyAreasAndLimitHits) {
    IG_PageObject* image = AddImage({10, 10, 50, 50});
    IG_PageObject* clipPath = AddPath({0, 0, 20, 20}, Rect(0, 0, 20, 20), true);
    G_Clips clips;
    clips.relative = false;
    G_Clip clip;
    G_ClipArea area;
    // The area borrows a path that lives on the layer; the G_Clips value does not own it. This is
    // the reverse of what Clips() returns further down.
    area.path = static_cast<IG_PathObject*>(clipPath);
    clip.areas.Add(area);
    clip.areas.Add(G_ClipArea{});  // neither path nor text
    clips.clips.Add(clip);
    // The image starts with no clip list at all, so SetClips has to create one and not just fill
    // it.
    ASSERT_EQ(quire::GetOFDPageObject(image)->GetClips(), nullptr);
    image->SetClips(clips);
    const COFD_Clips* model = quire::GetOFDPageObject(image)->GetClips();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetClipCount(), 1u);
    // Two areas went in and one comes out: the area without a path or text is dropped, since it
    // could not describe a shape.
    EXPECT_EQ(model->GetClip(0)->GetAreaCount(), 1u);
    EXPECT_FALSE(model->IsRelativeToCTM());
    // The clip path is (0, 0, 20, 20) relative to the image's corner (10, 10), which gives (10,
    // 10, 30, 30) on the page. The image reaches to 50, so the page box is cut down to the same
    // rectangle.
    ExpectRect(quire::ClipBox(quire::GetOFDPageObject(image)), {10, 10, 30, 30}, "clip box");
    ExpectRect(quire::PageObjectPageBox(quire::GetOFDPageObject(image)), {10, 10, 30, 30},
               "page box");

    G_Clips read = image->Clips();
    ASSERT_EQ(read.clips.GetSize(), 1);
    ASSERT_EQ(read.clips[0].areas.GetSize(), 1);
    // Clips() makes new wrappers for the areas it reads and hands them to the caller, so this one
    // has to be deleted here.
    std::unique_ptr<IG_PathObject> wrapper(read.clips[0].areas[0].path);
    EXPECT_EQ(wrapper->PageObjectType(), G_PageObjType_Path);
    EXPECT_EQ(wrapper->Boundary(), CCA_GRect(0, 0, 20, 20));

    // The clip limits where the image is hit.
    EXPECT_TRUE(image->IsPointOn({15, 15}, 1, 1, nullptr));
    // (40, 40) is inside the image's Boundary but 10 beyond the clip's corner at 30, far more than
    // the tolerance of 1.
    EXPECT_FALSE(image->IsPointOn({40, 40}, 1, 1, nullptr));
}

TEST_F(PageObjectsTest, IsPointNearRectIsTheRectGrownWithRoundedCorners) {
    const CCA_GRect r(10, 10, 20, 30);
    const float t = 1;
    // A step of d along both axes is 0.9 * t away from the corner, as d = 0.9 / 1.4142 = 0.636.
    // This tells a rounded corner from a square one: a step of t along both axes is 1.414 away and
    // must miss, though each axis alone is just at t.
    const float d = 0.9f * t / std::sqrt(2.0f);
    struct Case {
        float x, y;
        bool near;
    } cases[] = {
        {15, 20, true},           // inside
        {9.5f, 20, true},         // within t of the left edge
        {15, 30.99f, true},       // within t below
        {8.9f, 20, false},        // beyond t of the left edge
        {10 - d, 10 - d, true},   // 0.9 t diagonally off a corner
        {10 - t, 10 - t, false},  // t off both edges: t * sqrt(2) away
        {20 + d, 30 + d, true},   // the opposite corner
        {9, 20, false},           // exactly t: strict
    };
    for (const Case& c : cases)
        EXPECT_EQ(quire::IsPointNearRect(r, {c.x, c.y}, t), c.near) << c.x << ", " << c.y;
}

// One transform and what must be found after a save. apply is a plain function pointer, so the
// lambdas in the table cannot capture anything.
struct TransformCase {
    const char* what;
    void (*apply)(IG_PageObject*);
    // A translation moves this rectangle and leaves the CTM alone; scaling changes both. About the
    // centre (25, 25) a factor of 2 takes 20 to 15 and 30 to 35, and by 0.5 about the right edge
    // the left one goes to 30 - 10 * 0.5 = 25.
    CCA_GRect boundary;
    // Maps the path into the Boundary, relative to its corner. For the quarter turn x becomes 10 -
    // y and y becomes x; the offset of 10 brings the turned square back into 0 to 10.
    CCA_Matrix ctm;
};

// A path square of 10 mm in the boundary (20, 20, 30, 30), identity CTM.
const TransformCase kTransforms[] = {
    {"translate", [](IG_PageObject* o) { o->Translate(5, -3); }, {25, 17, 35, 27}, {}},
    {"scale about the top-left corner",
     [](IG_PageObject* o) { o->Scale(2, 2, G_OperateLocation_LeftTop); },
     {20, 20, 40, 40},
     {2, 0, 0, 2, 0, 0}},
    {"scale about the centre",
     [](IG_PageObject* o) { o->Scale(2, 2, G_OperateLocation_Center); },
     {15, 15, 35, 35},
     {2, 0, 0, 2, 0, 0}},
    {"scale about the bottom-right corner",
     [](IG_PageObject* o) { o->Scale(0.5f, 1, G_OperateLocation_RightBottom); },
     {25, 20, 30, 30},
     {0.5f, 0, 0, 1, 0, 0}},
    {"overturn horizontally",
     [](IG_PageObject* o) { o->Overturn(true); },
     {20, 20, 30, 30},
     {-1, 0, 0, 1, 10, 0}},
    {"overturn vertically",
     [](IG_PageObject* o) { o->Overturn(false); },
     {20, 20, 30, 30},
     {1, 0, 0, -1, 0, 10}},
    {"rotate a quarter turn",
     [](IG_PageObject* o) { o->Rotate(90); },
     {20, 20, 30, 30},
     {0, 1, -1, 0, 10, 0}},
};

TEST_F(PageObjectsTest, TransformsLeaveTheBoundaryAndCTMASaveKeeps) {
    for (const TransformCase& c : kTransforms) {
        SCOPED_TRACE(c.what);
        // All cases share one document, so the object of the case before has to go first;
        // otherwise PageObject(0) would return the old one.
        while (layer_->PageObjectCount() > 0)
            layer_->Appearance()->RemovePageObject(0);
        AddPath({20, 20, 30, 30}, Rect(0, 0, 10, 10));
        // The object is saved and loaded before the transform, so the modified mark seen
        // afterwards comes from apply and not from the insertion.
        ASSERT_NE(Reopen(), nullptr);
        IG_PageObject* object = layer_->PageObject(0);
        c.apply(object);
        EXPECT_TRUE(DocumentModified());
        // The values are read from a second load, so they are what the file holds and not what the
        // object had in memory. The old pointer is replaced for the same reason.
        ASSERT_NE(Reopen(), nullptr);
        object = layer_->PageObject(0);
        ExpectRect(object->Boundary(), c.boundary, "boundary");
        const CCA_Matrix m = object->CTM();
        const float got[] = {m.a, m.b, m.c, m.d, m.e, m.f};
        const float want[] = {c.ctm.a, c.ctm.b, c.ctm.c, c.ctm.d, c.ctm.e, c.ctm.f};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-4) << "CTM " << i;
        // The square fills its Boundary exactly, so turning or scaling it exposes nothing that was
        // hidden before, and no clip may be added.
        EXPECT_EQ(quire::GetOFDPageObject(object)->GetClips(), nullptr);
    }
}

TEST_F(PageObjectsTest, RotatingClipsContentThatSticksOutOfTheBoundary) {
    // The square reaches 0.2 mm beyond the right edge of its boundary.
    IG_PageObject* object = AddPath({20, 20, 30, 30}, Rect(0, 0, 10.2f, 10));
    // The old Boundary hid the strip between 10 and 10.2. After the turn the new Boundary need not
    // hide it any more, so Rotate adds a clip that does.
    object->Rotate(90);
    const COFD_Clips* clips = quire::GetOFDPageObject(object)->GetClips();
    ASSERT_NE(clips, nullptr);
    EXPECT_FALSE(clips->IsRelativeToCTM());
    ASSERT_EQ(clips->GetClipCount(), 1u);
    const COFD_PathObject* clip = clips->GetClip(0)->GetArea(0)->GetPath();
    ASSERT_NE(clip, nullptr);
    // The clip turned with the content, as the old boundary's rectangle of 10 by 10.
    const CCA_GRect box = clip->GetCTM().TransformRect(clip->GetPath().GetBoundingBox());
    EXPECT_NEAR(box.Width(), 10, 1e-3);
    EXPECT_NEAR(box.Height(), 10, 1e-3);
    // What shows stays inside the old boundary's square turned about its centre.
    const CCA_GRect shown = quire::PageObjectPageBox(quire::GetOFDPageObject(object));
    // Without the clip the overhang would make the visible width 10.2; the extra 0.001 is for
    // rounding.
    EXPECT_LE(shown.Width(), 10.001f);

    // Within 0.1 mm no clip is made.
    IG_PageObject* snug = AddPath({40, 20, 50, 30}, Rect(0, 0, 10.05f, 10));
    snug->Rotate(90);
    EXPECT_EQ(quire::GetOFDPageObject(snug)->GetClips(), nullptr);
}

TEST_F(PageObjectsTest, ScalingAnObjectOutsideItsBoundaryTurnsAboutThePageOrigin) {
    // The content lies wholly outside the boundary: the page box is empty.
    IG_PageObject* object = AddPath({20, 20, 30, 30}, Rect(50, 50, 60, 60));
    quire::GetOFDPageObject(object)->SetClips(std::make_unique<COFD_Clips>());
    // This is the condition the case depends on: with an empty page box there is no visible corner
    // to scale about.
    ASSERT_EQ(quire::PageObjectPageBox(quire::GetOFDPageObject(object)), CCA_GRect());
    // The content box goes from (20, 20, 80, 80) on the page to twice that, (40, 40, 160, 160).
    // Had the top-left corner been the fixed point, it would have stayed at (20, 20).
    object->Scale(2, 2, G_OperateLocation_LeftTop);
    // The content box (0, 0, 60, 60) with the origin rule sits at (20, 20) on the page and
    // doubles about the page origin.
    ExpectRect(object->Boundary(), {40, 40, 160, 160}, "boundary");
}

TEST_F(PageObjectsTest, HitTestsFindStrokesFillsAndImagesWithinTheTolerance) {
    IG_PageObject* image = AddImage({10, 10, 30, 30});
    IG_PageObject* outline = AddPath({50, 10, 70, 30}, Rect(0, 0, 20, 20), false);
    IG_PageObject* filled = AddPath({90, 10, 110, 30}, Rect(0, 0, 20, 20), true);
    // IsPointOn takes the tolerance in screen units and divides it by the scale, so 4 / 4 reaches
    // 1 mm on the page.
    const float tolerance = 4, scale = 4;  // 1 mm
    // The point (9.2, 20) is 0.8 off the image's edge and hits, but (9.2, 9.2) is 0.8 * 1.414 =
    // 1.13 off its corner and misses. The centre of the outline misses because that path is not
    // filled, while its edge is hit from inside at 50.3 and from outside at 70.8.
    struct Case {
        IG_PageObject* object;
        float x, y;
        bool hit;
    } cases[] = {
        {image, 20, 20, true},      {image, 9.2f, 20, true},     {image, 9.2f, 9.2f, false},
        {image, 8.8f, 20, false},   {outline, 60, 20, false},    {outline, 50.3f, 20, true},
        {outline, 70.8f, 20, true}, {outline, 60, 31.5f, false}, {filled, 100, 20, true},
        {filled, 88.5f, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->IsPointOn({c.x, c.y}, tolerance, scale, nullptr), c.hit)
            << c.object->PageObjectType() << " at " << c.x << ", " << c.y;

    // The image ends at x = 30 and the outline at 70, so at x = 100 the filled path is the one
    // object in reach.
    const auto hits = page_->PageObjectsByPoint(100, 20, tolerance, scale);
    ASSERT_EQ(hits.GetSize(), 1);
    // The pointer itself is compared: the page hands out the object the layer already has and not
    // a new wrapper, so the result must not be deleted.
    EXPECT_EQ(hits.GetAt(0), filled);
}

}  // namespace
