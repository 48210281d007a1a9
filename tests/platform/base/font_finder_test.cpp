// Family names as documents write them, resolved to the faces the project installs.
#include "platform/base/ca_font_finder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ca_font.h"

namespace {

struct AliasCase {
    const char* name;
    int weight;
    bool italic;
    const char* family;  // the family expected to stand in
    const char* file;    // a part of its file name
    bool cjk;            // must cover Chinese text
};

const AliasCase kCases[] = {
    {"宋体", 400, false, "AR PL UMing", "uming", true},
    {"SimSun", 400, false, "AR PL UMing", "uming", true},
    {"新宋体", 400, false, "AR PL UMing", "uming", true},
    {"黑体", 400, false, "WenQuanYi Micro Hei", "wqy-microhei", true},
    {"SimHei", 400, false, "WenQuanYi Micro Hei", "wqy-microhei", true},
    {"微软雅黑", 400, false, "WenQuanYi Micro Hei", "wqy-microhei", true},
    {"Microsoft YaHei", 400, false, "WenQuanYi Micro Hei", "wqy-microhei", true},
    {"楷体", 400, false, "AR PL UKai", "ukai", true},
    {"KaiTi", 400, false, "AR PL UKai", "ukai", true},
    {"楷体_GB2312", 400, false, "AR PL UKai", "ukai", true},
    // No free FangSong face is packaged: FangSong names use the Song face.
    {"仿宋", 400, false, "AR PL UMing", "uming", true},
    {"FangSong", 400, false, "AR PL UMing", "uming", true},
    {"仿宋_GB2312", 400, false, "AR PL UMing", "uming", true},
    // The official-document families.
    {"方正小标宋", 900, false, "AR PL UMing", "uming", true},
    {"方正小标宋简体", 400, false, "AR PL UMing", "uming", true},
    {"方正仿宋", 400, false, "AR PL UMing", "uming", true},
    {"方正楷体", 400, false, "AR PL UKai", "ukai", true},
    {"方正黑体", 900, false, "WenQuanYi Micro Hei", "wqy-microhei", true},
    // Chinese names outside the table go by the style word they contain, then to a face
    // with Chinese coverage.
    {"方正楷体_GBK", 400, false, "AR PL UKai", "ukai", true},
    {"华文细黑", 400, false, "WenQuanYi Micro Hei", "wqy-microhei", true},
    {"方正姚体", 400, false, "", "", true},
    // Latin families and the names PostScript and Windows give their styles.
    {"Times New Roman", 400, false, "Liberation Serif", "LiberationSerif-Regular", false},
    {"Times New Roman", 700, true, "Liberation Serif", "LiberationSerif-BoldItalic", false},
    {"TimesNewRomanPS-BoldMT", 400, false, "Liberation Serif", "LiberationSerif-Bold.", false},
    {"Arial", 400, false, "Liberation Sans", "LiberationSans-Regular", false},
    {"Arial Bold", 400, false, "Liberation Sans", "LiberationSans-Bold.", false},
    {"ArialMT", 400, true, "Liberation Sans", "LiberationSans-Italic", false},
    {"Courier New", 400, false, "Liberation Mono", "LiberationMono-Regular", false},
    // Installed families are used as they are.
    {"DejaVu Sans", 400, false, "DejaVu Sans", "DejaVuSans.ttf", false},
    {"dejavusans", 400, false, "DejaVu Sans", "DejaVuSans.ttf", false},
    {"AR PL UMing TW", 400, false, "AR PL UMing TW", "uming", true},
    {"WenQuanYi Micro Hei", 400, false, "WenQuanYi Micro Hei", "wqy-microhei", true},
    {"文泉驿微米黑", 400, false, "WenQuanYi Micro Hei", "wqy-microhei", true},
};

TEST(FontFinder, AliasTableResolvesToInstalledFaces) {
    for (const AliasCase& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " weight " + std::to_string(c.weight) +
                     (c.italic ? " italic" : ""));
        CCA_Font font;
        ASSERT_TRUE(font.LoadFont(CCA_WString::FromUTF8(c.name), u"", kCA_FontModeDefault, c.weight,
                                  c.italic));
        EXPECT_TRUE(std::filesystem::is_regular_file(font.GetFilePath())) << font.GetFilePath();
        EXPECT_NE(font.GetFamilyName().ToUTF8().str().find(c.family), std::string::npos)
            << font.GetFamilyName().ToUTF8().str();
        EXPECT_NE(font.GetFilePath().find(c.file), std::string::npos) << font.GetFilePath();
        if (c.cjk) {
            EXPECT_NE(font.GlyphIndexFromCharCode(0x5B8B), 0u);  // 宋
            EXPECT_NE(font.GlyphIndexFromCharCode(0x4E2D), 0u);  // 中
        }
        EXPECT_NE(font.GlyphIndexFromCharCode('A'), 0u);
    }
}

TEST(FontFinder, SubstituteFlagAndModes) {
    CCA_Font font;
    ASSERT_TRUE(font.LoadFont(u"DejaVu Serif", u"", kCA_FontModeExact, 400, false));
    EXPECT_FALSE(font.IsSubstitute());
    EXPECT_FALSE(font.LoadFont(u"No Such Family", u"", kCA_FontModeExact, 400, false));
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_FALSE(font.LoadFont(u"No Such Family", u"", kCA_FontModeAliases, 400, false));
    ASSERT_TRUE(font.LoadFont(u"SimSun", u"", kCA_FontModeAliases, 400, false));
    EXPECT_TRUE(font.IsSubstitute());
    EXPECT_FALSE(font.LoadFont(u"方正姚体", u"", kCA_FontModeAliases, 400, false));
}

TEST(FontFinder, NeverEmptyWhileFontsAreInstalled) {
    for (const char16_t* name : {u"", u"No Such Family", u"Wingdings", u"方正超粗黑简体x", u"？"}) {
        CCA_Font font;
        ASSERT_TRUE(font.LoadFont(name, u"", kCA_FontModeDefault, 400, false));
        EXPECT_TRUE(font.IsSubstitute());
        EXPECT_GT(font.GetGlyphCount(), 0);
    }
    // A Chinese name that is not known at all still gets Chinese glyphs.
    CCA_Font unknown;
    ASSERT_TRUE(unknown.LoadFont(u"某某字体", u"", kCA_FontModeDefault, 400, false));
    EXPECT_NE(unknown.GlyphIndexFromCharCode(0x4E2D), 0u);
}

TEST(FontFinder, AMissingSerifFaceTakesASerifStandIn) {
    struct Case {
        const char16_t* name;
        int mode;
        const char* family;  // a part of the stand-in's family name; null: not a serif face
    } cases[] = {
        {u"Some Book Serif", kCA_FontModeDefault, "Serif"},
        {u"Palatino Roman", kCA_FontModeDefault, "Serif"},
        {u"Book Antiqua", kCA_FontModeDefault, "Serif"},
        {u"NoSuchBookFace", kCA_FontModeDefault | kCA_FontModeSerif, "Serif"},
        // A Chinese name asked for as a serif face takes the Song face.
        {u"某某书体", kCA_FontModeDefault | kCA_FontModeSerif, "UMing"},
        {u"Some Sans Serif", kCA_FontModeDefault, nullptr},
        {u"NoSuchBookFace", kCA_FontModeDefault, nullptr},
        // What the name says wins over the request.
        {u"黑体", kCA_FontModeDefault | kCA_FontModeSerif, "WenQuanYi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CCA_WString(c.name).ToUTF8().str() + " mode " + std::to_string(c.mode));
        CCA_Font font;
        ASSERT_TRUE(font.LoadFont(c.name, u"", c.mode, 400, false));
        const std::string family = font.GetFamilyName().ToUTF8().str();
        if (c.family)
            EXPECT_NE(family.find(c.family), std::string::npos) << family;
        else
            EXPECT_EQ(family.find("Serif"), std::string::npos) << family;
    }
}

TEST(FontFinder, SecondNameIsTriedWhenTheFirstIsMissing) {
    CCA_Font font;
    ASSERT_TRUE(
        font.LoadFont(u"No Such Family", u"DejaVu Sans Mono", kCA_FontModeDefault, 400, false));
    EXPECT_NE(font.GetFilePath().find("DejaVuSansMono"), std::string::npos);
    EXPECT_FALSE(font.IsSubstitute());
    // The same name twice, as some callers pass it, is just the name.
    ASSERT_TRUE(font.LoadFont(u"楷体", u"楷体", kCA_FontModeDefault, 400, false));
    EXPECT_NE(font.GetFilePath().find("ukai"), std::string::npos);
}

TEST(FontFinder, AliasesForListsTheCandidateFamilies) {
    EXPECT_EQ(CCA_FontFinder::AliasesFor("SimHei").front(), "WenQuanYi Micro Hei");
    EXPECT_EQ(CCA_FontFinder::AliasesFor("courier new").front(), "Liberation Mono");
    EXPECT_TRUE(CCA_FontFinder::AliasesFor("No Such Family").empty());
    EXPECT_TRUE(CCA_FontFinder::IsCJKName("宋体"));
    EXPECT_FALSE(CCA_FontFinder::IsCJKName("SimSun"));
}

// Each in a process of its own (the configuration is loaded once per process): lookups from
// several threads racing the loader find the same faces as ever, and a process may end while
// the loader is still at work, with nothing left behind for the leak check.
TEST(FontFinderDeathTest, LoadingAheadKeepsLookupsAndExitSound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CCA_FontFinder::StartLoading();
            CCA_FontFinder::StartLoading();
            std::atomic<int> wrong{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([&wrong, t] {
                    for (size_t i = 0; i < std::size(kCases); ++i) {
                        const AliasCase& c =
                            kCases[(i + static_cast<size_t>(t) * 7) % std::size(kCases)];
                        const auto ref =
                            CCA_FontFinder::Find(c.name, c.weight, c.italic, kCA_FontModeDefault);
                        if (!ref || ref->path.find(c.file) == std::string::npos) ++wrong;
                    }
                });
            }
            for (std::thread& thread : threads)
                thread.join();
            std::exit(wrong == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            CCA_FontFinder::StartLoading();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
