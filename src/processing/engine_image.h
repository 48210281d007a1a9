// Bitmaps to and from the engines' EngineImage record.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/ca_dib.h"
#include "quire/recognition_engine.h"

namespace quire {

// A record over a bitmap's own rows, with the copy of its palette the record points to.
struct EngineImageBuffer {
    EngineImage image{};
    std::vector<uint32_t> palette;
};

// The record of a bitmap (formats 2, 4, 5, 6 and 7 map to engine codes 6, 7, 4, 4 and 5); its
// pixel pointer is the bitmap's own rows, which must outlive it. 0 on success, -1 for a null
// or empty bitmap, an unmapped format or a palette format without palette.
int image_from_dib(const CCA_Dib* dib, EngineImageBuffer* out);
// A new bitmap from an engine's record (codes 1 and 3 give 8-bit palette bitmaps, 2 and 5
// BGRA, 4 BGR, 6 one bit; 7 maps to no format). 0 on success, -1 when the record does not
// hold together (sizes, pointers, bits per pixel against its format) or maps to no format.
int dib_from_image(std::unique_ptr<CCA_Dib>& out, const EngineImage* image);

}  // namespace quire
