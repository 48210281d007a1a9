/*
 * Loads page content from inline XML into the object model and checks the objects, their edits and
 * copies, and the XML written back. Most tests wrap a fragment with Layer, read it with LoadBlock
 * into a context that collects problems and the highest ID, and turn the block into text again
 * with WriteBlock. Others build objects by hand. Expected values come straight from the fixtures,
 * so an edit to a fixture, above all to the shared kEveryKind, means checking the indexes, IDs and
 * strings of the tests that use it.
 */
#include <gtest/gtest.h>

#include "tests/platform/ofd/content/content_test_util.h"

namespace {

using namespace content_test;

// One object of every kind, each with an attribute and a child the model does not know.
const char* const kEveryKind = R"(
<ofd:TextObject ID="11" Boundary="10 20 100 8" Font="3" Size="3.5" Stroke="true" Fill="false"
    HScale="0.8" ReadDirection="90" CharDirection="180" Weight="700" Italic="true"
    Name="title" Visible="false" CTM="1 0 0 1 0.5 0" LineWidth="0.2" Cap="Round" Join="Bevel"
    MiterLimit="2" DashOffset="1" DashPattern="1 2" Alpha="128" DrawParam="4" x:Mark="a"
    xmlns:x="urn:x">
  <ofd:Actions><ofd:Action Event="CLICK"><ofd:URI URI="http://example.com/a"/></ofd:Action></ofd:Actions>
  <ofd:Clips><ofd:Clip><ofd:Area CTM="1 0 0 1 1 1"><ofd:Path Boundary="0 0 5 5"><ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>
  <ofd:FillColor Value="255 0 0" ColorSpace="7" Alpha="200"/>
  <ofd:StrokeColor Value="#FF #80 #00"/>
  <ofd:CGTransform CodePosition="0" CodeCount="2" GlyphCount="1"><ofd:Glyphs>42</ofd:Glyphs></ofd:CGTransform>
  <ofd:TextCode X="1" Y="2" DeltaX="g 3 1.5 2" DeltaY="0.5 0.5" Lang="zh">ABCDE</ofd:TextCode>
  <ofd:TextCode X="30" Y="2"> </ofd:TextCode>
  <x:Note>kept</x:Note>
</ofd:TextObject>
<ofd:PathObject ID="12" Boundary="0 0 50 50" Stroke="false" Fill="true" Rule="Even-Odd" Odd="1">
  <ofd:StrokeColor Value="0 0 0"/>
  <ofd:FillColor><ofd:AxialShd MapType="Repeat" MapUnit="2" Extend="1" StartPoint="0 0" EndPoint="10 0">
    <ofd:Segment Position="0"><ofd:Color Value="0 0 0"/></ofd:Segment>
    <ofd:Segment Position="1"><ofd:Color Value="255 255 255"/></ofd:Segment>
  </ofd:AxialShd></ofd:FillColor>
  <ofd:AbbreviatedData>M 0.00 0.00 L 10.00 0 B 1 1 2 2 3 3 C</ofd:AbbreviatedData>
  <ofd:Extra/>
</ofd:PathObject>
<ofd:ImageObject ID="13" Boundary="0 0 20 10" CTM="20 0 0 10 0 0" ResourceID="5" Substitution="6" ImageMask="8">
  <ofd:Border LineWidth="0.5" HorizonalCornerRadius="1" VerticalCornerRadius="2" DashOffset="0.5" DashPattern="1 1">
    <ofd:BorderColor Value="0 0 255"/>
  </ofd:Border>
</ofd:ImageObject>
<ofd:CompositeObject ID="14" Boundary="1 1 2 2" ResourceID="9"/>
<ofd:VideoObject ID="15" Boundary="0 0 4 3" ResourceID="10"/>
<ofd:SvgObject ID="16" Boundary="0 0 4 3" ResourceID="11"/>
<ofd:PageBlock ID="17" Extra="y">
  <ofd:PathObject ID="18" Boundary="0 0 1 1">
    <ofd:FillColor><ofd:Pattern Width="4" Height="5" XStep="6" ReflectMethod="Row" RelativeTo="Page" CTM="1 0 0 1 0 0">
      <ofd:CellContent Thumbnail="3"><ofd:PathObject ID="19" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject></ofd:CellContent>
    </ofd:Pattern></ofd:FillColor>
    <ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData>
  </ofd:PathObject>
  <ofd:TextObject ID="20" Boundary="0 0 1 1" Font="3" Size="1">
    <ofd:FillColor><ofd:RadialShd StartPoint="1 1" EndPoint="2 2" StartRadius="0" EndRadius="3" Eccentricity="0.5" Angle="30">
      <ofd:Segment><ofd:Color Value="1 2 3"/></ofd:Segment><ofd:Segment><ofd:Color Value="4 5 6"/></ofd:Segment>
    </ofd:RadialShd></ofd:FillColor>
    <ofd:StrokeColor><ofd:GouraudShd Extend="0">
      <ofd:Point X="0" Y="0" EdgeFlag="0"><ofd:Color Value="1 1 1"/></ofd:Point>
      <ofd:Point X="1" Y="0" EdgeFlag="1"><ofd:Color Value="2 2 2"/></ofd:Point>
      <ofd:Point X="0" Y="1" EdgeFlag="2"><ofd:Color Value="3 3 3"/></ofd:Point>
      <ofd:BackColor Value="9 9 9"/>
    </ofd:GouraudShd></ofd:StrokeColor>
    <ofd:TextCode X="0" Y="1">z</ofd:TextCode>
  </ofd:TextObject>
  <ofd:PathObject ID="21" Boundary="0 0 1 1">
    <ofd:StrokeColor><ofd:LaGourandShd VerticesPerRow="2">
      <ofd:Point X="0" Y="0"><ofd:Color Value="1"/></ofd:Point><ofd:Point X="1" Y="0"><ofd:Color Value="2"/></ofd:Point>
      <ofd:Point X="0" Y="1"><ofd:Color Value="3"/></ofd:Point><ofd:Point X="1" Y="1"><ofd:Color Value="4"/></ofd:Point>
    </ofd:LaGourandShd></ofd:StrokeColor>
    <ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData>
  </ofd:PathObject>
</ofd:PageBlock>
)";

TEST(PageBlock, EveryKindReadsItsAttributes) {
    COFD_ContentContext ctx;
    auto block = LoadBlock(Layer(kEveryKind), ctx);
    // The unknown attributes and elements in the fixture must not be reported as problems. They
    // are kept quietly, as the write test shows.
    EXPECT_TRUE(ctx.problems.empty()) << ctx.problems.front().what;
    ASSERT_EQ(block->GetPageObjectCount(), 7);
    // The highest ID belongs to an object inside the nested page block, so the context has to
    // count nested objects as well as the seven at the top.
    EXPECT_EQ(ctx.maxID, 21u);

    // Follows the element order of kEveryKind: text, path, image, composite, video, SVG, page
    // block. The same order gives the IDs 11 to 17.
    const int kinds[] = {3, 2, 1, 5, 4, 6, 7};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(block->GetPageObject(i)->GetType(), kinds[i]);
        EXPECT_EQ(block->GetPageObject(i)->GetID(), 11u + i);
        EXPECT_EQ(block->GetPageObject(i)->GetParent(), block.get());
    }

    // This cast and the ones below are unchecked. They rely on the position of each element in the
    // fixture, so a new element belongs at the end or the indexes must move.
    auto* text = static_cast<COFD_TextObject*>(block->GetPageObject(0));
    // Boundary "10 20 100 8" is a corner and a size, which gives the right edge 10 + 100 = 110 and
    // the bottom edge 20 + 8 = 28.
    EXPECT_EQ(text->GetBoundary(), CCA_GRect(10, 20, 110, 28));
    EXPECT_EQ(text->GetFontID(), 3u);
    EXPECT_FLOAT_EQ(text->GetSize(), 3.5f);
    EXPECT_TRUE(text->IsStroke());
    EXPECT_FALSE(text->IsFill());
    EXPECT_FLOAT_EQ(text->GetHScale(), 0.8f);
    EXPECT_EQ(text->GetReadDirection(), 90);
    EXPECT_EQ(text->GetCharDirection(), 180);
    EXPECT_EQ(text->GetWeight(), 700);
    EXPECT_TRUE(text->IsItalic());
    EXPECT_EQ(text->GetName(), CCA_WString::FromUTF8("title"));
    EXPECT_FALSE(text->IsVisible());
    EXPECT_EQ(text->GetCTM(), CCA_Matrix(1, 0, 0, 1, 0.5f, 0));
    EXPECT_FLOAT_EQ(text->GetLineWidth(), 0.2f);
    EXPECT_EQ(text->GetLineCap(), CA_LINECAP_ROUND);
    EXPECT_EQ(text->GetLineJoin(), CA_LINEJOIN_BEVEL);
    EXPECT_FLOAT_EQ(text->GetMiterLimit(), 2);
    EXPECT_FLOAT_EQ(text->GetDashOffset(), 1);
    EXPECT_EQ(text->GetDashPattern(), (std::vector<float>{1, 2}));
    EXPECT_EQ(text->GetAlpha(), 128);
    EXPECT_EQ(text->GetDrawParam(), 4u);
    ASSERT_NE(text->GetFillColor(), nullptr);
    // The components are packed with red highest, so 255 0 0 becomes 0xFF0000. The colour's Alpha
    // of 200 is separate from the object's own 128.
    EXPECT_EQ(text->GetFillColor()->GetColor(), 0xFF0000u);
    EXPECT_EQ(text->GetFillColor()->GetColorSpaceID(), 7u);
    EXPECT_EQ(text->GetFillColor()->GetAlpha(), 200);
    EXPECT_EQ(text->GetStrokeColor()->GetColor(), 0xFF8000u) << "hexadecimal components";
    ASSERT_NE(text->GetActions(), nullptr);
    ASSERT_EQ(text->GetActions()->GetActionCount(), 1u);
    EXPECT_EQ(text->GetActions()->GetAction(0)->kind, OFD_ACTION_URI);
    ASSERT_NE(text->GetClips(), nullptr);
    ASSERT_EQ(text->GetClips()->GetClipCount(), 1u);
    const COFD_ClipArea* area = text->GetClips()->GetClip(0)->GetArea(0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetCTM(), CCA_Matrix(1, 0, 0, 1, 1, 1));
    ASSERT_NE(area->GetPath(), nullptr);
    // M and the two L commands add one point each. C closes the figure without adding a point.
    EXPECT_EQ(area->GetPath()->GetPath().GetPointCount(), 3);

    const auto& codes = text->GetTextCodeArray();
    ASSERT_EQ(codes.size(), 2u);
    // "g 3 1.5 2" means three times 1.5, then a single 2. That makes four steps, just enough for
    // the five characters of ABCDE.
    EXPECT_EQ(codes[0].deltaX, (std::vector<float>{1.5f, 1.5f, 1.5f, 2}));
    // Positions are running sums from X: 1, then 1 + 1.5 = 2.5, 4, 5.5, and 5.5 + 2 = 7.5.
    EXPECT_EQ(codes[0].XPositions(), (std::vector<float>{1, 2.5f, 4, 5.5f, 7.5f}));
    // DeltaY has two steps where four are needed. The last one repeats, so Y keeps growing by 0.5
    // from 2 up to 4.
    EXPECT_EQ(codes[0].YPositions(), (std::vector<float>{2, 2.5f, 3, 3.5f, 4}));
    ASSERT_EQ(codes[0].transforms.size(), 1u);
    EXPECT_EQ(codes[0].transforms[0].codeCount, 2);
    EXPECT_EQ(codes[0].transforms[0].glyphs, std::vector<uint32_t>{42});
    // By default pugixml drops text made of white space alone, so this also depends on the parse
    // options keeping it.
    EXPECT_EQ(codes[1].text, CCA_WString::FromUTF8(" ")) << "a lone space is text";
    // The text codes are joined with nothing between them. The final space is the content of the
    // second one.
    EXPECT_EQ(text->GetText(), CCA_WString::FromUTF8("ABCDE "));

    auto* path = static_cast<COFD_PathObject*>(block->GetPageObject(1));
    EXPECT_FALSE(path->IsStroke());
    EXPECT_TRUE(path->IsFill());
    EXPECT_EQ(path->GetFillMode(), CA_FILL_EVENODD);
    // M and L add one point each and the curve B adds three, which makes five. The closing C adds
    // none.
    EXPECT_EQ(path->GetPath().GetPointCount(), 5);
    ASSERT_NE(path->GetFillColor()->GetShading(), nullptr);
    EXPECT_EQ(path->GetFillColor()->GetShading()->GetType(), OFD_SHADING_AXIAL);
    EXPECT_EQ(path->GetFillColor()->GetShading()->segments.size(), 2u);
    EXPECT_EQ(path->GetFillColor()->GetShading()->mapType, OFD_MAP_REPEAT);

    auto* image = static_cast<COFD_ImageObject*>(block->GetPageObject(2));
    EXPECT_EQ(image->GetResourceID(), 5u);
    EXPECT_EQ(image->GetSubstitution(), 6u);
    EXPECT_EQ(image->GetImageMask(), 8u);
    ASSERT_NE(image->GetBorder(), nullptr);
    EXPECT_FLOAT_EQ(image->GetBorder()->verticalCornerRadius, 2);
    EXPECT_EQ(image->GetBorder()->borderColor->GetColor(), 0x0000FFu);

    EXPECT_EQ(
        static_cast<COFD_CompositeObject*>(block->GetPageObject(3))->GetCompositeGraphicUnitID(),
        9u);
    EXPECT_EQ(static_cast<COFD_VideoObject*>(block->GetPageObject(4))->GetResourceID(), 10u);
    EXPECT_EQ(static_cast<COFD_SvgObject*>(block->GetPageObject(5))->GetResourceID(), 11u);

    auto* inner = static_cast<COFD_PageBlock*>(block->GetPageObject(6));
    ASSERT_EQ(inner->GetPageObjectCount(), 3);
    // ID 20 sits inside the nested block. FindPageObjectByID goes down into it, while
    // GetPageObjectByID stops at the direct children.
    EXPECT_EQ(block->FindPageObjectByID(20), inner->GetPageObject(1));
    EXPECT_EQ(block->GetPageObjectByID(20), nullptr) << "only the block's own objects";
    const COFD_Pattern* pattern = inner->GetPageObject(0)->GetFillColor()->GetPattern();
    ASSERT_NE(pattern, nullptr);
    EXPECT_FLOAT_EQ(pattern->GetXStep(), 6);
    EXPECT_FLOAT_EQ(pattern->GetYStep(), 5) << "a missing step is the cell size";
    EXPECT_EQ(pattern->GetReflectMethod(), OFD_REFLECT_ROW);
    EXPECT_EQ(pattern->GetRelativeType(), OFD_PATTERN_RELATIVE_PAGE);
    ASSERT_NE(pattern->GetCellContent(), nullptr);
    // The cell content is a page block of its own, so a pattern inside a colour can hold further
    // page objects.
    EXPECT_EQ(pattern->GetCellContent()->GetPageObjectCount(), 1);
    const COFD_Shading* radial = inner->GetPageObject(1)->GetFillColor()->GetShading();
    EXPECT_EQ(radial->GetType(), OFD_SHADING_RADIAL);
    EXPECT_FLOAT_EQ(radial->endRadius, 3);
    const COFD_Shading* gouraud = inner->GetPageObject(1)->GetStrokeColor()->GetShading();
    EXPECT_EQ(gouraud->GetType(), OFD_SHADING_GOURAUD);
    EXPECT_EQ(gouraud->points.size(), 3u);
    EXPECT_EQ(gouraud->points[2].edgeFlag, 2);
    ASSERT_NE(gouraud->backColor, nullptr);
    const COFD_Shading* lattice = inner->GetPageObject(2)->GetStrokeColor()->GetShading();
    EXPECT_EQ(lattice->GetType(), OFD_SHADING_LAGOURAUD);
    // Four points at two per row form a lattice of two rows.
    EXPECT_EQ(lattice->verticesPerRow, 2);
    EXPECT_EQ(lattice->points.size(), 4u);
}

TEST(PageBlock, WriteKeepsEverythingAndIsStable) {
    COFD_ContentContext ctx;
    auto block = LoadBlock(Layer(kEveryKind), ctx);
    // The first output becomes the reference, not the fixture, because writing drops the fixture's
    // layout and settles the order of children.
    const std::string first = WriteBlock(*block);

    // Unknown attributes and children survive, with their namespaces.
    for (const char* kept : {"x:Mark=\"a\"", "xmlns:x=\"urn:x\"", "kept</x:Note>", "Lang=\"zh\"",
                             "Odd=\"1\"", "<ofd:Extra", "Extra=\"y\"", "Thumbnail=\"3\""}) {
        EXPECT_NE(first.find(kept), std::string::npos) << kept << " lost in\n" << first;
    }
    // Unchanged path data is written as it was read; deltas compactly.
    EXPECT_NE(first.find("M 0.00 0.00 L 10.00 0 B 1 1 2 2 3 3 C"), std::string::npos);
    // The model holds the expanded steps 1.5, 1.5, 1.5, 2. The writer has to fold the run back
    // into the g form and leave the single 2 as it is.
    EXPECT_NE(first.find("DeltaX=\"g 3 1.5 2\""), std::string::npos) << first;
    EXPECT_NE(first.find("<ofd:TextCode X=\"30\" Y=\"2\"> </ofd:TextCode>"), std::string::npos);

    // Reading what was written gives the same objects and the same text again.
    COFD_ContentContext ctx2;
    // The written text already has its root element, so it goes in without Layer. The fresh
    // context makes sure that any problem found comes from the written form.
    auto again = LoadBlock(first, ctx2);
    EXPECT_TRUE(ctx2.problems.empty());
    EXPECT_EQ(WriteBlock(*again), first);
    EXPECT_EQ(again->GetPageObjectCount(), 7);
}

TEST(PageBlock, ChildrenAreWrittenInSchemaOrder) {
    // Written out of order by some producer; the model writes the order the schema asks.
    COFD_ContentContext ctx;
    // The children are nearly reversed here: path data first, then fill, clips and stroke, with
    // the actions last.
    auto block = LoadBlock(Layer(R"(<ofd:PathObject ID="1" Boundary="0 0 1 1">
        <ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData>
        <ofd:FillColor Value="1 1 1"/><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>
        <ofd:StrokeColor Value="2 2 2"/><ofd:Actions><ofd:Action Event="PO"><ofd:Goto><ofd:Dest Type="Fit" PageID="3"/></ofd:Goto></ofd:Action></ofd:Actions>
      </ofd:PathObject>)"),
                           ctx);
    const std::string out = WriteBlock(*block);
    // The clip has path data of its own, "M 0 0". Searching with "L 1 1" included finds the
    // object's data and not the clip's, which comes earlier in the output.
    const size_t actions = out.find("<ofd:Actions>"), clips = out.find("<ofd:Clips>"),
                 stroke = out.find("<ofd:StrokeColor"), fill = out.find("<ofd:FillColor"),
                 data = out.find("<ofd:AbbreviatedData>M 0 0 L 1 1");
    // A failed find returns npos, the largest size_t. Any other missing element breaks the
    // comparison with its successor, but a missing data would let fill < data pass, so it is
    // checked by itself.
    ASSERT_NE(data, std::string::npos) << out;
    EXPECT_LT(actions, clips);
    EXPECT_LT(clips, stroke);
    EXPECT_LT(stroke, fill);
    EXPECT_LT(fill, data);
}

TEST(PageBlock, NamespaceFormsAllRead) {
    // Two forms use the ofd prefix with different namespace URIs, one uses a default namespace and
    // one has no namespace at all. Reading therefore can't depend on the prefix or on one exact
    // URI.
    const char* forms[] = {
        R"(<ofd:Layer xmlns:ofd="http://www.ofdspec.org/2016"><ofd:TextObject ID="1" Boundary="0 0 1 1" Font="1" Size="1"><ofd:TextCode X="0" Y="0">a</ofd:TextCode></ofd:TextObject></ofd:Layer>)",
        R"(<ofd:Layer xmlns:ofd="http://www.ofdspec.org"><ofd:TextObject ID="1" Boundary="0 0 1 1" Font="1" Size="1"><ofd:TextCode X="0" Y="0">a</ofd:TextCode></ofd:TextObject></ofd:Layer>)",
        R"(<Layer xmlns="http://www.ofdspec.org/2016"><TextObject ID="1" Boundary="0 0 1 1" Font="1" Size="1"><TextCode X="0" Y="0">a</TextCode><Unknown A="1"/></TextObject></Layer>)",
        R"(<Layer><TextObject ID="1" Boundary="0 0 1 1" Font="1" Size="1"><TextCode X="0" Y="0">a</TextCode></TextObject></Layer>)",
    };
    for (const char* xml : forms) {
        COFD_ContentContext ctx;
        // Each form is a complete layer with its own root, so it is not wrapped by Layer, which
        // would fix the namespace declaration being tested.
        auto block = LoadBlock(xml, ctx);
        ASSERT_EQ(block->GetPageObjectCount(), 1) << xml;
        auto* text = static_cast<COFD_TextObject*>(block->GetPageObject(0));
        ASSERT_EQ(text->GetTextCodeArray().size(), 1u) << xml;
        const std::string out = WriteBlock(*block);
        // The output carries the ofd prefix whichever form was read.
        EXPECT_NE(out.find("<ofd:TextObject ID=\"1\""), std::string::npos) << out;
        // Unknown elements of the default namespace are written in the ofd one.
        EXPECT_EQ(out.find("<Unknown"), std::string::npos) << out;
    }
}

TEST(PageBlock, ChangedObjectsAreWrittenFromTheModel) {
    COFD_ContentContext ctx;
    auto block = LoadBlock(Layer(kEveryKind), ctx);
    auto* path = static_cast<COFD_PathObject*>(block->GetPageObject(1));
    CCA_Path p;
    p.MoveTo(0, 0);
    p.LineTo(2.5f, 0);
    p.ClosePath();
    // Setting a path must drop the source text kept from loading. Otherwise the writer would put
    // out the old "M 0.00 0.00" data again.
    path->SetPath(p);
    auto* text = static_cast<COFD_TextObject*>(block->GetPageObject(0));
    // Five positions for five characters leave four steps. X rises by 1 each time, which is
    // written as "g 4 1", and Y stays at 5, so no DeltaY is needed.
    text->GetTextCodeArray()[0].SetPositions({0, 1, 2, 3, 4}, {5, 5, 5, 5, 5});
    text->SetRuntime(false);
    // The image stays in the block and is skipped when writing.
    block->GetPageObject(2)->SetRuntime(true);  // run-time objects are not saved

    const std::string out = WriteBlock(*block);
    EXPECT_NE(out.find("<ofd:AbbreviatedData>M 0 0 L 2.5 0 C</ofd:AbbreviatedData>"),
              std::string::npos)
        << out;
    // Lang following DeltaX directly shows two things: no DeltaY was written, and the unknown
    // attribute survived the change of positions.
    EXPECT_NE(out.find("X=\"0\" Y=\"5\" DeltaX=\"g 4 1\" Lang"), std::string::npos) << out;
    EXPECT_EQ(out.find("ImageObject"), std::string::npos);
}

TEST(PageBlock, CloneCopyInsertAndRemove) {
    COFD_ContentContext ctx;
    auto block = LoadBlock(Layer(kEveryKind), ctx);
    auto copy = block->Clone();
    auto* copyBlock = static_cast<COFD_PageBlock*>(copy.get());
    EXPECT_EQ(WriteBlock(*copyBlock), WriteBlock(*block));
    // Children of a clone must point to the clone. A parent left pointing at the source block
    // would dangle once that block is gone.
    EXPECT_EQ(copyBlock->GetPageObject(6)->GetParent(), copyBlock);
    EXPECT_EQ(block->GetPageObject(0)->Clone()->GetParent(), nullptr) << "a copy sits in no block";
    // A copy owns all it holds (clips, colours, shadings, patterns, borders, kept XML): it
    // writes the same once its source is gone.
    std::unique_ptr<COFD_PageObject> orphan;
    {
        auto source = block->Clone();
        // The source is itself a copy and dies at the end of this scope, before orphan is written.
        // Anything still shared between the two would then be read after it was freed, which a
        // sanitizer run shows.
        orphan = source->Clone();
    }
    EXPECT_EQ(WriteBlock(*static_cast<COFD_PageBlock*>(orphan.get())), WriteBlock(*block));

    COFD_TextObject fresh(nullptr, false);
    fresh.SetID(99);
    // Unlike Clone, this fills an object that already exists, so the object keeps its identity
    // while its content is replaced.
    COFD_TextObject::Copy(&fresh, static_cast<COFD_TextObject*>(block->GetPageObject(0)));
    EXPECT_EQ(fresh.GetID(), 99u) << "Copy keeps the destination's ID";
    EXPECT_EQ(fresh.GetText(), CCA_WString::FromUTF8("ABCDE "));
    EXPECT_NE(fresh.GetFillColor(), block->GetPageObject(0)->GetFillColor()) << "deep copy";

    // The block takes ownership, and the returned raw pointer is valid for as long as the object
    // lives. Existing objects move up by one index.
    COFD_PageObject* added = block->Insert(0, COFD_PathObject::Create(nullptr, false));
    EXPECT_EQ(block->GetPageObject(0), added);
    EXPECT_EQ(added->GetParent(), block.get());
    // A null object is refused and nothing is added, so the count below is 7 + 1 = 8.
    EXPECT_EQ(block->Insert(0, nullptr), nullptr);
    EXPECT_EQ(block->GetPageObjectCount(), 8);
    // Ownership passes back to the caller and the parent is cleared. The block is down to seven
    // objects again, and added stays valid because taken holds it.
    auto taken = block->TakePageObject(0);
    EXPECT_EQ(taken.get(), added);
    EXPECT_EQ(taken->GetParent(), nullptr);
    // Removes the original text object, which has moved back to index 0, and leaves the six
    // counted at the end. Indexes out of range, 99 and -1, are refused and change nothing.
    EXPECT_TRUE(block->RemovePageObject(0));
    EXPECT_FALSE(block->RemovePageObject(99));
    EXPECT_EQ(block->GetPageObject(-1), nullptr);
    EXPECT_EQ(block->GetPageObjectCount(), 6);
}

// A clip built in boundary space needs the inverse of the object's CTM when written, because a
// reader applies that CTM to it. Here the scale is 2, so the area gets 0.5: the corner at 4 is
// written to land on 2, and the CTM brings it back to 4.
TEST(PageBlock, ClipsBuiltInBoundarySpaceAreWrittenRelativeToTheCTM) {
    COFD_PathObject path(nullptr, false);
    path.SetBoundary(CCA_GRect(0, 0, 10, 10));
    path.SetCTM(CCA_Matrix(2, 0, 0, 2, 0, 0));
    auto area = std::make_unique<COFD_ClipArea>();
    auto clipPath = COFD_PathObject::Create(nullptr, false);
    CCA_Path rect;
    rect.AppendRect(CCA_GRect(0, 0, 4, 4));
    clipPath->SetPath(rect);
    area->SetPath(std::move(clipPath));
    auto region = std::make_unique<COFD_ClipRegion>();
    region->AddArea(std::move(area));
    auto clips = std::make_unique<COFD_Clips>();
    // Declares that the clip's coordinates are not to pass through the object's CTM. Without it
    // the area would need no inverse matrix.
    clips->SetRelativeToCTM(false);
    clips->AddClip(std::move(region));
    path.SetClips(std::move(clips));

    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("ofd:PathObject");
    // Write fills a node made by the caller, so the element name comes from the line above.
    path.Write(node);
    EXPECT_STREQ(
        node.child("ofd:Clips").child("ofd:Clip").child("ofd:Area").attribute("CTM").value(),
        "0.5 0 0 0.5 0 0");
}

// The counterpart of the test above: here the file itself states the flag, so the writer repeats
// it and adds no inverse matrix, even though the first object's CTM scales by 2.
TEST(PageBlock, ClipsWithoutTheTransformAreReadAndWrittenBackAsTheyStand) {
    COFD_ContentContext ctx;
    auto block = LoadBlock(Layer(R"(
<ofd:PathObject ID="21" Boundary="0 0 50 50" CTM="2 0 0 2 0 0"><ofd:Clips TransFlag="false">
  <ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 5 5"><ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>
</ofd:Clips><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>
<ofd:PathObject ID="22" Boundary="0 0 50 50"><ofd:Clips TransFlag="true">
  <ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 5 5"><ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>
</ofd:Clips><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>)"),
                           ctx);
    ASSERT_EQ(block->GetPageObjectCount(), 2);
    EXPECT_FALSE(block->GetPageObject(0)->GetClips()->IsRelativeToCTM());
    EXPECT_TRUE(block->GetPageObject(1)->GetClips()->IsRelativeToCTM());
    // As read: the flag and the area without a CTM of its own.
    const std::string out = WriteBlock(*block);
    // The Area tag is followed at once by its Path, which proves that no CTM attribute was added.
    EXPECT_NE(out.find("<ofd:Clips TransFlag=\"false\"><ofd:Clip><ofd:Area><ofd:Path"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<ofd:Clips TransFlag=\"true\">"), std::string::npos) << out;
}

// Loading turns a box of negative size into a positive one by moving its left edge, and shifts the
// content the opposite way so that the picture stays put. For the text, 100 - 15 = 85 becomes the
// left edge and 15 is added to the x offset of the CTM.
TEST(PageBlock, ABoxOfNegativeSizeKeepsItsContentWhereTheFileDrawsIt) {
    COFD_ContentContext ctx;
    auto block = LoadBlock(Layer(R"(
<ofd:PathObject ID="21" Boundary="52.406 25.753 -0.353 10"><ofd:AbbreviatedData>M -0.176 0 L -0.176 10</ofd:AbbreviatedData></ofd:PathObject>
<ofd:TextObject ID="22" Boundary="100 50 -15 5" Font="3" Size="3" CTM="1 0 0 1 0 1"><ofd:Clips TransFlag="false">
  <ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 15 5"><ofd:AbbreviatedData>M -15 0 L 0 0 L 0 5 L -15 5 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>
</ofd:Clips><ofd:TextCode X="-15" Y="3">12</ofd:TextCode></ofd:TextObject>)"),
                           ctx);
    ASSERT_EQ(block->GetPageObjectCount(), 2);
    // The line drawn 0.176 mm left of the named corner stays there, inside the box.
    const COFD_PageObject* line = block->GetPageObject(0);
    // The box starts at 52.406 and has the width -0.353, so its left edge is 52.406 - 0.353 =
    // 52.053 and the named corner becomes the right edge.
    EXPECT_NEAR(line->GetBoundary().left, 52.053f, 1e-4);
    EXPECT_NEAR(line->GetBoundary().right, 52.406f, 1e-4);
    CCA_GPoint start = line->GetCTM().Transform({-0.176f, 0});
    // The file draws the line at 52.406 - 0.176 = 52.23. In the new box the same point is 52.053 +
    // (-0.176 + 0.353), which is 52.23 again.
    EXPECT_NEAR(line->GetBoundary().left + start.x, 52.23f, 1e-4);
    // The text starts at the box's left edge, after its own CTM; its clip moves with it.
    const COFD_PageObject* text = block->GetPageObject(1);
    EXPECT_EQ(text->GetBoundary(), CCA_GRect(85, 50, 100, 55));
    // The CTM is now a shift by 15 and 1, so (-15, 3) goes to (0, 4), which is 85 and 54 on the
    // page.
    start = text->GetCTM().Transform({-15, 3});
    EXPECT_NEAR(text->GetBoundary().left + start.x, 85, 1e-4);
    EXPECT_NEAR(text->GetBoundary().top + start.y, 54, 1e-4);
    const COFD_ClipArea* area = text->GetClips()->GetClip(0)->GetArea(0);
    // With TransFlag false the clip doesn't pass through the object's CTM, so the shift has to go
    // into the area's own matrix: -15 + 15 = 0.
    EXPECT_NEAR(area->GetCTM().Transform({-15, 0}).x, 0, 1e-4);
    // Written back as the same picture, in a form the schema takes.
    const std::string out = WriteBlock(*block);
    EXPECT_NE(out.find("Boundary=\"85 50 15 5\" CTM=\"1 0 0 1 15 1\""), std::string::npos) << out;
    // Matched from the width onwards, so the rounding of the left edge doesn't matter. The file
    // gave this object no CTM, and the one written is purely the shift.
    EXPECT_NE(out.find("0.353 10\" CTM=\"1 0 0 1 0.353 0\""), std::string::npos) << out;
}

TEST(PageBlock, ColourPackingAndDefaults) {
    COFD_Color c;
    EXPECT_EQ(c.GetColor(), 0u);
    EXPECT_EQ(c.GetAlpha(), 255);
    c.SetColor(0x123456);
    // Three components come back, highest byte first.
    EXPECT_EQ(c.GetValue(), (std::vector<float>{0x12, 0x34, 0x56}));
    c.SetValue({10, 20, 30, 40});
    // The first component ends up in the highest byte: 10, 20, 30 and 40 are 0x0A, 0x14, 0x1E and
    // 0x28.
    EXPECT_EQ(c.GetColor(), 0x0A141E28u);
    c.SetColor(0x01020304);
    EXPECT_EQ(c.GetValue(), (std::vector<float>{1, 2, 3, 4})) << "keeps four components";
    c.SetValue({300});
    // A single component takes the lowest byte. Without the limit of 255, the value 300 would
    // spill into the next one.
    EXPECT_EQ(c.GetColor(), 255u) << "clamped";
    EXPECT_EQ(COFD_Color::Black()->GetColor(), 0u);
    c.SetPattern(std::make_unique<COFD_Pattern>());
    // The later call wins: setting a shading drops the pattern set just before.
    c.SetShading(std::make_unique<COFD_Shading>(OFD_SHADING_AXIAL));
    EXPECT_EQ(c.GetPattern(), nullptr) << "a colour has a pattern or a shading";
}

}  // namespace
