// What the writer produces from objects built in memory validates against the standard's
// page schema: children in schema order, required attributes present, values well formed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/platform/ofd/content/content_test_util.h"
#include "tests/support/paths.h"

namespace {

using namespace content_test;
namespace fs = std::filesystem;

// Callers pass components on a 0 to 255 scale, so Rgb(255, 0, 0) is pure red. Each call returns
// its own object, because the setters and fields that receive it take over ownership.
std::unique_ptr<COFD_Color> Rgb(float r, float g, float b) {
    auto c = std::make_unique<COFD_Color>();
    c->SetValue({r, g, b});
    return c;
}

// A page holding one of each kind the schema knows, with colours, shadings, a pattern,
// clips and actions, all made through the model's setters.
pugi::xml_document BuildPage() {
    // IDs are assigned by hand, and 1 to 12 each occur once: objects take 1, 2, 4, 5, 7, 10, 11
    // and 12, while 3, 6, 8 and 9 are references to a font, a resource, a graphic unit and a page
    // that this function does not build. Keep new IDs distinct from these.
    COFD_PageBlock layer(nullptr, false);
    layer.SetID(1);

    auto text = COFD_TextObject::Create(nullptr, false);
    text->SetID(2);
    text->SetBoundary(CCA_GRect(10, 10, 60, 20));
    text->SetFontID(3);
    text->SetSize(4.5f);
    text->SetWeight(700);
    text->SetFillColor(Rgb(255, 0, 0));
    COFD_TextCode code;
    code.text = CCA_WString::FromUTF8("Hello");
    // One x and one y for each of the five letters of "Hello"; the constant y keeps them on one
    // line.
    code.SetPositions({0, 2, 4, 4.5f, 6}, {4, 4, 4, 4, 4});
    code.transforms.push_back({0, 2, 1, {77}});
    text->SetTextCodeArray({code});
    auto actions = std::make_unique<COFD_Actions>();
    COFD_Action go;
    go.kind = OFD_ACTION_GOTO;
    // The destination has to be created before its type and page ID can be set through it.
    go.dest.emplace();
    go.dest->type = OFD_DEST_FIT;
    go.dest->pageID = 9;
    actions->AddAction(go);
    COFD_Action uri;
    uri.kind = OFD_ACTION_URI;
    uri.uri = CCA_WString::FromUTF8("https://example.com/");
    CCA_Path region;
    region.AppendRect(CCA_GRect(0, 0, 5, 5));
    uri.SetRegion(region);
    actions->AddAction(uri);
    // Ownership moves to the text object here, so both actions have to be in the list already.
    text->SetActions(std::move(actions));
    layer.Add(std::move(text));

    auto path = COFD_PathObject::Create(nullptr, false);
    path->SetID(4);
    path->SetBoundary(CCA_GRect(0, 0, 100, 100));
    path->SetFill(true);
    path->SetFillMode(CA_FILL_EVENODD);
    path->SetLineWidth(0.5f);
    path->SetDashPattern({1, 2});
    CCA_Path p;
    p.MoveTo(0, 0);
    p.BezierTo(1, 1, 2, 2, 3, 0);
    p.ClosePath();
    path->SetPath(p);
    path->SetStrokeColor(Rgb(0, 0, 0));
    auto fill = std::make_unique<COFD_Color>();
    auto axial = std::make_unique<COFD_Shading>(OFD_SHADING_AXIAL);
    axial->endPoint = {10, 0};
    // The two segments sit at the ends of the range, 0 and 1, and each owns its colour.
    axial->segments.push_back({0.0f, Rgb(0, 0, 0)});
    axial->segments.push_back({1.0f, Rgb(255, 255, 255)});
    fill->SetShading(std::move(axial));
    path->SetFillColor(std::move(fill));
    // The clip path gets no ID, unlike the objects that are added to the layer or to a block.
    auto clipPath = COFD_PathObject::Create(nullptr, false);
    clipPath->SetBoundary(CCA_GRect(0, 0, 50, 50));
    CCA_Path rect;
    rect.AppendRect(CCA_GRect(0, 0, 50, 50));
    clipPath->SetPath(rect);
    auto area = std::make_unique<COFD_ClipArea>();
    // The clip is assembled from the inside out, path into area, area into region, region into
    // clips, since each step moves its argument away and leaves nothing to edit afterwards.
    area->SetPath(std::move(clipPath));
    auto region2 = std::make_unique<COFD_ClipRegion>();
    region2->AddArea(std::move(area));
    auto clips = std::make_unique<COFD_Clips>();
    clips->AddClip(std::move(region2));
    path->SetClips(std::move(clips));
    layer.Add(std::move(path));

    auto image = COFD_ImageObject::Create(nullptr, false);
    image->SetID(5);
    image->SetBoundary(CCA_GRect(5, 5, 25, 15));
    // The matrix scales a unit square to 20 by 10, the same size as the boundary, whose edges run
    // from 5 to 25 and from 5 to 15.
    image->SetCTM(CCA_Matrix(20, 0, 0, 10, 0, 0));
    image->SetResourceID(6);
    auto border = std::make_unique<COFD_ImageBorder>();
    border->borderColor = Rgb(0, 0, 255);
    image->SetBorder(std::move(border));
    layer.Add(std::move(image));

    auto composite = COFD_CompositeObject::Create(nullptr, false);
    composite->SetID(7);
    composite->SetBoundary(CCA_GRect(0, 0, 1, 1));
    composite->SetCompositeGraphicUnitID(8);
    layer.Add(std::move(composite));

    // A block inside the layer makes the writer handle nested containers, and the pattern's cell
    // below adds another block, this time inside a colour.
    auto block = COFD_PageBlock::Create(nullptr, false);
    block->SetID(10);
    auto inner = COFD_PathObject::Create(nullptr, false);
    inner->SetID(11);
    inner->SetBoundary(CCA_GRect(0, 0, 1, 1));
    auto patterned = std::make_unique<COFD_Color>();
    auto pattern = std::make_unique<COFD_Pattern>();
    pattern->SetWidth(4);
    pattern->SetHeight(4);
    pattern->SetReflectMethod(OFD_REFLECT_COLUMN);
    auto cell = COFD_PageBlock::Create(nullptr, false);
    auto dot = COFD_PathObject::Create(nullptr, false);
    dot->SetID(12);
    dot->SetBoundary(CCA_GRect(0, 0, 1, 1));
    cell->Add(std::move(dot));
    pattern->SetCellContent(std::move(cell));
    patterned->SetPattern(std::move(pattern));
    inner->SetFillColor(std::move(patterned));
    block->Add(std::move(inner));
    layer.Add(std::move(block));

    pugi::xml_document doc;
    pugi::xml_node page = doc.append_child("ofd:Page");
    // pugixml treats "ofd:Page" as a plain name and does not resolve prefixes, so the declaration
    // is written as an ordinary attribute. Without it the prefix would be unbound and the
    // validator could not match the elements to the schema.
    page.append_attribute("xmlns:ofd").set_value(OFD_kNamespace);
    pugi::xml_node area2 = page.append_child("ofd:Area");
    area2.append_child("ofd:PhysicalBox").text().set("0 0 210 297");
    pugi::xml_node content = page.append_child("ofd:Content");
    layer.Write(OFD_AppendChild(content, "Layer"), true);
    // pugixml keeps its own copies of names and values, so the document stays usable after the
    // layer is destroyed on return.
    return doc;
}

// Validation is done by the external xmllint program, so the test skips, rather than fails, when
// that program or the schema file is absent.
TEST(ContentSchema, WrittenObjectsValidate) {
    const std::string schema = quire_test::SchemaDir() + "/Page.xsd";
    if (!fs::exists(schema)) GTEST_SKIP() << "schema " << schema << " is missing";
    if (std::system("xmllint --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is missing";
    // The page goes to disk first because xmllint runs as a separate process and reads it from
    // there.
    const std::string file = quire_test::TempDir() + "/Content.xml";
    ASSERT_TRUE(BuildPage().save_file(file.c_str()));
    const std::string log = quire_test::TempDir() + "/xmllint.log";
    // Single quotes keep paths with spaces in one piece. Standard output is redirected before
    // 2>&1, so that error messages, which name the offending element, end up in the log too.
    const std::string cmd =
        "xmllint --noout --schema '" + schema + "' '" + file + "' > '" + log + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    // std::system has waited for the command to finish, so the log is complete here; its text
    // becomes the failure message.
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << output;
}

}  // namespace
