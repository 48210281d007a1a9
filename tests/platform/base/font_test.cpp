// Glyph data of installed and in-memory fonts: metrics in 1000 units per em, outlines in
// em units with synthetic styles, names, glyph text, caching and bad font bytes.
#include "platform/base/ca_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ca_font_cache.h"
#include "platform/base/ca_font_face.h"
#include "platform/base/ca_font_mapper.h"
#include "platform/base/ca_log.h"

namespace {

const char kLiberationSerif[] = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
const char kUMing[] = "/usr/share/fonts/truetype/arphic/uming.ttc";

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Captures the platform's log lines for one test.
class LogCapture {
public:
    LogCapture() {
        std::lock_guard lock(mutex_);
        lines_.clear();
        CA_SetLogSink(&Sink);
    }
    ~LogCapture() { CA_SetLogSink(nullptr); }
    static bool Has(const std::string& text) {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    static void Sink(CA_LogLevel, const char* line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    }
    static inline std::mutex mutex_;
    static inline std::vector<std::string> lines_;
};

CCA_Font Load(const char16_t* family, int weight = 400, bool italic = false) {
    CCA_Font font;
    EXPECT_TRUE(font.LoadFont(family, u"", kCA_FontModeDefault, weight, italic))
        << "no font at all";
    return font;
}

TEST(FontMetrics, LatinGlyphInThousandthsOfAnEm) {
    // Liberation Serif: 2048 units per em; 'H' advances 1479 units, its outline spans
    // x 59..1419 and y 0..1341; the face's ascender and descender are 1825 and -443.
    CCA_Font font = Load(u"Times New Roman");
    ASSERT_NE(font.GetFilePath().find("LiberationSerif-Regular"), std::string::npos)
        << font.GetFilePath();
    EXPECT_TRUE(font.IsSubstitute());
    const uint32_t h = font.GlyphIndexFromCharCode('H');
    ASSERT_NE(h, 0u);
    EXPECT_EQ(font.GetGlyphWidth(h), 722);
    EXPECT_EQ(font.GetGlyphBBox(h), CCA_Rect(28, 0, 693, 655));  // outward rounding
    EXPECT_EQ(font.GetAscent(), 891);
    EXPECT_EQ(font.GetDescent(), -216);
    EXPECT_GT(font.GetGlyphHeight(h), 0);
    const CCA_Rect box = font.GetFontBBox();
    EXPECT_LT(box.top, 0);
    EXPECT_GT(box.bottom, 800);

    const uint32_t space = font.GlyphIndexFromCharCode(' ');
    ASSERT_NE(space, 0u);
    EXPECT_EQ(font.GetGlyphWidth(space), 250);
    EXPECT_EQ(font.GetGlyphBBox(space), CCA_Rect());
}

TEST(FontMetrics, CJKGlyphOfTheSongFace) {
    // AR PL UMing: 1024 units per em; U+4E2D advances a full em, outline 142..916 x -79..857.
    CCA_Font font = Load(u"宋体");
    const uint32_t g = font.GlyphIndexFromCharCode(0x4E2D);
    ASSERT_NE(g, 0u);
    EXPECT_EQ(font.GetGlyphWidth(g), 1000);
    EXPECT_EQ(font.GetGlyphHeight(g), 1000);
    EXPECT_EQ(font.GetGlyphBBox(g), CCA_Rect(138, -78, 895, 837));
}

TEST(FontMetrics, MissingGlyphsAndUnloadedFontsGiveZeros) {
    CCA_Font font = Load(u"Times New Roman");
    EXPECT_EQ(font.GlyphIndexFromCharCode(0x4E2D), 0u);  // Latin face, no CJK
    EXPECT_EQ(font.GlyphIndexFromCharCode(0x110000), 0u);
    const uint32_t past = static_cast<uint32_t>(font.GetGlyphCount());
    for (uint32_t g : {past, past + 1000, 0xFFFFFFFFu}) {
        EXPECT_EQ(font.GetGlyphWidth(g), 0);
        EXPECT_EQ(font.GetGlyphBBox(g), CCA_Rect());
        CCA_Path path;
        path.MoveTo(1, 1);
        EXPECT_FALSE(font.GetGlyphPath(g, 400, false, path));
        EXPECT_TRUE(path.IsEmpty());
    }

    CCA_Font empty;
    EXPECT_FALSE(empty.IsLoaded());
    EXPECT_EQ(empty.GlyphIndexFromCharCode('A'), 0u);
    EXPECT_EQ(empty.GetGlyphWidth(1), 0);
    EXPECT_EQ(empty.GetAscent(), 0);
    EXPECT_TRUE(empty.GetFullName().IsEmpty());
    CCA_Path path;
    EXPECT_FALSE(empty.GetGlyphPath(1, 400, false, path));
}

TEST(FontOutline, EmUnitsYUpAndSyntheticStyles) {
    CCA_Font font = Load(u"Times New Roman");
    const uint32_t h = font.GlyphIndexFromCharCode('H');
    CCA_Path plain;
    ASSERT_TRUE(font.GetGlyphPath(h, 400, false, plain));
    ASSERT_FALSE(plain.IsEmpty());
    EXPECT_TRUE(plain.GetPoint(0).IsMoveTo());
    EXPECT_TRUE(plain.Points().back().ClosesFigure());
    const CCA_GRect box = plain.GetBoundingBox();  // y up: the cap height is positive
    EXPECT_NEAR(box.left, 59.0 / 2048, 1e-4);
    EXPECT_NEAR(box.right, 1419.0 / 2048, 1e-4);
    EXPECT_NEAR(box.top, 0, 1e-4);
    EXPECT_NEAR(box.bottom, 1341.0 / 2048, 1e-4);

    // Bold on a regular face grows the outline by about 1/24 em; a light weight does not.
    CCA_Path bold, semibold;
    ASSERT_TRUE(font.GetGlyphPath(h, 700, false, bold));
    ASSERT_TRUE(font.GetGlyphPath(h, 600, false, semibold));
    EXPECT_EQ(semibold, plain);
    const CCA_GRect bold_box = bold.GetBoundingBox();
    EXPECT_NEAR(bold_box.Width() - box.Width(), 1.0 / 24, 0.01);
    EXPECT_NEAR(bold_box.Height() - box.Height(), 1.0 / 24, 0.01);

    // Italic slants to the right by tan 12 degrees: the base stays, the top moves.
    CCA_Path italic;
    ASSERT_TRUE(font.GetGlyphPath(h, 400, true, italic));
    ASSERT_EQ(italic.GetPointCount(), plain.GetPointCount());
    for (int i = 0; i < plain.GetPointCount(); ++i) {
        EXPECT_FLOAT_EQ(italic.GetPoint(i).y, plain.GetPoint(i).y);
        EXPECT_NEAR(italic.GetPoint(i).x, plain.GetPoint(i).x + 0.2126f * plain.GetPoint(i).y,
                    1e-5);
    }

    // A face that is bold and italic itself gets neither effect again.
    CCA_Font bold_italic = Load(u"Times New Roman", 700, true);
    EXPECT_NE(bold_italic.GetFilePath().find("BoldItalic"), std::string::npos);
    const uint32_t bh = bold_italic.GlyphIndexFromCharCode('H');
    CCA_Path as_is, styled;
    ASSERT_TRUE(bold_italic.GetGlyphPath(bh, 400, false, as_is));
    ASSERT_TRUE(bold_italic.GetGlyphPath(bh, 700, true, styled));
    EXPECT_EQ(as_is, styled);
    // The style it was loaded with is the default of the short form.
    CCA_Path loaded_style;
    CCA_Font synthetic = Load(u"宋体", 700, true);
    const uint32_t g = synthetic.GlyphIndexFromCharCode(0x4E2D);
    ASSERT_TRUE(synthetic.GetGlyphPath(g, loaded_style));
    CCA_Path explicit_style;
    ASSERT_TRUE(synthetic.GetGlyphPath(g, 700, true, explicit_style));
    EXPECT_EQ(loaded_style, explicit_style);
}

TEST(FontOutline, BlankGlyphHasAnEmptyOutline) {
    CCA_Font font = Load(u"宋体");
    CCA_Path path;
    path.MoveTo(3, 3);
    EXPECT_TRUE(font.GetGlyphPath(font.GlyphIndexFromCharCode(' '), 700, true, path));
    EXPECT_TRUE(path.IsEmpty());
}

TEST(FontNames, FullAndFamilyNames) {
    CCA_Font hei = Load(u"黑体");
    EXPECT_EQ(hei.GetFamilyName().ToUTF8(), "WenQuanYi Micro Hei");
    // The face carries a Chinese full name, and an English one for other languages.
    EXPECT_EQ(hei.GetFullName(2052).ToUTF8(), "文泉驿微米黑");
    EXPECT_EQ(hei.GetFullName(0x0409).ToUTF8(), "WenQuanYi Micro Hei");
    CCA_Font serif = Load(u"Times New Roman");
    EXPECT_EQ(serif.GetFullName(2052).ToUTF8(), "Liberation Serif");
}

// Old Chinese fonts keep Windows names in the PRC code page, two bytes per 16-bit unit.
TEST(FontNames, CodePageNamesAreNotReadAsUTF16) {
    std::vector<uint8_t> bytes = ReadFile(kLiberationSerif);
    ASSERT_FALSE(bytes.empty());
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); };
    size_t name_table = 0;
    for (size_t i = 0; i < u16(4); ++i)
        if (std::equal(bytes.begin() + 12 + 16 * i, bytes.begin() + 16 + 16 * i, "name"))
            name_table = u32(12 + 16 * i + 8);
    ASSERT_NE(name_table, 0u);
    const size_t strings = name_table + u16(name_table + 4);
    bool patched = false;
    for (size_t r = 0; r < u16(name_table + 2) && !patched; ++r) {
        const size_t rec = name_table + 6 + 12 * r;
        if (u16(rec) != 3 || u16(rec + 6) != 1) continue;  // the Windows family name
        bytes[rec + 3] = 3;                                // encoding: PRC
        bytes[rec + 9] = 4;                                // length: 4 bytes
        const size_t text = strings + u16(rec + 10);
        const uint8_t song_ti[] = {0xCB, 0xCE, 0xCC, 0xE5};  // "宋体" in GB2312
        std::copy(song_ti, song_ti + 4, bytes.begin() + text);
        patched = true;
    }
    ASSERT_TRUE(patched);
    auto font = CCA_Font::CreateFromMemory(bytes, 0, "code-page names");
    ASSERT_TRUE(font);
    // The Macintosh name stands in, not the Hangul syllables U+CBCE U+CCE5.
    EXPECT_EQ(font->GetFamilyName().ToUTF8(), "Liberation Serif");
}

TEST(FontGlyphText, CodesAndReverseMapping) {
    CCA_Font font = Load(u"宋体");
    const uint32_t song = font.GlyphIndexFromCharCode(0x5B8B);
    EXPECT_EQ(font.GetGlyphText(0x5B8B, song).str(), u"宋");
    // Without a code the character map gives it back for the glyph.
    EXPECT_EQ(font.GetGlyphText(0, song).str(), u"宋");
    EXPECT_EQ(font.GetGlyphText(0, font.GlyphIndexFromCharCode('A')).str(), u"A");
    EXPECT_EQ(font.GetGlyphText(0x20000, 0).str(), u"\U00020000");
    EXPECT_TRUE(font.GetGlyphText(0, 0).IsEmpty());
    EXPECT_TRUE(font.GetGlyphText(0xD800, 0).IsEmpty());
    EXPECT_TRUE(font.GetGlyphText(0x110000, 5).IsEmpty());
}

TEST(FontCache, FacesAreOpenedOncePerFile) {
    CCA_Font first = Load(u"SimSun");
    const size_t faces = CCA_FontCache::Get().FaceCount();
    CCA_Font second = Load(u"宋体", 700, true);  // same file; bold and italic are synthetic
    auto third = CCA_Font::CreateFromFile(first.GetFilePath(), first.GetFaceIndex());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first.Face(), second.Face());
    EXPECT_EQ(first.Face(), third->Face());
    EXPECT_EQ(CCA_FontCache::Get().FaceCount(), faces);
    // Copies share the face and keep the requested style.
    CCA_Font copy = second;
    EXPECT_EQ(copy.Face(), second.Face());
    EXPECT_EQ(copy.GetRequestedWeight(), 700);
    EXPECT_TRUE(copy.IsRequestedItalic());
}

TEST(FontCache, ThreadsMeasuringOneFaceAgree) {
    CCA_Font font = Load(u"微软雅黑");
    // The reference values, measured on a private copy of the face.
    auto reference =
        CCA_Font::CreateFromMemory(ReadFile(font.GetFilePath()), font.GetFaceIndex(), "copy");
    ASSERT_NE(reference, nullptr);
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x4E00; c < 0x4E00 + 2000; c += 3)
        codes.push_back(c);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < codes.size(); ++i) {
                const uint32_t code = codes[(i * 7 + t * 131) % codes.size()];
                const uint32_t g = font.GlyphIndexFromCharCode(code);
                if (g != reference->GlyphIndexFromCharCode(code) ||
                    font.GetGlyphWidth(g) != reference->GetGlyphWidth(g) ||
                    !(font.GetGlyphBBox(g) == reference->GetGlyphBBox(g)))
                    ++mismatches[t];
                if (i % 50 == 0) {
                    CCA_Path path;
                    if (!font.GetGlyphPath(g, 400, false, path) || path.IsEmpty()) ++mismatches[t];
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(FontCache, ThreadsLoadingByNameShareTheirFaces) {
    // Each thread stands for a document of its own: it loads fonts by name and measures.
    const char16_t* names[] = {u"黑体",       u"KaiTi",          u"Arial",       u"Courier New",
                               u"方正小标宋", u"No Such Family", u"DejaVu Serif"};
    std::vector<std::vector<const CCA_FontFace*>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (const char16_t* name : names) {
                    CCA_Font font;
                    font.LoadFont(name, u"", kCA_FontModeDefault, round % 2 ? 700 : 400, false);
                    font.GetGlyphWidth(font.GlyphIndexFromCharCode(0x4E00 + round + t));
                    if (round == 0) seen[t].push_back(font.Face().get());
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
    for (const CCA_FontFace* face : seen[0])
        EXPECT_NE(face, nullptr);
}

// Documents that embed the same font file (the packages of one file that render workers open
// each for themselves) share its face while any of them holds it: what is cached per face
// serves them all. Ids are never given twice, even after the face is gone.
TEST(FontMemory, EqualBytesShareOneFaceWhileItIsHeld) {
    const std::vector<uint8_t> bytes = ReadFile(Load(u"DejaVu Serif").GetFilePath());
    ASSERT_FALSE(bytes.empty());
    auto first = CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), 0, "first");
    auto second = CCA_Font::CreateFromMemory(bytes, 0, "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Face(), second->Face());
    std::vector<uint8_t> other = bytes;
    other.push_back(0);  // padding after the tables: the same font, other bytes
    auto third = CCA_Font::CreateFromMemory(other, 0, "third");
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->Face(), first->Face());
    EXPECT_NE(third->Face()->Id(), first->Face()->Id());
    const uint64_t id = first->Face()->Id();
    first.reset();
    second.reset();
    auto again = CCA_Font::CreateFromMemory(bytes, 0, "again");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->Face()->Id(), id);
    EXPECT_NE(again->Face()->Id(), third->Face()->Id());
}

TEST(FontMemory, CollectionFacesByIndex) {
    const std::vector<uint8_t> bytes = ReadFile(kUMing);
    ASSERT_FALSE(bytes.empty());
    auto first = CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), 0, "uming.ttc");
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->GetFaceCount(), 1);
    auto second = CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), 1, "uming.ttc");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFaceIndex(), 1);
    EXPECT_NE(first->GetFamilyName(), second->GetFamilyName());
    EXPECT_NE(second->GlyphIndexFromCharCode(0x4E2D), 0u);
    EXPECT_TRUE(second->GetFilePath().empty());

    LogCapture log;
    EXPECT_EQ(
        CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), first->GetFaceCount(), "uming.ttc"),
        nullptr);
    EXPECT_EQ(CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), -1, "uming.ttc"), nullptr);
    EXPECT_EQ(CCA_Font::CreateFromMemory(bytes, 0x10000, "uming.ttc"), nullptr);
    EXPECT_TRUE(LogCapture::Has("uming.ttc"));
}

TEST(FontMemory, BrokenAndTruncatedBytesGiveNullAndALogLine) {
    const std::vector<uint8_t> good = ReadFile(kLiberationSerif);
    ASSERT_GT(good.size(), 10000u);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    std::vector<uint8_t> otto = {'O', 'T', 'T', 'O', 0, 9, 0, 0x80, 0, 3, 0, 0x10};
    otto.resize(400, 0xFF);  // a directory whose tables lie far past the end
    std::vector<uint8_t> zeroed = good;
    std::fill(zeroed.begin() + 12, zeroed.end(), 0);  // header kept, directory wiped
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"one-byte", {0}},           {"garbage", garbage},          {"header-only", cut(12)},
        {"directory-cut", cut(100)}, {"first-kilobyte", cut(1024)}, {"bad-directory", otto},
        {"zeroed-tables", zeroed},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(CCA_Font::CreateFromMemory(c.bytes.data(), c.bytes.size(), 0, c.name), nullptr)
            << c.name;
        EXPECT_TRUE(LogCapture::Has(c.name)) << c.name;
    }
    LogCapture log;
    EXPECT_EQ(CCA_Font::CreateFromMemory(nullptr, 10, 0, "null-data"), nullptr);
    EXPECT_TRUE(LogCapture::Has("null-data"));
}

TEST(FontMemory, AnyTruncationIsRefusedOrStaysSafe) {
    // A font cut anywhere either fails to load or loads and answers every query without
    // reading past its data (the sanitizer build checks the latter).
    const std::vector<uint8_t> good = ReadFile(kLiberationSerif);
    for (size_t n = good.size() / 16; n < good.size(); n += good.size() / 16) {
        auto font = CCA_Font::CreateFromMemory(good.data(), n, 0, "cut");
        if (!font) continue;
        for (uint32_t code : {0x41u, 0x67u, 0xE9u, 0x2014u}) {
            const uint32_t g = font->GlyphIndexFromCharCode(code);
            font->GetGlyphWidth(g);
            font->GetGlyphBBox(g);
            CCA_Path path;
            font->GetGlyphPath(g, 700, true, path);
        }
        font->GetFullName();
    }
}

// A bare CFF font of two glyphs: .notdef and "A", a 400-unit square whose top edge
// is a cubic curve bulging up to 375, 600 units wide, at the default 1000 units per em.
std::vector<uint8_t> MakeBareCFF() {
    auto index = [](const std::vector<std::vector<uint8_t>>& items) {
        std::vector<uint8_t> out = {0, static_cast<uint8_t>(items.size())};
        if (items.empty()) return out;
        out.push_back(1);  // one-byte offsets
        uint8_t offset = 1;
        out.push_back(offset);
        for (const auto& item : items)
            out.push_back(offset += static_cast<uint8_t>(item.size()));
        for (const auto& item : items)
            out.insert(out.end(), item.begin(), item.end());
        return out;
    };
    auto num = [](std::vector<uint8_t>& out, int v) {  // 16-bit integer operand
        out.push_back(28);
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(v & 0xFF));
    };
    auto dict_int = [](std::vector<uint8_t>& out, uint32_t v) {  // 32-bit DICT operand
        out.push_back(29);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    };
    std::vector<uint8_t> notdef, glyph_a;
    num(notdef, 500);
    notdef.push_back(14);  // width, endchar
    num(glyph_a, 600);
    num(glyph_a, 100);
    num(glyph_a, 0);
    glyph_a.push_back(21);  // width, rmoveto
    for (int v : {400, 0, 0, 300})
        num(glyph_a, v);
    glyph_a.push_back(5);  // rlineto
    for (int v : {-100, 100, -200, 0, -100, -100})
        num(glyph_a, v);
    glyph_a.push_back(8);  // rrcurveto
    glyph_a.push_back(14);
    const std::vector<uint8_t> charset = {0, 0, 34};  // format 0; glyph 1 is SID 34, "A"
    const std::vector<uint8_t> char_strings = index({notdef, glyph_a});
    std::vector<uint8_t> priv_dict;
    num(priv_dict, 0);
    priv_dict.push_back(20);  // defaultWidthX
    num(priv_dict, 0);
    priv_dict.push_back(21);  // nominalWidthX

    const std::vector<uint8_t> header = {1, 0, 4, 1};
    const std::vector<uint8_t> names = index({{'T', 'e', 's', 't'}});
    const std::vector<uint8_t> empty_index = {0, 0};
    const size_t top_size = 2 + 1 + 2 + 23;  // one DICT of three fixed-width entries
    const uint32_t charset_at =
        static_cast<uint32_t>(header.size() + names.size() + top_size + 2 * empty_index.size());
    const uint32_t strings_at = charset_at + static_cast<uint32_t>(charset.size());
    const uint32_t private_at = strings_at + static_cast<uint32_t>(char_strings.size());
    std::vector<uint8_t> top;
    dict_int(top, charset_at);
    top.push_back(15);
    dict_int(top, strings_at);
    top.push_back(17);
    dict_int(top, static_cast<uint32_t>(priv_dict.size()));
    dict_int(top, private_at);
    top.push_back(18);

    std::vector<uint8_t> font = header;
    font.insert(font.end(), names.begin(), names.end());
    const std::vector<uint8_t> top_index = index({top});
    EXPECT_EQ(top_index.size(), top_size);
    const std::vector<const std::vector<uint8_t>*> parts = {&top_index, &empty_index,  &empty_index,
                                                            &charset,   &char_strings, &priv_dict};
    for (const auto* part : parts)
        font.insert(font.end(), part->begin(), part->end());
    return font;
}

TEST(FontMemory, BareCFFWithCubicOutlines) {
    const std::vector<uint8_t> bytes = MakeBareCFF();
    auto font = CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), 0, "test.cff");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 2);
    const uint32_t a = font->GlyphIndexFromCharCode('A');  // through the glyph's name
    ASSERT_EQ(a, 1u);
    EXPECT_EQ(font->GetGlyphWidth(a), 600);
    EXPECT_EQ(font->GetGlyphWidth(0), 500);
    EXPECT_EQ(font->GetGlyphBBox(a), CCA_Rect(100, 0, 500, 375));  // the curve's top
    CCA_Path path;
    ASSERT_TRUE(font->GetGlyphPath(a, 400, false, path));
    // move, two lines, one cubic of three points, then the line back to the start
    int curves = 0;
    for (const auto& p : path.Points())
        curves += p.IsBezierTo();
    EXPECT_EQ(curves, 3);
    EXPECT_TRUE(path.Points().back().ClosesFigure());
    const CCA_GRect box = path.GetBoundingBox();
    EXPECT_FLOAT_EQ(box.left, 0.1f);
    EXPECT_FLOAT_EQ(box.right, 0.5f);
    EXPECT_FLOAT_EQ(box.bottom, 0.4f);  // control points reach 0.4 em
}

// Liberation Serif with its character map and glyph names hidden (FreeType would rebuild a
// map from the names), as in subset fonts whose text reaches glyphs only through glyph lists.
std::vector<uint8_t> WithoutCharMap(std::vector<uint8_t> font) {
    const size_t tables = (font[4] << 8) | font[5];
    for (size_t i = 0; i < tables; ++i) {
        uint8_t* tag = font.data() + 12 + 16 * i;
        if (std::equal(tag, tag + 4, "cmap") || std::equal(tag, tag + 4, "post")) tag[0] = 'x';
    }
    return font;
}

TEST(FontMemory, SubsetFontWithoutCharMapIsReachedByGlyphIndex) {
    const std::vector<uint8_t> original = ReadFile(kLiberationSerif);
    auto with_map = CCA_Font::CreateFromMemory(original.data(), original.size());
    const std::vector<uint8_t> bytes = WithoutCharMap(original);
    auto without = CCA_Font::CreateFromMemory(bytes.data(), bytes.size(), 0, "subset");
    ASSERT_NE(with_map, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_TRUE(with_map->HasCharMap());
    EXPECT_FALSE(without->HasCharMap());
    const uint32_t h = with_map->GlyphIndexFromCharCode('H');
    EXPECT_EQ(without->GlyphIndexFromCharCode('H'), 0u);
    EXPECT_EQ(without->GetGlyphWidth(h), with_map->GetGlyphWidth(h));
    EXPECT_EQ(without->GetGlyphBBox(h), with_map->GetGlyphBBox(h));
    CCA_Path a, b;
    ASSERT_TRUE(without->GetGlyphPath(h, 400, false, a));
    ASSERT_TRUE(with_map->GetGlyphPath(h, 400, false, b));
    EXPECT_EQ(a, b);
    // The record's code still gives the text; without one there is nothing to give.
    EXPECT_EQ(without->GetGlyphText('H', h).str(), u"H");
    EXPECT_TRUE(without->GetGlyphText(0, h).IsEmpty());
}

TEST(FontMapper, DefaultFontCoversChinese) {
    const CCA_Font* font = CCA_FontMapper::Get().GetDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, CCA_FontMapper::Get().GetFallbackFont());
    EXPECT_NE(font->GlyphIndexFromCharCode(0x4E2D), 0u);
    EXPECT_NE(font->GlyphIndexFromCharCode('A'), 0u);
}

}  // namespace
