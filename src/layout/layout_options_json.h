// The engine settings a host's layout options carry ("OFDLayout" keys), read from JSON.
#pragma once

#include <json/value.h>

#include "src/layout/text_layout_box.h"

namespace quire {

// Reads "LineSpace", "CharSpace" and "Indent" (each taken only when above 0),
// "HorizontalAlign", "VerticalAlign", "LayoutRule", "ReadDirection", "CutEnglishWord" and
// the object "AdaptiveRule", whose members "DeltaSize", "LineSpace", "MaxRow",
// "MinFontSize" and "ReduceSize" all replace the adaptive defaults, 0 or false when absent.
// A key that is absent keeps the setting's default. A value of the wrong type, or an integer
// beyond 32 bits, reads as 0 (false) with a warning; options that are not an object (null
// included) change nothing.
void ReadLayoutOptions(const Json::Value& options, TextLayoutSettings& settings);

}  // namespace quire
