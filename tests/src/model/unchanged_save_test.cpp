// A save with nothing changed changes nothing: every entry comes back as it was stored, the
// parts a signature covers among them, though loading repaired IDs in memory; a change of the
// host's writes the changed part, with its repairs.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/api/ig_page.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_problem.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire_test::LibraryTest;

// One zip entry as stored: its name, method, the stored (compressed) bytes and the plain ones.
struct StoredEntry {
    std::string name;
    int method = 0;
    std::string stored;
    std::string plain;
    bool operator==(const StoredEntry&) const = default;
};

bool ReadEntry(zip_t* zip, zip_uint64_t index, zip_flags_t flags, std::string& out) {
    zip_file_t* f = zip_fopen_index(zip, index, flags);
    if (!f) return false;
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    zip_fclose(f);
    return n == 0;
}

// Every entry of the zip at path, in directory order; empty when it cannot be read.
std::vector<StoredEntry> ReadEntries(const std::string& path) {
    std::vector<StoredEntry> out;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) return out;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        StoredEntry e;
        const auto index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(zip, index, 0, &st) != 0 || !ReadEntry(zip, index, 0, e.plain) ||
            !ReadEntry(zip, index, ZIP_FL_COMPRESSED, e.stored)) {
            out.clear();
            break;
        }
        e.name = st.name;
        e.method = st.comp_method;
        out.push_back(std::move(e));
    }
    zip_close(zip);
    return out;
}

// The names of entries that differ between two packages, or that only one of them has.
std::vector<std::string> ChangedEntries(const std::string& before, const std::string& after) {
    const std::vector<StoredEntry> a = ReadEntries(before), b = ReadEntries(after);
    std::vector<std::string> out;
    if (a.empty() || b.empty()) return {"cannot read " + (a.empty() ? before : after)};
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
        out.push_back(i < a.size() ? a[i].name : b[i].name);
    }
    return out;
}

const StoredEntry* FindEntry(const std::vector<StoredEntry>& entries, const std::string& name) {
    for (const StoredEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

class UnchangedSaveTest : public LibraryTest {
protected:
    // Loads every document and page of the package, parses every page's content and reads
    // every resource part: everything a load may repair.
    static void LoadEverything(quire::OFDPackage* package) {
        for (int d = 0; d < package->DocumentCount(); ++d) {
            auto* document = static_cast<quire::OFDDocument*>(package->LoadDocument(d, -1));
            ASSERT_NE(document, nullptr) << "document " << d;
            for (int p = 0; p < document->PageCount(); ++p) {
                IG_Page* page = document->LoadPage(p);
                ASSERT_TRUE(page && page->LoadSuccessed()) << "page " << p;
                EXPECT_TRUE(page->ParseContent()) << "page " << p;
                EXPECT_FALSE(page->IsModified()) << "page " << p;
            }
            COFD_ResourceContainer* resources = document->GetOFDDocument()->GetResourceContainer();
            for (int r = 0; r < resources->GetResDocCount(); ++r)
                resources->GetResDoc(r);
            EXPECT_FALSE(document->IsModified()) << "document " << d;
        }
        EXPECT_FALSE(package->IsModified());
    }
    // Flushes the package into a new file at target.
    static bool SaveAs(quire::OFDPackage* package, const std::string& target) {
        package->GetOFDPackage()->SetFilePath(CA_UTF8ToWide(target));
        return package->FlushToPackage();
    }
};

TEST_F(UnchangedSaveTest, EveryCorpusFileComesBackByteForByte) {
    QUIRE_REQUIRE_CORPUS();
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(quire_test::CorpusDir()))
        if (e.path().extension() == ".ofd") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int signed_files = 0, repaired_files = 0;
    for (const std::string& source : files) {
        SCOPED_TRACE(source);
        auto package = Open(source);
        ASSERT_NE(package, nullptr);
        LoadEverything(package.get());
        // A problem recorded by the load is a repair made in memory (or a refusal).
        if (!package->GetOFDPackage()->GetProblems().empty()) ++repaired_files;
        const std::string target =
            quire_test::TempDir() + "/" + std::filesystem::path(source).filename().string();
        ASSERT_TRUE(SaveAs(package.get(), target));
        EXPECT_FALSE(package->IsModified());
        EXPECT_EQ(ChangedEntries(source, target), std::vector<std::string>{});
        for (const StoredEntry& e : ReadEntries(source))
            if (e.name.ends_with("Signatures.xml")) {
                ++signed_files;
                break;
            }
    }
    // The corpus holds signed files and files the load repairs: both were exercised.
    EXPECT_GT(signed_files, 0);
    EXPECT_GT(repaired_files, 0);
}

TEST_F(UnchangedSaveTest, AChangeToOnePageOfASignedFileRewritesThatPageOnly) {
    QUIRE_REQUIRE_CORPUS();
    const std::string source = quire_test::CorpusDir() + "/sign-DigitalSign.ofd";
    const std::string target = quire_test::TempDir() + "/one-page-changed.ofd";
    std::string part;
    {
        auto package = Open(source);
        ASSERT_NE(package, nullptr);
        LoadEverything(package.get());
        IG_Page* page = package->LoadDocument(0, -1)->LoadPage(0);
        ASSERT_TRUE(page->SetRotate(90));
        part = static_cast<quire::OFDPage*>(page)->GetOFDPage()->GetPartPath();
        ASSERT_TRUE(SaveAs(package.get(), target));
    }
    EXPECT_EQ(ChangedEntries(source, target), std::vector<std::string>{part});
}

// A package whose pages hold objects without IDs and an ID above the document's MaxUnitID.
class RepairedPackageTest : public UnchangedSaveTest {
protected:
    void SetUp() override {
        UnchangedSaveTest::SetUp();
        source_ = quire_test::TempDir() + "/repaired.ofd";
        const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
        auto page = [&](const std::string& high_id) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page " + ns +
                   "><ofd:Content><ofd:Layer ID=\"3\">"
                   "<ofd:PathObject Boundary=\"0 0 10 10\"><ofd:AbstractData>M 0 0 L 10 10"
                   "</ofd:AbstractData></ofd:PathObject>"
                   "<ofd:PathObject ID=\"" +
                   high_id +
                   "\" Boundary=\"0 0 10 10\"><ofd:AbstractData>M 0 0 L 5 5"
                   "</ofd:AbstractData></ofd:PathObject>"
                   "<ofd:PathObject Boundary=\"0 0 10 10\"><ofd:AbstractData>M 1 1 L 5 5"
                   "</ofd:AbstractData></ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>";
        };
        ASSERT_TRUE(quire_test::WriteZip(
            source_, {{"OFD.xml", quire_test::kEntryPart},
                      {"Doc_0/Document.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document " + ns +
                           "><ofd:CommonData><ofd:MaxUnitID>2</ofd:MaxUnitID><ofd:PageArea>"
                           "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                           "</ofd:CommonData><ofd:Pages>"
                           "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                           "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_1/Content.xml\"/>"
                           "</ofd:Pages></ofd:Document>"},
                      {"Doc_0/Pages/Page_0/Content.xml", page("40")},
                      {"Doc_0/Pages/Page_1/Content.xml", page("30")}}));
    }
    std::string source_;
};

TEST_F(RepairedPackageTest, AnUnchangedSaveKeepsItByteForByte) {
    const std::string target = quire_test::TempDir() + "/unchanged.ofd";
    {
        auto package = Open(source_);
        ASSERT_NE(package, nullptr);
        LoadEverything(package.get());
        // The repairs were made, in memory.
        COFD_Document* model =
            static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1))->GetOFDDocument();
        EXPECT_NE(model->GetPageID(0), model->GetPageID(1));
        EXPECT_GE(model->GetCommonData()->GetMaxUnitID(), 41u);
        ASSERT_TRUE(SaveAs(package.get(), target));
    }
    EXPECT_EQ(ChangedEntries(source_, target), std::vector<std::string>{});
}

TEST_F(RepairedPackageTest, AHostChangeWritesThatPageWithValidIDsAndARaisedMaxUnitID) {
    const std::string target = quire_test::TempDir() + "/changed.ofd";
    {
        auto package = Open(source_);
        ASSERT_NE(package, nullptr);
        LoadEverything(package.get());
        IG_Page* page = package->LoadDocument(0, -1)->LoadPage(0);
        ASSERT_TRUE(page->SetRotate(90));
        EXPECT_TRUE(package->IsModified());
        ASSERT_TRUE(SaveAs(package.get(), target));
    }
    // The changed page and the root part whose MaxUnitID must cover its IDs; nothing else.
    EXPECT_EQ(ChangedEntries(source_, target),
              (std::vector<std::string>{"Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml"}));
    auto saved = Open(target);
    ASSERT_NE(saved, nullptr);
    auto* document = static_cast<quire::OFDDocument*>(saved->LoadDocument(0, -1));
    ASSERT_NE(document, nullptr);
    IG_Page* page = document->LoadPage(0);
    ASSERT_TRUE(page->ParseContent());
    EXPECT_EQ(page->Rotate(), 90);
    // Read again, the written parts need no repair: every object of the page has its own ID,
    // at or below the written MaxUnitID, and the pages have IDs of their own.
    for (const COFD_ProblemRecord& p : saved->GetOFDPackage()->GetProblems()) {
        EXPECT_NE(p.part, "Doc_0/Pages/Page_0/Content.xml") << p.message;
        EXPECT_NE(p.part, "Doc_0/Document.xml") << p.message;
    }
    EXPECT_NE(document->PageID(0), document->PageID(1));
    const COFD_Page* model = static_cast<quire::OFDPage*>(page)->GetOFDPage();
    const COFD_Layer* layer = model->GetLayer(0);
    ASSERT_EQ(layer->GetPageObjectCount(), 3);
    const std::vector<StoredEntry> entries = ReadEntries(target);
    const std::string root = FindEntry(entries, "Doc_0/Document.xml")->plain;
    const size_t at = root.find("MaxUnitID>") + 10;
    const uint32_t max_id = static_cast<uint32_t>(std::stoul(root.substr(at)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(layer->GetPageObject(i)->GetID(), 0u);
        EXPECT_LE(layer->GetPageObject(i)->GetID(), max_id);
    }
    EXPECT_GE(max_id, 40u);
}

}  // namespace
