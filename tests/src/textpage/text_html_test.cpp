// Text out of whole pages through the document: HTML that a hostile file cannot inject
// markup into, and the document's hit test and selection slots.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <set>
#include <string>

#include "platform/utility/qv_json.h"
#include "src/textpage/document_selection.h"
#include "tests/src/textpage/ofd_page_builder.h"

namespace {

using namespace quire;

// Names of the elements and attributes an HTML parser finds in the text.
void Collect(xmlNode* node, std::set<std::string>& elements, std::set<std::string>& attributes) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        elements.insert(reinterpret_cast<const char*>(node->name));
        for (xmlAttr* a = node->properties; a; a = a->next)
            attributes.insert(reinterpret_cast<const char*>(a->name));
        Collect(node->children, elements, attributes);
    }
}

TEST(HtmlExport, AHostileFileMakesNoElementOfItsOwn) {
    tp_test::OfdPageBuilder b;
    b.FontName("F'\"><script>alert(1)</script><img src=x onerror=alert(2)>");
    b.Text(20, 40, 5, u"<script>alert('x')</script> \"quoted\" & 'single' <b onclick=\"y\">");
    b.Text(20, 60, 5, u"</pre></body><iframe src='evil'>");
    auto page = b.Parse();
    const std::string html = CCA_WString(page->GetPageText(true, false)).ToUTF8().c_str();
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    std::set<std::string> elements, attributes;
    Collect(xmlDocGetRootElement(doc), elements, attributes);
    xmlFreeDoc(doc);
    const std::set<std::string> ours{"html", "head", "meta", "body", "style", "pre", "span", "div"};
    for (const std::string& e : elements)
        EXPECT_TRUE(ours.count(e)) << "element <" << e << "> in\n" << html;
    for (const std::string& a : attributes)
        EXPECT_TRUE(a == "charset" || a == "class" || a == "type" || a == "style" || a == "id")
            << "attribute " << a << " in\n"
            << html;
    // The stand-in font's narrow glyphs leave gaps that the writer fills with spaces.
    EXPECT_NE(html.find("&lt;scri"), std::string::npos) << html;
    EXPECT_NE(html.find("&quot;quoted&quot; &amp; &#39;"), std::string::npos) << html;
    EXPECT_NE(html.find("font-family:F&#39;&quot;&gt;&lt;script&gt;"), std::string::npos);
}

TEST(DocumentText, PointOnCharacterAndSelectionOnOnePage) {
    tp_test::OfdPageBuilder b;
    b.Text(20, 40, 5, u"第一行文字");
    b.Text(20, 50, 5, u"第二行文字");
    IG_Document* document = b.Document();
    ASSERT_NE(document, nullptr);
    auto* page = static_cast<CPB_TextPage*>(GetIGTextPageNoOptions(0, document));
    ASSERT_NE(page, nullptr);
    const CCA_GRect first = page->GetArea(0)->GetLine(0)->chars[0]->rect;
    const CCA_GPoint onChar((first.left + first.right) / 2, (first.top + first.bottom) / 2);
    EXPECT_TRUE(document->IsPointOnChar(onChar, 0));
    EXPECT_FALSE(document->IsPointOnChar({150, 250}, 0));
    EXPECT_FALSE(document->IsPointOnChar(onChar, 3)) << "no such page";
    EXPECT_FALSE(document->IsPointOnChar(onChar, -1));

    // Without options the two points span a rectangle; with options lacking "SelectMode"
    // the text between them is selected in reading order.
    const G_SelectPoint from{onChar.x, onChar.y, 0}, to{22, 52, 0};
    const auto byRect = document->LinesBoundaryBetweenPoints(from, to, nullptr);
    ASSERT_EQ(byRect.GetSize(), 1);
    const auto between =
        document->LinesBoundaryBetweenPoints(from, to, QVJsonFactory::ParseJsonString("{}"));
    ASSERT_EQ(between.GetSize(), 1);
    ASSERT_EQ(byRect.GetAt(0).rects.GetSize(), 2);
    ASSERT_EQ(between.GetAt(0).rects.GetSize(), 2);
    EXPECT_LT(byRect.GetAt(0).rects.GetAt(0).right, between.GetAt(0).rects.GetAt(0).right)
        << "by rectangle the first line is cut at the corner, in reading order it runs on";

    // Page indexes far outside the document select what the document has.
    const G_SelectPoint before{-1, -1, -2000000000}, after{200, 290, 2000000000};
    const auto far = document->LinesBoundaryBetweenPoints(before, after, nullptr);
    ASSERT_EQ(far.GetSize(), 1);
    EXPECT_EQ(far.GetAt(0).pageIndex, 0);

    const G_SelectPoint start{-1, -1, 0}, end{200, 290, 0};
    EXPECT_EQ(document->SelectedTextBetweenPoints(start, end, nullptr).str(),
              u"第一行文字\n第二行文字");
}

}  // namespace
