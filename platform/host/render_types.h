// The rendering enumerations a host passes with a render call: what to draw, the rasteriser
// and seal switches, and the mode.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

namespace IQVApiRender {

enum RenderContents : uint32_t {
    kContentPage = 0x1,         // the page's layers by z-order
    kContentAnnots = 0x2,       // annotations other than watermarks and rectangle masks
    kContentSeals = 0x4,        // signature seals
    kContentTemplates = 0x8,    // with kContentPage: template pages, interleaved by z-order
    kContentRectMasks = 0x10,   // rectangle-mask annotations
    kContentForms = 0x20,       // form fields (also started by 0x2 and 0x40)
    kContentWatermarks = 0x40,  // watermark annotations
    kContentAll = 0x7F,
};

enum RenderFlag : uint32_t {
    kFlagNone = 0,
    kFlagNoPathSmoothing = 0x1,
    kFlagNoTextSmoothing = 0x2,
    kFlagNearestImages = 0x4,
    kFlagSealMode1 = 0x8,
    kFlagSealMode2 = 0x10,
    kFlagSealOption = 0x20,
};

enum RenderMode : uint32_t {
    kModeScreen = 0,
    kModePrint = 0x1,
};

}  // namespace IQVApiRender

#pragma GCC visibility pop
