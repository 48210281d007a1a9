// Every font embedded in a real package loads from its bytes and gives outlines for the
// glyphs its text objects draw: through the text's glyph lists (CGTransform) where it has
// them, through the character map elsewhere.
#include <gtest/gtest.h>
#include <zip.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_font.h"
#include "tests/support/paths.h"

namespace {

// Makes fonts from the files inside one corpus package and draws the text that uses them. The
// first test reads the package in two passes: resource files fill a map from font ID to font, then
// page files are searched for text objects whose font is in that map, so the resource pass has to
// come first. Glyph numbers listed in an object are drawn directly, and characters outside those
// lists are looked up by code. The second test loads a single font and looks up one glyph by two
// codes. Names and Read need an open archive, so the tests check IsOpen before using them.
class Package {
public:
    explicit Package(const std::string& path) {
        int error = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    }
    ~Package() {
        // Discarding closes the archive without writing anything back.
        if (zip_) zip_discard(zip_);
    }
    bool IsOpen() const { return zip_ != nullptr; }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip_, 0); ++i)
            names.emplace_back(zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0));
        return names;
    }
    // An empty result stands for a missing entry, one that cannot be opened and a short read, but
    // also for an entry of no bytes.
    std::vector<uint8_t> Read(const std::string& name) const {
        zip_stat_t st;
        if (zip_stat(zip_, name.c_str(), 0, &st) != 0) return {};
        zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
        if (!f) return {};
        std::vector<uint8_t> bytes(st.size);
        const zip_int64_t n = zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        // The comparison is made in the signed type because zip_fread returns -1 on failure.
        if (n != static_cast<zip_int64_t>(st.size)) return {};
        return bytes;
    }

private:
    zip_t* zip_ = nullptr;
};

// Compares the name without its namespace prefix, so both "ofd:Fonts" and "Fonts" match "Fonts".
bool Named(const pugi::xml_node& node, std::string_view local) {
    std::string_view name = node.name();
    const size_t colon = name.find(':');
    if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return name == local;
}

// Keeps the trailing slash so that a file name can be appended directly: "Doc_0/Res.xml" gives
// "Doc_0/", and an entry at the top level gives "".
std::string Directory(const std::string& entry) {
    const size_t slash = entry.rfind('/');
    return slash == std::string::npos ? "" : entry.substr(0, slash + 1);
}

// Characters that may rightly draw nothing, among them the ideographic space U+3000 and the
// no-break space U+00A0.
bool IsBlank(char32_t c) {
    return c == ' ' || c == 0x3000 || c == '\t' || c == 0xA0;
}

TEST(FontCorpus, EmbeddedFontsOfAPackageGiveOutlinesForTheirText) {
    QUIRE_REQUIRE_CORPUS();
    Package package(quire_test::CorpusDir() + "/converter-ano.ofd");
    ASSERT_TRUE(package.IsOpen());

    // Font resources: ID -> the font made from the file it names.
    std::map<std::string, std::unique_ptr<CCA_Font>> fonts;
    int font_files = 0;
    for (const std::string& entry : package.Names()) {
        if (!entry.ends_with("Res.xml")) continue;
        const std::vector<uint8_t> xml = package.Read(entry);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size())) << entry;
        const pugi::xml_node res = doc.document_element();
        std::string base = Directory(entry);
        // A missing attribute reads as "", and then no stray slash is added. From "Doc_0/", a
        // BaseLoc of "Res" gives "Doc_0/Res/".
        if (const char* loc = res.attribute("BaseLoc").value(); *loc)
            base += std::string(loc) + "/";
        for (pugi::xml_node fonts_node : res.children()) {
            if (!Named(fonts_node, "Fonts")) continue;
            for (pugi::xml_node font : fonts_node.children()) {
                pugi::xml_node file;
                for (pugi::xml_node child : font.children())
                    if (Named(child, "FontFile")) file = child;
                // A font that names no file is not embedded; it stays out of the map, and the text
                // using it is skipped below.
                if (!file) continue;
                const std::string path = base + file.child_value();
                const std::vector<uint8_t> bytes = package.Read(path);
                ASSERT_FALSE(bytes.empty()) << path;
                ++font_files;
                auto loaded =
                    CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), 0, path.c_str());
                ASSERT_NE(loaded, nullptr) << path;
                EXPECT_GT(loaded->GetGlyphCount(), 0) << path;
                fonts[font.attribute("ID").value()] = std::move(loaded);
            }
        }
    }
    // The exact count shows when a change in the search above silently passes over a font.
    EXPECT_EQ(font_files, 8);

    int objects = 0, glyphs = 0;
    for (const std::string& entry : package.Names()) {
        if (!entry.ends_with(".xml") || entry.find("/Pages/") == std::string::npos) continue;
        const std::vector<uint8_t> xml = package.Read(entry);
        pugi::xml_document doc;
        // By default pugixml drops text made only of white space. A TextCode holding a single
        // space would then read as empty, and every later character would shift against its
        // CodePosition.
        ASSERT_TRUE(
            doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata))
            << entry;
        // An explicit stack reaches text objects at any depth. The last child is visited first,
        // which does no harm because each object is checked by itself.
        std::vector<pugi::xml_node> stack = {doc.document_element()};
        while (!stack.empty()) {
            const pugi::xml_node node = stack.back();
            stack.pop_back();
            for (pugi::xml_node child : node.children())
                stack.push_back(child);
            if (!Named(node, "TextObject")) continue;
            auto it = fonts.find(node.attribute("Font").value());
            if (it == fonts.end()) continue;  // a system font, not embedded
            const CCA_Font& font = *it->second;
            const std::string where = entry + " object " + node.attribute("ID").value();

            // The parts are joined as whole code points, so that an index into text and an index
            // into covered mean the same character.
            std::u32string text;
            std::vector<bool> covered;
            std::vector<uint32_t> listed;
            for (pugi::xml_node child : node.children()) {
                if (Named(child, "TextCode")) {
                    std::u32string part;
                    ASSERT_TRUE(CA_UTF8ToUTF32(child.child_value(), part)) << where;
                    text += part;
                } else if (Named(child, "CGTransform")) {
                    // A missing position counts as 0 and a missing count as 1. Position 2 with
                    // count 3 marks characters 2, 3 and 4 and needs covered to hold at least 5
                    // entries.
                    const int pos = child.attribute("CodePosition").as_int();
                    const int count = child.attribute("CodeCount").as_int(1);
                    if (covered.size() < static_cast<size_t>(pos + count))
                        covered.resize(pos + count);
                    for (int i = pos; i < pos + count; ++i)
                        covered[i] = true;
                    for (pugi::xml_node g : child.children())
                        if (Named(g, "Glyphs")) {
                            std::string_view list = g.child_value();
                            // Splits the list at single spaces: "12 7" gives 12 and then 7. Two
                            // spaces in a row give an empty item, which is skipped because
                            // std::stoul throws on it.
                            while (!list.empty()) {
                                const size_t end = list.find(' ');
                                const std::string item(list.substr(0, end));
                                if (!item.empty()) listed.push_back(std::stoul(item));
                                list.remove_prefix(end == std::string_view::npos ? list.size()
                                                                                 : end + 1);
                            }
                        }
                }
            }
            ++objects;
            // Counts the outline points of the whole object, since a single listed glyph may be
            // blank.
            size_t ink = 0;
            for (uint32_t glyph : listed) {
                SCOPED_TRACE(where + " glyph " + std::to_string(glyph));
                ASSERT_LT(glyph, static_cast<uint32_t>(font.GetGlyphCount()));
                CCA_Path path;
                // Only success is required here; a listed glyph can be a space, whose outline is
                // empty.
                EXPECT_TRUE(font.GetGlyphPath(glyph, 400, false, path));
                ink += path.Points().size();
                ++glyphs;
                // A glyph the character map reaches gives its code back as its text.
                const CCA_WString code = font.GetGlyphText(0, glyph);
                if (!code.IsEmpty()) {
                    std::u32string c32;
                    ASSERT_TRUE(CA_UTF16ToUTF32(code.view(), c32));
                    EXPECT_EQ(font.GlyphIndexFromCharCode(c32[0]), glyph);
                }
            }
            for (size_t i = 0; i < text.size(); ++i) {
                // covered ends with the last listed range and may be shorter than the text, so the
                // size is tested before the entry is read.
                if ((i < covered.size() && covered[i]) || IsBlank(text[i])) continue;
                SCOPED_TRACE(where + " code " + std::to_string(static_cast<uint32_t>(text[i])));
                const uint32_t glyph = font.GlyphIndexFromCharCode(text[i]);
                // Glyph 0 stands for a missing character and often has an outline of its own, so
                // it would otherwise pass the checks below.
                ASSERT_NE(glyph, 0u);
                CCA_Path path;
                EXPECT_TRUE(font.GetGlyphPath(glyph, 700, true, path));
                EXPECT_FALSE(path.IsEmpty());
                ink += path.Points().size();
            }
            bool has_ink = false;
            for (char32_t c : text)
                has_ink |= !IsBlank(c);
            // An object of blanks alone, or without any text, may draw nothing.
            if (has_ink) {
                EXPECT_GT(ink, 0u) << where;
            }
        }
    }
    // These lower bounds keep the test from passing when hardly any object was matched to its font
    // and the loops checked next to nothing.
    EXPECT_GT(objects, 100);
    EXPECT_GT(glyphs, 1000);
}

TEST(FontCorpus, SymbolFontTakesBothFormsOfItsCodes) {
    QUIRE_REQUIRE_CORPUS();
    Package package(quire_test::CorpusDir() + "/converter-ano.ofd");
    ASSERT_TRUE(package.IsOpen());
    const std::vector<uint8_t> bytes = package.Read("Doc_0/Res/font_5707_5707.ttf");
    auto font = CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), 0, "font_5707_5707.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasCharMap());
    // A symbol font keeps its glyphs at U+F020..U+F0FF (here the bullet at U+F06C); text
    // names them either way.
    const uint32_t glyph = font->GlyphIndexFromCharCode(0xF06C);
    // If neither code were found, both lookups would give 0 and the comparison below would hold
    // for nothing.
    ASSERT_NE(glyph, 0u);
    // The letter 'l' is 0x6C, and 0xF000 + 0x6C is the 0xF06C looked up above.
    EXPECT_EQ(font->GlyphIndexFromCharCode('l'), glyph);
    CCA_Path path;
    ASSERT_TRUE(font->GetGlyphPath(glyph, 400, false, path));
    EXPECT_FALSE(path.IsEmpty());
}

}  // namespace
