/*
 * Converts pictures both ways between engine records and PIX images, and holds the image steps
 * built on Leptonica. An incoming record is checked as a whole first, then a converter chosen by
 * its format fills a new PIX pixel by pixel. Outgoing pictures are copied into buffers that live
 * beside their record. The steps from grey to binary to rule mask to boxes each take the result of
 * the one before.
 */
#include "engine_pix.h"

#include <algorithm>

namespace qvengine {
namespace {

uint8_t Luma(uint32_t r, uint32_t g, uint32_t b) {
    // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255.
    return static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

bool RecordHolds(const EngineImage& image, uint64_t maxPixels) {
    if (!image.pixels || image.width <= 0 || image.height <= 0 || image.stride <= 0) return false;
    const int bpp = image.bitsPerPixel;
    if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    // The product is taken in 64 bits, because two large int sizes could overflow 32.
    if (static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) > maxPixels)
        return false;
    // Bits are rounded up to whole bytes: a 1-bit row 10 pixels wide needs (10 + 7) / 8 = 2.
    const int64_t rowBytes = (static_cast<int64_t>(bpp) * image.width + 7) / 8;
    if (image.stride < rowBytes) return false;
    // The last row must also have its full stride, padding included.
    return image.byteCount >= 0 && static_cast<int64_t>(image.byteCount) >=
                                       static_cast<int64_t>(image.stride) * image.height;
}

// Whether palette entry i is darker than half grey; a missing entry counts as black for 0 and
// white for 1, as a fresh one-bit bitmap has them.
bool DarkEntry(const EngineImage& image, int i) {
    if (!image.palette || i >= image.paletteCount) return i == 0;
    const uint32_t e = image.palette[i];
    return Luma((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF) < 128;
}

// A PIX of the record's size and that depth, each pixel written by set(line, x, record row).
template <class Set>
PixPtr Converted(const EngineImage& image, int depth, Set set) {
    PixPtr pix(pixCreate(image.width, image.height, depth));
    if (!pix) return nullptr;
    l_uint32* data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels + static_cast<int64_t>(y) * image.stride;
        l_uint32* line = data + static_cast<int64_t>(y) * wpl;
        for (int x = 0; x < image.width; ++x)
            set(line, x, row);
    }
    return pix;
}

PixPtr FromBits(const EngineImage& image) {
    // The palette decides which bit value is black, so both polarities come out with black as 1.
    // Looking the two entries up once spares a lookup per pixel.
    const bool dark[2] = {DarkEntry(image, 0), DarkEntry(image, 1)};
    return Converted(image, 1, [&](l_uint32* line, int x, const uint8_t* row) {
        if (dark[(row[x / 8] >> (7 - x % 8)) & 1]) SET_DATA_BIT(line, x);
    });
}

PixPtr FromBytes(const EngineImage& image) {
    const bool indexed = image.format == QVENGINE_PALETTE8;
    return Converted(image, 8, [&](l_uint32* line, int x, const uint8_t* row) {
        uint8_t grey = row[x];
        if (indexed) {
            const uint32_t e =
                image.palette && row[x] < image.paletteCount ? image.palette[row[x]] : 0;
            grey = Luma((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF);
        }
        SET_DATA_BYTE(line, x, grey);
    });
}

PixPtr FromColour(const EngineImage& image) {
    const int step = image.bitsPerPixel / 8;
    const bool alpha = image.format == QVENGINE_BGRA || image.format == QVENGINE_BGRA32;
    return Converted(image, 32, [&](l_uint32* line, int x, const uint8_t* row) {
        // A pixel takes 3 or 4 bytes, in the order blue, green, red. In a 32-bit record without
        // alpha the fourth byte is skipped.
        const uint8_t* p = row + static_cast<int64_t>(x) * step;
        uint32_t b = p[0], g = p[1], r = p[2];
        if (alpha) {
            const uint32_t a = p[3];
            // Composes over white, with 127 added to round. Black at alpha 128 gives (0 + 255 *
            // 127 + 127) / 255 = 127.
            r = (r * a + 255 * (255 - a) + 127) / 255;
            g = (g * a + 255 * (255 - a) + 127) / 255;
            b = (b * a + 255 * (255 - a) + 127) / 255;
        }
        l_uint32 value = 0;
        composeRGBPixel(static_cast<l_int32>(r), static_cast<l_int32>(g), static_cast<l_int32>(b),
                        &value);
        line[x] = value;
    });
}

}  // namespace

PixPtr PixFromImage(const EngineImage* image, uint64_t maxPixels) {
    if (!image || !RecordHolds(*image, maxPixels)) return nullptr;
    switch (image->format) {
        case QVENGINE_BIT1:
            return image->bitsPerPixel == 1 ? FromBits(*image) : nullptr;
        case QVENGINE_GRAY8:
        case QVENGINE_MASK8:
        case QVENGINE_PALETTE8:
            return image->bitsPerPixel == 8 ? FromBytes(*image) : nullptr;
        case QVENGINE_BGR:
            return image->bitsPerPixel >= 24 ? FromColour(*image) : nullptr;
        case QVENGINE_BGRA:
        case QVENGINE_BGRA32:
            return image->bitsPerPixel == 32 ? FromColour(*image) : nullptr;
        default:
            return nullptr;
    }
}

std::unique_ptr<OwnedImage> ImageFromPix(PIX* pix) {
    if (!pix) return nullptr;
    const int depth = pixGetDepth(pix);
    if (depth != 1 && depth != 8 && depth != 32) return nullptr;
    const int w = pixGetWidth(pix), h = pixGetHeight(pix);
    auto out = std::make_unique<OwnedImage>();
    const int bpp = depth == 32 ? 24 : depth;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16.
    const int64_t stride = ((static_cast<int64_t>(bpp) * w + 31) / 32) * 4;
    // The record holds its byte count in 32 bits, so a larger picture is refused before its buffer
    // is allocated.
    if (stride * h > INT32_MAX) return nullptr;
    out->pixels.assign(static_cast<size_t>(stride * h), 0);
    const l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < h; ++y) {
        const l_uint32* line = data + static_cast<int64_t>(y) * wpl;
        uint8_t* row = out->pixels.data() + stride * y;
        for (int x = 0; x < w; ++x) {
            if (depth == 1) {
                // Palette entry 1 is white: a black pixel of the PIX is bit 0.
                if (!GET_DATA_BIT(line, x)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else if (depth == 8) {
                row[x] = static_cast<uint8_t>(GET_DATA_BYTE(line, x));
            } else {
                l_int32 r = 0, g = 0, b = 0;
                extractRGBValues(line[x], &r, &g, &b);
                uint8_t* p = row + static_cast<int64_t>(x) * 3;
                p[0] = static_cast<uint8_t>(b);
                p[1] = static_cast<uint8_t>(g);
                p[2] = static_cast<uint8_t>(r);
            }
        }
    }
    EngineImage& r = out->record;
    r.format = depth == 1 ? QVENGINE_BIT1 : depth == 8 ? QVENGINE_GRAY8 : QVENGINE_BGR;
    r.bitsPerPixel = bpp;
    r.stride = static_cast<int32_t>(stride);
    r.width = w;
    r.height = h;
    // The record borrows the vectors' memory: it is valid only while the OwnedImage lives and its
    // vectors are not resized.
    r.pixels = out->pixels.data();
    r.byteCount = static_cast<int32_t>(stride * h);
    if (depth == 1) {
        out->palette = {0xFF000000u, 0xFFFFFFFFu};
        r.palette = out->palette.data();
        r.paletteCount = 2;
    }
    return out;
}

PixPtr ReadImageFile(const char* path, uint64_t maxPixels, int* error) {
    *error = QVENGINE_ERR_IMAGE;
    l_int32 w = 0, h = 0;
    // Only the header is read here, so the size limit applies before the pixels are decoded into
    // memory.
    if (!path || pixReadHeader(path, nullptr, &w, &h, nullptr, nullptr, nullptr) != 0)
        return nullptr;
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > maxPixels) {
        *error = QVENGINE_ERR_MEMORY;
        return nullptr;
    }
    PixPtr pix(pixRead(path));
    // The colormap goes first, because without it the pixel values are mere indexes. The result
    // can be grey or colour, so the depth is checked afterwards.
    if (pix && pixGetColormap(pix.get()))
        pix.reset(pixRemoveColormap(pix.get(), REMOVE_CMAP_BASED_ON_SRC));
    if (pix && pixGetDepth(pix.get()) != 1 && pixGetDepth(pix.get()) != 8 &&
        pixGetDepth(pix.get()) != 32)
        pix.reset(pixConvertTo32(pix.get()));
    if (pix) *error = QVENGINE_OK;
    return pix;
}

PixPtr GreyOf(PIX* pix) {
    if (!pix) return nullptr;
    // A 0 bit becomes 255 and a 1 bit becomes 0, since 1 is black in a 1-bit PIX.
    if (pixGetDepth(pix) == 1) return PixPtr(pixConvert1To8(nullptr, pix, 255, 0));
    return PixPtr(pixConvertTo8(pix, 0));
}

PixPtr BinaryOf(PIX* grey) {
    if (!grey || pixGetDepth(grey) != 8) return nullptr;
    PixPtr even(pixBackgroundNormSimple(grey, nullptr, nullptr));
    // When evening out the background fails, the plain grey image is used.
    PIX* source = even ? even.get() : grey;
    PIX* binary = nullptr;
    // A tile is a quarter of the shorter side but at least 16, the smallest Leptonica accepts:
    // 1000 x 800 gives 200, 40 x 30 gives 16.
    const int tile = std::max(16, std::min(pixGetWidth(source), pixGetHeight(source)) / 4);
    // If the adaptive threshold fails, a fixed one at 128 still gives a binary image.
    if (pixOtsuAdaptiveThreshold(source, tile, tile, 0, 0, 0.1f, nullptr, &binary) != 0)
        return PixPtr(pixThresholdToBinary(source, 128));
    return PixPtr(binary);
}

PixPtr RuleMask(PIX* binary, int length, int grow) {
    // Opening with a brick one pixel thick keeps only runs at least as long as the brick, so
    // shorter strokes such as those of text vanish. Each direction needs its own pass.
    PixPtr across(pixOpenBrick(nullptr, binary, length, 1));
    PixPtr down(pixOpenBrick(nullptr, binary, 1, length));
    if (!across || !down) return nullptr;
    PixPtr rules(pixOr(nullptr, across.get(), down.get()));
    return PixPtr(rules ? pixDilateBrick(nullptr, rules.get(), grow, grow) : nullptr);
}

std::vector<PixBox> BoxesOf(PIX* mask, int connectivity) {
    std::vector<PixBox> out;
    BoxaPtr boxa(mask ? pixConnCompBB(mask, connectivity) : nullptr);
    // A null mask or a failed search gives an empty list, so callers can't tell either from a mask
    // without components.
    const int n = boxa ? boxaGetCount(boxa.get()) : 0;
    for (int i = 0; i < n; ++i) {
        PixBox b;
        if (boxaGetBoxGeometry(boxa.get(), i, &b.x, &b.y, &b.w, &b.h) == 0) out.push_back(b);
    }
    return out;
}

PixPtr Cut(PIX* image, const PixBox& b) {
    BOX* box = boxCreate(b.x, b.y, b.w, b.h);
    PixPtr part(box ? pixClipRectangle(image, box, nullptr) : nullptr);
    // The clipped part is a new image that doesn't keep the box, so the box is freed whether or
    // not clipping worked.
    boxDestroy(&box);
    return part;
}

EngineQuad QuadOf(int left, int top, int right, int bottom) {
    // Corners run from top left to top right, bottom right and bottom left.
    return EngineQuad{left, top, right, top, right, bottom, left, bottom};
}

}  // namespace qvengine
