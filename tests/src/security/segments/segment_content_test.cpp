// Segment content through quire's test plug-in: marking, encrypting for users and groups,
// saving, restoring for one reader, and removing, on the fixture package.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_extensions.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/security/page_protector_data.h"
#include "src/security/segment_impl.h"
#include "tests/src/security/segments/segment_fixture.h"
#include "tests/support/schema_check.h"

namespace {

using segment_test::FixtureParts;
using segment_test::Holders;
using segment_test::kRegionA;
using segment_test::Parts;
using segment_test::Style;
using segment_test::WritePackage;

constexpr uint32_t kOec = CoverEncryption::kOec;
constexpr uint32_t kBase64 = CoverEncryption::kBase64;

// Mark lays a cover and makes its segment, Encrypt moves the covered content out of the page,
// Reopened starts a new session on the saved file, and Restored reads what RestoreContent put on
// the page. Going through a reopened file shows that a copy can be found and opened from what was
// saved, not from state left in memory.
class SegmentContentTest : public segment_test::SegmentTest {
protected:
    // Both pointers are borrowed from the open session. OpenPackage first drops the protector and
    // the package, so a Marked must not be used after OpenPackage or Reopened; copy the IDs and
    // paths that are needed later.
    struct Marked {
        SegmentImpl* segment = nullptr;
        COFD_Annotation* mark = nullptr;
    };
    // A mark over the region on page index, and the new segment that adopts it.
    Marked Mark(const CCA_GRect& region, const CoverStyle& style, int index = 0) {
        Marked m;
        m.mark = protector_->AddProtectedContent(ModelPage(index), region, style, true);
        EXPECT_NE(m.mark, nullptr);
        m.segment = static_cast<SegmentImpl*>(protector_->AddSegment(ModelPage(index), m.mark));
        EXPECT_NE(m.segment, nullptr);
        return m;
    }
    int Encrypt(const Marked& m, const CoverStyle& style, int index = 0) {
        return m.segment->EncryptMarkedContent(ModelPage(index), m.mark, style, 1);
    }
    // The segment argument is a position, not an ID. RestoreContent is given no page, so the pages
    // of the new session are registered through RememberPage before a segment is asked for.
    SegmentImpl* Reopened(const std::string& path, int segment = 0) {
        OpenPackage(path);
        for (int i = 0; i < document_->PageCount(); ++i)
            protector_->RememberPage(ModelPage(i));
        IDocumentSegment* s = nullptr;
        EXPECT_EQ(protector_->GetSegmentByIndex(segment, s), 0);
        return static_cast<SegmentImpl*>(s);
    }
    // The text of the objects in the page's run-time layers.
    std::string Restored(int index = 0) {
        std::string text;
        COFD_Page* page = ModelPage(index);
        // The IsRuntime test in the inner condition passes over a whole layer that is not a
        // run-time one. The bar after each object keeps pieces apart, so two restored texts read
        // as SECRET-NAME|BLOCK-SECRET| and a split text cannot pass as one. The cast skips
        // pictures.
        for (int i = 0; i < page->GetLayerCount(); ++i) {
            const COFD_Layer* layer = page->GetLayer(i);
            for (int k = 0; layer->IsRuntime() && k < layer->GetPageObjectCount(); ++k)
                if (auto* t = dynamic_cast<const COFD_TextObject*>(layer->GetPageObject(k)))
                    text += CA_WideToUTF8(t->GetText()).str() + "|";
        }
        return text;
    }
    // A record exists from the marking on; a non-empty encLoc is what tells that its copy was
    // encrypted.
    size_t EncryptedRecords(const SegmentImpl& s) {
        size_t n = 0;
        for (const auto& r : s.Records())
            n += r->encLoc.IsEmpty() ? 0 : 1;
        return n;
    }
};

TEST_F(SegmentContentTest, EncryptsForTwoUsersAndRestoresForEachOnlyWithTheirKey) {
    OpenPackage(WritePackage(FixtureParts()));
    // Users and keys are two lists split at semicolons and matched by position: alice has
    // k-alice-1, bob has k-bob-2. The page is cut once, while each user gets a record and a copy
    // of their own.
    const CoverStyle both = Style(u"alice;bob", "k-alice-1;k-bob-2", kOec, u"payroll");
    Marked m = Mark(kRegionA, both);
    ASSERT_EQ(Encrypt(m, both), 0);
    EXPECT_EQ(ModelPage(0)->GetPageObjectByID(11), nullptr);
    EXPECT_EQ(m.mark->GetSubtype(), "MarkEncContent");
    EXPECT_TRUE(m.segment->HasEncryptedContent());
    ASSERT_EQ(m.segment->Records().size(), 2u);
    const SegmentPageRecord& a = *m.segment->Records()[0];
    const SegmentPageRecord& b = *m.segment->Records()[1];
    EXPECT_EQ(a.user, u"alice");
    EXPECT_EQ(b.user, u"bob");
    EXPECT_EQ(a.encType, "OEC");
    EXPECT_FALSE(a.encSeed.IsEmpty());
    // The two copies lie in the same part under the same segment ID; pageImplID is what tells one
    // user's copy from the other's.
    EXPECT_EQ(a.encLoc, b.encLoc);
    EXPECT_EQ(a.segmentID, b.segmentID);
    EXPECT_NE(a.pageImplID, b.pageImplID);
    EXPECT_FALSE(protector_->IsModified()) << "the encryption wrote what it made";

    const std::string saved = SaveAs();
    EXPECT_EQ(Holders(saved, "SECRET-NAME"), std::vector<std::string>{});
    const auto entries = segment_test::Entries(saved);
    EXPECT_EQ(entries.count(a.encLoc.str()), 1u) << a.encLoc.str();
    // Keys and content must be in no log line, whatever its level. User and group names are held
    // to less: LoudLinesWith looks at lines below LevelTrace, so a trace line may name them.
    for (const auto& line : context_.LogLines())
        for (const char* secret : {"k-alice-1", "k-bob-2", "SECRET"})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    for (const char* name : {"alice", "bob", "payroll"})
        EXPECT_EQ(LoudLinesWith(name), std::vector<std::string>{});

    SegmentImpl* s = Reopened(saved);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->HasEncryptedContent());
    // alice has a record, so her copy is found and then fails to open with bob's key. The next two
    // calls find no copy to try: carol has no record, and bob's copy is not a BASE64 one.
    EXPECT_EQ(s->RestoreContent(0, Style(u"alice", "k-bob-2", kOec)),
              SegmentResult::kEncryptFailed);
    EXPECT_EQ(Restored(), "") << "a wrong key leaves the region cut";
    EXPECT_EQ(s->RestoreContent(0, Style(u"carol", "k-alice-1", kOec)), SegmentResult::kWrongKind);
    EXPECT_EQ(s->RestoreContent(0, Style(u"bob", "k-bob-2", kBase64)), SegmentResult::kWrongKind);
    ASSERT_EQ(s->RestoreContent(0, Style(u"bob", "k-bob-2", kOec)), 0);
    EXPECT_EQ(Restored(), "SECRET-NAME|");
    // An empty field keeps its place in the list: x pairs with nothing and alice, second, pairs
    // with the second key. x has no record, which does not stop alice's copy from being restored.
    ASSERT_EQ(s->RestoreContent(0, Style(u"x;alice", ";k-alice-1", kOec)), 0);
    EXPECT_EQ(Restored(), "SECRET-NAME|") << "a copy restored again replaces the one shown";
    EXPECT_TRUE(s->IsRestored());
    EXPECT_TRUE(s->HasEncryptedContent()) << "the copies stay encrypted in the package";

    // What was restored is the session's: a save writes the page as it was cut.
    ModelPage(0)->SetModified(1);
    const std::string resaved = SaveAs();
    EXPECT_EQ(Holders(resaved, "SECRET-NAME"), std::vector<std::string>{});
}

// A region across a text object: the characters inside are encrypted and leave the page,
// the rest stay; restored, they come back as their own piece.
TEST_F(SegmentContentTest, PartOfATextObjectIsEncryptedAndRestored) {
    OpenPackage(WritePackage(FixtureParts()));
    // From the left of "SECRET-NAME" to between its "T" and its "-", above the rule.
    const CCA_GRect region(15, 15, 40.9f, 29);
    const CoverStyle style = Style(u"alice", "k-alice-1", kOec);
    // The text starts at x = 20 and each character advances 3.5. The T, the sixth, starts at 20 +
    // 5 * 3.5 = 37.5 and the hyphen at 41, so a right edge of 40.9 stops just short of the hyphen.
    // The bottom edge of 29 lies between the text box, which ends at 28, and the rule's box, which
    // starts at 30.
    Marked m = Mark(region, style);
    ASSERT_EQ(Encrypt(m, style), 0);
    auto* kept = dynamic_cast<COFD_TextObject*>(ModelPage(0)->GetPageObjectByID(11));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetText(), u"-NAME");

    const std::string saved = SaveAs();
    EXPECT_EQ(Holders(saved, ">SECRET<"), std::vector<std::string>{});
    EXPECT_EQ(Holders(saved, ">-NAME<"),
              std::vector<std::string>{"Doc_0/Pages/Page_0/Content.xml"});
    SegmentImpl* s = Reopened(saved);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->RestoreContent(0, style), 0);
    EXPECT_EQ(Restored(), "SECRET|");
}

TEST_F(SegmentContentTest, WhatTheEncryptionWritesValidates) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    OpenPackage(WritePackage(FixtureParts()));
    const CoverStyle style = Style(u"alice", "k", kOec, u"g");
    Marked m = Mark(kRegionA, style);
    ASSERT_EQ(Encrypt(m, style), 0);
    // The parts are taken from the saved package and not from the model, so what is checked is the
    // written XML: the extension data with the records, the annotation file with the mark, and the
    // page after the cut.
    const auto entries = segment_test::Entries(SaveAs());
    EXPECT_EQ(quire_test::ValidatePart("Extensions.xml", entries.at("Doc_0/Extensions.xml"),
                                       "Extensions.xsd"),
              "");
    const std::string file = m.segment->Records()[0]->markLoc.str();
    EXPECT_EQ(quire_test::ValidatePart(file, entries.at(file), "Annotation.xsd"), "");
    EXPECT_EQ(quire_test::ValidatePart("Content.xml", entries.at("Doc_0/Pages/Page_0/Content.xml"),
                                       "Page.xsd"),
              "");
}

// A user without a key of their own gets none built in: the copy is refused, unless the host
// configures a default key, which is then used with a warning.
TEST_F(SegmentContentTest, AUserWithoutAKeyTakesOnlyTheConfiguredDefault) {
    OpenPackage(WritePackage(FixtureParts()));
    const CoverStyle style = Style(u"a;b", "k1", kOec);
    Marked m = Mark(kRegionA, style);
    const std::string before = PageXml(0);
    // a pairs with k1 and b is left without a key, and that one gap refuses the whole request. The
    // page is unchanged and no record has an encLoc, not even that of a.
    EXPECT_EQ(Encrypt(m, style), SegmentResult::kNoKey);
    EXPECT_EQ(PageXml(0), before);
    EXPECT_EQ(EncryptedRecords(*m.segment), 0u);

    context_.SetConfig("SegmentDefaultKey", "site-secret");
    context_.Clear();
    ASSERT_EQ(Encrypt(m, style), 0);
    EXPECT_TRUE(context_.Logged("SegmentDefaultKey setting"));
    EXPECT_TRUE(LoudLinesWith("site-secret").empty());
    ASSERT_EQ(m.segment->Records().size(), 2u);
    PageProtectorData* data = protector_->GetPageProtectorData(1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPartSegment(m.segment->Records()[0]->segmentID)->impls.size(), 2u);
    SegmentImpl* s = Reopened(SaveAs());
    // The setting lives in context_, which OpenPackage does not replace, so it still holds in the
    // new session and b can pass an empty key.
    EXPECT_EQ(s->RestoreContent(0, Style(u"b", "", kOec)), 0) << "b opens with the default";
    EXPECT_EQ(Restored(), "SECRET-NAME|");
}

TEST_F(SegmentContentTest, AGroupAloneOpensBase64CopiesOnly) {
    OpenPackage(WritePackage(FixtureParts()));
    // With no users named, the copy belongs to the group and its record has an empty user. OEC
    // needs a key and none is given, so the mark is refused for OEC and then accepted for BASE64;
    // the refusal leaves the mark usable.
    Marked m = Mark(kRegionA, Style(u"", "", kBase64, u"hr"));
    EXPECT_EQ(Encrypt(m, Style(u"", "", kOec, u"hr")), SegmentResult::kNoKey);
    ASSERT_EQ(Encrypt(m, Style(u"", "", kBase64, u"hr")), 0);
    ASSERT_EQ(m.segment->Records().size(), 1u);
    EXPECT_TRUE(m.segment->Records()[0]->user.IsEmpty());
    Marked n = Mark(CCA_GRect(15, 195, 70, 212), Style(u"alice", "k", kOec, u"hr"));
    ASSERT_EQ(Encrypt(n, Style(u"alice", "k", kOec, u"hr")), 0);

    const std::string saved = SaveAs();
    SegmentImpl* base64 = Reopened(saved, 0);
    EXPECT_EQ(base64->RestoreContent(0, Style(u"", "", kBase64, u"hr")), 0);
    EXPECT_EQ(Restored(), "SECRET-NAME|");
    IDocumentSegment* second = nullptr;
    ASSERT_EQ(protector_->GetSegmentByIndex(1, second), 0);
    auto* oec = static_cast<SegmentImpl*>(second);
    EXPECT_EQ(oec->RestoreContent(0, Style(u"", "", kOec, u"hr")), SegmentResult::kNoKey);
    EXPECT_EQ(oec->RestoreContent(0, Style(u"alice", "k", kOec, u"hr")), 0);
    // Restored content adds up within a session: opening the second segment leaves the text of the
    // first in place.
    EXPECT_EQ(Restored(), "SECRET-NAME|BLOCK-SECRET|");
}

TEST_F(SegmentContentTest, MarkingTwiceGrowsTheOneMark) {
    OpenPackage(WritePackage(FixtureParts()));
    const CoverStyle style = Style(u"alice", "k", kOec);
    Marked m = Mark(kRegionA, style);
    // Further regions extend the mark that the page already has: its file still holds one
    // annotation, and the appearance gains a cover for each region.
    ASSERT_EQ(m.segment->MarkContent(ModelPage(0), CCA_GRect(15, 195, 70, 212), style), 0);
    ASSERT_EQ(m.segment->MarkContent(ModelPage(0), CCA_GRect(100, 100, 120, 120), style), 0);
    COFD_AnnotationPage* file = m.mark->GetAnnotationPage();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetAnnotationCount(), 1);
    // The boundary grows to take in the new regions. The second reaches lowest, to 212, and the
    // third, from 100 to 120, lies within that height.
    EXPECT_EQ(m.mark->GetBoundary().bottom, 212.0f);
    const COFD_PageBlock* look = m.mark->GetAppearance();
    ASSERT_EQ(look->GetPageObjectCount(), 3);
    // Covers are placed relative to the mark's boundary, so their place on the page is their own
    // left and top plus the boundary's. When the boundary changes, the earlier covers must still
    // add up to where they were, here 15, 15.
    const CCA_GRect first = look->GetPageObject(0)->GetBoundary();
    EXPECT_FLOAT_EQ(first.left + m.mark->GetBoundary().left, 15.0f) << "the first cover moved";
    EXPECT_FLOAT_EQ(first.top + m.mark->GetBoundary().top, 15.0f);
    EXPECT_EQ(m.segment->Records().size(), 1u) << "one record per page, however often marked";
    ASSERT_EQ(Encrypt(m, style), 0);
    EXPECT_EQ(ModelPage(0)->GetPageObjectByID(11), nullptr);
    EXPECT_EQ(ModelPage(0)->GetPageObjectByID(15), nullptr);
    // Marks on a page whose copy is encrypted would cover content that stays.
    EXPECT_EQ(m.segment->MarkContent(ModelPage(0), CCA_GRect(15, 250, 85, 260), style),
              SegmentResult::kPageEncrypted);
}

// The three forms of marking: one region with the style's users and group, one with a
// colour only, several at once (empty ones skipped, the annotation file written at once);
// what marking made can be taken back one by one.
TEST_F(SegmentContentTest, TheFormsOfMarkingAndTheirUndo) {
    OpenPackage(WritePackage(FixtureParts()));
    Marked m = Mark(kRegionA, Style(u"alice", "k", kOec));
    SegmentImpl& s = *m.segment;
    const uint32_t red = 0xFF0000;
    const float half = 0.5f;
    // The segment was made on the first page. Marking the second page through it creates an
    // annotation file and a mark there, which the two Pop calls hand back.
    ASSERT_EQ(s.MarkContent2(ModelPage(1), CCA_GRect(15, 15, 85, 35), &red, &half), 0);
    COFD_AnnotationPage* second = s.PopCreatedAnnotPage();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPageID(), 2u);
    COFD_Annotation* mark2 = s.PopCreatedMarkAnnot();
    ASSERT_NE(mark2, nullptr);
    EXPECT_TRUE(mark2->GetParameter("User").IsEmpty()) << "the colour-only form names no one";
    const auto* cover = mark2->GetAppearance()->GetPageObject(0);
    // Half of 255 is 127.5, which is cut down to 127 and not rounded up.
    EXPECT_EQ(cover->GetAlpha(), 127);
    EXPECT_EQ(cover->GetFillColor()->GetColor(), red);
    EXPECT_EQ(s.PopCreatedAnnotPage(), nullptr) << "the first page's file was not made by marking";

    EXPECT_EQ(s.MarkContent3(ModelPage(0), {}, &red, &half), SegmentResult::kBadArgument);
    EXPECT_EQ(s.MarkContent3(nullptr, {kRegionA}, &red, &half), SegmentResult::kBadArgument);
    // The second region runs from x = 5 to x = 5 and has no width. It is passed over, so the mark
    // ends with the cover from Mark and two new ones. The same kind of region given alone to
    // MarkContent below is an error instead.
    ASSERT_EQ(s.MarkContent3(ModelPage(0),
                             {CCA_GRect(15, 195, 70, 212), CCA_GRect(5, 5, 5, 9),
                              CCA_GRect(100, 100, 120, 120)},
                             &red, &half),
              0);
    EXPECT_EQ(m.mark->GetAppearance()->GetPageObjectCount(), 3) << "the empty region is skipped";
    EXPECT_FALSE(m.mark->GetAnnotationPage()->IsModified()) << "written into the package";
    EXPECT_EQ(s.MarkContent(ModelPage(0), CCA_GRect(1, 1, 1, 1), Style(u"a", "", kOec)),
              SegmentResult::kBadArgument);
}

TEST_F(SegmentContentTest, DecryptingAMarkRestoresItsCopyAndCoversItAgain) {
    OpenPackage(WritePackage(FixtureParts()));
    const CoverStyle style = Style(u"alice", "k", kBase64);
    Marked m = Mark(kRegionA, style);
    ASSERT_EQ(Encrypt(m, style), 0);
    EXPECT_EQ(m.segment->DecryptMarkedContent(nullptr, style), SegmentResult::kWrongKind);
    // The style does two jobs: users, keys and type open the copy, and the fill sets how the cover
    // looks afterwards. Changing the fill alone keeps the copy readable. Transparency 0 gives
    // alpha 255, fully opaque, where the mark was made with 1.
    CoverStyle black = style;
    black.fillColor = 0x000000;
    black.transparency = 0;
    ASSERT_EQ(m.segment->DecryptMarkedContent(m.mark, black), 0);
    EXPECT_EQ(Restored(), "SECRET-NAME|");
    const COFD_PageObject* cover = m.mark->GetAppearance()->GetPageObject(0);
    EXPECT_EQ(cover->GetAlpha(), 255);
    EXPECT_EQ(cover->GetFillColor()->GetColor(), 0u);
}

// A cut picture comes back as a picture of the session: drawn again, never written, even when
// the resource part it is listed in is written for another change.
TEST_F(SegmentContentTest, ARestoredPictureIsNeverSaved) {
    OpenPackage(WritePackage(FixtureParts()));
    const CoverStyle style = Style(u"alice", "k", kBase64);
    Marked m = Mark(CCA_GRect(100, 100, 120, 120), style);
    ASSERT_EQ(Encrypt(m, style), 0);
    const std::string saved = SaveAs();
    const size_t entries = segment_test::Entries(saved).size();
    SegmentImpl* s = Reopened(saved);
    ASSERT_EQ(s->RestoreContent(0, style), 0);
    const COFD_Layer* shown = ModelPage(0)->GetLayer(ModelPage(0)->GetLayerCount() - 1);
    ASSERT_TRUE(shown->IsRuntime());
    ASSERT_EQ(shown->GetPageObjectCount(), 1);
    const auto* picture = dynamic_cast<const COFD_ImageObject*>(shown->GetPageObject(0));
    ASSERT_NE(picture, nullptr);
    COFD_Resource* resource =
        ModelDocument()->GetResourceContainer()->FindResource(picture->GetResourceID());
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->IsRuntime());
    // The resource part and the page are both marked as changed to give the save cause to write
    // them; otherwise the picture could be absent just because nothing was rewritten.
    resource->GetOwner()->SetModified(1);
    ModelPage(0)->SetModified(1);
    const auto resaved = segment_test::Entries(SaveAs());
    EXPECT_EQ(resaved.size(), entries) << "no picture file was written";
    EXPECT_EQ(resaved.at("Doc_0/DocumentRes.xml")
                  .find("ID=\"" + std::to_string(picture->GetResourceID()) + "\""),
              std::string::npos);
}

// Parts that the tests below start from: a segment element and annotation files of their own.
Parts WithSegments(const std::string& data, const std::string& annots,
                   const std::string& annotsPage2 = "") {
    Parts parts = FixtureParts();
    std::string& doc = parts["Doc_0/Document.xml"];
    // The fixture's document names neither annotations nor extensions; without these references
    // the parts added below would not be reached from it.
    doc.insert(doc.find("</ofd:Document>"),
               "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"
               "<ofd:Extensions>Extensions.xml</ofd:Extensions>");
    parts["Doc_0/Extensions.xml"] =
        R"(<ofd:Extensions xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Extension )"
        R"(AppName="DocumentProtectorSegment" RefId="0">)" +
        data + "</ofd:Extension></ofd:Extensions>";
    std::string list = R"(<ofd:Annotations xmlns:ofd="http://www.ofdspec.org/2016">)"
                       R"(<ofd:Page PageID="1"><ofd:FileLoc>Annot_1.xml</ofd:FileLoc></ofd:Page>)";
    if (!annotsPage2.empty())
        list += R"(<ofd:Page PageID="2"><ofd:FileLoc>Annot_2.xml</ofd:FileLoc></ofd:Page>)";
    parts["Doc_0/Annots/Annotations.xml"] = list + "</ofd:Annotations>";
    const auto file = [](const std::string& body) {
        return R"(<ofd:PageAnnot xmlns:ofd="http://www.ofdspec.org/2016">)" + body +
               "</ofd:PageAnnot>";
    };
    parts["Doc_0/Annots/Annot_1.xml"] = file(annots);
    if (!annotsPage2.empty()) parts["Doc_0/Annots/Annot_2.xml"] = file(annotsPage2);
    return parts;
}

// A mark another session made over the fixture's secret text, for segment segmentID.
std::string MarkAnnot(int id, const char* segmentID) {
    std::string params = "<ofd:Parameters>";
    // With an empty ID the mark names no segment, so AddSegment makes a new one for it; with an ID
    // it is tied to that segment.
    if (*segmentID)
        params +=
            std::string("<ofd:Parameter Name=\"SegmentID\">") + segmentID + "</ofd:Parameter>";
    params += "</ofd:Parameters>";
    // The path object inside takes id + 1, so two marks in one document need IDs at least two
    // apart; 60 and 70 also stay clear of the fixture's IDs and below its MaxUnitID of 100. The
    // boundary, 15 to 85 across and 15 to 35 down, encloses the text box at 20 20 60 8.
    return "<ofd:Annot ID=\"" + std::to_string(id) +
           "\" Type=\"Highlight\" Subtype=\"MarkContent\" Creator=\"x\" "
           "LastModDate=\"2024-01-01\">" +
           params + "<ofd:Appearance Boundary=\"15 15 70 20\"><ofd:PathObject ID=\"" +
           std::to_string(id + 1) +
           "\" Boundary=\"0 0 70 20\"><ofd:AbbreviatedData>M 0 0 L 70 0 L 70 20 L 0 20 "
           "C</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>";
}

TEST_F(SegmentContentTest, NewSegmentsTakeTheHighestIDPlusOne) {
    // The IDs 2 and 5 leave gaps so that other rules give other answers: the count plus one would
    // be 3 and the first free ID 1, while the highest plus one is 6.
    OpenPackage(WritePackage(
        WithSegments(R"(<ofd:Data ID="2" Group="a"/><ofd:Data ID="5"/>)", MarkAnnot(60, ""))));
    EXPECT_EQ(protector_->CountSegments(), 2);
    COFD_Annotation* mark = protector_->FindMarkAnnotPage(1, "")->GetAnnotation(0);
    IDocumentSegment* s = protector_->AddSegment(ModelPage(0), mark);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetID(), 6u);
    EXPECT_EQ(mark->GetParameter("SegmentID"), "6");
    EXPECT_EQ(protector_->AddSegment(ModelPage(0), mark), s) << "a mark names its segment";
    EXPECT_TRUE(protector_->HasSegments(ModelPage(0)));
    EXPECT_TRUE(protector_->HasSegmentIDs(ModelPage(0)));
    EXPECT_FALSE(protector_->HasSegments(ModelPage(1)));
}

TEST_F(SegmentContentTest, ARecordThatIsEncryptedAlreadyIsNotEncryptedAgain) {
    // The record alone says that the page is encrypted: EncType and EncLoc are set, but the
    // package does not contain the part that EncLoc names. The refusal has to come from the
    // record, and it applies to bob although the copy is alice's.
    OpenPackage(WritePackage(
        WithSegments(R"(<ofd:Data ID="1" Group="g"><ofd:Segment><ofd:PageImpl ID="1" PageID="1" )"
                     R"(User="alice" MarkLoc="Doc_0/Annots/Annot_1.xml" EncType="BASE64" )"
                     R"(EncLoc="Doc_0/Annots/Annot__Segments.xml" SegmentID="1" PageImplID="1"/>)"
                     R"(</ofd:Segment></ofd:Data>)",
                     MarkAnnot(60, "1"))));
    IDocumentSegment* s = protector_->GetSegment(1);
    ASSERT_NE(s, nullptr);
    protector_->RememberPage(ModelPage(0));
    const std::string before = PageXml(0);
    COFD_Annotation* mark = protector_->FindMarkAnnotPage(1, "")->GetAnnotation(0);
    EXPECT_EQ(s->EncryptMarkedContent(ModelPage(0), mark, Style(u"bob", "", kBase64), 1),
              SegmentResult::kPageEncrypted);
    EXPECT_EQ(PageXml(0), before);
    EXPECT_EQ(mark->GetSubtype(), "MarkContent");
}

TEST_F(SegmentContentTest, ACopyOfAnUnknownEncryptionTypeIsSkipped) {
    OpenPackage(WritePackage(
        WithSegments(R"(<ofd:Data ID="1" Group="g"><ofd:Segment><ofd:PageImpl ID="1" PageID="1" )"
                     R"(User="alice" EncType="XOR" EncLoc="Doc_0/Annots/Annot__Segments.xml" )"
                     R"(SegmentID="1" PageImplID="1"/></ofd:Segment></ofd:Data>)",
                     MarkAnnot(60, "1"))));
    auto* s = static_cast<SegmentImpl*>(protector_->GetSegment(1));
    protector_->RememberPage(ModelPage(0));
    context_.Clear();
    // The user fits, so the unknown type is what rules the copy out. The result is the same as for
    // a copy of another known type; the log line names the cause.
    EXPECT_EQ(s->RestoreContent(7, Style(u"alice", "", kBase64)), SegmentResult::kWrongKind);
    EXPECT_TRUE(context_.Logged("Encrypt type unkown"));
}

// Annotation files of two pages in one folder would name one segments part: each page gets
// a part of its own, and both copies open again.
TEST_F(SegmentContentTest, PagesWhoseMarksShareAFolderGetSegmentsPartsOfTheirOwn) {
    OpenPackage(WritePackage(WithSegments("", MarkAnnot(60, ""), MarkAnnot(70, ""))));
    const CoverStyle style = Style(u"alice", "k", kBase64);
    std::vector<std::string> locs;
    for (int page = 0; page < 2; ++page) {
        COFD_Annotation* mark =
            protector_->FindMarkAnnotPage(static_cast<uint32_t>(page + 1), "")->GetAnnotation(0);
        auto* s = static_cast<SegmentImpl*>(protector_->AddSegment(ModelPage(page), mark));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->EncryptMarkedContent(ModelPage(page), mark, style, 1), 0);
        locs.push_back(s->Records()[0]->encLoc.str());
    }
    // The first page gets this name in the folder of its annotation file; the second has to get a
    // different one.
    EXPECT_EQ(locs[0], "Doc_0/Annots/Annot__Segments.xml");
    EXPECT_NE(locs[0], locs[1]);
    const std::string saved = SaveAs();
    for (int i = 0; i < 2; ++i) {
        // Segments were added in page order, so index i is the segment of page i. Reopening for
        // each one shows that neither copy needs the other to be restored first.
        SegmentImpl* s = Reopened(saved, i);
        ASSERT_EQ(s->RestoreContent(0, style), 0);
        EXPECT_EQ(Restored(i), i == 0 ? "SECRET-NAME|" : "OTHER-SECRET|");
    }
}

// A segments part holds one page's copies: a record of another page naming it (as a file
// may) finds nothing there, rather than the first page's copy.
TEST_F(SegmentContentTest, ARecordOfAnotherPageFindsNoCopyInAPagesPart) {
    OpenPackage(WritePackage(FixtureParts()));
    const CoverStyle style = Style(u"alice", "k", kBase64);
    Marked m = Mark(kRegionA, style);
    ASSERT_EQ(Encrypt(m, style), 0);
    // A reference into the open session: it has to be used up before OpenPackage below closes that
    // session. ownID is copied for the same reason.
    const SegmentPageRecord& r = *m.segment->Records()[0];
    const uint32_t ownID = m.segment->GetID();
    Parts parts = segment_test::Entries(SaveAs());
    std::string& extensions = parts.at("Doc_0/Extensions.xml");
    // The added record repeats the part, the segment ID and the copy ID of the real one, and the
    // key is right too; the page, 2 instead of 1, is the difference that has to matter.
    const std::string copy =
        "<ofd:Data ID=\"9\" Group=\"\"><ofd:Segment><ofd:PageImpl ID=\"1\" "
        "PageID=\"2\" User=\"alice\" EncType=\"BASE64\" EncLoc=\"" +
        r.encLoc.str() + "\" SegmentID=\"" + std::to_string(r.segmentID) + "\" PageImplID=\"" +
        std::to_string(r.pageImplID) + "\"/></ofd:Segment></ofd:Data>";
    extensions.insert(extensions.find("</ofd:Extension>"), copy);
    OpenPackage(WritePackage(parts));
    protector_->RememberPage(ModelPage(0));
    protector_->RememberPage(ModelPage(1));
    auto* own = static_cast<SegmentImpl*>(protector_->GetSegment(ownID));
    auto* stray = static_cast<SegmentImpl*>(protector_->GetSegment(9));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(own->RestoreContent(0, style), 0);
    // The real record has just opened its copy from the same part, so kNotFound here cannot come
    // from a missing or unreadable part.
    EXPECT_EQ(stray->RestoreContent(0, style), SegmentResult::kNotFound);
    EXPECT_EQ(Restored(1), "");
}

TEST_F(SegmentContentTest, RemovingASegmentTakesOnlyItsOwnCopies) {
    OpenPackage(WritePackage(FixtureParts()));
    const CoverStyle style = Style(u"alice", "k", kBase64);
    Marked first = Mark(kRegionA, style);
    Marked second = Mark(CCA_GRect(15, 195, 70, 212), style);
    ASSERT_EQ(Encrypt(first, style), 0);
    ASSERT_EQ(Encrypt(second, style), 0);
    const std::string part = first.segment->Records()[0]->encLoc.str();
    EXPECT_EQ(second.segment->Records()[0]->encLoc.str(), part) << "one segments part a page";
    // Taken now because reopening ends the life of second.segment; the segment is looked up by
    // this ID afterwards.
    const uint32_t secondID = second.segment->GetID();

    // Removal clears the encrypted state but not the records, so a non-empty Records() is no sign
    // that copies exist; HasEncryptedContent is.
    ASSERT_EQ(first.segment->RemoveProtectedContent(), 0);
    EXPECT_FALSE(first.segment->HasEncryptedContent());
    EXPECT_EQ(first.segment->Records().size(), 1u) << "the records stay";
    const std::string saved = SaveAs();
    EXPECT_EQ(segment_test::Entries(saved).count(part), 1u) << "the other segment is still in it";
    OpenPackage(saved);
    protector_->RememberPage(ModelPage(0));
    auto* kept = static_cast<SegmentImpl*>(protector_->GetSegment(secondID));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->RestoreContent(0, style), 0);
    EXPECT_EQ(Restored(), "BLOCK-SECRET|");
    COFD_AnnotationPage* file = protector_->FindMarkAnnotPage(1, "");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetAnnotationCount(), 1) << "the removed segment's cover went";
    // This was the last segment with a copy in the part, so the part itself must now go from the
    // saved package.
    ASSERT_EQ(kept->RemoveProtectedContent(), 0);
    EXPECT_EQ(segment_test::Entries(SaveAs()).count(part), 0u) << "an empty part leaves";
}

}  // namespace
