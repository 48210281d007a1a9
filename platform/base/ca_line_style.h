// Stroke styles and blend modes, shared by the document model, the interfaces and rendering.
#pragma once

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
// them meaning. 0 is the normal source-over composition.
enum CA_BlendMode : uint32_t {
    CA_BLEND_NORMAL = 0,
};
