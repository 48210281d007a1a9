// Every Content.xml of every corpus file, parsed into the model and written back.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/ca_xml_walk.h"
#include "platform/ofd/ofd_number.h"
#include "tests/platform/ofd/content/content_test_util.h"
#include "tests/support/paths.h"

namespace {

using namespace content_test;
namespace fs = std::filesystem;

// One archive entry, held as its path in the archive and its uncompressed bytes.
struct Part {
    std::string name;
    std::string xml;
};

// Collects the entries whose path ends in Content.xml. An archive that does not open gives an
// empty list, and an entry that cannot be read is passed over, so the minimum counts at the end of
// the test are what show that enough was read.
std::vector<Part> ContentParts(const std::string& file) {
    std::vector<Part> parts;
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return parts;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z, i, 0);
        zip_stat_t st;
        if (!name || zip_stat_index(z, i, 0, &st) != 0) continue;
        const std::string s(name);
        // The size test comes first because size() - 11 would wrap around for a shorter name. The
        // suffix has 11 characters, so Doc_0/Pages/Page_0/Content.xml matches.
        if (s.size() < 11 || s.compare(s.size() - 11, 11, "Content.xml") != 0) continue;
        zip_file_t* f = zip_fopen_index(z, i, 0);
        if (!f) continue;
        std::string data(st.size, '\0');
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // zip_fread returns -1 on error and may return fewer bytes than asked for; either way the
        // entry is dropped, so truncated XML is not taken for a faulty page.
        if (got == static_cast<zip_int64_t>(st.size)) parts.push_back({s, std::move(data)});
    }
    zip_close(z);
    return parts;
}

// Takes the local name, without prefix. Layer is not in the list, so layer IDs take no part in the
// ID comparison.
bool IsObject(std::string_view n) {
    return n == "TextObject" || n == "PathObject" || n == "ImageObject" || n == "CompositeObject" ||
           n == "PageBlock" || n == "VideoObject" || n == "SvgObject";
}

// What must survive a round trip, read straight from the XML: every element (by local name,
// with its attribute count), every object's ID and every text code with its position.
struct Summary {
    std::map<std::string, int> elements;
    // A multiset, because source files can use an ID twice and both objects must still be counted.
    std::multiset<std::string> objects;  // "PathObject#12"
    // Kept in document order, so text codes that change places count as a difference.
    std::vector<std::string> textCodes;  // "X Y|text"
    int attributes = 0;
    // Objects whose Boundary has a negative size and that have no CTM: the repair keeps
    // their content where the file drew it through a CTM it adds.
    int negativeBoxesWithoutCTM = 0;
};

// Runs on both the source and the written XML without going through the page model, so an error in
// the model cannot hide itself by affecting both sides alike.
void Summarise(pugi::xml_node root, Summary& s) {
    CA_ForEachElement(root, [&](pugi::xml_node n) {
        const std::string_view local = OFD_LocalName(n);
        s.elements[std::string(local)]++;
        // Namespace declarations are left out because the writer may place them elsewhere than the
        // source did.
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (!OFD_IsNamespaceDeclaration(a)) s.attributes++;
        if (IsObject(local)) s.objects.insert(std::string(local) + "#" + n.attribute("ID").value());
        std::vector<float> box;
        // A Boundary such as "10 20 -4 5" without a CTM counts here, since its repair adds one
        // attribute to the written object.
        if (OFD_ParseNumberList(n.attribute("Boundary").value(), box) && box.size() == 4 &&
            (box[2] < 0 || box[3] < 0) && !n.attribute("CTM"))
            s.negativeBoxesWithoutCTM++;
        if (local == "TextCode") {
            // Positions are parsed and formatted again, so "1.0" in the source equals "1" in the
            // output; the comparison is about values and not spelling.
            float x = 0, y = 0;
            OFD_ParseFloat(n.attribute("X").value(), x);
            OFD_ParseFloat(n.attribute("Y").value(), y);
            s.textCodes.push_back(OFD_FormatNumber(x) + " " + OFD_FormatNumber(y) + "|" +
                                  n.text().get());
        }
    });
}

TEST(ContentCorpus, EveryContentPartSurvivesARoundTrip) {
    QUIRE_REQUIRE_CORPUS();
    const std::vector<std::string> files = quire_test::CorpusFiles();
    ASSERT_FALSE(files.empty());

    int partCount = 0, objectCount = 0, textCodeCount = 0;
    for (const std::string& file : files) {
        for (const Part& part : ContentParts(file)) {
            SCOPED_TRACE(fs::path(file).filename().string() + ":" + part.name);
            pugi::xml_document src;
            // Uses the same parse options as the tests' own loader; with pugixml's defaults a text
            // code made of a single space would lose its text before the comparison.
            ASSERT_TRUE(src.load_buffer(part.xml.data(), part.xml.size(), kParseOptions));
            pugi::xml_node content = OFD_FindChild(src.document_element(), "Content");
            if (!content) continue;
            ++partCount;

            pugi::xml_document out;
            pugi::xml_node outContent = out.append_child("ofd:Content");
            outContent.append_attribute("xmlns:ofd").set_value(OFD_kNamespace);
            // One context serves all layers of a part, so an ID used in two different layers is
            // recognised as a duplicate.
            COFD_ContentContext ctx;
            ctx.partPath = part.name;
            std::vector<std::unique_ptr<COFD_PageBlock>> layers;
            for (pugi::xml_node layer = content.first_child(); layer;
                 layer = layer.next_sibling()) {
                if (OFD_LocalName(layer) != "Layer") continue;
                layers.push_back(std::make_unique<COFD_PageBlock>(nullptr, false));
                EXPECT_TRUE(layers.back()->Load(layer, ctx, true));
            }
            // Real files carry faults (duplicate IDs, negative sizes): reported and repaired,
            // and shown here so that a new kind of report is noticed.
            for (const auto& p : ctx.problems)
                std::cout << "  " << part.name << ": " << p.what << "\n";
            // Fresh IDs continue above the highest ID the context has seen, even with a counter of
            // 0. That is why this runs after the last layer is loaded, and before writing, so that
            // the new IDs reach the output.
            uint32_t next = 0;
            ctx.ReassignIDs(next);
            for (const auto& layer : layers)
                layer->Write(OFD_AppendChild(outContent, "Layer"), true);

            // Write, read back, compare with the source.
            std::ostringstream text;
            // Raw format adds no indentation, which the parse options could otherwise read back as
            // text.
            out.save(text, "", pugi::format_raw);
            pugi::xml_document back;
            ASSERT_TRUE(back.load_string(text.str().c_str(), kParseOptions));
            Summary before, after;
            Summarise(content, before);
            Summarise(back.document_element(), after);
            // Every object is there, and every ID that was unique before still is.
            std::map<std::string, int> beforeKinds, afterKinds;
            std::map<std::string, int> beforeIDs, afterIDs;
            // Splits at the '#': "PathObject#12" counts towards kind "PathObject" and ID "12".
            // Kinds must match exactly, while IDs may differ where they were repaired.
            for (const auto& o : before.objects) {
                beforeKinds[o.substr(0, o.find('#'))]++;
                beforeIDs[o.substr(o.find('#') + 1)]++;
            }
            for (const auto& o : after.objects) {
                afterKinds[o.substr(0, o.find('#'))]++;
                afterIDs[o.substr(o.find('#') + 1)]++;
            }
            EXPECT_EQ(afterKinds, beforeKinds);
            for (const auto& [id, n] : beforeIDs) {
                if (n == 1) {
                    // If the ID was lost, operator[] inserts it with count 0, so it fails here and
                    // again in the loop below.
                    EXPECT_EQ(afterIDs[id], 1) << "ID " << id;
                }
            }
            for (const auto& [id, n] : afterIDs)
                EXPECT_EQ(n, 1) << "ID " << id << " repeats after repair";
            EXPECT_EQ(after.textCodes, before.textCodes);
            EXPECT_EQ(after.elements, before.elements);
            // Each repaired negative box gains a CTM: 500 attributes with 2 such boxes must come
            // back as 502.
            EXPECT_EQ(after.attributes, before.attributes + before.negativeBoxesWithoutCTM);
            objectCount += static_cast<int>(before.objects.size());
            textCodeCount += static_cast<int>(before.textCodes.size());
        }
    }
    // Lower bounds on the work done, so that the test cannot pass because archives or parts were
    // skipped.
    EXPECT_GT(partCount, 30);
    EXPECT_GT(objectCount, 1000);
    EXPECT_GT(textCodeCount, 500);
}

}  // namespace
