#include "platform/base/ca_font_finder.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "platform/base/ca_font.h"
#include "platform/base/ca_font_config.h"
#include "platform/base/ca_helper_thread.h"
#include "platform/base/ca_log.h"

namespace {

enum class AliasClass {
    kNone,
    kSong,
    kFangSong,
    kKai,
    kHei,
    kSerif,
    kSans,
    kMono,
    kCalibri,
    kCambria
};

bool IsCJKClass(AliasClass c) {
    return c == AliasClass::kSong || c == AliasClass::kFangSong || c == AliasClass::kKai ||
           c == AliasClass::kHei;
}

// The families each class stands for, in the order tried: first the faces the project's
// install script brings (AR PL UMing / UKai, WenQuanYi Micro Hei, Liberation, DejaVu),
// then other free faces a system may have. No free FangSong face is packaged, so FangSong
// names use the Song face (its closest relative), then the Kai face.
const std::vector<std::string>& ClassFamilies(AliasClass c) {
    static const std::map<AliasClass, std::vector<std::string>> table = {
        {AliasClass::kSong, {"AR PL UMing CN", "AR PL SungtiL GB", "Noto Serif CJK SC"}},
        {AliasClass::kFangSong, {"AR PL UMing CN", "AR PL UKai CN", "Noto Serif CJK SC"}},
        {AliasClass::kKai, {"AR PL UKai CN", "AR PL KaitiM GB"}},
        {AliasClass::kHei, {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC"}},
        {AliasClass::kSerif, {"Liberation Serif", "DejaVu Serif"}},
        {AliasClass::kSans, {"Liberation Sans", "DejaVu Sans"}},
        {AliasClass::kMono, {"Liberation Mono", "DejaVu Sans Mono"}},
        {AliasClass::kCalibri, {"Carlito", "Liberation Sans", "DejaVu Sans"}},
        {AliasClass::kCambria, {"Caladea", "Liberation Serif", "DejaVu Serif"}},
    };
    static const std::vector<std::string> none;
    auto it = table.find(c);
    return it == table.end() ? none : it->second;
}

// Names as documents write them, compared after Normalize (ASCII lower case, without
// spaces, hyphens and underscores): "楷体_GB2312" is "楷体gb2312".
const std::map<std::string, AliasClass>& NameTable() {
    static const std::map<std::string, AliasClass> table = [] {
        std::map<std::string, AliasClass> t;
        auto add = [&t](AliasClass c, std::initializer_list<const char*> names) {
            for (const char* n : names)
                t.emplace(n, c);
        };
        add(AliasClass::kSong, {"宋体",
                                "simsun",
                                "新宋体",
                                "nsimsun",
                                "simsunextb",
                                "宋体gb2312",
                                "songti",
                                "stsong",
                                "华文宋体",
                                "stzhongsong",
                                "华文中宋",
                                "方正书宋",
                                "方正书宋简体",
                                "方正书宋gbk",
                                "fzshusongz01s",
                                "方正小标宋",
                                "方正小标宋简体",
                                "方正小标宋gbk",
                                "fzxiaobiaosongb05s",
                                "fzxiaobiaosongb05"});
        add(AliasClass::kFangSong,
            {"仿宋", "fangsong", "仿宋gb2312", "fangsonggb2312", "方正仿宋", "方正仿宋简体",
             "方正仿宋gbk", "fzfangsongz02s", "华文仿宋", "stfangsong"});
        add(AliasClass::kKai, {"楷体", "kaiti", "楷体gb2312", "kaitigb2312", "方正楷体",
                               "方正楷体简体", "方正楷体gbk", "fzkaiz03s", "华文楷体", "stkaiti"});
        add(AliasClass::kHei, {"黑体", "simhei", "方正黑体", "方正黑体简体", "方正黑体gbk",
                               "fzheib01s", "微软雅黑", "microsoftyahei", "microsoftyaheiui",
                               "等线", "dengxian", "华文黑体", "stheiti", "华文细黑", "stxihei"});
        add(AliasClass::kSerif, {"timesnewroman", "times", "timesroman"});
        add(AliasClass::kSans, {"arial", "helvetica"});
        add(AliasClass::kMono, {"couriernew", "courier"});
        add(AliasClass::kCalibri, {"calibri"});
        add(AliasClass::kCambria, {"cambria"});
        return t;
    }();
    return table;
}

std::string Normalize(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_' || c == ',') continue;
        out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

struct AliasHit {
    AliasClass cls = AliasClass::kNone;
    bool bold = false;
    bool italic = false;
};

// Looks a name up in the table, taking off the style words PostScript and Windows names
// carry ("Arial Bold", "TimesNewRomanPS-BoldMT"); for Chinese names the table lacks, the
// style word inside the name decides ("方正楷体_GBK" is a Kai face).
AliasHit LookUpAlias(std::string_view name) {
    AliasHit hit;
    std::string key = Normalize(name);
    const auto& table = NameTable();
    static constexpr std::array<std::string_view, 7> kSuffixes = {
        "psmt", "mt", "ps", "regular", "bold", "italic", "oblique"};
    for (bool changed = true; changed && !key.empty();) {
        if (auto it = table.find(key); it != table.end()) {
            hit.cls = it->second;
            return hit;
        }
        changed = false;
        for (std::string_view s : kSuffixes) {
            if (key.size() > s.size() && key.ends_with(s)) {
                key.resize(key.size() - s.size());
                hit.bold |= s == "bold";
                hit.italic |= s == "italic" || s == "oblique";
                changed = true;
                break;
            }
        }
    }
    hit = AliasHit();
    static const std::array<std::pair<std::string_view, AliasClass>, 6> kWords = {{
        {"仿宋", AliasClass::kFangSong},
        {"楷", AliasClass::kKai},
        {"黑", AliasClass::kHei},
        {"雅", AliasClass::kHei},
        {"宋", AliasClass::kSong},
        {"明", AliasClass::kSong},
    }};
    for (const auto& [word, cls] : kWords) {
        if (name.find(word) != std::string_view::npos) {
            hit.cls = cls;
            break;
        }
    }
    return hit;
}

// A Latin name that says it is a serif face ("Some Serif", "Book Antiqua", "Roman"), unlike
// "Sans Serif".
bool NamesSerifFace(std::string_view name) {
    const std::string key = Normalize(name);
    const size_t serif = key.find("serif");
    if (serif != std::string::npos) return serif < 4 || key.compare(serif - 4, 4, "sans") != 0;
    return key.find("roman") != std::string::npos || key.find("antiqua") != std::string::npos;
}

// The finder's own fontconfig configuration, loaded once and released at exit (the
// process-wide default configuration is never released and would show as leaked), so that
// nothing the finder does depends on, or disturbs, other users of fontconfig. The mutex
// guards the configuration and every fontconfig call. At exit the loader StartLoading began
// is waited for before the configuration goes.
struct FinderState {
    std::mutex mutex;
    FcConfig* config = nullptr;
    bool tried = false;
    CA_HelperThread loader;
    std::atomic<bool> stopping{false};
    // Lookups waiting for the mutex: the loader, which takes it again at once after each of
    // its matches, gives way to them.
    std::atomic<int> waiting{0};
    // Every family and full name the configuration's faces carry, as Normalize gives them.
    std::unordered_set<std::string> names;
    // Match's answers by its arguments.
    std::map<std::string, std::optional<CA_FontFileRef>> matches;

    ~FinderState() {
        stopping = true;
        if (loader.joinable()) loader.join();
        // A lookup made later still, by another exit-time destructor, finds no configuration.
        std::lock_guard lock(mutex);
        if (config) FcConfigDestroy(config);
        config = nullptr;
        tried = true;
    }
};

FinderState& State() {
    static FinderState state;
    return state;
}

std::mutex& FinderMutex() {
    return State().mutex;
}

// The mutex, taken for a lookup.
class LookupLock {
public:
    LookupLock() : lock_(Taken()) {}

private:
    static std::unique_lock<std::mutex> Taken() {
        FinderState& state = State();
        ++state.waiting;
        std::unique_lock lock(state.mutex);
        --state.waiting;
        return lock;
    }
    std::unique_lock<std::mutex> lock_;
};

std::unordered_set<std::string> FaceNames(FcConfig* config) {
    std::unordered_set<std::string> names;
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* fonts = FcConfigGetFonts(config, set);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            for (const char* object : {FC_FAMILY, FC_FULLNAME}) {
                FcChar8* value = nullptr;
                for (int k = 0;
                     FcPatternGetString(fonts->fonts[i], object, k, &value) == FcResultMatch; ++k)
                    if (value) names.insert(Normalize(reinterpret_cast<const char*>(value)));
            }
        }
    }
    return names;
}

// Used only under FinderMutex().
FcConfig* Config() {
    FinderState& state = State();
    if (!state.tried) {
        state.tried = true;
        state.config = CA_LoadFontConfig();
        if (!state.config)
            CA_LogError("Fonts: fontconfig could not be started");
        else
            state.names = FaceNames(state.config);
    }
    return state.config;
}

std::optional<CA_FontFileRef> RefOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    CA_FontFileRef ref;
    ref.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) ref.index = index & 0xFFFF;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
        ref.family = reinterpret_cast<const char*>(family);
    return ref;
}

bool HasName(FcPattern* font, const char* object, const std::string& wanted) {
    const std::string key = Normalize(wanted);
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
        if (value && Normalize(reinterpret_cast<const char*>(value)) == key) return true;
    }
    return false;
}

FcPattern* MakePattern(const std::string& family, bool bold, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// fontconfig's best face for the pattern; with `exact`, only when its family or full name
// is the one asked for (fontconfig answers every query with something).
std::optional<CA_FontFileRef> MatchAnew(const std::string& family, bool bold, bool italic,
                                        bool exact) {
    // A name no face carries cannot pass the exact test below, so fontconfig, whose every
    // match runs the whole configuration's rules, is not asked; most names documents give
    // are of faces the system lacks.
    FcConfig* config = Config();
    if (!config || (exact && !State().names.count(Normalize(family)))) return std::nullopt;
    FcPattern* pattern = MakePattern(family, bold, italic);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return std::nullopt;
    std::optional<CA_FontFileRef> ref;
    FcBool scalable = FcFalse;
    const bool is_scalable =
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable;
    if (is_scalable &&
        (!exact || HasName(font, FC_FAMILY, family) || HasName(font, FC_FULLNAME, family)))
        ref = RefOf(font);
    FcPatternDestroy(font);
    return ref;
}

// MatchAnew, asked once for the same arguments.
std::optional<CA_FontFileRef> Match(const std::string& family, bool bold, bool italic, bool exact) {
    std::string key = family;
    key += {'\x1f', char('0' + bold), char('0' + italic), char('0' + exact)};
    auto& matches = State().matches;
    if (auto it = matches.find(key); it != matches.end()) return it->second;
    return matches.emplace(std::move(key), MatchAnew(family, bold, italic, exact)).first->second;
}

std::optional<CA_FontFileRef> SearchDefault() {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(Config(), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!set) return std::nullopt;
    std::optional<CA_FontFileRef> chinese, any;
    for (int i = 0; i < set->nfont && !chinese; ++i) {
        FcPattern* font = set->fonts[i];
        FcBool scalable = FcFalse;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
            continue;
        FcLangSet* langs = nullptr;
        if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
            FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual) {
            chinese = RefOf(font);
        } else if (!any) {
            any = RefOf(font);
        }
    }
    FcFontSetDestroy(set);
    if (!chinese && any) any->substitute = true;
    return chinese ? chinese : any;
}

}  // namespace

void CCA_FontFinder::StartLoading() {
    FinderState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.tried || state.loader.joinable()) return;
    try {
        // Then the faces the alias table tries first, as most text asks for them: the names
        // documents give are mostly of faces the system lacks. The loader holds copies: the
        // table, made after the state, is gone at exit before the state stops the loader.
        std::vector<std::string> first;
        for (AliasClass c : {AliasClass::kSong, AliasClass::kKai, AliasClass::kHei,
                             AliasClass::kSerif, AliasClass::kSans, AliasClass::kMono})
            first.push_back(ClassFamilies(c).front());
        state.loader = CA_HelperThread([first = std::move(first)] {
            try {
                {
                    std::lock_guard lock(FinderMutex());
                    if (!Config()) return;
                }
                // The lock is let go between them, and not taken again while a lookup waits
                // for it, so that a lookup waits for one at most.
                for (const std::string& family : first) {
                    while (State().waiting > 0 && !State().stopping)
                        std::this_thread::yield();
                    if (State().stopping) return;
                    std::lock_guard lock(FinderMutex());
                    Match(family, false, false, true);
                }
            } catch (const std::exception&) {
                // Out of memory: the lookups that need a face ask for it themselves.
            }
        });
    } catch (const std::exception&) {
        // No thread or no memory to be had: the first lookup loads it.
    }
}

bool CCA_FontFinder::IsCJKName(std::string_view family_utf8) {
    for (char c : family_utf8)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::vector<std::string> CCA_FontFinder::AliasesFor(std::string_view family_utf8) {
    return ClassFamilies(LookUpAlias(family_utf8).cls);
}

std::optional<CA_FontFileRef> CCA_FontFinder::FindDefault() {
    LookupLock lock;
    if (!Config()) return std::nullopt;
    static const std::optional<CA_FontFileRef> found = [] {
        auto ref = SearchDefault();
        if (!ref) CA_LogError("Fonts: no scalable font is installed");
        return ref;
    }();
    return found;
}

std::optional<CA_FontFileRef> CCA_FontFinder::Find(std::string_view family_utf8, int weight,
                                                   bool italic, int mode) {
    const bool bold = weight >= kCA_FontWeightBold;
    const std::string family(family_utf8);
    const std::string key =
        Normalize(family) + '\x1f' + char('0' + bold) + char('0' + italic) + char('0' + (mode & 7));
    static std::map<std::string, std::optional<CA_FontFileRef>> cache;
    {
        LookupLock lock;
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }

    std::optional<CA_FontFileRef> found;
    AliasHit alias = LookUpAlias(family);
    const bool need_cjk = IsCJKName(family) || IsCJKClass(alias.cls);
    // A serif face the table does not know stands in by the table's serif faces, so that it
    // keeps its kind rather than taking whatever face comes first.
    if (alias.cls == AliasClass::kNone && ((mode & kCA_FontModeSerif) || NamesSerifFace(family)))
        alias.cls = need_cjk ? AliasClass::kSong : AliasClass::kSerif;
    {
        LookupLock lock;
        if (!Config()) return std::nullopt;
        if (!family.empty()) found = Match(family, bold, italic, true);
        if (!found && (mode & kCA_FontModeAliases)) {
            for (const std::string& candidate : ClassFamilies(alias.cls)) {
                found = Match(candidate, bold || alias.bold, italic || alias.italic, true);
                if (found) {
                    found->substitute = true;
                    break;
                }
            }
        }
        if (!found && (mode & kCA_FontModeFallback) && !need_cjk && !family.empty()) {
            found = Match(family, bold, italic, false);
            if (found) found->substitute = true;
        }
    }
    if (!found && (mode & kCA_FontModeFallback)) {
        found = FindDefault();
        if (found) found->substitute = true;
    }
    if (!found)
        CA_LogInfo("Fonts: no installed face for \"%s\" (mode %d)", family.c_str(), mode);
    else if (found->substitute)
        CA_LogTrace("Fonts: \"%s\" is drawn with %s (%s, face %d)", family.c_str(),
                    found->family.c_str(), found->path.c_str(), found->index);
    LookupLock lock;
    return cache.emplace(key, found).first->second;
}
