// Content parts damaged at random: whatever the XML parser still accepts must load, repair
// and save without a crash, a hang or a sanitizer report.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/ofd/content/content_test_util.h"
#include "tests/support/paths.h"

namespace {

using namespace content_test;

std::string ReadEntry(const std::string& file, const char* entry) {
    int err = 0;
    // The failure paths (an archive that won't open, an entry that isn't there, a short read) end
    // in an empty string, so the caller needs just one check.
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!z) return {};
    std::string data;
    zip_stat_t st;
    if (zip_stat(z, entry, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, entry, 0)) {
            data.resize(st.size);
            // zip_fread may return -1 or fewer bytes than asked. The buffer already has its full
            // size, so a short read would leave zero bytes at its end and pass for real XML.
            if (zip_fread(f, data.data(), st.size) != static_cast<zip_int64_t>(st.size))
                data.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return data;
}

void LoadAndSave(const pugi::xml_document& doc) {
    pugi::xml_node content = OFD_FindChild(doc.document_element(), "Content");
    COFD_ContentContext ctx;
    std::vector<std::unique_ptr<COFD_PageBlock>> layers;  // alive while ctx points into them
    // A null content handle has a null first child in pugixml, so damage that removes the Content
    // element gives no layers, and the calls below still run on an empty context.
    for (pugi::xml_node layer = content.first_child(); layer; layer = layer.next_sibling()) {
        layers.push_back(std::make_unique<COFD_PageBlock>(nullptr, false));
        layers.back()->Load(layer, ctx, true);
    }
    uint32_t next = 0;
    // Runs after the last layer has loaded, because they share one ctx, and before any is written,
    // so the saving code sees the repaired objects.
    ctx.ReassignIDs(next);
    for (const auto& layer : layers)
        WriteBlock(*layer);
}

// Near-numbers, garbage, huge and negative counts.
std::string Damage(std::string v, std::mt19937& rng) {
    // Besides digits the set can spell nan, INF and exponents, the path letters M, L, B and C, the
    // # of hexadecimal colour components and the g that starts a run of deltas.
    static const std::string alphabet = "0123456789-+.eEgnaiINF #ZMLQBACS,\t";
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // The + 1 avoids a modulo by zero on an empty value and allows an insert at the very end.
        // Replacing and erasing therefore check at against the size first.
        const size_t at = rng() % (v.size() + 1);
        const char c = alphabet[rng() % alphabet.size()];
        switch (rng() % 5) {
            case 0:
                if (at < v.size()) v[at] = c;
                break;
            case 1:
                v.insert(at, 1, c);
                break;
            case 2:
                if (at < v.size()) v.erase(at, 1 + rng() % 8);
                break;
            case 3:
                v.insert(at, v.substr(0, std::min<size_t>(v.size(), 1 + rng() % 32)));
                break;
            default:
                // The generator yields 0 to 4294967295, so the result spans -2147483648 to
                // 2147483647. Later edits can still push it out of that range.
                v = std::to_string(static_cast<int64_t>(rng()) - (1LL << 31));
                break;
        }
    }
    return v;
}

// Gathers handles into the visited document, which must outlive them. Returning true keeps the
// walk going.
struct Collect : pugi::xml_tree_walker {
    std::vector<pugi::xml_attribute> attrs;
    std::vector<pugi::xml_node> texts;
    bool for_each(pugi::xml_node& n) override {
        for (pugi::xml_attribute a : n.attributes())
            attrs.push_back(a);
        if (n.type() == pugi::node_pcdata) texts.push_back(n);
        return true;
    }
};

TEST(ContentMutation, DamagedPartsLoadAndSave) {
    QUIRE_REQUIRE_CORPUS();
    const std::pair<const char*, const char*> sources[] = {
        {"/converter-999.ofd", "Doc_0/Pages/Page_0/Content.xml"},
        {"/converter-999.ofd", "Doc_0/Tpls/Tpl_0/Content.xml"},
        {"/reader-path_unstd.ofd", "Doc_0/Pages/Page_0/Content.xml"},
        {"/reader-helloworld_with_pageblock.ofd", "Doc_0/Pages/Page_0/Content.xml"},
    };
    // The fixed seed and plain modulo draws give the same damage on each run. One generator serves
    // the whole test, so changing a round count or a source shifts what follows.
    std::mt19937 rng(20261231);
    for (const auto& [file, entry] : sources) {
        SCOPED_TRACE(std::string(file) + ":" + entry);
        const std::string source = ReadEntry(quire_test::CorpusDir() + file, entry);
        ASSERT_FALSE(source.empty());
        pugi::xml_document original;
        ASSERT_TRUE(original.load_buffer(source.data(), source.size(), kParseOptions));

        // Damaged values of attributes and texts.
        for (int round = 0; round < 150; ++round) {
            pugi::xml_document doc;
            // A fresh deep copy each round keeps damage from piling up until nothing loads.
            doc.reset(original);
            Collect c;
            doc.traverse(c);
            const int edits = 1 + static_cast<int>(rng() % 6);
            for (int e = 0; e < edits; ++e) {
                if (!c.attrs.empty() && rng() % 3 != 0) {
                    pugi::xml_attribute a = c.attrs[rng() % c.attrs.size()];
                    // The same handle can be drawn again within a round, and then its damage adds
                    // up.
                    a.set_value(Damage(a.value(), rng).c_str());
                } else if (!c.texts.empty()) {
                    pugi::xml_node t = c.texts[rng() % c.texts.size()];
                    t.set_value(Damage(t.value(), rng).c_str());
                }
            }
            LoadAndSave(doc);
        }

        // Damaged bytes: cut or repeated pieces, as far as the XML parser accepts them.
        for (int round = 0; round < 100; ++round) {
            std::string xml = source;
            const size_t at = rng() % xml.size();
            const size_t count = 1 + rng() % 64;
            if (rng() % 2)
                xml.erase(at, std::min(count, xml.size() - at));
            else
                xml.insert(at, xml.substr(rng() % xml.size(), count));
            pugi::xml_document doc;
            // Text the parser refuses is skipped, not counted as a failure.
            if (doc.load_buffer(xml.data(), xml.size(), kParseOptions)) LoadAndSave(doc);
        }
    }
}

}  // namespace
