/*
 * Builds the configuration one step at a time, each step tried only when the one before succeeded,
 * and turns to fontconfig's own loader at the first failure.
 */
#include "platform/base/ca_font_config.h"

namespace {

bool HasConfigFile(FcConfig* config) {
    FcChar8* file = FcConfigGetFilename(config, nullptr);
    if (!file) return false;
    FcStrFree(file);
    return true;
}

bool NamesCacheDir(FcConfig* config) {
    FcStrList* dirs = FcConfigGetCacheDirs(config);
    if (!dirs) return false;
    const bool any = FcStrListNext(dirs) != nullptr;
    FcStrListDone(dirs);
    return any;
}

}  // namespace

FcConfig* CA_LoadFontConfig() {
    FcConfig* config = FcConfigCreate();
    if (config && HasConfigFile(config) && FcConfigParseAndLoad(config, nullptr, FcTrue) &&
        NamesCacheDir(config) && FcConfigBuildFonts(config))
        return config;
    // A partly built configuration still belongs to this function, so it is released first.
    if (config) FcConfigDestroy(config);
    return FcInitLoadConfigAndFonts();
}
