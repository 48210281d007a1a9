// The finder's configuration answers every question as fontconfig's own full load does: the
// same fonts, the same rules applied, the same faces chosen, here and where that load falls
// back.
#include "platform/base/ca_font_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Loads the configuration once through CA_LoadFontConfig and once through
// FcInitLoadConfigAndFonts, then compares what can be read out of the two. Fonts, Strings and
// Answer copy fontconfig's results into standard containers, so that EXPECT_EQ can compare them
// and print a difference. The first test compares in the environment as it stands, the second with
// FONTCONFIG_FILE naming a temporary path. Both loads read that variable, so it has to be set
// before the comparison starts and stay set until it ends.
struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// A set, so neither the order in which a load lists its fonts nor a repeated entry counts as a
// difference. The index is part of the key because one collection file holds several faces.
std::set<std::pair<std::string, int>> Fonts(FcConfig* config) {
    std::set<std::pair<std::string, int>> out;
    const FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; set && i < set->nfont; ++i) {
        // The string stays owned by the pattern. It remains null when the pattern names no file,
        // and the entry is then kept under an empty name.
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetString(set->fonts[i], FC_FILE, 0, &file);
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        out.emplace(file ? reinterpret_cast<const char*>(file) : "", index);
    }
    return out;
}

// Takes over the list and releases it; a null list gives an empty vector. The order is kept, so
// the two loads must agree on it too.
std::vector<std::string> Strings(FcStrList* list) {
    std::vector<std::string> out;
    for (FcChar8* s = list ? FcStrListNext(list) : nullptr; s; s = FcStrListNext(list))
        out.emplace_back(reinterpret_cast<const char*>(s));
    if (list) FcStrListDone(list);
    return out;
}

// A query as the finder makes them; empty family: by language alone.
struct Query {
    const char* family;
    bool bold;
    bool italic;
    const char* lang;
};

// The faces the query gets, best first (at most a few), with what the rules made of the
// pattern the match was made for.
std::vector<std::string> Answer(FcConfig* config, const Query& q) {
    FcPattern* pattern = FcPatternCreate();
    // An empty family is left out altogether instead of being added as an empty string, so the
    // match rests on the language and style.
    if (*q.family)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(q.family));
    if (*q.lang) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(q.lang));
    FcPatternAddInteger(pattern, FC_WEIGHT, q.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, q.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Matching expects a pattern that has been through both calls, the configuration's rules first
    // and then the defaults for whatever they left unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::vector<std::string> out;
    // Recording the pattern shows a rule that was applied differently even when the same face wins
    // in the end.
    FcChar8* shown = FcNameUnparse(pattern);
    out.emplace_back(shown ? reinterpret_cast<const char*>(shown) : "");
    FcStrFree(shown);
    FcResult result = FcResultNoMatch;
    if (FcPattern* font = FcFontMatch(config, pattern, &result)) {
        FcChar8* name = FcNameUnparse(font);
        out.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
        FcStrFree(name);
        FcPatternDestroy(font);
    }
    // FcFalse turns trimming off, so fonts that add no new characters stay in the list and their
    // order is compared as well. The first four are enough to show a different ranking.
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont && i < 4; ++i) {
            FcChar8* file = nullptr;
            FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file);
            out.emplace_back(file ? reinterpret_cast<const char*>(file) : "");
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return out;
}

const Query kQueries[] = {
    {"AR PL UMing CN", false, false, ""},
    {"AR PL UKai CN", true, false, ""},
    {"WenQuanYi Micro Hei", false, false, ""},
    {"Liberation Serif", true, true, ""},
    {"Liberation Sans", false, true, ""},
    {"Liberation Mono", false, false, ""},
    {"DejaVu Sans", true, false, ""},
    {"Courier New", false, false, ""},
    {"Times New Roman", false, false, ""},
    {"Arial", true, false, ""},
    {"serif", false, false, ""},
    {"sans-serif", false, false, "zh-cn"},
    {"monospace", false, false, ""},
    {"宋体", false, false, ""},
    {"No Such Family", false, false, ""},
    {"", false, false, "zh-cn"},
};

// The ASSERT lines leave only this function when a load gives null; a caller that loops over cases
// goes on with its next one.
void ExpectSameAsFullLoad() {
    const Config ours(CA_LoadFontConfig());
    const Config full(FcInitLoadConfigAndFonts());
    ASSERT_TRUE(ours);
    ASSERT_TRUE(full);
    EXPECT_EQ(Fonts(ours.get()), Fonts(full.get()));
    EXPECT_EQ(Strings(FcConfigGetConfigFiles(ours.get())),
              Strings(FcConfigGetConfigFiles(full.get())));
    EXPECT_EQ(Strings(FcConfigGetFontDirs(ours.get())), Strings(FcConfigGetFontDirs(full.get())));
    EXPECT_EQ(Strings(FcConfigGetCacheDirs(ours.get())), Strings(FcConfigGetCacheDirs(full.get())));
    for (const Query& q : kQueries) {
        SCOPED_TRACE(std::string(q.family) + (q.bold ? " bold" : "") + (q.italic ? " italic" : "") +
                     " " + q.lang);
        EXPECT_EQ(Answer(ours.get(), q), Answer(full.get(), q));
    }
}

// Points fontconfig at another configuration file for the scope.
class ConfigFile {
public:
    // Without text no file is written, yet the variable is still set, so fontconfig is sent to a
    // path that does not exist.
    explicit ConfigFile(const std::optional<std::string>& text) {
        // The process id keeps test processes that run at the same time from writing each other's
        // file.
        path_ = std::filesystem::temp_directory_path() /
                ("font_config_test_" + std::to_string(::getpid()) + ".conf");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a load reads it.
        if (text) std::ofstream(path_) << *text;
        setenv("FONTCONFIG_FILE", path_.c_str(), 1);
    }
    ~ConfigFile() {
        unsetenv("FONTCONFIG_FILE");
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

TEST(FontConfig, AnswersAsTheFullLoadDoes) {
    ExpectSameAsFullLoad();
}

TEST(FontConfig, FallsBackAsTheFullLoadDoes) {
    const struct {
        const char* what;
        std::optional<std::string> text;  // none: no such file
    } cases[] = {
        {"no file", std::nullopt},
        {"no cache directory named",
         "<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts</dir></fontconfig>"},
        {"a file that does not parse", "<?xml version=\"1.0\"?><fontconfig><dir>"},
        {"a file of its own",
         "<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts</dir>"
         "<cachedir>/var/cache/fontconfig</cachedir>"
         "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include></fontconfig>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives to the end of the iteration, so both loads see the same file and the next case
        // starts with the variable unset.
        ConfigFile file(c.text);
        ExpectSameAsFullLoad();
    }
}

}  // namespace
