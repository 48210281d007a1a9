/*
 * Checks the XML layer from parsing to saving: lookup by local name, integer attributes, edits
 * through node handles, encodings, refusal of bad input, and the element walk. Most tests parse a
 * literal, read or change it through ICA_XMLNode handles, save it, and often parse the result
 * again to show that nothing was lost. The handles refer to nodes of a document, so each test
 * keeps the document alive while it uses them. The walk is tested directly on pugixml trees,
 * without the wrapper classes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_xml.h"
#include "platform/base/ca_xml_walk.h"

namespace {

// Parses text under a fixed part name, which the refusal test expects at the front of every error
// message. Callers that only need to know whether parsing worked leave the error out and test the
// returned pointer.
std::unique_ptr<CCA_XMLDoc> Parse(const std::string& text, CA_XMLError* error = nullptr) {
    return CCA_XMLFactory::ParseXMLDoc(text.data(), text.size(), error, "Doc_0/Document.xml");
}

struct NamespaceCase {
    const char* label;
    const char* xml;
    // The expected answer of CA_IsOFDNamespace for the element's URI. Lookup by local name must
    // succeed whether this is true or false.
    bool ofd_namespace;
};

TEST(XmlTest, LooksUpByLocalNameWhateverTheNamespaceForm) {
    const NamespaceCase cases[] = {
        {"prefix, 2016 namespace",
         R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:CommonData>)"
         R"(<ofd:MaxUnitID>42</ofd:MaxUnitID></ofd:CommonData></ofd:Document>)",
         true},
        {"prefix, older namespace",
         R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org"><ofd:CommonData>)"
         R"(<ofd:MaxUnitID>42</ofd:MaxUnitID></ofd:CommonData></ofd:Document>)",
         true},
        {"default namespace",
         R"(<Document xmlns="http://www.ofdspec.org/2016"><CommonData><MaxUnitID>42</MaxUnitID>)"
         R"(</CommonData></Document>)",
         true},
        {"no namespace",
         R"(<Document><CommonData><MaxUnitID>42</MaxUnitID></CommonData></Document>)", false},
        {"other prefix bound on the root",
         R"(<x:Document xmlns:x="http://www.ofdspec.org/2016"><x:CommonData>)"
         R"(<x:MaxUnitID>42</x:MaxUnitID></x:CommonData></x:Document>)",
         true},
    };
    for (const NamespaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto doc = Parse(c.xml);
        ASSERT_TRUE(doc);
        ICA_XMLNode root = doc->GetRoot();
        EXPECT_EQ(root.GetLocalName(), "Document");
        // The chained lookup uses bare names although most of the cases carry a prefix, so a match
        // on the full tag name would fail here.
        ICA_XMLNode max = root.GetChild("CommonData").GetChild("MaxUnitID");
        ASSERT_TRUE(max);
        EXPECT_EQ(max.GetContent(), "42");
        EXPECT_EQ(CA_IsOFDNamespace(max.GetNamespaceURI()), c.ofd_namespace);
    }
}

TEST(XmlTest, ChildrenAttributesAndIntegers) {
    auto doc = Parse(R"(<ofd:Pages xmlns:ofd="http://www.ofdspec.org/2016">)"
                     R"(<ofd:Page ID=" 12 " BaseLoc="Pages/Page_0/Content.xml"/>)"
                     R"(<!-- a comment --><ofd:Other/>text)"
                     R"(<ofd:Page ID="+5" BaseLoc="Pages/Page_1/Content.xml"/>)"
                     R"(<ofd:Page ID="1e3"/><ofd:Page ID=""/><ofd:Page ID="99999999999999999999"/>)"
                     R"(<ofd:Page ID="+-5"/><ofd:Page ID="+"/><ofd:Page ID="-3"/>)"
                     R"(<ofd:Page xmlns:q="urn:q" q:ID="7"/></ofd:Pages>)");
    ASSERT_TRUE(doc);
    ICA_XMLNode pages = doc->GetRoot();
    // Nine Page elements and one Other make ten. The comment and the loose text between them are
    // not counted as children.
    EXPECT_EQ(pages.CountChildren("Page"), 9);
    EXPECT_EQ(pages.CountChildren(), 10);
    std::vector<std::string> ids;
    for (ICA_XMLNode page : pages.Children("Page")) {
        int64_t id = -1;
        // The return value decides between a number and a refusal, so a refused value cannot be
        // mistaken for a real one.
        ids.push_back(page.GetAttrInteger("ID", id) ? std::to_string(id) : "refused");
    }
    // Surrounding spaces and a single sign are accepted: " 12 " gives 12 and "+5" gives 5. An
    // exponent, empty text, a doubled sign, a sign alone and a value beyond 64 bits are refused.
    // The last element has only q:ID, which matches "ID" by its local name and gives 7.
    EXPECT_EQ(ids, (std::vector<std::string>{"12", "5", "refused", "refused", "refused", "refused",
                                             "refused", "-3", "7"}));
    ICA_XMLNode first = pages.GetChild("Page");
    EXPECT_EQ(first.GetAttr("BaseLoc"), "Pages/Page_0/Content.xml");
    EXPECT_EQ(first.GetAttr("Missing", "fallback"), "fallback");
    // The xmlns:ofd declaration must not answer to either half of its name, although other
    // prefixed attributes are found by their local part.
    EXPECT_FALSE(first.HasAttr("xmlns"));
    // The namespace declaration itself is never an attribute match.
    EXPECT_FALSE(pages.HasAttr("ofd"));
}

TEST(XmlTest, LoadSaveKeepsUnknownContentAndText) {
    const std::string source =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016" xmlns:v="urn:vendor" v:Tag="keep">)"
        R"(<ofd:Content><ofd:Layer ID="2"><ofd:TextObject ID="3" Future="yes">)"
        R"(<ofd:TextCode X="0" Y="5"> </ofd:TextCode></ofd:TextObject>)"
        R"(<v:Extension Kind="x">中文 &amp; &lt;more&gt;</v:Extension></ofd:Layer></ofd:Content></ofd:Page>)";
    auto doc = Parse(source);
    ASSERT_TRUE(doc);
    const std::string saved = CCA_XMLFactory::SaveXMLDocToString(*doc);
    // The declaration is written afresh, with the encoding name in capitals whatever the source
    // had, and the byte-order mark is dropped.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << saved;
    EXPECT_EQ(saved.find("\xEF\xBB\xBF"), std::string::npos);

    auto again = Parse(saved);
    ASSERT_TRUE(again);
    ICA_XMLNode layer = again->GetRoot().GetChild("Content").GetChild("Layer");
    ICA_XMLNode text = layer.GetChild("TextObject");
    EXPECT_EQ(text.GetAttr("Future"), "yes");
    // The text is a single space, and it has to survive both parses. pugixml drops text made only
    // of white space unless told to keep it, and a text object would then lose a character.
    EXPECT_EQ(text.GetChild("TextCode").GetContent(), " ");
    ICA_XMLNode ext = layer.GetChild("Extension");
    // The vendor's prefix and its binding on the root must both be saved, or this element could no
    // longer be resolved to its namespace.
    EXPECT_EQ(ext.GetTagName(), "v:Extension");
    EXPECT_EQ(ext.GetNamespaceURI(), "urn:vendor");
    EXPECT_EQ(ext.GetContent(), "中文 & <more>");
    EXPECT_EQ(again->GetRoot().GetAttr("Tag"), "keep");
    // A second save of the re-read tree is byte-identical: nothing drifts.
    EXPECT_EQ(CCA_XMLFactory::SaveXMLDocToString(*again), saved);
}

TEST(XmlTest, CarriageReturnsFromReferencesReadBackTheSame) {
    // A reader turns a literal carriage return into a line feed, so one that text holds (from
    // "&#13;") must be written as a reference again; pugixml writes it raw in text.
    auto doc = Parse(R"(<r a="x&#13;y">p&#13;q&#13;&#10;r<c>&#13;</c></r>)");
    ASSERT_TRUE(doc);
    const std::string saved = CCA_XMLFactory::SaveXMLDocToString(*doc);
    // No raw carriage return may appear anywhere in the output, in text or in attributes, since
    // the next reader would change it.
    EXPECT_EQ(saved.find('\r'), std::string::npos) << saved;
    auto again = Parse(saved);
    ASSERT_TRUE(again);
    // The content is the element's own text: the carriage return inside the child c is not part of
    // it and is checked separately.
    EXPECT_EQ(again->GetRoot().GetContent(), "p\rq\r\nr");
    EXPECT_EQ(again->GetRoot().GetChild("c").GetContent(), "\r");
    EXPECT_EQ(again->GetRoot().GetAttr("a"), "x\ry");
    EXPECT_EQ(CCA_XMLFactory::SaveXMLDocToString(*again), saved);
}

TEST(XmlTest, EditsThroughHandlesMarkTheDocumentAndUseThePrefix) {
    auto doc = Parse(
        R"(<ofd:Pages xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Page ID="1"/></ofd:Pages>)");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->IsModified());
    ICA_XMLNode root = doc->GetRoot();
    // Only the local name is given; the new element takes the prefix of its parent and becomes
    // ofd:Page.
    ICA_XMLNode added = root.AppendChild("Page");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(added.GetTagName(), "ofd:Page");
    added.SetAttr("ID", "2");
    added.SetAttr("ID", "3");  // replaces, never duplicates
    root.GetChild("Page").SetContentW(u"文字");
    // GetChild returns the first match, here the element with ID 1, so the new one lands in front
    // of it and the order becomes 0, 1, 3.
    ICA_XMLNode before = root.InsertChildBefore("Page", root.GetChild("Page"));
    before.SetAttr("ID", "0");
    const std::string saved = CCA_XMLFactory::SaveXMLDocToString(*doc);
    EXPECT_NE(saved.find(R"(<ofd:Page ID="0"/><ofd:Page ID="1">文字</ofd:Page><ofd:Page ID="3"/>)"),
              std::string::npos)
        << saved;
    EXPECT_TRUE(root.RemoveChild(before));
    // The handle outlives the removal, and using it again must report failure and leave the tree
    // alone.
    EXPECT_FALSE(root.RemoveChild(before));
    EXPECT_TRUE(added.RemoveAttr("ID"));
    // Pages 1 and 3 remain; the latter lost its ID attribute but is still an element.
    EXPECT_EQ(root.CountChildren("Page"), 2);

    auto fresh = CCA_XMLFactory::CreateXMLDoc();
    ICA_XMLNode ofd = fresh->CreateOFDRoot("OFD");
    // The node is copied from another document. Its text must come along, so the copy has to take
    // the whole subtree and not just the element.
    ofd.AppendChild("DocBody").AppendCopy(root.GetChild("Page"));
    EXPECT_EQ(ofd.GetNamespaceURI(), kCA_OFDNamespace);
    EXPECT_EQ(ofd.GetChild("DocBody").GetChild("Page").GetContentW(), CCA_WString(u"文字"));
}

TEST(XmlTest, ReaderAndWriterCarryTheSerialisedDocument) {
    auto doc = Parse(R"(<Root A="1"><B>x</B></Root>)");
    ASSERT_TRUE(doc);
    CA_ReaderPtr reader(CA_CreateReaderFromXMLDoc(doc.get()));
    ASSERT_TRUE(reader);
    // Parses from the stream made out of the first document, so the bytes pass through
    // serialising, reading and parsing in one go.
    auto back = CCA_XMLFactory::ParseXMLDoc(reader.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetRoot().GetChild("B").GetContent(), "x");
    EXPECT_EQ(CA_CreateReaderFromXMLDoc(nullptr), nullptr);

    // Parsed in place, the document keeps the bytes its tree points into.
    const std::string text = R"(<Root><B Name="a&amp;b">y</B></Root>)";
    // The vector is a temporary and is gone after this statement, so the lookups below work only
    // if the document took its bytes over. The entity in the attribute checks that decoding works
    // in this form too.
    auto owned = CCA_XMLFactory::ParseXMLDoc(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetRoot().GetChild("B").GetAttr("Name"), "a&b");
    EXPECT_EQ(owned->GetRoot().GetChild("B").GetContent(), "y");

    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    EXPECT_TRUE(CCA_XMLFactory::SaveXMLDoc(doc.get(), writer.get(), "utf-8"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer->GetBuffer()),
                          static_cast<size_t>(writer->GetLength())),
              CCA_XMLFactory::SaveXMLDocToString(*doc));
    // Saving is refused for this encoding name instead of writing UTF-8 under a wrong label.
    EXPECT_FALSE(CCA_XMLFactory::SaveXMLDoc(doc.get(), writer.get(), "GBK"));
}

TEST(XmlTest, ReadsPartsInOtherEncodings) {
    std::string gb;
    // The Chinese text is first turned into local-encoding bytes, so the source mixes them with an
    // ASCII declaration and tags, as a real GB18030 part does.
    ASSERT_TRUE(CA_UTF8ToLocal("中文目录", gb));
    const std::string source =
        "<?xml version=\"1.0\" encoding=\"GB18030\"?><Name>" + gb + "</Name>";
    auto doc = Parse(source);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetRoot().GetContent(), "中文目录");
    // The tree holds UTF-8 after parsing, so the saved declaration must name that and not the
    // encoding the part came in.
    EXPECT_NE(CCA_XMLFactory::SaveXMLDocToString(*doc).find("encoding=\"UTF-8\""),
              std::string::npos);

    // Each spelling of Latin-1 reads its bytes as Latin-1, never as (invalid) UTF-8.
    for (const char* name : {"ISO-8859-1", "latin1", "latin-1"}) {
        SCOPED_TRACE(name);
        // The single byte E9 is é in Latin-1. In UTF-8 it would open a three-byte sequence, which
        // the following "<" breaks.
        auto latin = Parse(std::string("<?xml version=\"1.0\" encoding=\"") + name +
                           "\"?><Name>caf\xE9</Name>");
        ASSERT_TRUE(latin);
        EXPECT_EQ(latin->GetRoot().GetContent(), "caf\u00E9");
    }

    // UTF-16 with a byte-order mark, parsed in place as the model does.
    const std::u16string wide =
        u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><Name>文字</Name>";
    std::vector<uint8_t> bytes;
    // The low byte goes first, which makes the data little-endian: the mark U+FEFF becomes FF FE,
    // and 文 (U+6587) becomes 87 65.
    for (char16_t c : wide)
        bytes.push_back(c & 0xFF), bytes.push_back(c >> 8);
    auto utf16 = CCA_XMLFactory::ParseXMLDoc(std::move(bytes));
    ASSERT_TRUE(utf16);
    EXPECT_EQ(utf16->GetRoot().GetContent(), "文字");
}

struct HostileCase {
    const char* label;
    // A std::string and not a plain pointer, because one case begins with a zero byte and needs an
    // explicit length to keep the rest.
    std::string xml;
    CA_XMLErrorCode code;
};

TEST(XmlTest, RefusesHostileAndBrokenParts) {
    // Lowers the depth limit for this test, so that small inputs reach it. Twenty nested elements
    // must still parse and twenty-one must fail with TooDeep, which pins the limit as inclusive.
    CA_ScopedLimit depth(CA_Limit::XMLDepth, 20);
    std::string deep;
    for (int i = 0; i < 21; ++i)
        deep += "<a>";
    for (int i = 0; i < 21; ++i)
        deep += "</a>";
    std::string deep_ok;
    for (int i = 0; i < 20; ++i)
        deep_ok += "<a>";
    for (int i = 0; i < 20; ++i)
        deep_ok += "</a>";

    const HostileCase cases[] = {
        {"empty", "", CA_XMLErrorCode::InvalidArgument},
        {"mismatched tags", "<a><b></a></b>", CA_XMLErrorCode::Malformed},
        {"truncated", R"(<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Common)",
         CA_XMLErrorCode::Malformed},
        {"bytes that are not XML", std::string("\x00\x01\x02PK\x03\x04", 8),
         CA_XMLErrorCode::NoRoot},
        {"comment only", "<!-- nothing -->", CA_XMLErrorCode::NoRoot},
        {"entity expansion",
         R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;">]>)"
         R"(<lolz>&lol2;</lolz>)",
         CA_XMLErrorCode::EntityDeclared},
        {"external entity",
         R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY xxe SYSTEM "file:///etc/passwd">]><r>&xxe;</r>)",
         CA_XMLErrorCode::EntityDeclared},
        {"nested too deep", deep, CA_XMLErrorCode::TooDeep},
        {"unknown encoding", R"(<?xml version="1.0" encoding="x-no-such-code"?><a/>)",
         CA_XMLErrorCode::BadEncoding},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Declared inside the loop, so no code or message from an earlier case can satisfy the
        // checks of a later one.
        CA_XMLError error;
        EXPECT_FALSE(Parse(c.xml, &error));
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.message.str().rfind("Doc_0/Document.xml: ", 0), 0u) << error.message.str();
    }
    // Has to run while the lowered limit is in force, or it would prove nothing about the
    // boundary.
    EXPECT_TRUE(Parse(deep_ok));
    // A DOCTYPE without entity declarations is harmless and kept.
    auto doctype = Parse(R"(<!DOCTYPE r><r/>)");
    ASSERT_TRUE(doctype);
    EXPECT_NE(CCA_XMLFactory::SaveXMLDocToString(*doctype).find("<!DOCTYPE r>"), std::string::npos);
}

// The walk covers the subtree it starts at, root first and in document order, never its
// root's siblings or parent, and its own stack: a deep kept subtree must not overflow ours.
TEST(XmlTest, ElementWalkIsPreOrderAndStaysInsideItsSubtree) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<top><a><b>text<c/></b><!--x--><d/></a><e><f/></e></top>"));
    std::string seen;
    CA_ForEachElement(doc.document_element().first_child(),
                      [&](pugi::xml_node n) { seen += n.name(); });
    // The walk starts at a, goes down through b to c, then comes back for d. The text and the
    // comment are passed over, and the sibling e is not entered.
    EXPECT_EQ(seen, "abcd");
    seen.clear();
    CA_ForEachElement(doc.document_element(), [&](pugi::xml_node n) { seen += n.name(); });
    EXPECT_EQ(seen, "topabcdef");
    seen.clear();
    // Starts at f, a leaf with no sibling. A walk that climbed to the parent in search of more
    // nodes would leave its subtree here.
    CA_ForEachElement(doc.document_element().last_child().first_child(),
                      [&](pugi::xml_node n) { seen += n.name(); });
    EXPECT_EQ(seen, "f");
    int count = 0;
    // A null node is an empty walk. The counter stays 0 and is used again below without a reset.
    CA_ForEachElement(pugi::xml_node(), [&](pugi::xml_node) { ++count; });
    EXPECT_EQ(count, 0);

    pugi::xml_document deep;
    pugi::xml_node n = deep.append_child("r");
    // Each step appends to the node just made, which gives a single chain 200000 levels below r.
    // Recursion would need a stack frame per level; the count must be 200000 + 1 with the root.
    for (int i = 0; i < 200000; ++i)
        n = n.append_child("n");
    CA_ForEachElement(deep.document_element(), [&](pugi::xml_node) { ++count; });
    EXPECT_EQ(count, 200001);
}

}  // namespace
