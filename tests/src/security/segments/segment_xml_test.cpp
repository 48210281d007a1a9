// The stored form of protected segments: a segment's element of the document extension and
// a page's segments part, read, changed, written and read again.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "platform/ofd/ofd_annotation.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_xml.h"
#include "src/security/page_protector_data.h"
#include "src/security/segment_impl.h"

namespace {

// Feeds a stored segment element and a page's segments part to their readers, changes them, writes
// them and reads the result again, so that each rule is checked on the stored form and not just in
// memory. The element tests wrap a pugixml document and a SegmentImpl over its root; a flush
// changes that same document, which is then printed and parsed anew. The part tests go through a
// COFD_Package, with one PageProtectorData loading what another flushed. Changes reach the XML
// only at a flush. This sample holds a repeated property name, differing item names, a record
// without encryption attributes and a foreign child element.
constexpr const char* kElement =
    R"(<ofd:Data xmlns:ofd="http://www.ofdspec.org/2016" ID="3" Group="hr">
  <ofd:Property>
    <ofd:PageImpl Name="owner" Value="first"/>
    <ofd:PageImpl Name="kind" Value="salary"/>
    <ofd:PageImpl Name="owner" Value="second"/>
  </ofd:Property>
  <ofd:PermissionLevel><Level Name="read" Value="2"/><Level Name="print" Value="1"/></ofd:PermissionLevel>
  <ofd:Segment>
    <ofd:PageImpl ID="1" AnnnotID="41" PageID="10" User="alice"
        MarkLoc="Doc_0/Annots/Page_0/Annotation.xml" EncType="OEC" EncSeed="c2VlZA=="
        EncLoc="Doc_0/Annots/Page_0/Annotation_Segments.xml" SegmentID="1" PageImplID="2"/>
    <ofd:PageImpl ID="4" PageID="12" User="bob" MarkLoc="Doc_0/Annots/Page_2/Annotation.xml"/>
  </ofd:Segment>
  <ofd:Note Keep="yes"/>
</ofd:Data>)";

// Keeps the document and the segment over its root together. The segment works on nodes the
// document owns, so doc is declared first: members are destroyed in reverse order, and the segment
// goes before its nodes do.
struct Parsed {
    pugi::xml_document doc;
    std::unique_ptr<SegmentImpl> segment;
    explicit Parsed(const std::string& xml) {
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        segment = std::make_unique<SegmentImpl>(nullptr, doc.document_element());
    }
};

// Prints one node without indentation or line breaks. pugixml may hand the output over in several
// chunks, so the writer appends. The sample declares its namespace on the element itself, which
// lets the printed text be parsed alone.
std::string Written(const pugi::xml_node& node) {
    std::string out;
    struct Writer : pugi::xml_writer {
        std::string* s;
        void write(const void* data, size_t size) override {
            s->append(static_cast<const char*>(data), size);
        }
    } writer;
    writer.s = &out;
    node.print(writer, "", pugi::format_raw);
    return out;
}

// Counts direct children only, and by name without the prefix: "Property" matches "ofd:Property".
size_t Count(const pugi::xml_node& element, const char* name) {
    size_t n = 0;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        n += OFD_NameIs(c, name) ? 1 : 0;
    return n;
}

void ExpectStoredSegment(SegmentImpl& s) {
    EXPECT_EQ(s.GetID(), 3u);
    EXPECT_EQ(s.GetGroup(), u"hr");
    CCA_WString value;
    EXPECT_EQ(s.GetProperty(u"owner", value), 0);
    EXPECT_EQ(value, u"second") << "a later item of the same name wins";
    EXPECT_EQ(s.GetPropertyCount(), 2);
    uint32_t level = 0;
    EXPECT_EQ(s.GetPermissionLevel(u"read", &level), 0);
    EXPECT_EQ(level, 2u) << "items are read whatever their element name";
    ASSERT_EQ(s.Records().size(), 2u);
    const SegmentPageRecord& r = *s.Records()[0];
    EXPECT_EQ(r.id, 1u);
    // The sample spells this attribute AnnnotID, with three n's; the reader has to accept that
    // spelling.
    EXPECT_EQ(r.annotID, 41u);
    EXPECT_EQ(r.pageID, 10u);
    EXPECT_EQ(r.user, u"alice");
    // The records carry no Group of their own; the value comes from the segment's element.
    EXPECT_EQ(r.group, u"hr");
    EXPECT_EQ(r.encType, "OEC");
    EXPECT_EQ(r.encSeed, "c2VlZA==");
    EXPECT_EQ(r.encLoc, "Doc_0/Annots/Page_0/Annotation_Segments.xml");
    EXPECT_EQ(r.segmentID, 1u);
    EXPECT_EQ(r.pageImplID, 2u);
    EXPECT_TRUE(s.Records()[1]->encLoc.IsEmpty());
    EXPECT_TRUE(s.HasEncryptedContent()) << "a record with an EncLoc is an encrypted copy";
    // The PageID of the last record, the one with ID 4.
    EXPECT_EQ(s.GetLastPageID(), 12u);
}

TEST(SegmentElement, ParseFlushParseWithARemovalRewritesTheListsOnce) {
    Parsed first(kElement);
    SegmentImpl& s = *first.segment;
    ExpectStoredSegment(s);
    EXPECT_FALSE(s.IsModified());

    EXPECT_EQ(s.RemoveProperty(u"kind"), 0);
    EXPECT_EQ(s.SetPermissionLevel(u"print", 5), 0);
    EXPECT_TRUE(s.IsModified());
    EXPECT_EQ(s.FlushIfModified(), 0);
    EXPECT_FALSE(s.IsModified()) << "a flush leaves the segment unchanged";
    // A second change and flush: the lists are written again in place, never appended.
    EXPECT_EQ(s.SetProperty(u"note", u"x"), 0);
    // This flush finds the three lists written by the first one, so a writer that appended would
    // show up as a count of 2 below.
    EXPECT_EQ(s.FlushIfModified(), 0);
    const pugi::xml_node element = first.doc.document_element();
    EXPECT_EQ(Count(element, "Property"), 1u);
    EXPECT_EQ(Count(element, "PermissionLevel"), 1u);
    EXPECT_EQ(Count(element, "Segment"), 1u);
    // The stored items owner, kind, owner collapse to two names; removing kind leaves owner, and
    // adding note makes two again.
    EXPECT_EQ(Count(OFD_Child(element, "Property"), "PageImpl"), 2u);
    EXPECT_EQ(Count(element, "Note"), 1u) << "what the segment does not read stays";

    Parsed again(Written(element));
    SegmentImpl& t = *again.segment;
    CCA_WString value;
    // 8 is the not-found answer, here for the property removed before the flush.
    EXPECT_EQ(t.GetProperty(u"kind", value), 8);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(t.GetProperty(u"owner", value), 0);
    EXPECT_EQ(value, u"second");
    uint32_t level = 0;
    EXPECT_EQ(t.GetPermissionLevel(u"print", &level), 0);
    EXPECT_EQ(level, 5u);
    ASSERT_EQ(t.Records().size(), 2u);
    EXPECT_EQ(t.Records()[0]->encSeed, "c2VlZA==");
    EXPECT_EQ(t.Records()[0]->annotID, 41u);
    EXPECT_TRUE(t.Records()[1]->encType.IsEmpty()) << "empty attributes are not written";
    // Steps to the second record, the one stored with neither EncType nor EncLoc.
    const pugi::xml_node item =
        OFD_Child(OFD_Child(again.doc.document_element(), "Segment"), "PageImpl").next_sibling();
    // A missing pugixml attribute tests false while a present but empty one tests true, so this
    // tells "not written" from "written empty", which the parsed record cannot.
    EXPECT_FALSE(item.attribute("EncLoc"));
    EXPECT_TRUE(item.attribute("User"));
}

TEST(SegmentElement, AnElementOfOnlyIDAndGroupFlushesEmptyLists) {
    Parsed p(R"(<ofd:Data xmlns:ofd="http://www.ofdspec.org/2016" ID="7" Group="g"/>)");
    SegmentImpl& s = *p.segment;
    EXPECT_EQ(s.GetPropertyCount(), 0);
    EXPECT_EQ(s.GetPermissionLevelCount(), 0);
    EXPECT_TRUE(s.Records().empty());
    EXPECT_FALSE(s.HasEncryptedContent());
    // Setting an empty list is enough of a change for the flush to write: the source element has
    // no lists, yet all three exist afterwards.
    s.SetProperties({});
    s.FlushIfModified();
    const pugi::xml_node e = p.doc.document_element();
    for (const char* list : {"Property", "PermissionLevel", "Segment"}) {
        SCOPED_TRACE(list);
        ASSERT_EQ(Count(e, list), 1u);
        EXPECT_FALSE(OFD_Child(e, list).first_child());
    }
}

// Lookups by name or index answer 8 with empty outputs; a removal of nothing still counts
// as a change.
TEST(SegmentElement, LookupsMissAsNotFound) {
    Parsed p(kElement);
    SegmentImpl& s = *p.segment;
    // The outputs start filled, so finding them empty or 0 later proves that a miss clears them.
    CCA_WString name = u"x", value = u"y";
    uint32_t level = 9;
    // Valid indexes run from 0 to the count - 1; with two properties, 2 is the first one out of
    // range.
    EXPECT_EQ(s.GetPropertyAt(s.GetPropertyCount(), name, value), 8);
    EXPECT_TRUE(name.IsEmpty() && value.IsEmpty());
    EXPECT_EQ(s.GetPropertyAt(-1, name, value), 8);
    EXPECT_EQ(s.GetPropertyAt(0, name, value), 0);
    EXPECT_EQ(name, u"kind") << "index access and the writer share one order";
    EXPECT_EQ(s.GetPermissionLevelAt(2, name, &level), 8);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(level, 0u);
    EXPECT_EQ(s.GetPermissionLevel(u"absent", &level), 8);
    // Lookups, whether they hit or miss, leave the segment unmodified.
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(s.RemoveProperty(u"absent"), 8);
    EXPECT_TRUE(s.IsModified());
    // Without an annotation file no record is made.
    EXPECT_EQ(s.AddPageRecord(10, nullptr), nullptr);
}

TEST(SegmentElement, NewRecordsTakeTheHighestIDPlusOne) {
    Parsed p(kElement);  // records 1 and 4
    COFD_AnnotationPage file(nullptr, 10, "Doc_0/Annots/Page_0/Annotation.xml", false);
    SegmentPageRecord* r = p.segment->AddPageRecord(10, &file);
    ASSERT_NE(r, nullptr);
    // The highest ID in use is 4, so the new record gets 5; the gap at 2 and 3 is not filled.
    EXPECT_EQ(r->id, 5u) << "not the count + 1, which is an ID in use";
}

// The SegmentID is compared as text, so "07" does not match segment 7 although the numbers are
// equal. The subtype must be MarkContent exactly.
TEST(SegmentElement, AMarkOfTheSegmentIsNamedAsTheSegmentWritesIt) {
    Parsed p(R"(<ofd:Data xmlns:ofd="http://www.ofdspec.org/2016" ID="7"/>)");
    struct Case {
        const char* subtype;
        const char* segmentID;
        bool mark;
    };
    for (const Case& c : {Case{"MarkContent", "7", true}, Case{"MarkContent", "07", false},
                          Case{"MarkEncContent", "7", false}, Case{"MarkContent", "", false},
                          Case{"", "7", false}}) {
        SCOPED_TRACE(std::string(c.subtype) + " " + c.segmentID);
        COFD_Annotation a(nullptr, OFD_ANNOT_HIGHLIGHT, false);
        a.SetSubtype(c.subtype);
        // An empty segmentID in the table means the parameter is not set at all.
        if (*c.segmentID) a.SetParameter("SegmentID", c.segmentID);
        EXPECT_EQ(p.segment->IsSegmentMarkAnnot(&a), c.mark);
    }
    EXPECT_FALSE(p.segment->IsSegmentMarkAnnot(nullptr));
}

// The extension of the file name is dropped, then its trailing digits, and "_Segments.xml" is
// added: Annotation2.xml gives Annotation, then Annotation_Segments.xml. A dot in a folder name is
// no extension, as Annot.v2 shows, and an underscore before the digits stays, hence the double
// one. An empty location gives an empty path.
TEST(SegmentsPart, TheNameFollowsTheAnnotationFileOfTheMarks) {
    struct Case {
        const char* markLoc;
        const char* path;
    };
    for (const Case& c : {
             Case{"Doc_0/Annots/Page_3/Annotation2.xml",
                  "Doc_0/Annots/Page_3/Annotation_Segments.xml"},
             Case{"Doc_0/Annots/Page_3/Annotation.xml",
                  "Doc_0/Annots/Page_3/Annotation_Segments.xml"},
             Case{"Doc_0/Annot.v2/Marks12", "Doc_0/Annot.v2/Marks_Segments.xml"},
             Case{"Annot_4.xml", "Annot__Segments.xml"},
             Case{"", ""},
         }) {
        SCOPED_TRACE(c.markLoc);
        EXPECT_EQ(SegmentsPathOf(c.markLoc), c.path);
    }
}

// Stores the XML at a fixed path and returns that path, so a call can stand as an argument of
// Load. A second call on the same package replaces the part.
std::string PartPackage(COFD_Package& package, const std::string& xml) {
    const std::string path = "Doc_0/Annots/Page_0/Annotation_Segments.xml";
    package.SetPartData(path, xml, 8);
    return path;
}

// IDs that are missing or repeated are repaired to the highest + 1, new ones follow the
// highest; the content is read from "Content" or from the element itself.
TEST(SegmentsPart, LoadsRepairsIDsAndWritesBack) {
    COFD_Package package;
    ASSERT_EQ(package.CreateNewPackage(CCA_WString()), 0);
    const std::string path = PartPackage(package, R"(<?xml version="1.0" encoding="UTF-8"?>
<Segments xmlns="http://www.ofdspec.org/2016" AppName="DocumentProtector">
  <Segment ID="5"><PageImpl ID="2" EncType="BASE64"><Content>QUJD</Content></PageImpl>
    <PageImpl EncType="BASE64">REVG</PageImpl></Segment>
  <Segment ID="9"/>
  <Segment ID="5"/>
  <Segment/>
</Segments>)");
    PageProtectorData data(10);
    ASSERT_TRUE(data.Load(&package, path));
    EXPECT_EQ(data.GetPartSegmentCount(), 4);
    EXPECT_TRUE(data.IsModified()) << "repaired IDs are written back";
    // The first segment with a repeated ID keeps it: this one still has its two PageImpl items,
    // while the later, empty 5 is renumbered.
    PartSegment* five = data.GetPartSegment(5);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(five->GetPageImpl(2), nullptr);
    // The content comes back as stored, still in Base64.
    EXPECT_EQ(PartSegment::ContentOf(*five->GetPageImpl(2)), "QUJD");
    // PageImpl IDs are numbered apart from segment IDs: the highest here is 2, so the item gets 3,
    // though a segment 9 exists.
    ASSERT_NE(five->GetPageImpl(3), nullptr) << "a PageImpl without an ID takes the highest + 1";
    EXPECT_EQ(PartSegment::ContentOf(*five->GetPageImpl(3)), "REVG");
    // The highest stored ID is 9, so the repeated 5 becomes 10, the segment without an ID 11, and
    // the one added below 12.
    EXPECT_NE(data.GetPartSegment(10), nullptr) << "the repeated 5";
    EXPECT_NE(data.GetPartSegment(11), nullptr) << "the one without an ID";
    EXPECT_EQ(data.AddPartSegment().id, 12u);

    // Flush takes no path; it writes to the one Load was given.
    data.Flush(&package);
    EXPECT_FALSE(data.IsModified());
    PageProtectorData again(10);
    ASSERT_TRUE(again.Load(&package, path));
    // The four loaded segments and the added one; segments without content are written too.
    EXPECT_EQ(again.GetPartSegmentCount(), 5);
    EXPECT_FALSE(again.IsModified()) << "the written part needs no repair";
    // The source used a default namespace; the written part uses the ofd prefix whatever was read.
    const std::string written = again.Serialise();
    EXPECT_NE(written.find("<ofd:Segments xmlns:ofd=\"http://www.ofdspec.org/2016\""),
              std::string::npos);

    // Once no segment is left, the part leaves the package.
    for (uint32_t id : {5u, 9u, 10u, 11u, 12u})
        EXPECT_TRUE(again.RemovePartSegment(id));
    EXPECT_FALSE(again.RemovePartSegment(5));
    again.Flush(&package);
    EXPECT_FALSE(package.HasStream(nullptr, "/" + path));
}

// Three ways to fail: another root element, XML that breaks off, and a part that does not exist.
TEST(SegmentsPart, APartOfAnotherKindIsNeitherReadNorTaken) {
    COFD_Package package;
    ASSERT_EQ(package.CreateNewPackage(CCA_WString()), 0);
    PageProtectorData data(10);
    const std::string page = R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"/>)";
    EXPECT_FALSE(data.Load(&package, PartPackage(package, page)));
    EXPECT_FALSE(data.Load(&package, PartPackage(package, "<Segments")));
    EXPECT_FALSE(data.Load(&package, "Doc_0/Missing_Segments.xml"));
    // A failed load does not keep the path, so the object is not tied to a part it could not read.
    EXPECT_TRUE(data.GetPath().empty());
}

}  // namespace
