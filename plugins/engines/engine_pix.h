// Images between the engines' EngineImage records and Leptonica's PIX: records are checked
// before a byte of them is read, and pictures the engines hand out are records over buffers
// the engine owns.
#pragma once

#include <leptonica/allheaders.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "quire/recognition_engine.h"

namespace qvengine {

struct PixFree {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixFree>;
struct BoxaFree {
    void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};
using BoxaPtr = std::unique_ptr<BOXA, BoxaFree>;

// A record with the pixels and palette it points to.
struct OwnedImage {
    EngineImage record{};
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette;
};

// The record as a PIX of 1 (black is 1), 8 (grey) or 32 bits (RGB, alpha composed over
// white); null for a record whose sizes, pointers or format do not hold together, or whose
// width x height passes maxPixels.
PixPtr PixFromImage(const EngineImage* image, uint64_t maxPixels);
// The PIX as a record: 1 bit (QVENGINE_BIT1, black and white palette), 8 bits
// (QVENGINE_GRAY8) or 24-bit colour (QVENGINE_BGR). Null when it cannot be made.
std::unique_ptr<OwnedImage> ImageFromPix(PIX* pix);
// An image file as a PIX of 1, 8 or 32 bits; null with *error set (QVENGINE_ERR_IMAGE for
// a file Leptonica cannot read, QVENGINE_ERR_MEMORY over maxPixels).
PixPtr ReadImageFile(const char* path, uint64_t maxPixels, int* error);
// The image in 8-bit grey and in 1 bit (Otsu's threshold over an evened-out background).
PixPtr GreyOf(PIX* pix);
PixPtr BinaryOf(PIX* grey);

// The rules of a 1-bit image: its runs across and down of at least length pixels, grown by
// grow pixels (odd) to close their joints. Null when Leptonica fails.
PixPtr RuleMask(PIX* binary, int length, int grow);

// A box in pixels: corner and size.
struct PixBox {
    int x = 0, y = 0, w = 0, h = 0;
};
// The bounding boxes of the connected components (4 or 8 connectivity) of a 1-bit mask.
std::vector<PixBox> BoxesOf(PIX* mask, int connectivity);
// The part of the image under the box, in the image's own depth; null when it is outside.
PixPtr Cut(PIX* image, const PixBox& box);

// The quad of an axis-aligned box.
EngineQuad QuadOf(int left, int top, int right, int bottom);

}  // namespace qvengine
