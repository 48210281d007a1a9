// The annotation list and annotation files: tolerant reading, the document's order, writing
// in schema order, and saves that leave unchanged parts as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "tests/platform/ofd/ofd_fixture.h"
#include "tests/support/paths.h"
#include "tests/support/schema_check.h"

namespace {

using namespace ofd_fixture;

// A printf format with one %s for the root name. Part() runs it through snprintf, so a literal
// percent sign added here would have to be doubled.
const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:%s xmlns:ofd=\"http://www.ofdspec.org/2016\">";

// Wraps body in a complete XML part; the root name goes into both the opening and the closing tag.
// The body is inserted unescaped, so callers pass well-formed markup.
std::string Part(const char* root, const std::string& body) {
    // The fixed text of kHead takes 84 characters, which leaves 75 for the root name. snprintf
    // would cut a longer one short and leave the opening tag unfinished.
    char head[160];
    std::snprintf(head, sizeof head, kHead, root);
    return head + body + "</ofd:" + root + ">";
}

// Text in attrs is glued straight after the closing quote of LastModDate, so it must begin with a
// space. The inner markup lands ahead of the Appearance element. The path object takes id + 100,
// so annotations 11 to 14 own objects 111 to 114 and no ID is used twice.
std::string Annot(int id, const char* type, const std::string& attrs = "",
                  const std::string& inner = "") {
    return "<ofd:Annot ID=\"" + std::to_string(id) + "\" Type=\"" + type +
           "\" Creator=\"t\" LastModDate=\"2024-01-02\"" + attrs + ">" + inner +
           "<ofd:Appearance Boundary=\"10 20 30 40\"><ofd:PathObject ID=\"" +
           std::to_string(id + 100) +
           "\" Boundary=\"0 0 30 40\"><ofd:AbbreviatedData>M 0 0 L 30 40</ofd:AbbreviatedData>"
           "</ofd:PathObject></ofd:Appearance></ofd:Annot>";
}

// One page (ID 1) whose annotations sit in two files, a second page (ID 2) with one file
// that the list names twice, and a list entry that leaves the package.
Parts TwoFilePackage() {
    // Page 1's entries are interleaved with page 2's, so a lookup has to filter by page and still
    // keep list order. A.xml is given relative to Doc_0 and B.xml from the package root, which
    // exercises both ways of resolving a path. From Doc_0, "../../x.xml" climbs one level above
    // the root.
    const std::string list =
        Part("Annotations",
             "<ofd:Page PageID=\"1\"><ofd:FileLoc>Annots/A.xml</ofd:FileLoc></ofd:Page>"
             "<ofd:Page PageID=\"2\"><ofd:FileLoc>Annots/C.xml</ofd:FileLoc></ofd:Page>"
             "<ofd:Page PageID=\"1\"><ofd:FileLoc>/Doc_0/Annots/B.xml</ofd:FileLoc></ofd:Page>"
             "<ofd:Page PageID=\"2\"><ofd:FileLoc>Annots/c.xml</ofd:FileLoc></ofd:Page>"
             "<ofd:Page PageID=\"1\"><ofd:FileLoc>../../x.xml</ofd:FileLoc></ofd:Page>");
    return {
        {"OFD.xml", EntryXML()},
        {"Doc_0/Document.xml",
         DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                     "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>",
                     "", "500") +
             ""},
        {"Doc_0/Pages/Page_0/Content.xml", PageXML("")},
        {"Doc_0/Pages/Page_1/Content.xml", PageXML("")},
        {"Doc_0/Annotations.xml", list},
        {"Doc_0/Annots/A.xml", Part("PageAnnot", Annot(11, "Link") + Annot(12, "Highlight"))},
        {"Doc_0/Annots/B.xml",
         Part("PageAnnot",
              Annot(13, "Stamp", " Subtype=\"Seal\" Visible=\"maybe\" ReadOnly=\"false\"",
                    "<ofd:Remark>r</ofd:Remark><ofd:Parameters><ofd:Parameter "
                    "Name=\"SignRef\">7</ofd:Parameter></ofd:Parameters>"))},
        {"Doc_0/Annots/C.xml", Part("PageAnnot", Annot(14, "Underline"))},
    };
}

// Places the element just before the closing tag by counting back from the end. The text must
// therefore end exactly with "</ofd:Document>"; even a trailing newline would shift the insertion
// point into the tag.
std::string WithAnnotationsLoc(std::string document) {
    const std::string tail = "</ofd:Document>";
    document.insert(document.size() - tail.size(),
                    "<ofd:Annotations>Annotations.xml</ofd:Annotations>");
    return document;
}

class AnnotationsTest : public ::testing::Test {
protected:
    // Takes the parts by value, so adding the annotations location leaves the caller's copy alone.
    // It returns void because the ASSERT macros leave the enclosing function with a plain return.
    void Open(Parts parts) {
        for (auto& [name, data] : parts)
            if (name == "Doc_0/Document.xml") data = WithAnnotationsLoc(data);
        path_ = WriteZip(parts);
        package_ = std::make_unique<COFD_Package>();
        ASSERT_EQ(package_->LoadFromFile(CA_UTF8ToWide(path_)), 0);
        document_ = std::make_unique<COFD_Document>();
        ASSERT_EQ(document_->LoadDocument(package_.get(), package_->GetDocument(0), -1), 0);
    }
    // Loads the list but not the annotation files it names; a test calls Load() on each file it
    // wants to look into. The result is null when the document has no list.
    COFD_Annotations* List() {
        COFD_Annotations* list = document_->GetAnnotations(false);
        if (list) list->Load();
        return list;
    }

    // The zip as first written, kept so that a test can read the original parts again after a
    // save.
    std::string path_;
    // Declared before document_ so that it is destroyed after it: the document was loaded with a
    // raw pointer to this package.
    std::unique_ptr<COFD_Package> package_;
    std::unique_ptr<COFD_Document> document_;
};

TEST_F(AnnotationsTest, FilesOfAPageComeInTheListsOrderOnceEach) {
    Open(TwoFilePackage());
    COFD_Annotations* list = List();
    ASSERT_NE(list, nullptr);
    // Page 1 holds the first, third and fifth entries of the list, and the first two of these come
    // back.
    const auto first = list->GetAnnotationPageAll(1);
    ASSERT_EQ(first.size(), 2u);  // the entry leaving the package is not read
    EXPECT_EQ(first[0]->GetPath(), "Doc_0/Annots/A.xml");
    EXPECT_EQ(first[1]->GetPath(), "Doc_0/Annots/B.xml");
    // "Annots/C.xml" and "Annots/c.xml" name one part.
    EXPECT_EQ(list->GetAnnotationPageAll(2).size(), 1u);
    EXPECT_TRUE(list->GetAnnotationPageAll(99).empty());

    first[1]->Load();
    ASSERT_EQ(first[1]->GetAnnotationCount(), 1);
    const COFD_Annotation* stamp = first[1]->GetAnnotation(0);
    EXPECT_EQ(stamp->GetID(), 13u);
    EXPECT_EQ(stamp->GetType(), OFD_ANNOT_STAMP);
    EXPECT_EQ(stamp->GetSubtype(), "Seal");
    EXPECT_EQ(stamp->GetVisible(), 1);  // "maybe" is refused, the default holds
    EXPECT_EQ(stamp->GetReadOnly(), 0);
    EXPECT_EQ(stamp->GetParameter("SignRef"), "7");
    EXPECT_EQ(CA_WideToUTF8(stamp->GetRemark()), "r");
    // The file gives x, y, width and height as "10 20 30 40"; the rectangle holds edges, so right
    // is 10 + 30 = 40 and bottom is 20 + 40 = 60.
    EXPECT_EQ(stamp->GetBoundary(), CCA_GRect(10, 20, 40, 60));
    ASSERT_NE(stamp->GetAppearance(), nullptr);
    EXPECT_EQ(stamp->GetAppearance()->GetPageObjectCount(), 1);

    // Falling back to the default is not silent: a problem record has to quote the refused value.
    bool reported = false;
    for (const COFD_ProblemRecord& p : package_->GetProblems())
        reported = reported || p.message.find("maybe") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(AnnotationsTest, BrokenPartsReadAsEmptyWithAProblem) {
    Parts parts = TwoFilePackage();
    for (auto& [name, data] : parts) {
        // Two kinds of damage: A.xml is cut off inside its first tag, while B.xml is well-formed
        // but has the wrong root element.
        if (name == "Doc_0/Annots/A.xml") data = "<ofd:PageAnnot";
        if (name == "Doc_0/Annots/B.xml") data = Part("Page", "");
    }
    Open(parts);
    const auto files = List()->GetAnnotationPageAll(1);
    ASSERT_EQ(files.size(), 2u);
    for (COFD_AnnotationPage* file : files) {
        EXPECT_EQ(file->Load(), 1);
        EXPECT_EQ(file->GetAnnotationCount(), 0);
    }
    EXPECT_GE(package_->GetProblems().size(), 2u);
}

TEST_F(AnnotationsTest, AnnotationsPastTheLimitAreKeptUnreadAndWrittenBack) {
    Open(TwoFilePackage());
    // Set before the file is loaded, since the entries are counted during reading. A.xml holds
    // annotations 11 and 12, so only 11 becomes an object.
    CA_ScopedLimit limit(CA_Limit::AnnotEntries, 1);
    COFD_AnnotationPage* file = List()->GetAnnotationPageAll(1)[0];
    file->Load();
    EXPECT_EQ(file->GetAnnotationCount(), 1);
    const std::string written = file->Serialise();
    // Searching with the opening quote matters: the path object's ID="112" does not contain
    // ID="12", so a match can only be the annotation itself.
    EXPECT_NE(written.find("ID=\"12\""), std::string::npos);
}

TEST_F(AnnotationsTest, UnknownTypesAndUnreadableIDsAreKept) {
    Parts parts = TwoFilePackage();
    for (auto& [name, data] : parts)
        if (name == "Doc_0/Annots/A.xml")
            data = Part("PageAnnot",
                        "<ofd:Annot ID=\"x\" Type=\"Sticky\" Creator=\"c\" LastModDate=\"d\">"
                        "<ofd:Appearance/></ofd:Annot>");
    Open(parts);
    COFD_AnnotationPage* file = List()->GetAnnotationPageAll(1)[0];
    file->Load();
    ASSERT_EQ(file->GetAnnotationCount(), 1);
    // The enum value cannot carry the word "Sticky", so the check on the output below shows that
    // the original text is kept beside it.
    EXPECT_EQ(file->GetAnnotation(0)->GetType(), OFD_ANNOT_UNKNOWN);
    EXPECT_NE(file->Serialise().find("Type=\"Sticky\""), std::string::npos);
}

TEST_F(AnnotationsTest, WrittenPartsValidate) {
    QUIRE_REQUIRE_SCHEMA_CHECK();
    Open(TwoFilePackage());
    COFD_Annotations* list = List();
    // Index 1 is B.xml, the file with a subtype, a remark, a parameter and the refused Visible
    // value.
    COFD_AnnotationPage* file = list->GetAnnotationPageAll(1)[1];
    file->Load();
    COFD_Annotation* stamp = file->GetAnnotation(0);
    stamp->SetParameter("Note", "x");
    stamp->SetPrint(0);
    stamp->SetVisible(1);  // replaces the "maybe" the file gave
    EXPECT_EQ(quire_test::ValidatePart("B.xml", file->Serialise(), "Annotation.xsd"), "");

    COFD_AnnotationPage* added = list->AddAnnotationPage(2, 0);
    auto annot = COFD_Annotation::Create(document_.get(), OFD_ANNOT_WATERMARK, false);
    annot->SetID(600);
    annot->SetCreator(u"me");
    annot->SetLastModDate(u"2025-03-04");
    // The annotation is moved into the file, so its ID, creator and date are set beforehand; annot
    // is null afterwards.
    added->InsertAnnotation(-1, std::move(annot));
    EXPECT_EQ(quire_test::ValidatePart("new.xml", added->Serialise(), "Annotation.xsd"), "");
    // The entry that leaves the package is written back as it was; the list still validates.
    EXPECT_EQ(quire_test::ValidatePart("Annotations.xml", list->Serialise(), "Annotations.xsd"),
              "");
}

TEST_F(AnnotationsTest, ASaveWritesOnlyWhatChanged) {
    Open(TwoFilePackage());
    COFD_Annotations* list = List();
    // Loading every file first makes the test stricter: a part that was parsed but not changed
    // must still be saved as it was.
    for (COFD_AnnotationPage* file : list->GetAnnotationPages())
        file->Load();
    COFD_AnnotationPage* changed = list->GetAnnotationPageAll(2)[0];
    changed->GetAnnotation(0)->SetCreator(u"someone else");
    // The edit is made on the annotation, and the file that holds it is then marked as modified.
    changed->SetModified(1);
    const std::string out = quire_test::TempDir() + "/annotations_changed.ofd";
    // Saving takes two steps: the document hands its changes to the package, then the package
    // writes itself out. Changing the path in between sends the result to a new file and leaves
    // the original for comparison.
    ASSERT_TRUE(document_->FlushToPackage());
    package_->SetFilePath(CA_UTF8ToWide(out));
    ASSERT_TRUE(package_->FlushToPackage());

    COFD_Package before, after;
    ASSERT_EQ(before.LoadFromFile(CA_UTF8ToWide(path_)), 0);
    ASSERT_EQ(after.LoadFromFile(CA_UTF8ToWide(out)), 0);
    // These parts must match byte for byte. C.xml is left out because it holds the edit.
    for (const char* part : {"Doc_0/Annotations.xml", "Doc_0/Annots/A.xml", "Doc_0/Annots/B.xml",
                             "Doc_0/Document.xml"}) {
        std::string a, b;
        ASSERT_TRUE(before.ReadPart(part, a));
        ASSERT_TRUE(after.ReadPart(part, b));
        EXPECT_EQ(a, b) << part;
    }
    std::string written;
    ASSERT_TRUE(after.ReadPart("Doc_0/Annots/C.xml", written));
    EXPECT_NE(written.find("someone else"), std::string::npos);
}

}  // namespace

namespace {

// What a round trip must keep of an annotation.
struct AnnotSummary {
    uint32_t page = 0, id = 0;
    // With objects at -1, an annotation without an appearance stays distinct from one whose
    // appearance is empty, which gives 0.
    int type = 0, objects = -1;
    std::string subtype;
    CCA_GRect boundary;
    // Compares member by member, so a field added to the struct joins the round-trip check by
    // itself.
    bool operator==(const AnnotSummary&) const = default;
};

// Walks the document's pages in order and, within each, the files in list order, so the result can
// be compared as a sequence. Files listed for a page the document does not have are not visited.
std::vector<AnnotSummary> SummariseAnnots(COFD_Document& doc) {
    std::vector<AnnotSummary> out;
    COFD_Annotations* list = doc.GetAnnotations(false);
    if (!list) return out;
    list->Load();
    for (int i = 0; i < doc.GetPageCount(); ++i) {
        for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(doc.GetPageID(i))) {
            file->Load();
            for (int k = 0; k < file->GetAnnotationCount(); ++k) {
                const COFD_Annotation* a = file->GetAnnotation(k);
                AnnotSummary s;
                s.page = doc.GetPageID(i);
                s.id = a->GetID();
                s.type = a->GetType();
                s.subtype = a->GetSubtype().str();
                s.boundary = a->GetBoundary();
                if (a->GetAppearance()) s.objects = a->GetAppearance()->GetPageObjectCount();
                out.push_back(s);
            }
        }
    }
    return out;
}

TEST(AnnotationsCorpus, EveryAnnotationSurvivesARewrite) {
    QUIRE_REQUIRE_CORPUS();
    int files_with_annots = 0;
    for (const auto& e : std::filesystem::directory_iterator(quire_test::CorpusDir())) {
        if (e.path().extension() != ".ofd") continue;
        const std::string file = e.path().string();
        SCOPED_TRACE(file);
        const std::string target =
            quire_test::TempDir() + "/annots_" + e.path().filename().string();
        std::vector<AnnotSummary> before;
        {
            // The inner scope destroys the document and then its package before the rewritten file
            // is opened, so the second summary comes purely from what was saved.
            COFD_Package package;
            if (package.LoadFromFile(CA_UTF8ToWide(file)) != 0) continue;  // protected files
            COFD_Document doc;
            ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
            before = SummariseAnnots(doc);
            if (before.empty()) continue;
            ++files_with_annots;
            COFD_Annotations* list = doc.GetAnnotations(false);
            // Unchanged parts are otherwise saved as they were, and the comparison would then
            // prove nothing about the writer. Marking every file and the list forces them to be
            // written anew.
            for (COFD_AnnotationPage* page : list->GetAnnotationPages())
                page->SetModified(1);
            list->SetModified(1);
            ASSERT_TRUE(doc.FlushToPackage());
            package.SetFilePath(CA_UTF8ToWide(target));
            ASSERT_TRUE(package.FlushToPackage());
        }
        COFD_Package package;
        ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(target)), 0);
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        EXPECT_EQ(SummariseAnnots(doc), before);
    }
    // Keeps the test from passing on a corpus where nearly every file was skipped.
    EXPECT_GE(files_with_annots, 5);
}

}  // namespace
