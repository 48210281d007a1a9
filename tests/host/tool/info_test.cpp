// quire info over the real tool binary: the JSON form, the exit statuses and what a failed
// open prints.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "platform/api/g_outline_values.h"
#include "platform/api/ig_document.h"
#include "platform/utility/qv_json.h"
#include "quire/signatures.h"
#include "tests/host/tool/tool_fixtures.h"
#include "tests/src/model/fixtures.h"
#include "tests/src/structure/custom_tag_fixture.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

// The library in this process writes the package and the built tool reads it, so the two meet only
// through the file. The sizes and the version expected below are the ones given here.
TEST(InfoTool, JsonGivesVersionDocumentsAndPageSizes) {
    const std::string dir = quire_test::TempDir();
    // Spaces, quotes and shell signs reach the tool as they are.
    const std::string path = dir + "/it's two pages; $(true).ofd";
    {
        quire_host::HostContext context;
        QVInitQuire(&context);
        // The version is given and not left to a default, since both forms of the output are
        // compared with "1.0" below.
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, CA_UTF8ToWide(path),
                                  QVJsonFactory::ParseJsonString(R"({"Version": "1.0"})")));
        IG_Document* document = package->AddDocument(-1);
        ASSERT_NE(document, nullptr);
        // Position -1 adds at the end, so this page is listed first and the next one second.
        ASSERT_NE(document->InsertPage(-1, 210, 297), nullptr);
        // 148.5 has an exact float form, so it still equals the double 148.5 when it is read back;
        // a size such as 148.1 would not.
        ASSERT_NE(document->InsertPage(-1, 148.5f, 105), nullptr);
        ASSERT_TRUE(package->FlushToPackage());
        package.reset();
        // The package was made under the running library and is let go before the library is shut
        // down. The context is declared first in the block, so it outlives both.
        QVUninitQuire();
    }
    const ToolRun run = RunQuire({"info", "--json", path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Json::Value root;
    std::istringstream in(run.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << run.out;
    EXPECT_EQ(root["format"].asInt(), 1);
    // A missing key would also read as false here; the type "none" on the next line is what shows
    // that the protection was written.
    EXPECT_FALSE(root["protection"]["protected"].asBool());
    EXPECT_EQ(root["protection"]["type"].asString(), "none");
    EXPECT_EQ(root["version"].asString(), "1.0");
    ASSERT_EQ(root["documents"].size(), 1u);
    const Json::Value& doc = root["documents"][0];
    EXPECT_EQ(doc["pageCount"].asInt(), 2);
    ASSERT_EQ(doc["pages"].size(), 2u);
    EXPECT_DOUBLE_EQ(doc["pages"][0]["width"].asDouble(), 210.0);
    EXPECT_DOUBLE_EQ(doc["pages"][0]["height"].asDouble(), 297.0);
    EXPECT_DOUBLE_EQ(doc["pages"][1]["width"].asDouble(), 148.5);
    EXPECT_DOUBLE_EQ(doc["pages"][1]["height"].asDouble(), 105.0);

    const ToolRun text = RunQuire({"info", path});
    ASSERT_EQ(text.status, 0) << text.err;
    // Only the start of the text is fixed, so lines may be added after it. Documents are numbered
    // from 0 in this form, pages from 1.
    EXPECT_EQ(
        text.out.rfind("protection: none\nversion: 1.0\ndocuments: 1\ndocument 0: 2 pages\n", 0),
        0u)
        << text.out;
    // Sizes print with two decimals, so 148.5 becomes 148.50.
    EXPECT_NE(text.out.find("page 2: 148.50 x 105.00 mm"), std::string::npos) << text.out;
}

// Each page's own size, also where neighbours share one side, or a size comes back.
TEST(InfoTool, PageLinesFollowEachPagesSize) {
    const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    // Each neighbour tests one way of carrying a size over by mistake: page 3 repeats page 2, page
    // 4 shares only its width with page 3, page 5 shares only its height with page 4, and page 6
    // returns to the size of page 1.
    const char* const boxes[] = {"0 0 210 297",   "0 0 148.5 105", "0 0 148.5 105",
                                 "0 0 148.5 210", "0 0 105 210",   "0 0 210 297"};
    std::map<std::string, std::string> parts = {{"OFD.xml", quire_test::kEntryPart}};
    std::string list;
    for (size_t i = 0; i < std::size(boxes); ++i) {
        // BaseLoc is read relative to the folder of Document.xml, so the page list says "P0.xml"
        // while the part is stored as "Doc_0/P0.xml".
        const std::string loc = "P" + std::to_string(i) + ".xml";
        list += "<ofd:Page ID=\"" + std::to_string(i + 1) + "\" BaseLoc=\"" + loc + "\"/>";
        parts["Doc_0/" + loc] = "<ofd:Page " + ns + "><ofd:Area><ofd:PhysicalBox>" + boxes[i] +
                                "</ofd:PhysicalBox></ofd:Area><ofd:Content/></ofd:Page>";
    }
    // MaxUnitID must not be below any ID in use; the pages take 1 to 6, so 9 leaves room.
    parts["Doc_0/Document.xml"] = "<ofd:Document " + ns +
                                  "><ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID>"
                                  "</ofd:CommonData><ofd:Pages>" +
                                  list + "</ofd:Pages></ofd:Document>";
    const std::string path = quire_test::TempDir() + "/sizes.ofd";
    ASSERT_TRUE(quire_test::WriteZip(path, parts));
    const ToolRun run = RunQuire({"info", path});
    ASSERT_EQ(run.status, 0) << run.err;
    // The six lines are looked for as one string, which checks their order and that nothing stands
    // between them.
    EXPECT_NE(run.out.find("  page 1: 210.00 x 297.00 mm\n"
                           "  page 2: 148.50 x 105.00 mm\n"
                           "  page 3: 148.50 x 105.00 mm\n"
                           "  page 4: 148.50 x 210.00 mm\n"
                           "  page 5: 105.00 x 210.00 mm\n"
                           "  page 6: 210.00 x 297.00 mm\n"),
              std::string::npos)
        << run.out;
}

TEST(InfoTool, ShowsMetadataPermissionsAndOutlineItemsWhenPresent) {
    const std::string path = quire_test::TempDir() + "/described.ofd";
    {
        quire_host::HostContext context;
        QVInitQuire(&context);
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, CA_UTF8ToWide(path), nullptr));
        IG_Document* document = package->AddDocument(-1);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->InsertPage(-1, 210, 297), nullptr);
        // These six names have fields of their own and get a line each. The two names set after
        // them are not among the known ones, so they come out under CustomData.
        document->SetMetadata("Title", "年度报告");
        document->SetMetadata("Author", "Li Lei");
        document->SetMetadata("Keywords", "a,b");
        document->SetMetadata("Creator", "quire");
        document->SetMetadata("CreatorVersion", "5.11");
        document->SetMetadata("ModDate", "2026-12-31");
        document->SetMetadata("发票号码", "71500013");
        document->SetMetadata("价税合计", "10600.00");
        // 511 has the lowest nine bits set; taking away 256 and 1 leaves 254, bits 1 to 7. Those
        // are the seven names that the Permissions line must list.
        document->SetAuthorityType(511 - 256 - 1, false);
        document->SetCopies(2);
        document->SetValidPeriod("2026-01-01T00:00:00", "2027-01-01T00:00:00");
        ASSERT_TRUE(document->CreateOutlines());
        // The section goes under the chapter and not beside it, so the expected count of 2 shows
        // that items below the top level are counted too.
        G_OutlineItem chapter, section;
        chapter.title = "一";
        section.title = "二";
        G_TreeNode* node = document->Outlines()->InsertChild(0, &chapter);
        ASSERT_NE(node->InsertChild(0, &section), nullptr);
        ASSERT_TRUE(package->FlushToPackage());
        package.reset();
        QVUninitQuire();
    }
    const ToolRun text = RunQuire({"info", path});
    ASSERT_EQ(text.status, 0) << text.err;
    // Each line is looked for by itself, so their order is left open. The custom entries are one
    // string and do fix an order: that of the UTF-8 bytes of their names, where 价 begins with E4
    // and 发 with E5, although they were set the other way round.
    for (const char* line :
         {"  Title:          年度报告\n", "  Author:         Li Lei\n", "  Keywords:       a,b\n",
          "  Creator:        quire\n", "  CreatorVersion: 5.11\n", "  ModDate:        2026-12-31\n",
          "  Permissions:    254 (Annot Export Signature Watermark PrintScreen CopyText "
          "ContentRegist)\n",
          "  Copies:         2\n", "  ValidPeriod:    2026-01-01T00:00:00 to 2027-01-01T00:00:00\n",
          "  Outlines:       2 items\n",
          "  CustomData:\n    价税合计: 10600.00\n    发票号码: 71500013\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
    EXPECT_EQ(text.out.find("Subject:"), std::string::npos) << "absent fields are not shown";

    const ToolRun run = RunQuire({"info", "--json", path});
    ASSERT_EQ(run.status, 0) << run.err;
    Json::Value root;
    std::istringstream in(run.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << run.out;
    const Json::Value& doc = root["documents"][0];
    EXPECT_EQ(doc["metadata"]["title"].asString(), "年度报告");
    EXPECT_EQ(doc["metadata"]["keywords"].asString(), "a,b");
    EXPECT_EQ(doc["metadata"]["creatorVersion"].asString(), "5.11");
    // The test sets no document ID, so the value cannot be known beforehand and only its length is
    // checked.
    EXPECT_EQ(doc["metadata"]["docID"].asString().size(), 32u);
    // A field that was never set is left out of the JSON, not written as an empty string.
    EXPECT_FALSE(doc["metadata"].isMember("subject"));
    EXPECT_EQ(doc["permissions"]["mask"].asInt(), 254);
    EXPECT_EQ(doc["permissions"]["copies"].asInt(), 2);
    EXPECT_EQ(doc["permissions"]["endDate"].asString(), "2027-01-01T00:00:00");
    EXPECT_EQ(doc["outlineItems"].asInt(), 2);
    EXPECT_EQ(doc["metadata"]["custom"]["发票号码"].asString(), "71500013");
    EXPECT_EQ(doc["metadata"]["custom"]["价税合计"].asString(), "10600.00");
    // Signatures differ from the metadata fields: with none present the JSON still has the key,
    // with an empty array, while the text form drops the line.
    EXPECT_TRUE(doc["signatures"].isArray());
    EXPECT_EQ(doc["signatures"].size(), 0u);
    EXPECT_EQ(text.out.find("Signatures:"), std::string::npos);
}

// The library opens each file in this process and its answers are the expected values, so the test
// holds the tool to the library and needs no table of contents for the corpus.
TEST(InfoTool, CorpusFilesShowWhatTheLibraryReadsOfTheirMetadata) {
    QUIRE_REQUIRE_CORPUS();
    quire_host::HostContext context;
    QVInitQuire(&context);
    // Counted because the checks on creators and signatures run only for files that have them;
    // with no such file they would pass unseen.
    int with_creator = 0, signed_files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(quire_test::CorpusDir())) {
        if (entry.path().extension() != ".ofd") continue;
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(file), nullptr));
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        const G_MetaDatas expected = document->AllMetadatas();
        const ToolRun run = RunQuire({"info", "--json", file});
        EXPECT_EQ(run.status, 0) << run.err;
        Json::Value root;
        std::istringstream in(run.out);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr))
            << run.out;
        const Json::Value& metadata = root["documents"][0]["metadata"];
        for (const auto& [key, value] :
             {std::pair{"title", expected.title}, std::pair{"author", expected.author},
              std::pair{"creator", expected.creator},
              std::pair{"creatorVersion", expected.creatorVersion},
              std::pair{"creationDate", expected.creationDate},
              std::pair{"docID", expected.docID}}) {
            SCOPED_TRACE(key);
            // A key that is absent reads as an empty string, so a field the library finds empty
            // may be left out by the tool.
            EXPECT_EQ(metadata.get(key, "").asString(), value.str());
        }
        EXPECT_EQ(root["documents"][0]["permissions"]["mask"].asInt(),
                  document->AuthorityType(false));
        // This goes one way only: each entry the library has must be in the JSON, while an entry
        // that only the JSON has would not be noticed.
        for (const auto& [name, value] : expected.customDatas.Snapshot())
            EXPECT_EQ(metadata["custom"].get(name.str(), "").asString(), value.str()) << name.str();
        const std::vector<quire::SignatureInfo> signatures = quire::DocumentSignatures(document);
        const Json::Value& listed = root["documents"][0]["signatures"];
        // The loop below indexes both lists by the same number, so unequal lengths have to stop
        // here.
        ASSERT_EQ(listed.size(), signatures.size());
        for (Json::ArrayIndex i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i]["provider"].asString(), signatures[i].provider.str());
            EXPECT_EQ(listed[i]["date"].asString(), signatures[i].dateTime.str());
            // Only the number of pages is compared, not which pages they are.
            EXPECT_EQ(listed[i]["pages"].size(), signatures[i].pages.size());
        }
        if (!signatures.empty()) {
            ++signed_files;
            const ToolRun text = RunQuire({"info", file});
            EXPECT_NE(
                text.out.find("  Signatures:     " + std::to_string(signatures.size()) + "\n"),
                std::string::npos)
                << text.out;
            EXPECT_NE(text.out.find("; provider: " + signatures[0].provider.str()),
                      std::string::npos)
                << text.out;
        }
        if (!expected.creator.IsEmpty()) {
            ++with_creator;
            const ToolRun text = RunQuire({"info", file});
            EXPECT_NE(text.out.find(std::string("  Creator:        ") + expected.creator.c_str()),
                      std::string::npos)
                << text.out;
        }
    }
    EXPECT_GT(with_creator, 0);
    EXPECT_GE(signed_files, 4);  // the sealed invoices and the three signature files
    // The package of each file is local to the loop body, so all of them are gone by the time the
    // library is shut down.
    QVUninitQuire();
}

// A title made to retitle and clear the terminal, and names with line ends, show escaped in
// the text form; the JSON form carries them exactly, as escapes.
TEST(InfoTool, ControlCharactersFromTheFileAreShownEscaped) {
    // ESC ]0; up to BEL sets a terminal's title and ESC [2J clears its screen. U+009B is the
    // one-character form of ESC [, stored in UTF-8 as the two bytes C2 9B.
    const std::string title = "Report\x1b]0;owned\x07\x1b[2J\nsecond line\x7f\u009b";
    // Control characters stand in four places: the attachment's name, the title, and both the name
    // and the value of a custom entry.
    const std::string path =
        tool_test::MakePackage(quire_test::TempDir(), "hostile.ofd", {{"a\x1b[31m\nb.txt", "x"}},
                               {{"Title", title}, {"名\x07", "值\r\n"}});
    const ToolRun text = RunQuire({"info", path});
    ASSERT_EQ(text.status, 0) << text.err;
    for (char c : text.out) {
        // Plain char may be signed, and then every byte of a Chinese character would be negative
        // and count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        // A newline passes because it ends the tool's own lines, so this loop cannot tell one that
        // came from the file; the exact lines below do. A tab is refused as well.
        EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7f) << "raw control " << int(byte);
    }
    // The loop lets bytes from 0x80 up pass, as ordinary UTF-8 text is made of them, so U+009B
    // needs a search for its byte pair.
    EXPECT_EQ(text.out.find("\xC2\x9B"), std::string::npos);
    EXPECT_NE(text.out.find("  Title:          Report\\x1b]0;owned\\x07\\x1b[2J\\nsecond "
                            "line\\x7f\\u009b\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("    名\\x07: 值\\r\\n\n"), std::string::npos) << text.out;
    // A part name from the file reaches the library's own lines, when asked for, and the
    // failure line: both show it escaped.
    const std::string named = quire_test::TempDir() + "/named.ofd";
    // The page list names a part that is not in the package, and that name holds an ESC. Loading
    // the page fails, which carries the name into the messages.
    ASSERT_TRUE(quire_test::WriteZip(
        named, {{"OFD.xml", quire_test::kEntryPart},
                {"Doc_0/Document.xml",
                 "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData>"
                 "<ofd:MaxUnitID>2</ofd:MaxUnitID></ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" "
                 "BaseLoc=\"Page_\x1b[2J/Content.xml\"/></ofd:Pages></ofd:Document>"}}));
    const ToolRun logged = RunQuire({"info", named}, {"QUIRE_LOG=warning"});
    EXPECT_EQ(logged.status, 1);
    EXPECT_NE(logged.err.find("Page_\\x1b[2J/Content.xml"), std::string::npos) << logged.err;
    // The whole of standard error is searched, so this covers the library's lines and the tool's
    // failure line together.
    EXPECT_EQ(logged.err.find('\x1b'), std::string::npos) << logged.err;
    const ToolRun list = RunQuire({"attachments", path});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("1: a\\x1b[31m\\nb.txt\t"), std::string::npos) << list.out;

    // JSON demands escapes only for characters below 0x20, so 0x7f and U+009B could stand raw in
    // valid JSON. The searches below ask for more than the parser would.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "--json", path},
          std::vector<std::string>{"attachments", "--json", path}}) {
        const ToolRun json = RunQuire(args);
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_EQ(json.out.find('\x1b'), std::string::npos) << json.out;
        EXPECT_EQ(json.out.find('\x7f'), std::string::npos) << json.out;
        EXPECT_EQ(json.out.find("\xC2\x9B"), std::string::npos) << json.out;
        Json::Value root;
        std::istringstream in(json.out);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr))
            << json.out;
        EXPECT_EQ(root["format"].asInt(), 1);
        if (args[0] == "info") {
            // Parsing undoes the escapes, so equality with the original string shows that nothing
            // was dropped or replaced on the way.
            EXPECT_EQ(root["documents"][0]["metadata"]["title"].asString(), title);
            EXPECT_EQ(root["documents"][0]["metadata"]["custom"]["名\x07"].asString(), "值\r\n");
        } else {
            EXPECT_EQ(root["attachments"][0]["name"].asString(), "a\x1b[31m\nb.txt");
        }
    }
}

TEST(InfoTool, AFileThatDoesNotOpenPrintsOneLineWithTheReportAndExitsOne) {
    const std::string dir = quire_test::TempDir();
    const std::string not_ofd = dir + "/nothing.ofd";
    // A sound zip archive without the entry part, so it is the package that is refused and not the
    // archive.
    ASSERT_TRUE(quire_test::WriteZip(not_ofd, {{"readme.txt", "no entry part"}}));
    const std::string missing = dir + "/missing.ofd";
    // A package cut short loses its directory: no protection is told of it either.
    const std::string cut = dir + "/cut.ofd";
    ASSERT_TRUE(quire_test::WriteZip(cut, {{"OFD.xml", quire_test::kEntryPart}}));
    // The record that ends a zip archive takes 22 bytes when it has no comment, so cutting 30
    // removes it whole, along with the tail of the directory before it.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 30);
    // The report is the library's own code for the failed load; the cause is the reason in words,
    // which must stand in the same single line.
    struct Case {
        std::string path;
        std::string report;
        std::string cause;
    };
    for (const Case& c : {Case{not_ofd, "errcode(-5)", "OFD.xml"},
                          Case{missing, "errcode(-1)", "No such file or directory"},
                          Case{cut, "errcode(-2)", "not a readable zip archive"}}) {
        SCOPED_TRACE(c.path);
        const ToolRun run = RunQuire({"info", c.path});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The three failures share this outer code, so only the inner errcode and the cause tell
        // them apart.
        EXPECT_EQ(run.err.rfind("quire info: " + c.path + ": error 0x200000e: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("LoadFromFile failed, filepath(" + c.path + "), " + c.report),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
        // The library's own lines are there when asked for.
        const ToolRun verbose = RunQuire({"info", c.path}, {"QUIRE_LOG=warning"});
        // More than one line, since the library's lines come in addition to the failure line and
        // not in its place.
        EXPECT_GT(std::count(verbose.err.begin(), verbose.err.end(), '\n'), 1) << verbose.err;
    }
}

// No file called a.ofd or b.ofd is made, yet the status is 2 and not the 1 of a file that does not
// open: the arguments are judged before any file is.
TEST(InfoTool, WrongUsageExitsTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info"}, std::vector<std::string>{"info", "a.ofd", "b.ofd"},
          std::vector<std::string>{"info", "--pretty", "a.ofd"}}) {
        SCOPED_TRACE(args.size());
        const ToolRun run = RunQuire(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: quire info"), std::string::npos) << run.err;
    }
}

// The value of each leaf of each tag, by its path.
std::map<std::string, std::string> TagFields(const Json::Value& tag) {
    // The path is the key, so of two leaves with the same path only the later value is kept.
    std::map<std::string, std::string> out;
    for (const Json::Value& field : tag["fields"])
        out[field["path"].asString()] = field["value"].asString();
    return out;
}

// The checks are EXPECT and not ASSERT because an ASSERT can only return from a void function.
// After a failure the caller still gets a value, possibly null, and its own check on the number of
// tags has to stop it.
Json::Value InfoJson(const std::string& path) {
    const ToolRun run = RunQuire({"info", "--json", path});
    EXPECT_EQ(run.status, 0) << run.err;
    Json::Value root;
    std::istringstream in(run.out);
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << run.out;
    return root;
}

TEST(InfoTool, JsonListsEachCustomTagWithTheValuesOfItsLeaves) {
    const Json::Value root = InfoJson(quire_test::WriteTagPackage());
    const Json::Value& tags = root["documents"][0]["customTags"];
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0]["type"].asString(), "invoice");
    EXPECT_EQ(tags[1]["type"].asString(), "urn:header");
    // Looking up a path that is not there adds an empty string to the map, so a missing leaf shows
    // as a mismatch with "" and not as a crash.
    std::map<std::string, std::string> fields = TagFields(tags[0]);
    EXPECT_EQ(fields["Invoice/Number"], "12345678");
    EXPECT_EQ(fields["Invoice/Title"], "发票号码第二页");
    EXPECT_EQ(fields["Invoice/Seller/Name"], "新名");
    // An image's data is left out of the listing.
    EXPECT_EQ(fields["Invoice/Seller/Stamp"], "发票号码");
    // The name is the last step of the path, Number for Invoice/Number, and the fields are a list
    // whose first entry is this leaf.
    EXPECT_EQ(tags[0]["fields"][0]["name"].asString(), "Number");
}

TEST(InfoTool, JsonReadsAnInvoicesFields) {
    QUIRE_REQUIRE_CORPUS();
    const Json::Value root = InfoJson(quire_test::CorpusDir() + "/converter-999.ofd");
    const Json::Value& tags = root["documents"][0]["customTags"];
    ASSERT_EQ(tags.size(), 1u);
    std::map<std::string, std::string> fields = TagFields(tags[0]);
    // Values are the text as it stands in the document: the date keeps its Chinese form here, and
    // the amount below its currency sign.
    EXPECT_EQ(fields["eInvoice/InvoiceNo"], "12235358");
    EXPECT_EQ(fields["eInvoice/IssueDate"], "2020年08月05日");
    EXPECT_EQ(fields["eInvoice/TaxInclusiveTotalAmount"], "¥10600.00");
    // A document without tags lists none.
    const Json::Value plain = InfoJson(quire_test::CorpusDir() + "/reader-helloworld.ofd");
    // The key is left out altogether, unlike signatures, which stay as an empty array.
    EXPECT_FALSE(plain["documents"][0].isMember("customTags"));
}

}  // namespace

TEST(InfoTool, CountsEachPagesAnnotationsByType) {
    QUIRE_REQUIRE_CORPUS();
    const ToolRun run =
        RunQuire({"info", "--json", quire_test::CorpusDir() + "/layout-AddWatermarkAnnot.ofd"});
    ASSERT_EQ(run.status, 0) << run.err;
    Json::Value root;
    std::istringstream in(run.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << run.out;
    const Json::Value& pages = root["documents"][0]["pages"];
    // The number of pages is fixed first, as the loop runs over whatever is there and would pass
    // over an empty list.
    ASSERT_EQ(pages.size(), 6u);
    for (Json::ArrayIndex i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // The index counts from 0, so the 1st, 3rd and 5th pages carry one watermark each. The
        // pages between them have no annotations key at all, not a count of 0.
        if (i % 2 == 0)
            EXPECT_EQ(pages[i]["annotations"]["Watermark"].asInt(), 1);
        else
            EXPECT_FALSE(pages[i].isMember("annotations"));
    }
}
