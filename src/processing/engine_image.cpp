#include "src/processing/engine_image.h"

#include <algorithm>
#include <cstring>

#include "platform/base/ca_log.h"

namespace quire {
namespace {

int EngineCodeOf(CA_DibFormat format) {
    switch (format) {
        case CA_DIB_1BPP_PALETTE:
            return QVENGINE_BIT1;
        case CA_DIB_8BPP_PALETTE:
            return QVENGINE_PALETTE8;
        case CA_DIB_BGR24:
        case CA_DIB_BGRX32:
            return QVENGINE_BGR;
        case CA_DIB_BGRA32:
            return QVENGINE_BGRA;
        default:
            return -1;
    }
}

CA_DibFormat DibFormatOf(int code) {
    switch (code) {
        case QVENGINE_GRAY8:
        case QVENGINE_MASK8:
            return CA_DIB_8BPP_PALETTE;
        case QVENGINE_BGRA32:
        case QVENGINE_BGRA:
            return CA_DIB_BGRA32;
        case QVENGINE_BGR:
            return CA_DIB_BGR24;
        case QVENGINE_BIT1:
            return CA_DIB_1BPP_PALETTE;
        default:
            return CA_DIB_INVALID;
    }
}

}  // namespace

int image_from_dib(const CCA_Dib* dib, EngineImageBuffer* out) {
    if (!dib || !out) return -1;
    *out = EngineImageBuffer();
    const int code = EngineCodeOf(dib->GetFormat());
    if (code < 0) return -1;
    EngineImage& image = out->image;
    image.format = code;
    image.bitsPerPixel = dib->GetBPP();
    image.stride = static_cast<int32_t>(dib->GetStride());
    image.height = dib->GetHeight();
    image.width = dib->GetWidth();
    image.pixels = const_cast<uint8_t*>(dib->GetBuffer());
    const int64_t bytes = dib->GetBufferSize();
    if (bytes <= 0 || bytes > INT32_MAX) return -1;
    image.byteCount = static_cast<int32_t>(bytes);
    if (code == QVENGINE_BIT1 || code == QVENGINE_PALETTE8) {
        if (dib->GetPaletteSize() <= 0) return -1;
        out->palette.assign(dib->GetPalette(), dib->GetPalette() + dib->GetPaletteSize());
        image.palette = out->palette.data();
        image.paletteCount = dib->GetPaletteSize();
    }
    return 0;
}

int dib_from_image(std::unique_ptr<CCA_Dib>& out, const EngineImage* image) {
    out.reset();
    if (!image) return -1;
    const CA_DibFormat format = DibFormatOf(image->format);
    if (format == CA_DIB_INVALID) return -1;
    // The rows are read as the record describes them: a record whose rows are not the format's
    // pixels, or that claims more bytes than it holds, is refused before any is read.
    const int bpp = image->bitsPerPixel;
    if (!image->pixels || image->width <= 0 || image->height <= 0 ||
        bpp != CA_DibBitsPerPixel(format)) {
        CA_LogError("an engine image of format %d, %d bits, %dx%d is not a picture", image->format,
                    bpp, image->width, image->height);
        return -1;
    }
    const int64_t rowBytes = (static_cast<int64_t>(bpp) * image->width + 7) / 8;
    if (image->stride < rowBytes || static_cast<int64_t>(image->byteCount) <
                                        static_cast<int64_t>(image->stride) * image->height) {
        CA_LogError("an engine image's rows do not fit its byte count");
        return -1;
    }
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(image->width, image->height, format);
    if (!dib) return -1;
    const size_t copy = static_cast<size_t>(std::min<int64_t>(rowBytes, dib->GetStride()));
    for (int32_t y = 0; y < image->height; ++y)
        std::memcpy(dib->GetScanline(y), image->pixels + static_cast<int64_t>(image->stride) * y,
                    copy);
    if (image->palette && image->paletteCount > 0)
        dib->SetPalette(image->palette, image->paletteCount);
    out = std::move(dib);
    return 0;
}

}  // namespace quire
