// Opening packages: result codes, tolerant reading of the entry and root parts, ID repairs,
// the page list, and saving.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <thread>

#include "ofd_fixture.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

using namespace ofd_fixture;

namespace {

int Load(COFD_Package& package, const std::string& path) {
    return package.LoadFromFile(CA_UTF8ToWide(path));
}

// Code and part must match in the same record; a matching code on another part does not count.
// Other problems may be present too.
bool HasProblem(const COFD_Package& package, int code, const std::string& part) {
    for (const COFD_ProblemRecord& p : package.GetProblems())
        if (p.code == code && p.part == part) return true;
    return false;
}

TEST(PartLocation, ResolvesRelativeAbsoluteAndRefusesEscapes) {
    struct Case {
        const char* dir;
        const char* loc;
        const char* full;  // empty: refused
    };
    // Tracing a row: from Doc_0/Pages/, the location ../Res/./a.xml drops Pages, ignores the dot
    // and gives Doc_0/Res/a.xml. From Doc_0/, a second .. would climb above the root and is
    // refused. A leading slash starts from the package root. The folder is joined as plain text,
    // so Doc_0 without its slash gives Doc_0a.xml and callers must pass the slash.
    const Case cases[] = {
        {"Doc_0/", "Pages/Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
        {"Doc_0/", "/Doc_0/Pages/Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
        {"Doc_0/", "  Res\\img.png ", "Doc_0/Res/img.png"},
        {"Doc_0/Pages/", "../Res/./a.xml", "Doc_0/Res/a.xml"},
        {"Doc_0/", "../../etc/passwd", ""},
        {"", "/../x", ""},
        {"Doc_0/", "", ""},
        {"Doc_0/", "Res/中文目录/数据.txt", "Doc_0/Res/中文目录/数据.txt"},
        // Folders and locations that look plain but are not.
        {"", "Doc_0/a.xml", "Doc_0/a.xml"},
        {"/Doc_0/", "a.xml", "Doc_0/a.xml"},
        {"Doc_0//Pages/", "a.xml", "Doc_0/Pages/a.xml"},
        {"Doc_0/./", "a.xml", "Doc_0/a.xml"},
        {"Doc_0/x/../", "a.xml", "Doc_0/a.xml"},
        {"Doc_0\\", "a.xml", "Doc_0/a.xml"},
        {"Doc_0", "a.xml", "Doc_0a.xml"},
        {"Doc_0/", "Res//a.xml", "Doc_0/Res/a.xml"},
        {"Doc_0/", "Res/a.xml/", "Doc_0/Res/a.xml"},
        {"Doc_0/", "Res/..", "Doc_0"},
        {"Doc_0/", "..", ""},
        {"Doc_0/", ".", "Doc_0"},
        {"Doc_0/", "Res/.a/..b.xml", "Doc_0/Res/.a/..b.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loc);
        EXPECT_EQ(OFD_ResolvePart(c.dir, c.loc), c.full);
    }
    // The way back: a part inside the folder loses the folder's prefix, and one outside gets a
    // leading slash, so that resolving either against Doc_0/ leads to the same part again.
    EXPECT_EQ(OFD_RelativeLoc("Doc_0/", "Doc_0/Pages/P.xml"), "Pages/P.xml");
    EXPECT_EQ(OFD_RelativeLoc("Doc_0/", "Doc_1/P.xml"), "/Doc_1/P.xml");
}

TEST(PackageLoad, GivesADistinctCodeForEachKindOfFailure) {
    const std::string entry = EntryXML();
    struct Case {
        const char* what;
        Parts parts;
        int expected;
        // Rows for plain failures leave this out; only those where an encryption part was found
        // set it.
        bool handedToDecryption = false;
    };
    // The encryption parts change how a bad entry is judged: an entry that is not XML gives
    // kBadEntry on its own, but kEncryptedUnreadable next to an EncryptList.xml, since it may be
    // ciphertext.
    const std::vector<Case> cases = {
        {"no OFD.xml", {{"Doc_0/Document.xml", DocumentXML("")}}, OFD_Load::kNoEntry},
        {"password envelope",
         {{"Envelope.xml", "<Envelope/>"}, {"_Content.dat", "x"}},
         OFD_Load::kEnvelope,
         true},
        {"encryption list",
         {{"OFD.xml", entry}, {"EncryptList.xml", "<EncryptList/>"}},
         OFD_Load::kEncrypted,
         true},
        {"encryption list, entry encrypted",
         {{"EncryptList.xml", "<x/>"}, {"OFD_Sec_0.xml", "?"}},
         OFD_Load::kEncryptedEntry,
         true},
        {"encryption list, entry not XML",
         {{"OFD.xml", "\x01\x02"}, {"EncryptList.xml", "<x/>"}},
         OFD_Load::kEncryptedUnreadable,
         true},
        {"entry not XML", {{"OFD.xml", "<ofd:OFD"}}, OFD_Load::kBadEntry},
        {"entry root wrong", {{"OFD.xml", "<Document/>"}}, OFD_Load::kBadEntry},
        {"no document",
         {{"OFD.xml", "<OFD Version=\"1.0\" DocType=\"OFD\"/>"}},
         OFD_Load::kNoDocument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new package for every row, so that no state or problem record of an earlier load can
        // reach the next one.
        COFD_Package package;
        const int result = Load(package, WriteZip(c.parts));
        EXPECT_EQ(result, c.expected);
        // The helper has to sort the codes the same way as the table: true for the four encrypted
        // kinds, false for the rest.
        EXPECT_EQ(OFD_Load::IsEncrypted(result), c.handedToDecryption);
    }
    const std::string dir = quire_test::TempDir();
    const std::string garbage = dir + "/garbage.ofd";
    std::FILE* f = std::fopen(garbage.c_str(), "wb");
    std::fputs("this is not a zip archive at all", f);
    std::fclose(f);
    // Here one object takes three failing loads in a row, and each must report its own cause.
    COFD_Package package;
    EXPECT_EQ(Load(package, garbage), OFD_Load::kNotZip);
    EXPECT_EQ(Load(package, dir + "/missing.ofd"), OFD_Load::kCannotRead);
    EXPECT_EQ(package.LoadFromStream(nullptr, 0), OFD_Load::kBadArgument);
}

// Two entries with names that are not plain paths inside the package are added to a good package,
// which must still open.
TEST(PackageLoad, IgnoresEntriesThatLeaveThePackage) {
    Parts parts = OnePagePackage(PageXML(""));
    parts.push_back({"../../evil.xml", "<x/>"});
    parts.push_back({"/etc/passwd", "root"});
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip(parts)), 0);
    // In a lookup a leading slash means the package root, so this would find the entry if it had
    // been taken in as etc/passwd.
    EXPECT_FALSE(package.HasStream(nullptr, "/etc/passwd"));
    int refused = 0;
    // Each comparison adds 0 or 1, which counts the refused entries: one for each of the two names
    // added above.
    for (const COFD_ProblemRecord& p : package.GetProblems())
        refused += p.code == OFD_Problem::kBadLocation;
    EXPECT_EQ(refused, 2);
    // And a save does not carry them on.
    const std::string target = quire_test::TempDir() + "/clean.ofd";
    package.SetFilePath(CA_UTF8ToWide(target));
    package.SetModified(1);
    ASSERT_TRUE(package.FlushToPackage());
    // Three parts are left, the entry, the document and the page, although the archive that was
    // read held five.
    EXPECT_EQ(quire_test::ReadPackageParts(target).size(), 3u);
}

TEST(PackageLoad, AnEncryptedPackageStaysReadableForDecryption) {
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"Envelope.xml", "<Envelope><Password/></Envelope>"},
                                      {"_Content.dat", "secret"}})),
              OFD_Load::kEnvelope);
    // The load returned a nonzero code, yet the archive stays open, because decryption has to read
    // its input through this same object.
    EXPECT_TRUE(package.LoadXMLDoc(nullptr, "/Envelope.xml", 1));
    CA_ReaderPtr raw(package.LoadRawStream(nullptr, "/_Content.dat", 1));
    ASSERT_TRUE(raw);
    // The raw stream has the 6 bytes of the word secret.
    EXPECT_EQ(raw->GetSize(), 6);
}

TEST(PackageLoad, ShowsItsDocumentsOnceDecryptionStoresThePlainEntryPart) {
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"EncryptList.xml", "<x/>"}, {"OFD_Sec_0.xml", "?"}})),
              OFD_Load::kEncryptedEntry);
    // With only an encrypted entry part there is nothing to list documents from, so the count
    // stays 0 until the steps below are done.
    EXPECT_EQ(package.GetDocumentCount(), 0);
    package.SetPartData("OFD.xml", EntryXML());
    EXPECT_TRUE(package.RemoveStream(nullptr, "/OFD_Sec_0.xml", 1));
    // The plain entry has to be stored before this call, which parses it and fills the document
    // list. The data comes from memory, as the archive on disk never held an OFD.xml.
    ASSERT_EQ(package.ReloadEntryPart(), 0);
    EXPECT_EQ(package.GetDocumentCount(), 1);
    // Storing and removing parts counts as a change, so the decrypted state can be saved.
    EXPECT_TRUE(package.IsModified());
}

TEST(PackageLoad, ReadsFromAStreamItOwnsOrCopies) {
    const std::string bytes = ReadFile(WriteZip(OnePagePackage(PageXML(""))));
    // With 0 the reader remains the caller's, who must release it; with 1 the package takes it
    // over and the test must not touch it again.
    for (int take : {0, 1}) {
        SCOPED_TRACE(take);
        ICA_StreamReader* reader =
            ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size());
        COFD_Package package;
        // In the case of 0 the reader is released right after this, before the document is loaded,
        // so a package that still read from it would fail below.
        ASSERT_EQ(package.LoadFromStream(reader, take), 0);
        if (!take) reader->Release();  // the package keeps its own copy
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        EXPECT_EQ(doc.GetPageCount(), 1);
        EXPECT_TRUE(package.GetFilePath().IsEmpty());
    }
    // A package that read a file before forgets it: a flush must not overwrite that file.
    const std::string earlier = WriteZip(OnePagePackage(PageXML("<ofd:Layer ID=\"2\"/>")));
    // Kept to show at the end that the file the package read first was not touched.
    const std::string earlier_bytes = ReadFile(earlier);
    COFD_Package package;
    ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(earlier)), 0);
    ICA_StreamReader* reader =
        ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size());
    // Loading again into the same object replaces its source, and the path of the earlier file
    // goes with it.
    ASSERT_EQ(package.LoadFromStream(reader, 1), 0);
    EXPECT_TRUE(package.GetFilePath().IsEmpty());
    package.SetPartData("Doc_0/Extra.xml", "<x/>", 8);
    // The package has neither a path nor a writer to save to, so even with a changed part the
    // flush has to fail.
    EXPECT_FALSE(package.FlushToPackage());
    EXPECT_EQ(ReadFile(earlier), earlier_bytes);
}

// A second package opened over the first one's archive reads the parts the first one was
// opened with, whatever the first one does afterwards: saving over the file, or closing.
TEST(PackageLoad, OverAnotherPackagesArchiveReadsWhatItWasOpenedWith) {
    const std::string page = PageXML("<ofd:Layer ID=\"2\"/>");
    const std::string path = WriteZip(OnePagePackage(page));
    COFD_Package first;
    ASSERT_EQ(Load(first, path), 0);
    COFD_Package second;
    // A null archive is refused, and the same object can still be loaded properly afterwards.
    EXPECT_EQ(second.LoadFromArchive(nullptr, first.GetFilePath()), OFD_Load::kBadArgument);
    ASSERT_EQ(second.LoadFromArchive(first.GetArchive(), first.GetFilePath()), 0);
    // The very same archive object is shared and not a second one opened from the path; the rest
    // of the test depends on this.
    EXPECT_EQ(second.GetArchive(), first.GetArchive());
    EXPECT_EQ(second.GetFilePath(), first.GetFilePath());
    ASSERT_EQ(second.GetDocumentCount(), 1);

    first.SetPartData("Doc_0/Pages/Page_0/Content.xml", PageXML(""), 8);
    ASSERT_TRUE(first.FlushToPackage());
    // Saving gives the first package a new archive over the new file, while the second keeps the
    // old one. That is why the old page content can still be read, even after the first package is
    // closed.
    EXPECT_NE(first.GetArchive(), second.GetArchive());
    first.ClosePackage();
    std::string bytes;
    ASSERT_TRUE(second.ReadPart("Doc_0/Pages/Page_0/Content.xml", bytes));
    EXPECT_EQ(bytes, page);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&second, second.GetDocument(0), -1), 0);
    EXPECT_EQ(doc.GetPageCount(), 1);
}

// Packages on several threads read through one archive at once and each gets every part
// whole (run under the thread sanitizer, this also checks the archive's locking).
TEST(PackageRead, PackagesOnThreadsShareOneArchive) {
    // The order of this list matters to the readers below: the entry comes first, then the 24
    // pages, and the document last.
    Parts parts = {{"OFD.xml", EntryXML()}};
    std::string list;
    for (int p = 0; p < 24; ++p) {
        const std::string loc = "Pages/Page_" + std::to_string(p) + "/Content.xml";
        // Page IDs run from 1 to 24, below the layer IDs, which start at 100.
        list += "<ofd:Page ID=\"" + std::to_string(p + 1) + "\" BaseLoc=\"" + loc + "\"/>";
        std::string layers;
        // Page p gets p + 1 layers, so the pages differ in length and content and a mixed-up read
        // shows. Layer IDs start at 100 * (p + 1): page 0 has 100, page 23 has 2400 to 2423. With
        // at most 24 layers the ranges never meet, and all stay under the 5000 given as highest
        // ID.
        for (int l = 0; l <= p; ++l)
            layers += "<ofd:Layer ID=\"" + std::to_string(100 * (p + 1) + l) + "\"/>";
        parts.push_back({"Doc_0/" + loc, PageXML(layers)});
    }
    parts.push_back({"Doc_0/Document.xml", DocumentXML(list, "", "5000")});
    COFD_Package shared;
    ASSERT_EQ(Load(shared, WriteZip(parts)), 0);
    std::vector<std::thread> readers;
    // Starts at -1 so that a thread whose load fails, and which returns early, is not taken for
    // one with no mismatches. Each thread writes only its own slot, so the vector needs no lock.
    std::vector<int> wrong(6, -1);
    for (size_t t = 0; t < wrong.size(); ++t)
        readers.emplace_back([&, t] {
            // Each thread has a package object of its own; only the archive underneath is shared.
            COFD_Package package;
            if (package.LoadFromArchive(shared.GetArchive(), shared.GetFilePath()) != 0) return;
            int mismatches = 0;
            // The inner loop runs from 1 to size - 2 and so takes the pages only, leaving out the
            // entry and the document. Ten rounds give the threads more chance to overlap.
            for (int round = 0; round < 10; ++round)
                for (size_t p = 1; p + 1 < parts.size(); ++p) {
                    std::string bytes;
                    mismatches +=
                        !package.ReadPart(parts[p].first, bytes) || bytes != parts[p].second;
                }
            wrong[t] = mismatches;
        });
    // All threads must have ended before their results are read, and before parts and shared go
    // out of scope.
    for (std::thread& t : readers)
        t.join();
    for (int mismatches : wrong)
        EXPECT_EQ(mismatches, 0);
}

TEST(DocumentLoad, IsTolerantOfHowRealFilesAreWritten) {
    // No namespace, child order reversed, names in another case, absolute and padded
    // locations, numbers with stray spaces.
    const std::string entry =
        "<OFD Version=\"1.0\" DocType=\"OFD\"><DocBody><DocRoot> /DOC_0/document.xml </DocRoot>"
        "<DocInfo><DocID>x</DocID><Title>T</Title></DocInfo></DocBody></OFD>";
    const std::string document =
        "<Document xmlns=\"http://www.ofdspec.org\"><Pages>"
        "<Page ID=\" 3 \" BaseLoc=\"/Doc_0/Pages/页面/Content.xml\"/>"
        "<Page ID=\"4\" BaseLoc=\"Pages\\P2.xml\"/></Pages>"
        "<CommonData><PageArea><PhysicalBox> 0  0 100.5 200 </PhysicalBox></PageArea>"
        "<MaxUnitID> 12 </MaxUnitID><PublicRes>PublicRes.xml</PublicRes></CommonData>"
        "<CustomTags>Tags/CustomTags.xml</CustomTags></Document>";
    // The archive spells the part Doc_0/Document.xml while the entry asks for /DOC_0/document.xml,
    // so loading the document works only if part names are matched without regard to case.
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"OFD.xml", entry}, {"Doc_0/Document.xml", document}})), 0);
    ASSERT_EQ(package.GetDocumentCount(), 1);
    EXPECT_EQ(CA_WideToUTF8(package.GetDocument(0)->GetDocInfo()->GetField("Title")).str(), "T");
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    // The path is trimmed and loses its leading slash but keeps the spelling of the entry part,
    // not that of the archive.
    EXPECT_EQ(doc.GetRootPath(), "DOC_0/document.xml");
    ASSERT_EQ(doc.GetPageCount(), 2);
    EXPECT_EQ(doc.GetPageID(0), 3u);
    // The first page gives an absolute location and keeps its own Doc_0. The second is relative,
    // so it takes the folder as the root path spells it, DOC_0, and its backslash becomes a slash.
    EXPECT_EQ(doc.GetPagePartPath(doc.GetPage(0)), "Doc_0/Pages/页面/Content.xml");
    EXPECT_EQ(doc.GetPagePartPath(doc.GetPage(1)), "DOC_0/Pages/P2.xml");
    EXPECT_EQ(doc.GetCommonData()->GetMaxUnitID(), 12u);
    CCA_GRect box;
    ASSERT_TRUE(doc.GetCommonData()->GetPageBox(OFD_BOX_PHYSICAL, box));
    // The box is written as x, y, width and height; with x at 0 the right edge equals the width,
    // 100.5.
    EXPECT_FLOAT_EQ(box.right, 100.5f);
    EXPECT_EQ(doc.GetCustomTagsLoc(), "Tags/CustomTags.xml");
    // The resource part is counted although the archive holds no PublicRes.xml, so a missing one
    // does not stop the document from loading.
    EXPECT_EQ(doc.GetResourceContainer()->GetResDocCount(), 1);
}

TEST(DocumentLoad, RefusesARootOutsideThePackageOrItself) {
    struct Case {
        const char* root;
        int expected;
    };
    // A root that leaves the package or points back at the entry part is a bad root; a proper
    // location with nothing behind it is a missing part.
    const Case cases[] = {{"../outside.xml", OFD_DocLoad::kBadRoot},
                          {"/OFD.xml", OFD_DocLoad::kBadRoot},
                          {"", OFD_DocLoad::kBadRoot},
                          {"Doc_9/Document.xml", OFD_DocLoad::kMissingPart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        COFD_Package package;
        // The package itself opens in every case, since the root location is judged only when the
        // document is loaded.
        ASSERT_EQ(Load(package, WriteZip({{"OFD.xml", EntryXML(c.root)}})), 0);
        COFD_Document doc;
        EXPECT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), c.expected);
        EXPECT_FALSE(package.GetProblems().empty());
    }
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"OFD.xml", EntryXML("Doc_9/Document.xml")}})), 0);
    COFD_Document doc;
    // The result was checked in the loop, so it is ignored here; what counts is that the problem
    // record names the part that was looked for.
    doc.LoadDocument(&package, package.GetDocument(0), -1);
    EXPECT_TRUE(HasProblem(package, OFD_Problem::kMissingPart, "Doc_9/Document.xml"));
}

// Which entries get a new ID: one without one, or with an ID an earlier page or a template
// has; rising IDs and falling ones alike keep theirs otherwise.
TEST(DocumentLoad, GivesNewIDsToExactlyThePagesThatShareOrLackOne) {
    struct Case {
        std::vector<const char*> ids;
        const char* template_id;  // null: no template
        std::vector<uint32_t> after;
    };
    // The highest ID is given as 20, so the first new one is 21. With pages 3, 5, 9 and template 5
    // the middle page becomes 21, as templates come first. With 3, 5, 4, 5 only the last page
    // changes: the 4 is lower than the ID before it but unused. Both 0 and text that is not a
    // number count as no ID.
    const Case cases[] = {
        {{"3", "5", "9"}, nullptr, {3, 5, 9}},
        {{"3", "5", "9"}, "4", {3, 5, 9}},
        {{"3", "5", "9"}, "5", {3, 21, 9}},
        {{"3", "5", "9"}, "3", {21, 5, 9}},
        {{"3", "5", "9"}, "9", {3, 5, 21}},
        {{"9", "5", "3"}, "4", {9, 5, 3}},
        {{"9", "5", "3"}, "5", {9, 21, 3}},
        {{"3", "3", "4"}, nullptr, {3, 21, 4}},
        {{"3", "5", "4", "5"}, nullptr, {3, 5, 4, 21}},
        {{"0", "5"}, nullptr, {21, 5}},
        {{"5", "x"}, nullptr, {5, 21}},
    };
    for (const Case& c : cases) {
        std::string pages;
        for (size_t i = 0; i < c.ids.size(); ++i)
            pages += std::string("<ofd:Page ID=\"") + c.ids[i] + "\" BaseLoc=\"p" +
                     std::to_string(i) + ".xml\"/>";
        // The page list and the template ID together name the failing case, since several rows
        // have the same pages.
        SCOPED_TRACE(pages + (c.template_id ? c.template_id : ""));
        const std::string common = c.template_id ? std::string("<ofd:TemplatePage ID=\"") +
                                                       c.template_id + "\" BaseLoc=\"t.xml\"/>"
                                                 : std::string();
        COFD_Package package;
        ASSERT_EQ(
            Load(package, WriteZip({{"OFD.xml", EntryXML()},
                                    {"Doc_0/Document.xml", DocumentXML(pages, common, "20")}})),
            0);
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        std::vector<uint32_t> ids;
        for (int i = 0; i < doc.GetPageCount(); ++i)
            ids.push_back(doc.GetPageID(i));
        EXPECT_EQ(ids, c.after);
        // No row starts with 21, so finding it means a repair was made; the problem must be
        // recorded in exactly those cases.
        const bool repaired = std::find(ids.begin(), ids.end(), 21u) != ids.end();
        EXPECT_EQ(HasProblem(package, OFD_Problem::kIDRepaired, "Doc_0/Document.xml"), repaired);
        // The lookup by ID has to know the new IDs too, so every page is looked up by the ID it
        // has now.
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(doc.GetPageIndexByID(ids[i]), static_cast<int>(i));
    }
}

TEST(DocumentLoad, RepairsMaxUnitIDAndPageIDCollisions) {
    // Four faults at once: two pages share 7, one ID is no number, one is lacking, and the highest
    // ID is given as 2, below IDs in use.
    const std::string pages =
        "<ofd:Page ID=\"7\" BaseLoc=\"a.xml\"/><ofd:Page ID=\"7\" BaseLoc=\"b.xml\"/>"
        "<ofd:Page ID=\"NaN\" BaseLoc=\"c.xml\"/><ofd:Page BaseLoc=\"d.xml\"/>";
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"OFD.xml", EntryXML()},
                                      {"Doc_0/Document.xml", DocumentXML(pages, "", "2")}})),
              0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    ASSERT_EQ(doc.GetPageCount(), 4);
    std::set<uint32_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.insert(doc.GetPageID(i));
    EXPECT_EQ(ids.size(), 4u);
    // The first page to use an ID keeps it; only the later ones get new ones.
    EXPECT_EQ(doc.GetPageID(0), 7u);
    EXPECT_GE(doc.GetCommonData()->GetMaxUnitID(), *ids.rbegin());
    EXPECT_TRUE(HasProblem(package, OFD_Problem::kIDRepaired, "Doc_0/Document.xml"));
    // The repair stays in memory until the root part is written for a change of its own.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(package.IsModified());
    // Taking an ID raises the highest ID in the document's data and so marks the document changed.
    // The checks for no change therefore have to stand before this call.
    EXPECT_GT(doc.MakeIDForNextIndirectObject(), *ids.rbegin());
    EXPECT_TRUE(doc.IsModified());
    // The highest ID is first raised from 2 to the 7 in use, the three repaired pages take 8, 9
    // and 10, and the call above took 11, which is what gets written.
    EXPECT_NE(doc.SerialiseRoot().find("<ofd:MaxUnitID>11</ofd:MaxUnitID>"), std::string::npos);
}

// A reader's document without the page list still loads any page by a node of its own as
// the whole document loads it, holds no more IDs than it is told to, and never writes a root
// part that would have lost the pages.
TEST(DocumentLoad, WithoutPagesLoadsPagesByNodesOfItsOwnAndNeverFlushes) {
    const std::string path =
        WriteZip(OnePagePackage(PageXML("<ofd:Layer ID=\"2\"/><ofd:Layer ID=\"3\"/>")));
    COFD_Package package;
    ASSERT_EQ(Load(package, path), 0);
    COFD_Document whole, reader;
    ASSERT_EQ(whole.LoadDocument(&package, package.GetDocument(0), -1), 0);
    // Both documents are read from the same package, so any difference in what follows comes from
    // the way they were loaded.
    ASSERT_EQ(reader.LoadDocumentWithoutPages(&package, package.GetDocument(0), -1), 0);
    EXPECT_EQ(reader.GetPageCount(), 0);
    EXPECT_EQ(reader.GetCommonData()->GetMaxUnitID(), whole.GetCommonData()->GetMaxUnitID());

    // Carries just the ID and the location, which is enough for a page to load through a document
    // that has no page list.
    COFD_PageNode node;
    node.SetID(whole.GetPageID(0));
    node.SetBaseLoc(whole.GetPage(0)->GetBaseLoc());
    COFD_Page fromWhole, fromReader;
    ASSERT_NE(fromWhole.LoadPage(&whole, whole.GetPage(0)), 0);
    ASSERT_NE(fromReader.LoadPage(&reader, &node), 0);
    ASSERT_NE(fromWhole.ParseContents(), 0);
    ASSERT_NE(fromReader.ParseContents(), 0);
    EXPECT_EQ(fromReader.GetLayerCount(), fromWhole.GetLayerCount());
    EXPECT_EQ(fromReader.GetID(), fromWhole.GetID());
    // The page states no area of its own, so 210 by 297 can only come from the document's common
    // data, which the reader must therefore have loaded.
    EXPECT_EQ(fromReader.GetWidth(), 210);  // the document's page area
    EXPECT_EQ(fromReader.GetHeight(), 297);

    // Parsing the page recorded its layer IDs as taken, 3 among them. Forgetting them makes 3 free
    // again and keeps a long run over many pages from gathering IDs.
    EXPECT_FALSE(reader.IsObjectIDFree(3));
    reader.ForgetParsedIDs();
    EXPECT_TRUE(reader.IsObjectIDFree(3));

    // Marking the document changed gives the flush a reason to write, so its failure is a refusal.
    reader.SetModified(1);
    EXPECT_FALSE(reader.FlushToPackage());
}

TEST(DocumentLoad, ForeignAttributesKeepTheirDeclarationsWhenTheRootIsWritten) {
    // The root's and its children's attributes in other namespaces were written with their
    // prefixes bound nowhere; ones in the standard's namespace need no declaration of their own.
    std::string root = DocumentXML(R"(<ofd:Page ID="1" BaseLoc="a.xml" x:Kind="2"/>)",
                                   R"(<ofd:TemplatePage ID="3" BaseLoc="t.xml" x:Kind="4"/>)", "5");
    // The first xmlns:ofd is in the root's start tag, so the text lands there. It binds x on the
    // root, while only a Page and a TemplatePage use it.
    root.insert(root.find(" xmlns:ofd"), R"( xmlns:x="urn:x" ofd:Extra="e")"
                                         R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
                                         R"( xsi:schemaLocation="s")");
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"OFD.xml", EntryXML()}, {"Doc_0/Document.xml", root}})), 0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    const std::string written = doc.SerialiseRoot();
    // The prefix x was bound on the root but is expected on each child that uses it, so an element
    // carries its own declaration. The xsi declaration stays on the root, where its attribute is.
    for (const char* want :
         {R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")", R"(xsi:schemaLocation="s")",
          R"(ofd:Extra="e")", R"(<ofd:Page ID="1" BaseLoc="a.xml" xmlns:x="urn:x" x:Kind="2"/>)",
          R"(xmlns:x="urn:x" x:Kind="4")"})
        EXPECT_NE(written.find(want), std::string::npos) << want << "\n" << written;
}

TEST(DocumentLoad, NeverWrapsIDsRound) {
    // The number 4294967295 is the largest an unsigned 32-bit ID can hold; one more would come out
    // as 0 and start again among IDs in use.
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"OFD.xml", EntryXML()},
                                      {"Doc_0/Document.xml",
                                       DocumentXML("<ofd:Page ID=\"4294967295\" BaseLoc=\"a\"/>"
                                                   "<ofd:Page ID=\"4294967295\" BaseLoc=\"b\"/>",
                                                   "", "4294967295")}})),
              0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    // The answer 0 means that no ID is left, and the stored highest value must stay as it is.
    EXPECT_EQ(doc.MakeIDForNextIndirectObject(), 0u);
    EXPECT_EQ(doc.GetCommonData()->GetMaxUnitID(), 4294967295u);
    // A new page needs a new ID, so none is made and the list keeps its two entries.
    EXPECT_EQ(doc.InsertPage(-1), nullptr);
    EXPECT_EQ(doc.GetPageCount(), 2);
    // The ID no repair could change names the first of its entries; each entry keeps its place.
    EXPECT_EQ(doc.GetPageIndexByID(4294967295u), 0);
    // Searching by node tells the two entries apart where searching by ID cannot.
    EXPECT_EQ(doc.GetPageIndex(doc.GetPage(1)), 1);
}

TEST(DocumentPages, ListOperationsKeepIDsAndIndexesInStep) {
    COFD_Package package;
    package.CreateNewPackage(CCA_WString());
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.InsertDocument(-1), -1), 0);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(doc.InsertPage(-1)->GetID());
    EXPECT_EQ(doc.GetPageCount(), 4);
    EXPECT_NE(doc.GetPage(0)->GetBaseLoc(), doc.GetPage(1)->GetBaseLoc());
    // Follow the fourth page, called d, through a b c d. The swap gives d b c a, moving index 0 to
    // 2 gives b c d a, and removing index 2 leaves b c a.
    EXPECT_TRUE(doc.SwapPage(0, 3));
    EXPECT_EQ(doc.GetPageID(0), ids[3]);
    EXPECT_TRUE(doc.MovePage(0, 2));
    EXPECT_EQ(doc.GetPageID(2), ids[3]);
    EXPECT_EQ(doc.GetPageIndexByID(ids[3]), 2);
    EXPECT_TRUE(doc.RemovePage(2));
    // An ID that is no longer in the list gives -1, so a removal has to clear the lookup by ID as
    // well.
    EXPECT_EQ(doc.GetPageIndexByID(ids[3]), -1);
    EXPECT_EQ(doc.GetPageCount(), 3);
    // Three pages are left, so the valid indexes are 0 to 2. A move needs an existing index as its
    // target too, which is why 3 is refused there and does not mean the end.
    EXPECT_FALSE(doc.RemovePage(3));
    EXPECT_FALSE(doc.SwapPage(-1, 0));
    EXPECT_FALSE(doc.MovePage(0, 3));
    // An index out of range gives 0, which no page has as its ID.
    EXPECT_EQ(doc.GetPageID(-1), 0u);
    EXPECT_EQ(doc.GetPageID(3), 0u);
    // Index 0 puts the page in front of all others, while -1 above added it at the end.
    COFD_PageNode* first = doc.InsertPage(0);
    EXPECT_EQ(doc.GetPageIndex(first), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(package.IsModified());
}

TEST(DocumentLoad, LoadsAVersionByIndex) {
    const std::string entry =
        "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\" DocType=\"OFD\">"
        "<ofd:DocBody><ofd:DocInfo><ofd:DocID>x</ofd:DocID></ofd:DocInfo>"
        "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot><ofd:Versions>"
        "<ofd:Version ID=\"v1\" Index=\"1\" BaseLoc=\"Doc_0/Versions/V1/DocVersion.xml\"/>"
        "</ofd:Versions></ofd:DocBody></ofd:OFD>";
    // Locations in the version part are relative to its own folder: Document.xml here means
    // Doc_0/Versions/V1/Document.xml and not the base document in Doc_0.
    const std::string version =
        "<ofd:DocVersion xmlns:ofd=\"http://www.ofdspec.org/2016\" ID=\"v1\"><ofd:FileList>"
        "<ofd:File ID=\"f\">Document.xml</ofd:File></ofd:FileList>"
        "<ofd:DocRoot>Document.xml</ofd:DocRoot></ofd:DocVersion>";
    const std::string two_pages =
        DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"a.xml\"/><ofd:Page ID=\"2\" BaseLoc=\"b.xml\"/>");
    // Only the base document has an annotations entry and it has no pages, so the two roots differ
    // in both directions and a mix of them would show.
    std::string annotated = DocumentXML("");
    annotated.insert(annotated.rfind("</ofd:Document>"),
                     "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"OFD.xml", entry},
                                      {"Doc_0/Document.xml", annotated},
                                      {"Doc_0/Versions/V1/DocVersion.xml", version},
                                      {"Doc_0/Versions/V1/Document.xml", two_pages}})),
              0);
    COFD_Document base, v0, bad;
    ASSERT_EQ(base.LoadDocument(&package, package.GetDocument(0), -1), 0);
    EXPECT_EQ(base.GetVersionCount(), 1);
    EXPECT_EQ(base.GetPageCount(), 0);
    // The version is chosen by its place in the list, counted from 0, and not by its Index
    // attribute, which is 1 for this one.
    ASSERT_EQ(v0.LoadDocument(&package, package.GetDocument(0), 0), 0);
    EXPECT_EQ(v0.GetRootPath(), "Doc_0/Versions/V1/Document.xml");
    EXPECT_EQ(v0.GetPageCount(), 2);
    // With one version in the list, 1 is past the end, even though the Index attribute has that
    // value.
    EXPECT_EQ(bad.LoadDocument(&package, package.GetDocument(0), 1), OFD_DocLoad::kBadVersion);
    // Loading another version into the same document leaves nothing of the first load.
    EXPECT_EQ(base.GetAnnotationsLoc(), "Annots/Annotations.xml");
    ASSERT_EQ(base.LoadDocument(&package, package.GetDocument(0), 0), 0);
    EXPECT_EQ(base.GetPageCount(), 2);
    EXPECT_EQ(base.GetAnnotationsLoc(), "");
    // The document that was loaded twice must write the same root as one that loaded the version
    // straight away, which covers fields not checked one by one.
    EXPECT_EQ(base.SerialiseRoot(), v0.SerialiseRoot());
}

TEST(PackageRead, RefusesPartsOverTheLimits) {
    COFD_Package package;
    // The page is filled with 5000 spaces, well over the limit set below. The load itself runs
    // under the normal limits.
    ASSERT_EQ(Load(package, WriteZip(OnePagePackage(PageXML(std::string(5000, ' '))))), 0);
    std::string bytes;
    {
        // The lower limit holds until the closing brace, so it affects this one read and no other
        // test.
        CA_ScopedLimit small(CA_Limit::ZipEntrySize, 1000);
        EXPECT_FALSE(package.ReadPart("Doc_0/Pages/Page_0/Content.xml", bytes));
    }
    EXPECT_TRUE(
        HasProblem(package, OFD_Problem::kUnreadablePart, "Doc_0/Pages/Page_0/Content.xml"));
    // The refusal is not remembered: the same package reads the same part once the limit is back.
    EXPECT_TRUE(package.ReadPart("Doc_0/Pages/Page_0/Content.xml", bytes));
}

TEST(PackageSave, CopiesUnchangedPartsAsTheyAre) {
    QUIRE_REQUIRE_CORPUS();
    const std::string source = quire_test::CorpusDir() + "/reader-chineseDir.ofd";
    COFD_Package package;
    ASSERT_EQ(Load(package, source), 0);
    package.GetDocument(0)->GetDocInfo()->SetField("Title", u"新标题");
    EXPECT_TRUE(package.IsModified());
    const std::string target = quire_test::TempDir() + "/saved.ofd";
    package.SetFilePath(CA_UTF8ToWide(target));
    // The entry part is the only one changed, and the save goes to a new file so that source and
    // target can be compared.
    ASSERT_TRUE(package.FlushToPackage());
    EXPECT_FALSE(package.IsModified());
    const auto before = quire_test::ReadPackageParts(source);
    const auto after = quire_test::ReadPackageParts(target);
    // With equal counts and every old name found in the new package, no part can have been added
    // either.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, data] : before) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.count(name));
        if (name != "OFD.xml") {
            EXPECT_EQ(after.at(name), data);
        }
    }
    EXPECT_NE(after.at("OFD.xml").find("新标题"), std::string::npos);
    // The comparison gives one line for each difference, so this list says that nothing but the
    // entry part differs.
    EXPECT_EQ(quire_test::ComparePackages(source, target),
              std::vector<std::string>{"differs: OFD.xml"});
}

// An element read empty says something of its own (an empty version string, an empty
// location): written again for another change, it comes back, empty.
TEST(PackageSave, KeepsElementsThatWereReadEmpty) {
    const std::string entry =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\" DocType=\"OFD\">"
        "<ofd:DocBody><ofd:DocInfo><ofd:DocID>d</ofd:DocID><ofd:Title></ofd:Title>"
        "<ofd:Creator>c</ofd:Creator><ofd:CreatorVersion/>"
        "<ofd:CustomDatas><ofd:CustomData Name=\"k\"/></ofd:CustomDatas></ofd:DocInfo>"
        "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot><ofd:Signatures/></ofd:DocBody></ofd:OFD>";
    const std::string root = DocumentXML(
        "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>", "<ofd:DefaultCS/>");
    // Cuts the root before its closing tag to add a child at the very end, which the builder has
    // no argument for.
    const std::string with_attachments =
        root.substr(0, root.find("</ofd:Document>")) + "<ofd:Attachments/></ofd:Document>";
    // The content holds just an element from a foreign namespace, so its survival shows that
    // unknown elements are kept too.
    const std::string page =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page "
        "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content><x:Note xmlns:x=\"urn:x\"/>"
        "</ofd:Content></ofd:Page>";
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip({{"OFD.xml", entry},
                                      {"Doc_0/Document.xml", with_attachments},
                                      {"Doc_0/Pages/Page_0/Content.xml", page}})),
              0);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    COFD_Page p;
    ASSERT_NE(p.LoadPage(&doc, doc.GetPage(0), -1), 0);
    // A change to each part, none to the empty elements.
    package.GetDocument(0)->GetDocInfo()->SetField("Author", u"a");
    // Each of the three parts needs a change of its own: the author for the entry, a new page for
    // the document root, the rotation for the page. Parts without changes are copied as they are,
    // and then the test would not reach the code that writes them.
    ASSERT_NE(doc.InsertPage(-1), nullptr);
    p.SetPageRotation(90);
    // The order runs from page to document to package, as each step hands its result to the next
    // and only the last one writes the file.
    ASSERT_TRUE(p.FlushToPackage());
    ASSERT_TRUE(doc.FlushToPackage());
    const std::string target = quire_test::TempDir() + "/empty-kept.ofd";
    package.SetFilePath(CA_UTF8ToWide(target));
    ASSERT_TRUE(package.FlushToPackage());
    const auto parts = quire_test::ReadPackageParts(target);
    // The element's text, or "absent".
    auto text_of = [&](const std::string& part, const char* name) {
        // Parsed anew for every lookup and gone when the lambda returns, so the result has to be a
        // string of its own and not a pointer into the tree.
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(parts.at(part).c_str())) << part;
        // Goes through the whole tree and stops at the first element with that name, so each name
        // in the table should occur once in its part.
        const pugi::xml_node e = doc.find_node([&](const pugi::xml_node& n) {
            return n.type() == pugi::node_element && OFD_NameIs(n, name);
        });
        return e ? std::string(e.text().get()) : std::string("absent");
    };
    struct Case {
        const char* part;
        const char* element;
        const char* text;
    };
    // The Author row checks that the change itself arrived; the others check that the elements
    // next to it were not dropped.
    const Case cases[] = {{"OFD.xml", "Title", ""},
                          {"OFD.xml", "CreatorVersion", ""},
                          {"OFD.xml", "CustomData", ""},
                          {"OFD.xml", "Signatures", ""},
                          {"OFD.xml", "Author", "a"},
                          {"Doc_0/Document.xml", "Attachments", ""},
                          {"Doc_0/Document.xml", "DefaultCS", ""},
                          {"Doc_0/Pages/Page_0/Content.xml", "Note", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(text_of(c.part, c.element), c.text) << c.part << ": " << c.element;
}

TEST(PackageCompare, PackagesThatCannotBeReadAreNeverEqual) {
    const std::string missing = quire_test::TempDir() + "/no-such.ofd";
    const std::string not_zip = quire_test::TempDir() + "/not-zip.ofd";
    { std::ofstream(not_zip) << "not a zip"; }
    // Both failures are listed, the first package before the second. If they gave an empty list,
    // two unreadable files would pass as equal.
    EXPECT_EQ(quire_test::ComparePackages(missing, not_zip),
              (std::vector<std::string>{"cannot read first: " + missing,
                                        "cannot read second: " + not_zip}));
}

TEST(PackageSave, SavesOverItsOwnFileAndNeverLeavesAHalfWrittenOne) {
    const std::string path = WriteZip(OnePagePackage(PageXML("")));
    const std::string original = ReadFile(path);
    {
        COFD_Package package;
        ASSERT_EQ(Load(package, path), 0);
        package.GetDocument(0)->GetDocInfo()->SetField("Author", u"A");
        // The target is the same file the unchanged parts are still read from, so it must not be
        // truncated before they have been copied.
        ASSERT_TRUE(package.FlushToPackage());
        // A second save reads its unchanged parts from the file the first one wrote.
        package.GetDocument(0)->GetDocInfo()->SetField("Subject", u"S");
        ASSERT_TRUE(package.FlushToPackage());
    }
    COFD_Package reread;
    ASSERT_EQ(Load(reread, path), 0);
    // Both fields must be there: the second save has to keep what the first one wrote.
    EXPECT_EQ(CA_WideToUTF8(reread.GetDocument(0)->GetDocInfo()->GetField("Author")).str(), "A");
    EXPECT_EQ(CA_WideToUTF8(reread.GetDocument(0)->GetDocInfo()->GetField("Subject")).str(), "S");
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&reread, reread.GetDocument(0), -1), 0);
    EXPECT_EQ(doc.GetPageCount(), 1);

    // A target that cannot be written leaves no file behind and reports failure.
    const std::string dir = quire_test::TempDir();
    const std::string blocked = dir + "/no/such/folder/out.ofd";
    reread.SetFilePath(CA_UTF8ToWide(blocked));
    // Nothing was changed after the reload, so the mark gives the flush something to save.
    reread.SetModified(1);
    EXPECT_FALSE(reread.FlushToPackage());
    EXPECT_FALSE(std::filesystem::exists(blocked));
    // Looks for any file, not just the target, so that a temporary file left by the failed save is
    // found too. Zero can hold only because dir is not the folder that the fixture was written to.
    std::size_t leftovers = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        leftovers += !e.is_directory();
    EXPECT_EQ(leftovers, 0u);
}

TEST(PackageSave, AddsADocumentInAFolderOfItsOwn) {
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip(OnePagePackage(PageXML("")))), 0);
    COFD_DocBody* body = package.InsertDocument(-1);
    // The folder Doc_0 is already taken by the first document, so the new one gets the next
    // number.
    EXPECT_EQ(body->GetDocRoot(), "Doc_1/Document.xml");
    COFD_Document doc;
    // The new document can be loaded at once, before anything of it has been written to a file.
    ASSERT_EQ(doc.LoadDocument(&package, body, -1), 0);
    EXPECT_EQ(doc.GetPageCount(), 0);
    doc.InsertPage(-1);
    ASSERT_TRUE(doc.FlushToPackage());
    const std::string target = quire_test::TempDir() + "/two-documents.ofd";
    package.SetFilePath(CA_UTF8ToWide(target));
    ASSERT_TRUE(package.FlushToPackage());
    COFD_Package reread;
    ASSERT_EQ(Load(reread, target), 0);
    ASSERT_EQ(reread.GetDocumentCount(), 2);
    COFD_Document first, second;
    ASSERT_EQ(first.LoadDocument(&reread, reread.GetDocument(0), -1), 0);
    ASSERT_EQ(second.LoadDocument(&reread, reread.GetDocument(1), -1), 0);
    EXPECT_EQ(first.GetPageCount(), 1);
    EXPECT_EQ(second.GetPageCount(), 1);
    // Page folders are numbered within each document, so the first page here is Page_0 again and
    // does not clash with the one in Doc_0.
    EXPECT_EQ(second.GetPagePartPath(second.GetPage(0)), "Doc_1/Pages/Page_0/Content.xml");
    // The page was never written, so the document wrote an empty one for its entry.
    COFD_Page page;
    EXPECT_NE(page.LoadPage(&second, second.GetPage(0), -1), 0);
    EXPECT_NE(page.ParseContents(), 0);
}

TEST(PackageSave, NeverNamesAPartItLacks) {
    // A document and a template made but never saved themselves.
    COFD_Package package;
    ASSERT_EQ(Load(package, WriteZip(OnePagePackage(PageXML("")))), 0);
    package.InsertDocument(-1);
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
    // The template is never filled or flushed through a page object. The pointer belongs to the
    // document, which lives to the end of the test, so its ID can still be asked for after the
    // save.
    COFD_TemplatePage* tpl = doc.AddTemplate(u"", "");
    ASSERT_TRUE(doc.FlushToPackage());
    const std::string target = quire_test::TempDir() + "/complete.ofd";
    package.SetFilePath(CA_UTF8ToWide(target));
    ASSERT_TRUE(package.FlushToPackage());
    COFD_Package reread;
    ASSERT_EQ(Load(reread, target), 0);
    ASSERT_EQ(reread.GetDocumentCount(), 2);
    COFD_Document second;
    // The second document was only inserted and never opened before the save, so its root part
    // must have been written by the package.
    EXPECT_EQ(second.LoadDocument(&reread, reread.GetDocument(1), -1), 0);
    COFD_Document first;
    ASSERT_EQ(first.LoadDocument(&reread, reread.GetDocument(0), -1), 0);
    COFD_Page page;
    EXPECT_NE(page.LoadPage(&first, first.GetTemplateByID(tpl->GetID()), -1), 0);
}

TEST(PackageSave, WritesANewPackageToAStream) {
    // These settings are shared by the whole process and fix the values that a new document would
    // otherwise get afresh, so they have to be in place before the document is inserted.
    OFD_Determinism().doc_id = "fixed-id";
    OFD_Determinism().date = "2026-01-01";
    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    COFD_Package package;
    // The package gets a plain pointer and the test keeps the writer, as it needs the length and
    // the buffer after the saves.
    ASSERT_EQ(package.CreateNewPackage(writer.get()), 0);
    package.SetVersion(u"1.0");
    COFD_Document doc;
    ASSERT_EQ(doc.LoadDocument(&package, package.InsertDocument(0), -1), 0);
    doc.InsertPage(-1);
    ASSERT_TRUE(doc.FlushToPackage());
    ASSERT_TRUE(package.FlushToPackage());
    // Goes back to the normal settings so that later tests in the same process do not get the
    // fixed values.
    OFD_Determinism() = COFD_Determinism();
    // A second save to the same stream rewrites it from the start.
    const int64_t first_length = writer->GetLength();
    doc.InsertPage(-1);
    ASSERT_TRUE(doc.FlushToPackage());
    ASSERT_TRUE(package.FlushToPackage());
    // The second save holds one page more, so the output has to be longer than the first.
    EXPECT_GT(writer->GetLength(), first_length);
    ICA_StreamReader* reader =
        ICA_StreamReader::CreateMemoryStreamReaderCopy(writer->GetBuffer(), writer->GetLength());
    COFD_Package reread;
    ASSERT_EQ(reread.LoadFromStream(reader, 1), 0);
    // The settings were reset before the second save, so the fixed values show that a save keeps
    // the document's ID and creation date and does not make new ones.
    EXPECT_EQ(CA_WideToUTF8(reread.GetDocument(0)->GetDocInfo()->GetField("DocID")).str(),
              "fixed-id");
    EXPECT_EQ(CA_WideToUTF8(reread.GetDocument(0)->GetDocInfo()->GetField("CreationDate")).str(),
              "2026-01-01");
    COFD_Document redoc;
    ASSERT_EQ(redoc.LoadDocument(&reread, reread.GetDocument(0), -1), 0);
    EXPECT_EQ(redoc.GetPageCount(), 2);
    EXPECT_EQ(redoc.GetRootPath(), "Doc_0/Document.xml");
}

// Heads read together, by threads started with the load or when they are asked for, are the
// heads read one by one, whatever order and spelling the paths come in.
TEST(PackageLoad, PartHeadsReadTogetherAreThePartHeadsReadOneByOne) {
    Parts parts = {{"OFD.xml", EntryXML()}};
    // Every part begins with its own number, within the first 64 bytes, so each head is different.
    // The 700 characters after it make the part much longer than its head.
    for (int i = 0; i < 300; ++i)
        parts.push_back({"Doc_0/Pages/Page_" + std::to_string(i) + "/Content.xml",
                         "<ofd:Page>" + std::to_string(i) + std::string(700, 'x') + "</ofd:Page>"});
    parts.push_back({"Doc_0/Res/Mixed.XML", "<ofd:Res/>"});
    const std::string path = WriteZip(parts);
    std::vector<std::string> in_order, scrambled;
    for (int i = 0; i < 300; ++i)
        in_order.push_back("Doc_0/Pages/Page_" + std::to_string(i) + "/Content.xml");
    // Backwards in part, a leading '/', another spelling, one asked twice, one missing.
    scrambled = in_order;
    // Only the entries from 100 to 199 are turned round, so the list has stretches that rise and
    // one that falls.
    std::reverse(scrambled.begin() + 100, scrambled.begin() + 200);
    scrambled[3] = "/" + scrambled[3];
    scrambled[4] = "//" + scrambled[4];
    // Asks for the same path twice in a row. This and the three inserts below bring the list from
    // 300 to 304 paths, and the two changed above stand before all of them.
    scrambled.insert(scrambled.begin() + 50, scrambled[49]);
    scrambled.insert(scrambled.begin() + 7, "doc_0/res/mixed.xml");
    scrambled.insert(scrambled.begin() + 8, "Doc_0/Res/Mixed.XML");
    // The pages are numbered 0 to 299, so this one does not exist; a failed read in the middle
    // must not shift the results after it.
    scrambled.insert(scrambled.begin() + 9, "Doc_0/Pages/Page_300/Content.xml");
    for (bool ahead : {false, true}) {
        COFD_Package package;
        ASSERT_EQ(Load(package, path), 0);
        if (ahead) package.StartHeadThreads();
        // Both lists go through the same package, so the second also meets whatever heads the
        // first call may have left in it.
        for (const std::vector<std::string>* paths : {&in_order, &scrambled}) {
            SCOPED_TRACE(std::string(ahead ? "ahead, " : "") + std::to_string(paths->size()));
            std::vector<std::string> heads;
            // The answers stand in the order of the paths asked for, one flag and one head for
            // each, whatever order the threads finish in.
            const std::vector<bool> read = package.ReadPartHeads(*paths, 64, heads);
            for (size_t i = 0; i < paths->size(); ++i) {
                std::string alone;
                // The single read is the measure for the joint one: success and content must both
                // agree, also for the missing part and for the odd spellings.
                EXPECT_EQ(read[i], package.ReadPartHead((*paths)[i], 64, alone, false)) << i;
                EXPECT_EQ(heads[i], alone) << (*paths)[i];
            }
        }
    }
    // Threads started with a load that reads no heads go with the package.
    for (int round = 0; round < 10; ++round) {
        // The first load ends with an explicit close and the second with the destructor, each
        // possibly while threads are still reading. Ten rounds vary the moment at which that
        // happens.
        COFD_Package package;
        ASSERT_EQ(Load(package, path), 0);
        package.StartHeadThreads();
        package.ClosePackage();
        ASSERT_EQ(Load(package, path), 0);
        package.StartHeadThreads();
    }
}

}  // namespace
