#include "platform/render/ca_device.h"

#include <cairo.h>
#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"

std::unique_ptr<CCA_ImageDevice> CCA_ImageDevice::Create(int32_t width, int32_t height,
                                                         CA_DibFormat format, uint32_t background) {
    if (format != CA_DIB_BGRA32) {
        CA_LogError("image device: format %d is not drawn (only %d)", format, CA_DIB_BGRA32);
        return nullptr;
    }
    // CCA_Dib::Create refuses bad sizes and the pixel cap before allocating.
    // Opaque white, a page's usual background, is written with the allocation.
    const bool white = background == 0xFFFFFFFFu;
    std::unique_ptr<CCA_Dib> dib = white ? CCA_Dib::CreateFilled(width, height, CA_DIB_BGRA32, 0xFF)
                                         : CCA_Dib::Create(width, height, CA_DIB_BGRA32);
    if (!dib) {
        CA_LogError("image device: no %dx%d bitmap (limit %llu pixels)", width, height,
                    static_cast<unsigned long long>(CA_GetLimit(CA_Limit::BitmapPixels)));
        return nullptr;
    }
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride != dib->GetStride()) {
        CA_LogError("image device: row layout %d does not match the bitmap's", stride);
        return nullptr;
    }
    std::unique_ptr<CCA_ImageDevice> device(new CCA_ImageDevice());
    device->width_ = width;
    device->height_ = height;
    device->clip_ = CCA_GRect(0, 0, static_cast<float>(width), static_cast<float>(height));
    // Cairo's ARGB32 is a native-endian word: blue, green, red, alpha in memory, the
    // bitmap's own order, premultiplied until TakeBitmap.
    device->surface_ = cairo_image_surface_create_for_data(dib->GetBuffer(), CAIRO_FORMAT_ARGB32,
                                                           width, height, stride);
    device->cr_ = cairo_create(device->surface_);
    device->dib_ = std::move(dib);
    // Drawing over an opaque background leaves every pixel opaque.
    device->opaque_ = (background >> 24) == 0xFF;
    if (cairo_status(device->cr_) != CAIRO_STATUS_SUCCESS) {
        CA_LogError("image device: %s", cairo_status_to_string(cairo_status(device->cr_)));
        return nullptr;
    }
    const double a = ((background >> 24) & 0xFF) / 255.0;
    if (a > 0 && !white) {
        cairo_set_source_rgba(device->cr_, ((background >> 16) & 0xFF) / 255.0,
                              ((background >> 8) & 0xFF) / 255.0, (background & 0xFF) / 255.0, a);
        cairo_set_operator(device->cr_, CAIRO_OPERATOR_SOURCE);
        cairo_paint(device->cr_);
        cairo_set_operator(device->cr_, CAIRO_OPERATOR_OVER);
    }
    return device;
}

CCA_ImageDevice::~CCA_ImageDevice() {
    Release();
}

void CCA_ImageDevice::Release() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
}

void CCA_ImageDevice::SetClipBox(const CCA_GRect& box) {
    clip_ = box;
    if (!cr_) return;
    cairo_reset_clip(cr_);
    CCA_GRect r = box;
    r.Normalize();
    if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) ||
        !std::isfinite(r.bottom)) {
        r = CCA_GRect();
    }
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
    cairo_clip(cr_);
}

CCA_Dib* CCA_ImageDevice::TakeBitmap() {
    if (!dib_) return nullptr;
    cairo_surface_flush(surface_);
    Release();
    // Straight alpha for the bitmap's users; opaque pixels, nearly all of a page, stay.
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* p = dib_->GetScanline(y);
        for (int32_t x = 0; x < width_; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255) continue;
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            p[0] = static_cast<uint8_t>(std::min(255u, (p[0] * 255u + a / 2) / a));
            p[1] = static_cast<uint8_t>(std::min(255u, (p[1] * 255u + a / 2) / a));
            p[2] = static_cast<uint8_t>(std::min(255u, (p[2] * 255u + a / 2) / a));
        }
    }
    return dib_.release();
}

CCA_Dib* ICA_Device::TakeBitmap(CA_DibFormat format, bool swapRedBlue) {
    std::unique_ptr<CCA_Dib> dib(TakeBitmap());
    if (dib && format != dib->GetFormat()) dib = dib->CloneConvert(format, nullptr);
    if (dib && swapRedBlue && !dib->IsPalette()) {
        const int step = dib->GetBPP() / 8;
        for (int32_t y = 0; y < dib->GetHeight(); ++y) {
            uint8_t* p = dib->GetScanline(y);
            for (int32_t x = 0; x < dib->GetWidth(); ++x, p += step)
                std::swap(p[0], p[2]);
        }
    }
    return dib.release();
}

namespace {

// Opaque 32-bit pixels narrowed to 24 bits four at a time, where the CPU shuffles bytes: each
// 16 bytes read give 12 written at d, with 4 to spare that the next four overwrite. d never
// passes s, so nothing is written over a pixel not yet read. Returns the pixels done.
__attribute__((target("ssse3"))) int32_t NarrowOpaqueFours(const uint8_t*& s, uint8_t*& d,
                                                           int32_t width, bool swapRedBlue) {
    const __m128i order =
        swapRedBlue ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                    : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4, s += 16, d += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(pixels, order));
    }
    return x;
}

}  // namespace

CCA_Dib* CCA_ImageDevice::TakeBitmap(CA_DibFormat format, bool swapRedBlue) {
    if (format == CA_DIB_BGRA32 || (format != CA_DIB_BGR24 && format != CA_DIB_BGRX32) || !dib_)
        return ICA_Device::TakeBitmap(format, swapRedBlue);
    cairo_surface_flush(surface_);
    Release();
    // Converted in the surface's own memory, which a second bitmap would fault in afresh: each
    // pixel is read whole before its narrower self is written at or before where it was.
    const int step = format == CA_DIB_BGR24 ? 3 : 4;
    const int r = swapRedBlue ? 0 : 2, b = swapRedBlue ? 2 : 0;
    const int64_t stride = ((static_cast<int64_t>(width_) * step * 8 + 31) / 32) * 4;
    uint8_t* const buffer = dib_->GetBuffer();
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* s = dib_->GetScanline(y);
        uint8_t* d = buffer + y * stride;
        int32_t x = 0;
        if (opaque_ && step == 3) {
            if (shuffles) x = NarrowOpaqueFours(s, d, width_, swapRedBlue);
            // Whole words, each written one byte short of the next pixel; the last pixel of a
            // row goes byte by byte below, so no word reaches past the row.
            for (; x + 1 < width_; ++x, s += 4, d += 3) {
                uint32_t v;
                std::memcpy(&v, s, 4);
                if (swapRedBlue) v = __builtin_bswap32(v) >> 8;
                std::memcpy(d, &v, 4);
            }
        }
        // Premultiplied over white: each channel plus the white the pixel lets through.
        for (; x < width_; ++x, s += 4, d += step) {
            const uint8_t c0 = s[0], c1 = s[1], c2 = s[2], white = static_cast<uint8_t>(255 - s[3]);
            d[b] = static_cast<uint8_t>(c0 + white);
            d[1] = static_cast<uint8_t>(c1 + white);
            d[r] = static_cast<uint8_t>(c2 + white);
            if (step == 4) d[3] = 0xFF;
        }
        // The row's padding, which a narrower row leaves holding bytes of the wider one; it
        // ends no later than where the next source row begins.
        std::memset(d, 0, static_cast<size_t>(buffer + (y + 1) * stride - d));
    }
    dib_->TakeNarrowerLayout(format);
    return dib_.release();
}
