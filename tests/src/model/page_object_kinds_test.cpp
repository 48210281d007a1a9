// The operations of each kind of page object: a path's Boundary fitted to its data, an
// image's size and resource, a block's children, a text object's codes, text, outlines and
// font.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/model/page_object_base.h"
#include "src/textpage/char_glyph_rect.h"
#include "tests/src/model/page_objects_fixture.h"

namespace {

using quire_test::PageObjectsTest;

// The cast gives null for an object of another kind. The tests use the result without a check, so
// they pass objects they made as paths.
IG_PathObject* AsPath(IG_PageObject* o) {
    return dynamic_cast<IG_PathObject*>(o);
}
IG_TextObject* AsText(IG_PageObject* o) {
    return dynamic_cast<IG_TextObject*>(o);
}

// The tolerance of 1e-4 absorbs float rounding in the fitted boundaries while still telling a half
// stroke width of 0.5 from the 0.7071 of a square cap.
void ExpectRect(const CCA_GRect& r, float l, float t, float right, float b) {
    EXPECT_NEAR(r.left, l, 1e-4);
    EXPECT_NEAR(r.top, t, 1e-4);
    EXPECT_NEAR(r.right, right, 1e-4);
    EXPECT_NEAR(r.bottom, b, 1e-4);
}

// One row of the boundary-fitting test. The expected edges are offsets, so the test adds the old
// corner (20, 30) to them: a left of -0.5 means a Boundary that starts at 19.5.
struct FitCase {
    const char* name;
    CA_LineCap cap;
    CA_LineJoin join;
    float miterLimit;
    bool triangle;     // else the line (0, 0) - (10, 0)
    float expectLeft;  // relative to the old Boundary's corner
    float expectTop;
    float expectRight;
    float expectBottom;
};

TEST_F(PageObjectsTest, SetPathDataFitsTheBoundaryToThePathAndItsStroke) {
    // The corner of a square cap lies half the line width along the line and half across it, so
    // its distance from the end point is 0.5 * sqrt(2) = 0.7071 for a width of 1. The fit grows
    // the box by that much on all four sides.
    const float h = 0.5f * std::sqrt(2.0f);
    // The triangle (0, 0), (10, 0), (5, 2) has sharp corners at (0, 0) and (10, 0), whose
    // miter points reach about 2.6 mm beyond the box: a limit of 1 (0.5 mm) keeps them out.
    const FitCase cases[] = {
        {"butt line", CA_LINECAP_BUTT, CA_LINEJOIN_ROUND, 4, false, -0.5f, -0.5f, 10.5f, 0.5f},
        {"square line", CA_LINECAP_SQUARE, CA_LINEJOIN_ROUND, 4, false, -h, -h, 10 + h, h},
        {"miter, small limit", CA_LINECAP_BUTT, CA_LINEJOIN_MITER, 1, true, -0.5f, -0.5f, 10.5f,
         2.5f},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting Boundary is far too small for the path on purpose. Its corner (20, 30) is
        // what counts, as the origin of the path data; its size must be replaced by the fit.
        IG_PageObject* object = AddPath({20, 30, 21, 31}, CCA_Path());
        // Width, cap, join and miter limit are set before the path data, because SetPathData fits
        // the Boundary to the stroke as it stands at that moment.
        object->SetLineWidth(1);
        object->SetLineCap(c.cap);
        object->SetLineJoin(c.join);
        object->SetMiterLimit(c.miterLimit);
        CCA_Path path;
        path.MoveTo(0, 0);
        path.LineTo(10, 0);
        if (c.triangle) {
            path.LineTo(5, 2);
            path.ClosePath();
        }
        AsPath(object)->SetPathData(path);
        ExpectRect(object->Boundary(), 20 + c.expectLeft, 30 + c.expectTop, 20 + c.expectRight,
                   30 + c.expectBottom);
        // When the corner moves, the stored points must move the other way or the drawing would
        // shift on the page. For the butt line the corner goes from 20 to 19.5 and the first point
        // from 0 to 0.5, which is still 20 on the page.
        const CCA_Path stored = AsPath(object)->PathData();
        EXPECT_NEAR(stored.GetPoint(0).x, -c.expectLeft, 1e-4);
        EXPECT_NEAR(stored.GetPoint(0).y, -c.expectTop, 1e-4);
    }
}

TEST_F(PageObjectsTest, MiterCornersWithinTheLimitGrowTheBoundaryAndBrokenOnesAreDropped) {
    IG_PageObject* object = AddPath({0, 0, 1, 1}, CCA_Path());
    object->SetLineWidth(1);
    object->SetLineJoin(CA_LINEJOIN_MITER);
    // The angle at (0, 0) is about 21.8 degrees, so the miter ratio is 1 / sin(10.9) = 5.3. A
    // limit of 100 lets it through, and the tip lies 0.5 * 5.3 = 2.64 from the corner, about 2.6
    // of it in x.
    object->SetMiterLimit(100);
    CCA_Path triangle;
    triangle.MoveTo(0, 0);
    triangle.LineTo(10, 0);
    triangle.LineTo(5, 2);
    triangle.ClosePath();
    AsPath(object)->SetPathData(triangle);
    const CCA_GRect wide = object->Boundary();
    // The bounds sit a little inside the computed edges of about -2.6 and 12.6. A fit by half the
    // line width alone would give -0.5 and 10.5 and fail here.
    EXPECT_LT(wide.left, -2.5f);
    EXPECT_GT(wide.right, 12.5f);

    // A repeated point and a straight run give parallel or empty segments: no corner.
    IG_PageObject* flat = AddPath({0, 0, 1, 1}, CCA_Path());
    flat->SetLineWidth(1);
    flat->SetLineJoin(CA_LINEJOIN_MITER);
    CCA_Path degenerate;
    degenerate.MoveTo(0, 0);
    // This segment has no length and so no direction; a corner computed from it would divide by
    // zero. The expected box is the plain line grown by 0.5, as if the point were not there.
    degenerate.LineTo(0, 0);
    degenerate.LineTo(5, 0);
    degenerate.LineTo(10, 0);
    AsPath(flat)->SetPathData(degenerate);
    ExpectRect(flat->Boundary(), -0.5f, -0.5f, 10.5f, 0.5f);
}

TEST_F(PageObjectsTest, FillRulesBelongToPathsAndStrokeFlagsToTheirKind) {
    IG_PageObject* path = AddPath({0, 0, 10, 10}, Rect(0, 0, 10, 10));
    AsPath(path)->SetFillMode(CA_FILL_EVENODD);
    EXPECT_EQ(AsPath(path)->FillMode(), CA_FILL_EVENODD);
    IG_PageObject* text = layer_->InsertPageObject(G_PageObjType_Text, -1, false);
    // The question may be put to any kind of object. A text has no fill rule, so the answer is
    // CA_FILL_NONE and not the default rule of a path.
    EXPECT_EQ(quire::PageObjectFillMode(quire::GetOFDPageObject(text)), CA_FILL_NONE);
    AsText(text)->SetStroke(true);
    EXPECT_TRUE(AsText(text)->IsStroke());
    IG_PageObject* image = AddImage({0, 0, 5, 5});
    // An image has no stroke flag, and the function answers false for it, so callers need not sort
    // objects by kind first.
    EXPECT_FALSE(quire::PageObjectIsStroke(quire::GetOFDPageObject(image)));
}

TEST_F(PageObjectsTest, ImageSizeAndResource) {
    auto* image = dynamic_cast<IG_ImageObject*>(AddImage({5, 5, 6, 6}));
    // The size change keeps the top-left corner: 5 + 20 = 25 and 5 + 10 = 15. The CTM becomes a
    // pure scale, because an image is drawn as a unit square that the CTM stretches to 20 by 10.
    image->SetImageSize(20, 10);
    ExpectRect(image->Boundary(), 5, 5, 25, 15);
    EXPECT_EQ(image->CTM(), CCA_Matrix(20, 0, 0, 10, 0, 0));
    // The test makes no resource with this ID, and the image is expected to keep 0 instead of
    // pointing at something that cannot be found.
    image->SetResID(4242);
    EXPECT_EQ(image->ResID(), 0u);
}

TEST_F(PageObjectsTest, BlockChildrenAreNewWrappersWhoseChangesAreSaved) {
    // The block is built on the model below the interface, so the wrappers tested later come from
    // reading the saved document and not from the insertion.
    COFD_Document* model = static_cast<quire::OFDDocument*>(document_)->GetOFDDocument();
    auto block = COFD_PageBlock::Create(model, false);
    block->SetID(model->MakeIDForNextIndirectObject());
    auto child = COFD_PathObject::Create(model, false);
    child->SetID(model->MakeIDForNextIndirectObject());
    child->SetBoundary({0, 0, 10, 10});
    child->SetPath(Rect(0, 0, 10, 10));
    // The ID is noted before the move, since child is empty once the block has taken it over.
    const uint32_t childID = child->GetID();
    block->Add(std::move(child));
    Appearance()->GetOFDPageBlock()->Add(std::move(block));
    ASSERT_TRUE(Reopen());

    auto* wrapper = dynamic_cast<IG_BlockObject*>(layer_->PageObject(0));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->PageObjectCount(), 1);
    // A block makes a new wrapper on each call and the caller owns it, hence the unique_ptr.
    // Objects from layer_->PageObject belong to the layer and must not be deleted this way.
    std::unique_ptr<IG_PageObject> first(wrapper->PageObject(0));
    std::unique_ptr<IG_PageObject> second(wrapper->PageObject(0));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    // Two wrappers, one model object: a change made through either is a change to the same data,
    // so it does not matter which of them a caller keeps.
    EXPECT_EQ(quire::GetOFDPageObject(first.get()), quire::GetOFDPageObject(second.get()));
    // Index 1 is just past the single child and gives null. Holding the result in a unique_ptr
    // frees it should a wrapper come back after all.
    EXPECT_EQ(std::unique_ptr<IG_PageObject>(wrapper->PageObject(1)), nullptr);
    std::unique_ptr<IG_PageObject> byID(wrapper->PageObjectByID(childID));
    ASSERT_NE(byID, nullptr);

    // The change goes through a wrapper found by ID on a nested object. It must still mark the
    // page as modified, or the save in Reopen would leave the new line width out.
    byID->SetLineWidth(2);
    EXPECT_TRUE(page_->IsModified());
    ASSERT_TRUE(Reopen());
    wrapper = dynamic_cast<IG_BlockObject*>(layer_->PageObject(0));
    std::unique_ptr<IG_PageObject> again(wrapper->PageObject(0));
    EXPECT_FLOAT_EQ(again->LineWidth(), 2);
}

class TextObjectTest : public PageObjectsTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it provides document_, which the next line uses.
        PageObjectsTest::SetUp();
        model_ = static_cast<quire::OFDDocument*>(document_)->GetOFDDocument();
        COFD_Resource* font = model_->GetOrCreateResDoc(false)->AddResource(OFD_RES_FONT, "Font");
        font->SetAttribute("FontName", u"SimSun");
        // A charset name that the table does not know, so that Font() has to fall back to
        // OFD_CHARSET_UNICODE. The font tests below rely on this.
        font->SetAttribute("Charset", u"klingon");
        font_ = font->GetID();
    }

    // A text object of size 10 at (20, 30) whose codes are given.
    IG_TextObject* AddText(std::vector<COFD_TextCode> codes, int charDirection = 0) {
        // The object is inserted through the layer, but its data is set on the model, so the codes
        // stay exactly as given, with missing positions left missing. The layer owns the object
        // that is returned.
        IG_PageObject* object = layer_->InsertPageObject(G_PageObjType_Text, -1, false);
        auto* text = static_cast<COFD_TextObject*>(quire::GetOFDPageObject(object));
        text->SetBoundary({20, 30, 120, 60});
        text->SetFontID(font_);
        text->SetSize(10);
        text->SetCharDirection(charDirection);
        text->SetTextCodeArray(std::move(codes));
        return AsText(object);
    }
    // Positions after the first come from dx, so n characters take n - 1 values: "ab" with x = 5
    // and dx = {3} puts a at 5 and b at 5 + 3 = 8. An x or y of nullopt stands for an attribute
    // that is absent.
    static COFD_TextCode Code(const char16_t* s, std::optional<float> x, std::optional<float> y,
                              std::vector<float> dx = {}) {
        COFD_TextCode code;
        code.text = s;
        code.x = x;
        code.y = y;
        code.deltaX = std::move(dx);
        return code;
    }
    uint32_t FontIDOf(IG_PageObject* o) {
        return static_cast<COFD_TextObject*>(quire::GetOFDPageObject(o))->GetFontID();
    }

    COFD_Document* model_ = nullptr;
    uint32_t font_ = 0;
};

TEST_F(TextObjectTest, TextInfoGivesAbsolutePositionsAndAWrittenBackCodeMovesNothing) {
    // The second code has no X: it goes on from where the first one ends.
    IG_TextObject* text = AddText({Code(u"ab", 5, 10, {3}), Code(u"c", std::nullopt, 12)});
    // TextInfo works out the stored steps into one position per character: 5 and 5 + 3 = 8. The
    // second code has no X and takes up the 8 reached by the first, while its Y of 12 is its own.
    const CCA_ObjArrayTemplate<G_TextCode> info = text->TextInfo();
    ASSERT_EQ(info.GetSize(), 2);
    EXPECT_EQ(info.Items()[0].xs.Items(), (std::vector<float>{5, 8}));
    EXPECT_EQ(info.Items()[1].xs.Items(), (std::vector<float>{8}));
    EXPECT_EQ(info.Items()[1].ys.Items(), (std::vector<float>{12}));
    EXPECT_EQ(text->Text(), CCA_WString(u"abc"));

    const auto before = static_cast<COFD_TextObject*>(quire::GetOFDPageObject(text))
                            ->GetGlyphRecords(nullptr, nullptr);
    CCA_ObjArrayTemplate<G_TextCode> changed = info;
    // The new text has two characters like the old one, so the positions in the entry still match
    // in number and the change is accepted.
    changed.Items()[0].text = u"xy";
    text->SetTextInfo(changed);
    const auto* model = static_cast<COFD_TextObject*>(quire::GetOFDPageObject(text));
    EXPECT_EQ(model->GetText(), CCA_WString(u"xyc"));
    const auto after = model->GetGlyphRecords(nullptr, nullptr);
    // This must hold before the loop, which uses one index for both lists. The positions are then
    // compared exactly, because writing a code back may not even round them.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x);
        EXPECT_EQ(after[i].y, before[i].y);
    }
    // The untouched code is kept as stored, its missing X included.
    EXPECT_FALSE(model->GetTextCodeArray()[1].x.has_value());
}

// The text must come from the characters and not from the glyphs. Taking one character per glyph
// would lose the i of the ligature and give the y twice.
TEST_F(TextObjectTest, TextGivesEveryCharacterOnceWhateverItsGlyphs) {
    COFD_TextCode ligature = Code(u"fix", 0, 0, {2, 2});
    COFD_CGTransform one;  // "fi" drawn with one glyph
    one.codeCount = 2;
    one.glyphCount = 1;
    one.glyphs = {77};
    ligature.transforms = {one};
    COFD_TextCode split = Code(u"y", 10, 0);
    COFD_CGTransform two;  // "y" drawn with two glyphs
    two.glyphCount = 2;
    two.glyphs = {5, 6};
    split.transforms = {two};
    EXPECT_EQ(AddText({ligature, split})->Text(), CCA_WString(u"fixy"));
}

TEST_F(TextObjectTest, SetTextInfoRefusesPositionsThatDoNotMatchTheCharacters) {
    IG_TextObject* text = AddText({Code(u"ab", 5, 10, {3})});
    CCA_ObjArrayTemplate<G_TextCode> bad = text->TextInfo();
    // One x for two characters: the entry is refused, and the text keeps the positions it had.
    bad.Items()[0].xs = CCA_ArrayTemplate<float>({1.0f});
    text->SetTextInfo(bad);
    CCA_ObjArrayTemplate<G_TextCode> nan = text->TextInfo();
    // The counts are right here, but one y is not a number. The check at the end covers both
    // refusals, since the positions must still be 5 and 8.
    nan.Items()[0].ys.Items()[1] = std::nanf("");
    text->SetTextInfo(nan);
    EXPECT_EQ(text->TextInfo().Items()[0].xs.Items(), (std::vector<float>{5, 8}));
}

TEST_F(TextObjectTest, OutlinesLieWithinTheGlyphBoxesAndTurnWithTheCharacterDirection) {
    IG_TextObject* text = AddText({Code(u"HgW", 5, 20, {7, 7})});
    const CCA_Path path = text->ToPath();
    ASSERT_FALSE(path.IsEmpty());
    auto* model = static_cast<COFD_TextObject*>(quire::GetOFDPageObject(text));
    CCA_GRect glyphs;
    bool first = true;
    for (const COFD_GlyphRecord& g : model->GetGlyphRecords(nullptr, nullptr)) {
        CCA_GRect box = quire::GetCharGlyphRect(model, g);
        // The glyph box is in page coordinates, whereas ToPath gives the outline relative to the
        // object's Boundary. Taking off the Boundary's corner brings both into one system.
        box.Offset(-model->GetBoundary().left, -model->GetBoundary().top);
        // The first box starts the union, so the default rectangle cannot widen the result towards
        // the origin and make the check too easy.
        if (first) glyphs = box;
        glyphs.Union(box);
        first = false;
    }
    const CCA_GRect outline = path.GetBoundingBox();
    EXPECT_GE(outline.left, glyphs.left - 0.05f);
    EXPECT_LE(outline.right, glyphs.right + 0.05f);
    EXPECT_GE(outline.top, glyphs.top - 0.05f);
    EXPECT_LE(outline.bottom, glyphs.bottom + 0.05f);

    const auto box = [&](int direction) {
        // Each call adds a fresh text with the same character at the same place, so the outlines
        // can differ by the direction alone.
        return AddText({Code(u"H", 5, 20)}, direction)->ToPath().GetBoundingBox();
    };
    // A full turn is taken off, 450 - 360 = 90. A negative direction is not wrapped to 270 but
    // treated as no turn. The last comparison shows that the direction has an effect at all;
    // without it the first two would pass even if it were ignored.
    EXPECT_EQ(box(450), box(90));
    EXPECT_EQ(box(-90), box(0));
    EXPECT_NE(box(90), box(0));
}

TEST_F(TextObjectTest, NoFontAndAZeroScaleGiveNoOutlineAndNoFault) {
    IG_TextObject* text = AddText({Code(u"ab", 0, 0)});
    // A horizontal scale of zero flattens the glyphs, and code that inverts or divides by the
    // scale would fail here. The shape of the result is left open.
    text->SetHScale(0);
    EXPECT_NO_FATAL_FAILURE(text->ToPath());
    static_cast<COFD_TextObject*>(quire::GetOFDPageObject(text))->SetFontID(0);
    EXPECT_TRUE(text->ToPath().IsEmpty());
    EXPECT_EQ(text->Font().fontName, CCA_String());
    // The characters are stored in the codes, so the text can still be read when there is no font
    // to draw it with.
    EXPECT_EQ(text->Text(), CCA_WString(u"ab"));
}

TEST_F(TextObjectTest, FontsAreDescribedChosenAndMadeWithoutChangingAFontInPlace) {
    IG_TextObject* text = AddText({Code(u"a", 0, 0)});
    G_Font font = text->Font();
    EXPECT_EQ(font.fontName, CCA_String("SimSun"));
    EXPECT_EQ(font.charset, CCA_String("OFD_CHARSET_UNICODE"));  // not a charset of the table

    // The same names and file and the same style: the font in use serves.
    font.charset = "OFD_CHARSET_UNICODE";
    // The description reports OFD_CHARSET_UNICODE while the resource says klingon. Setting it back
    // unchanged must still match the font in use; a comparison of the raw attribute would make a
    // new font each time.
    text->SetFont(text->Font());
    EXPECT_EQ(FontIDOf(text), font_);

    // Another name: a new font; the old one stays in the document.
    G_Font other;
    other.fontName = "QuireNoSuchFace";
    other.charset = "OFD_CHARSET_BIG5";
    text->SetFont(other);
    const uint32_t made = FontIDOf(text);
    EXPECT_NE(made, font_);
    COFD_Resource* newFont = model_->GetResourceContainer()->FindResource(made);
    ASSERT_NE(newFont, nullptr);
    EXPECT_EQ(newFont->GetAttribute("FontName"), CCA_WString(u"QuireNoSuchFace"));
    // The interface name of the charset is turned into the short lower-case form that the resource
    // stores: OFD_CHARSET_BIG5 becomes big5.
    EXPECT_EQ(newFont->GetAttribute("Charset"), CCA_WString(u"big5"));
    EXPECT_NE(model_->GetResourceContainer()->FindResource(font_), nullptr);
    // Asking again finds that font rather than making another.
    IG_TextObject* second = AddText({Code(u"b", 0, 0)});
    second->SetFont(other);
    // The second text started with font_, so getting the ID in made proves that the search covers
    // the document's fonts and not just the one the object uses.
    EXPECT_EQ(FontIDOf(second), made);
    // A charset outside the table leaves the charset as it is.
    G_Font unknown = text->Font();
    // A name outside the table does not count as a difference, so the font in use still matches
    // and its ID stays.
    unknown.charset = "OFD_CHARSET_MARTIAN";
    text->SetFont(unknown);
    EXPECT_EQ(FontIDOf(text), made);
}

TEST_F(TextObjectTest, FontReadsTheResourcesAttributesAsTheirTextGivesThem) {
    IG_TextObject* text = AddText({Code(u"a", 0, 0)});
    // The attributes are written straight into the XML element, past any setter, so that Font()
    // meets raw text of any form. It has to read them anew in each round, as all rows use the same
    // element.
    pugi::xml_node element = model_->GetResourceContainer()->FindResource(font_)->GetElement();
    const auto set = [&](const char* name, const char* value) {
        // pugixml returns an empty handle for a missing attribute, and that handle converts to
        // false; the attribute is then appended instead of set.
        pugi::xml_attribute a = element.attribute(name);
        (a ? a : element.append_attribute(name)).set_value(value);
    };
    struct Case {
        const char *name, *family, *charset, *bold, *italic;
        const char *wantName, *wantFamily, *wantCharset;
        bool wantBold, wantItalic;
    };
    // The flags accept true and 1 exactly: TRUE, yes and "1 " with a trailing space all read as
    // false. Charsets are case-sensitive too, so PRC falls back to OFD_CHARSET_UNICODE. A name
    // with one bad UTF-8 byte comes back empty as a whole, not cut at that byte.
    const Case cases[] = {
        {"SimSun", "Song", "prc", "true", "1", "SimSun", "Song", "OFD_CHARSET_PRC", true, true},
        {"宋体", "宋\xff", "big5", "TRUE", "yes", "宋体", "", "OFD_CHARSET_BIG5", false, false},
        {"\xc0\xaf", "", "PRC", "1 ", "", "", "", "OFD_CHARSET_UNICODE", false, false},
        {"a\"b", "x y", "shift-jis", "", "true", "a\"b", "x y", "OFD_CHARSET_SHIFTJIS", false,
         true},
    };
    for (const Case& c : cases) {
        set("FontName", c.name);
        set("FamilyName", c.family);
        set("Charset", c.charset);
        set("Bold", c.bold);
        set("Italic", c.italic);
        const G_Font font = text->Font();
        EXPECT_EQ(font.fontName, CCA_String(c.wantName)) << c.name;
        EXPECT_EQ(font.familyName, CCA_String(c.wantFamily)) << c.family;
        EXPECT_EQ(font.charset, CCA_String(c.wantCharset)) << c.charset;
        EXPECT_EQ(font.bold, c.wantBold) << c.bold;
        EXPECT_EQ(font.italic, c.wantItalic) << c.italic;
    }
}

TEST_F(TextObjectTest, RestylingOneOfTwoObjectsThatShareAFontLeavesTheOtherAsItWas) {
    AddText({Code(u"a", 0, 0)});
    AddText({Code(u"b", 0, 20)});
    ASSERT_TRUE(Reopen());
    IG_TextObject* a = AsText(layer_->PageObject(0));
    IG_TextObject* b = AsText(layer_->PageObject(1));
    // The test means something only if both objects still share one font after the reload, so this
    // is checked before the restyling.
    ASSERT_EQ(FontIDOf(a), FontIDOf(b));
    G_Font bold = a->Font();
    bold.bold = true;
    // Turning on bold in the shared resource would restyle b as well. SetFont therefore gives a
    // another font resource, with the same name and the new style, and b keeps the ID it had.
    a->SetFont(bold);
    EXPECT_NE(FontIDOf(a), FontIDOf(b));
    // Saving and loading again shows that the new font resource and the reference to it are both
    // written. The pointers are then fetched afresh from the layer.
    ASSERT_TRUE(Reopen());
    a = AsText(layer_->PageObject(0));
    b = AsText(layer_->PageObject(1));
    EXPECT_TRUE(a->Font().bold);
    EXPECT_EQ(a->Font().fontName, CCA_String("SimSun"));
    EXPECT_FALSE(b->Font().bold);
    EXPECT_EQ(FontIDOf(b), font_);
}

}  // namespace
