#include "src/layout/layout_options_json.h"

#include <cmath>
#include <limits>

#include "platform/base/ca_log.h"

namespace quire {

namespace {

// jsoncpp throws on a conversion it cannot make; options come from hosts, so every value is
// checked before it is converted.
float ReadNumber(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    if (v.isNumeric() && !v.isBool()) return static_cast<float>(v.asDouble());
    CA_LogWarning("layout options: \"%s\" is not a number, 0 used", key);
    return 0;
}

int32_t ReadInteger(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    if (v.isInt()) return v.asInt();
    if (v.isNumeric() && !v.isBool()) {
        const double d = v.asDouble();
        if (std::isfinite(d) && d >= std::numeric_limits<int32_t>::min() &&
            d <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(d);
    }
    CA_LogWarning("layout options: \"%s\" is not a 32-bit integer, 0 used", key);
    return 0;
}

bool ReadBool(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    if (v.isBool()) return v.asBool();
    CA_LogWarning("layout options: \"%s\" is not a boolean, false used", key);
    return false;
}

}  // namespace

void ReadLayoutOptions(const Json::Value& options, TextLayoutSettings& settings) {
    if (!options.isObject()) return;
    if (options.isMember("LineSpace")) {
        const float v = ReadNumber(options, "LineSpace");
        if (v > 0) settings.lineSpace = v;
    }
    if (options.isMember("CharSpace")) {
        const float v = ReadNumber(options, "CharSpace");
        if (v > 0) settings.charSpace = v;
    }
    if (options.isMember("Indent")) {
        const int32_t v = ReadInteger(options, "Indent");
        if (v > 0) settings.indent = v;
    }
    if (options.isMember("HorizontalAlign"))
        settings.horizontalAlign = ReadInteger(options, "HorizontalAlign");
    if (options.isMember("LayoutRule")) settings.layoutRule = ReadInteger(options, "LayoutRule");
    if (options.isMember("VerticalAlign"))
        settings.verticalAlign = ReadInteger(options, "VerticalAlign");
    if (options.isMember("ReadDirection"))
        settings.readDirection = ReadInteger(options, "ReadDirection");
    if (options.isMember("CutEnglishWord"))
        settings.cutEnglishWord = ReadBool(options, "CutEnglishWord");
    if (options.isMember("AdaptiveRule")) {
        const Json::Value& rule = options["AdaptiveRule"];
        if (!rule.isObject()) {
            CA_LogWarning("layout options: \"AdaptiveRule\" is not an object, ignored");
            return;
        }
        auto number = [&](const char* key) {
            return rule.isMember(key) ? ReadNumber(rule, key) : 0.0f;
        };
        settings.deltaSize = number("DeltaSize");
        settings.adaptiveLineSpace = number("LineSpace");
        settings.minFontSize = number("MinFontSize");
        settings.maxRow = rule.isMember("MaxRow") ? ReadInteger(rule, "MaxRow") : 0;
        settings.reduceSize = rule.isMember("ReduceSize") ? ReadBool(rule, "ReduceSize") : false;
    }
}

}  // namespace quire
