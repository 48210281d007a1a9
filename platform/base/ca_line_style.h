// Stroke styles and blend modes, shared by the document model, the interfaces and rendering.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

enum CA_LineCap : int32_t {
    CA_LINECAP_BUTT = 0,
    CA_LINECAP_ROUND = 1,
    CA_LINECAP_SQUARE = 2,
};

enum CA_LineJoin : int32_t {
    CA_LINEJOIN_MITER = 0,
    CA_LINEJOIN_ROUND = 1,
    CA_LINEJOIN_BEVEL = 2,
};

// Blend modes are plain numbers to the model: it stores and copies them; the renderer gives
// them meaning. 0 is the normal source-over composition; 18, multiply, is what seals and
// highlights take; the others follow it.
enum CA_BlendMode : uint32_t {
    CA_BLEND_NORMAL = 0,
    CA_BLEND_MULTIPLY = 18,
    CA_BLEND_SCREEN,
    CA_BLEND_OVERLAY,
    CA_BLEND_DARKEN,
    CA_BLEND_LIGHTEN,
    CA_BLEND_COLORDODGE,
    CA_BLEND_COLORBURN,
    CA_BLEND_HARDLIGHT,
    CA_BLEND_SOFTLIGHT,
    CA_BLEND_DIFFERENCE,
    CA_BLEND_EXCLUSION,
    CA_BLEND_HUE,
    CA_BLEND_SATURATION,
    CA_BLEND_COLOR,
    CA_BLEND_LUMINOSITY,
};

#pragma GCC visibility pop
