/*
 * Checks the types of the layout options and fills a local result, which reaches the caller only
 * when no problem was found.
 */
#include "src/textedit/layout_bridge_options.h"

#include "platform/utility/qv_json_reader.h"
#include "src/layout/layout_options_json.h"

namespace quire {
namespace {

constexpr const char* kNumbers[] = {"LineSpace", "CharSpace"};
constexpr const char* kIntegers[] = {"Indent", "HorizontalAlign", "LayoutRule", "VerticalAlign",
                                     "ReadDirection"};

}  // namespace

bool ReadLayoutBridgeOptions(const QVSharedPtr<const QVJson>& options, LayoutBridgeOptions& out,
                             std::string& error) {
    const QVJson& json = QVJsonRef(options);
    QVJsonReader in(json, "layout options");
    // Every member the engine reads is checked here first, so that the engine's own reader,
    // which takes a value of the wrong type as 0, only ever sees good ones.
    for (const char* key : kNumbers)
        in.Float(key, 0);
    // The returned values are dropped; these loops matter for the error the reader records.
    for (const char* key : kIntegers)
        in.Int(key, 0);
    in.Bool("CutEnglishWord", false);
    if (const Json::Value* rule = in.Object("AdaptiveRule")) {
        QVJsonReader adaptive(*rule, "layout options: AdaptiveRule");
        for (const char* key : {"DeltaSize", "LineSpace", "MinFontSize"})
            adaptive.Float(key, 0);
        adaptive.Int("MaxRow", 0);
        adaptive.Bool("ReduceSize", false);
        // The nested object has a reader of its own with its own error, so it is tested separately
        // from the outer one.
        if (!adaptive.Ok()) {
            error = adaptive.Error();
            return false;
        }
    }
    LayoutBridgeOptions read;
    // A missing member selects the engine; the comparison is exact, so "ofdlayout" turns it off.
    read.runEngine = in.String("LayoutType", "OFDLayout") == "OFDLayout";
    read.runTime = in.Bool("RunTime", true);
    read.layerIndex = in.Int("LayerIndex", 0, 0);
    if (!in.Ok()) {
        error = in.Error();
        return false;
    }
    read.settings.truncationMark = u"...";
    ReadLayoutOptions(json.Value(), read.settings);
    // The one place where out is written, after the last return that reports a failure.
    out = std::move(read);
    return true;
}

}  // namespace quire
