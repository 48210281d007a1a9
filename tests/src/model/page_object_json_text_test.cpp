// The JSON text of page objects and appearances, pinned: what the corpus files, our samples and
// objects made here write stays byte for byte what it was, and every text is what jsoncpp's own
// writer gives for the tree read back from it (member order, escapes, numbers).
#include <gtest/gtest.h>
#include <json/writer.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_color.h"
#include "platform/utility/qv_json.h"
#include "tests/src/model/page_objects_fixture.h"

namespace {

using quire_test::PageObjectsTest;

// Writes the parsed tree with jsoncpp's stock writer, so CheckedText can set it beside what the
// object's own ToString gave. A difference then points at the writing of the text and not at the
// values in the tree.
std::string TreeText(const QVJson& json) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, json.Value());
}

// The text of one JSON value; fails the test when the tree read back writes other text.
std::string CheckedText(const QVSharedPtr<QVJson>& json) {
    // ADD_FAILURE is not fatal, so the walk goes on after a missing JSON. The caller still appends
    // its newline, which leaves an empty line in that place and keeps the later lines in step with
    // the pinned text.
    if (!json) {
        ADD_FAILURE() << "no JSON";
        return "";
    }
    const std::string text = json->ToString().str();
    // A mismatch is recorded but the text is returned all the same, so the comparison with the
    // pinned file or hash still runs and shows its own difference.
    EXPECT_EQ(TreeText(*json), text);
    return text;
}

// Each object's JSON on a line, then each layer's appearance JSON, page by page.
std::string DocumentLines(IG_Document* document, int* objects = nullptr) {
    std::string lines;
    for (int p = 0; p < document->PageCount(); ++p) {
        IG_Page* page = document->LoadPage(p);
        // A page that does not load or parse adds neither lines nor objects. The pinned text and
        // count of a document therefore cover just its readable pages, and a page that starts to
        // parse changes both.
        if (!page || !page->ParseContent()) continue;
        for (int l = 0; l < page->LayerCount(); ++l) {
            IG_Layer* layer = page->Layer(l);
            for (int i = 0; i < layer->PageObjectCount(); ++i) {
                lines += CheckedText(layer->PageObject(i)->ToJson()) + "\n";
                // Counts the objects that sit directly in a layer. The appearance line below is
                // not counted, and a block counts as one whatever it holds, so one layer with 3
                // objects gives 4 lines and a count of 3.
                if (objects) ++*objects;
            }
            lines += CheckedText(layer->Appearance()->ToJson()) + "\n";
        }
    }
    return lines;
}

// 64-bit FNV-1a: the xor comes before the multiplication, and the product wraps modulo 2^64, which
// is defined for unsigned types. Empty input returns the start value. Changing any of this makes
// the hashes in kPinned useless.
uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    // The bytes are read as unsigned char because a plain char may be signed; a byte such as 0xE4
    // would then be sign-extended and flip the upper bits of h as well.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex(uint64_t h) {
    // 16 hex digits and the terminating zero. The padding in %016llx keeps the width fixed, so 255
    // gives 00000000000000ff and leading zeros such as that of 0afeee0ec0932b28 are not lost.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The expected text in tests/data/page_object_json/name; when it differs the actual text is
// written into the build tree, to be looked at (and copied when meant).
void ExpectPinned(const std::string& name, const std::string& actual) {
    const std::string path = quire_test::SourcePath("tests/data/page_object_json/" + name);
    const std::string expected = quire_test::ReadFileBytes(path);
    // The comparison is byte for byte, with line ends and the final newline included, so the
    // pinned file must not be reformatted or have its line ends converted.
    if (expected == actual) return;
    // fopen does not create directories, so this has to come before the file is opened.
    std::filesystem::create_directories(quire_test::BinaryPath("page_object_json"));
    const std::string written = quire_test::BinaryPath("page_object_json/" + name);
    // Binary mode keeps the newlines as they are on every platform, so the file can be copied over
    // the pinned one unchanged. If it cannot be opened, the failure below is reported all the
    // same.
    if (FILE* out = std::fopen(written.c_str(), "wb")) {
        std::fwrite(actual.data(), 1, actual.size(), out);
        std::fclose(out);
    }
    ADD_FAILURE() << name << " differs from " << path << "; the text written is in " << written;
}

// Adds nothing to the fixture, but TEST_F takes the suite name from the class, so these tests can
// be run and filtered apart from the other PageObjectsTest ones.
class PageObjectJsonTextTest : public PageObjectsTest {};

TEST_F(PageObjectJsonTextTest, SamplesWriteTheirPinnedText) {
    for (const char* sample : {"hello", "forms"}) {
        SCOPED_TRACE(sample);
        auto package = Open(quire_test::SamplePath(std::string(sample) + ".ofd"));
        // ASSERT leaves the whole test, not just this round: if the first sample does not open,
        // the second is not looked at. A text that differs, by contrast, lets the loop go on.
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        ExpectPinned(std::string(sample) + ".jsonl", DocumentLines(document));
    }
}

// The expectation is not fatal, so a text that does not parse is printed in the failure and null
// is still handed to the caller.
QVSharedPtr<const QVJson> Parsed(const std::string& text) {
    auto json = QVJsonFactory::ParseJsonString(text);
    EXPECT_NE(json, nullptr) << text;
    return json;
}

// Objects of every kind with what the writer must escape or format with care: quotes,
// backslashes and control characters, a zero byte, text outside ASCII and bytes that are not
// UTF-8, numbers that float to double makes long, tiny, huge and negative zero, every action
// kind, and a pattern fill whose cell holds a text object.
TEST_F(PageObjectJsonTextTest, MadeObjectsWriteTheirPinnedText) {
    IG_PageObject* text = layer_->InsertPageObject(G_PageObjType_Text, -1, false);
    text->FromJson(Parsed(R"({"Type": "Text", "Visible": true, "Alpha": 255, "FontSize": 3.3,
        "HScale": 0.1, "Weight": 700, "Fill": true, "Stroke": true, "ReadDirection": 90,
        "CharDirection": 180, "Italic": true, "LineWidth": 1e-7, "MiterLimit": 3.4e38,
        "DashOffset": -0.0, "DashPattern": [0.3, 1e20, 16777217],
        "Boundary": {"Left": 0.1, "Top": -2.5, "Right": 123456.789, "Bottom": 1e-30},
        "CTM": {"A": 0.7071068, "B": -0.7071068, "C": 0.7071068, "D": 0.7071068, "E": 2, "F": 3},
        "Font": {"FontName": "Face \"quoted\" \\ back", "FamilyName": "宋体",
                 "Charset": "OFD_CHARSET_PRC", "Serif": true, "Bold": true, "FixedWidth": true,
                 "FontFile": "fonts/a b.ttf"},
        "TextCodeArray": [
            {"Text": "tab\there\nline\r\u0001\u001f\u007f/", "X": [1, 2.25, 3.1, 4, 5, 6, 7,
             8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18], "Y": [5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
             5, 5, 5, 5, 5, 5, 5.5]},
            {"Text": "中文é", "X": [0.001, 10, 20], "Y": [-1, -1, -1],
             "Transforms": [{"CodePosition": 0, "CodeCount": 2, "GlyphCount": 2,
                             "Glyphs": [40, 4294967295]},
                            {"CodePosition": 2, "CodeCount": 1, "GlyphCount": 1,
                             "Glyphs": [0]}]}]})"));
    // The name is set through the interface, so its quotes, tab and newline come from C++ and not
    // from parsed JSON. The last byte sequence is a four-byte UTF-8 character, which an escaping
    // writer would have to split into a surrogate pair.
    text->SetName("name \"q\" \\ \t\n \xe4\xb8\xad \xf0\x9f\x98\x80 end");

    IG_PageObject* path = AddPath({1, 2, 11, 12}, Rect(0, 0, 10, 10), true);
    // The pattern's cell holds a text object of its own, so the writer has to nest one page object
    // inside the colour of another. The seven actions differ in type, and each carries the fields
    // of its type.
    path->FromJson(Parsed(R"({"Type": "Path", "Visible": true, "Alpha": 128, "LineWidth": 0.353,
        "Cap": 2, "Join": 1, "MiterLimit": 4, "BlendMode": 3, "Stroke": true, "Fill": true,
        "FillMode": 1, "PathData": "M 0 0 L 4.5 4.25 B 1 2 3 4 5 6 Q 1 1 2 2 A 1 1 0 0 1 3 3 C",
        "StrokeColor": {"Alpha": 200, "ColorSpace": 1, "ColorValue": 16711680},
        "FillColor": {"ColorValue": 255, "Pattern": {"Width": 2.5, "Height": 2, "XStep": 2.5,
            "YStep": 0.1, "ReflectMethod": 1, "RelativeType": 1,
            "CTM": {"A": 1, "B": 0, "C": 0, "D": 1, "E": 0.5, "F": 0},
            "CellContent": {"PageObjects": [{"Type": "Text", "Visible": true, "FontSize": 1,
                "Font": {"FontName": "Cell"},
                "TextCodeArray": [{"Text": "x", "X": [0.5], "Y": [1]}]}]}}},
        "Actions": [
            {"ActionType": "Goto", "Event": 1, "Region": "M 0 0 L 1 1 C",
             "Dest": {"Type": 2, "PageID": 7, "PageIndex": 0, "Left": 1.5, "Top": 2,
                      "Right": 3, "Bottom": 4, "Zoom": 1.25}, "Bookmark": "mark \"1\""},
            {"ActionType": "URI", "URI": "https://example.invalid/a?b=c&d", "Base": "/base"},
            {"ActionType": "Sound", "ResourceID": 11, "Volume": 50, "Repeat": true,
             "Synchronous": true},
            {"ActionType": "Movie", "ResourceID": 12, "Operator": 2},
            {"ActionType": "GotoA", "AttachID": 13, "NewWindow": false},
            {"ActionType": "Script", "ScriptType": "js", "Script": "a(\"b\");\n"},
            {"ActionType": "GoTo3DView", "ResourceID": 14, "ViewIndex": 2,
             "ViewName": "front", "Script": ""}]})"));

    // 30.3 has no exact float value, so this boundary also pins how a float is turned into decimal
    // digits.
    AddImage({20, 20, 30.3f, 30}, 9);
    // These four are left as they were inserted, so their lines pin what an object writes when
    // nothing has been set on it.
    layer_->InsertPageObject(G_PageObjType_Composite, -1, false);
    layer_->InsertPageObject(G_PageObjType_Video, -1, false);
    layer_->InsertPageObject(G_PageObjType_Block, -1, false);
    layer_->InsertPageObject(G_PageObjType_Svg, -1, false);

    ExpectPinned("made.jsonl", DocumentLines(document_));
}

// A hash of DocumentLines for the first document of each corpus file.
class PageObjectJsonCorpus : public quire_test::LibraryTest {};

TEST_F(PageObjectJsonCorpus, CorpusFilesWriteTheirPinnedText) {
    QUIRE_REQUIRE_CORPUS();
    // The file name leads to the object count and the hash of the text. Files with the same text
    // share both values, as the three entries with 78 objects do, so one change in the writer can
    // alter several rows together.
    static const std::map<std::string, std::pair<int, std::string>> kPinned = {
        {"archive-test-ofda.ofd", {1, "2a05243e84deb57a"}},
        {"converter-999.ofd", {561, "0afeee0ec0932b28"}},
        {"converter-V4RideRight.ofd", {78, "80636023d66986c8"}},
        {"converter-ano.ofd", {318, "22ddd8a0941b020e"}},
        {"converter-containsJPEG.ofd", {2, "aecc0256c2af66e9"}},
        {"converter-draw_param_ref.ofd", {873, "175aa95af764552e"}},
        {"crypto-hello-integrity.ofd", {51, "6dd11ddac3c0ae3f"}},
        {"crypto-hello.ofd", {51, "6dd11ddac3c0ae3f"}},
        {"layout-1-1.ofd", {4, "6455c0dcc33c38d7"}},
        {"layout-AddWatermarkAnnot.ofd", {155, "65e3f2080e1bfeff"}},
        {"layout-Page5.ofd", {78, "80636023d66986c8"}},
        {"layout-SplitParagraph.ofd", {38, "7404ac5f9bec54f1"}},
        {"layout-areaholder_fields.ofd", {17, "359709d4be65c88c"}},
        {"layout-fptpl.ofd", {23, "c9afec14820385bc"}},
        {"layout-no_page_container.ofd", {29, "88d672c9355d277a"}},
        {"reader-AddAttachment.ofd", {1, "cfe0ecbbf4e1d6c4"}},
        {"reader-SESV4SignDoc.ofd", {1, "d421ef1364a8cddc"}},
        {"reader-chineseDir.ofd", {1, "d421ef1364a8cddc"}},
        {"reader-helloworld.ofd", {1, "d421ef1364a8cddc"}},
        {"reader-helloworld_with_pageblock.ofd", {1, "70cb2b9af48c139e"}},
        {"reader-multiKeywordInTextCode.ofd", {1, "9cfa275e0a996e3c"}},
        {"reader-path_unstd.ofd", {43, "7864606feb2bd59f"}},
        {"sign-DigitalSign.ofd", {1, "d421ef1364a8cddc"}},
        {"sign-VPage7.ofd", {78, "80636023d66986c8"}},
        {"sign-namespace_no_std.ofd", {1, "d421ef1364a8cddc"}},
        {"tool-hello_watermark.ofd", {1, "8fce1cca9cdca4c6"}},
        {"tool-page1.ofd", {3, "40ef305a246f3af0"}},
        {"tool-page2.ofd", {3, "3e7bc41dc868e624"}},
        {"tool-page3.ofd", {3, "b06e0690ceee2ff8"}},
    };
    for (const std::string& file : quire_test::CorpusFiles()) {
        const std::string name = std::filesystem::path(file).filename().string();
        SCOPED_TRACE(name);
        // The package is held in a local that lives for the whole round, because the document is a
        // plain pointer obtained from it.
        std::unique_ptr<quire::OFDPackage> package = Open(file);
        IG_Document* document = package ? package->LoadDocument(0, -1) : nullptr;
        // The skip comes before the table lookup, so a file that does not open needs no row in
        // kPinned.
        if (!document) continue;  // encrypted or broken on purpose
        int objects = 0;
        const std::string hash = Hex(Fnv1a(DocumentLines(document, &objects)));
        const auto pinned = kPinned.find(name);
        if (pinned == kPinned.end()) {
            // The message has the form of a table row, such as {"name.ofd", {3, "..."}}, so a
            // newly added corpus file can be pinned by pasting it into kPinned.
            ADD_FAILURE() << "not pinned: {\"" << name << "\", {" << objects << ", \"" << hash
                          << "\"}},";
            continue;
        }
        // The count is checked apart from the hash: when both differ, objects were lost or gained;
        // when the hash alone differs, the same number of objects wrote other text.
        EXPECT_EQ(objects, pinned->second.first);
        EXPECT_EQ(hash, pinned->second.second);
    }
}

}  // namespace
