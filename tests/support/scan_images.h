// Pictures made by code for the scanned-page tests, fuzz seeds and benchmarks: a test card
// whose quarters differ (so that a turn shows), and its PNG, JPEG and TIFF files with a
// resolution recorded. Header-only, so that the benchmarks use it without the test support
// library.
#pragma once

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_dib.h"

namespace quire_test {

// width x height BGR pixels: a grey gradient, a dark block in the top-left quarter, a red one
// in the bottom-right and a black frame a tenth of the height from the top.
inline std::unique_ptr<CCA_Dib> TestCard(int width, int height) {
    auto dib = CCA_Dib::Create(width, height, CA_DIB_BGR24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib->GetScanline(y);
        for (int x = 0; x < width; ++x) {
            uint8_t b = static_cast<uint8_t>(120 + 120 * x / width), g = b, r = b;
            if (x < width / 2 && y < height / 2 && x > width / 8 && y > height / 5) b = g = r = 30;
            if (x > width * 5 / 8 && y > height * 5 / 8 && x < width * 7 / 8) b = g = 20, r = 220;
            if (y >= height / 10 && y < height / 10 + 3) b = g = r = 0;
            row[x * 3] = b;
            row[x * 3 + 1] = g;
            row[x * 3 + 2] = r;
        }
    }
    return dib;
}

// The bitmap turned clockwise by degrees (0, 90, 180 or 270), as a page shows a picture turned.
inline std::unique_ptr<CCA_Dib> Turned(const CCA_Dib& source, int degrees) {
    const int w = source.GetWidth(), h = source.GetHeight();
    const bool quarter = degrees == 90 || degrees == 270;
    auto out = CCA_Dib::Create(quarter ? h : w, quarter ? w : h, source.GetFormat());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            if (degrees == 90) tx = h - 1 - y, ty = x;
            if (degrees == 180) tx = w - 1 - x, ty = h - 1 - y;
            if (degrees == 270) tx = y, ty = w - 1 - x;
            out->SetPixel(tx, ty, source.GetPixel(x, y));
        }
    return out;
}

// A PNG of a BGR bitmap; dpi 0 writes no resolution.
inline std::vector<uint8_t> PngFile(const CCA_Dib& dib, int dpi) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, dib.GetWidth(), dib.GetHeight(), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi > 0) {
        const png_uint_32 perMetre = static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < dib.GetHeight(); ++y)
        png_write_row(png, const_cast<png_bytep>(dib.GetScanline(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What a JPEG of samples does beyond libjpeg's defaults: the first component's sampling
// factors (0 keeps the default, 2 x 2 for colour) and progressive scans.
struct JpegChoices {
    int hSampling = 0, vSampling = 0;
    bool progressive = false;
};

// A JPEG (baseline unless chosen progressive) of height rows of samples (components a pixel
// in space, rows stride bytes apart) with its density in dots per inch (0: none given).
// libjpeg writes CMYK inverted under an Adobe marker, as print workflows do.
inline std::vector<uint8_t> JpegOfSamples(const uint8_t* samples, int width, int height,
                                          size_t stride, int components, J_COLOR_SPACE space,
                                          int dpi, int quality, const JpegChoices& choices = {}) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.density_unit = dpi > 0 ? 1 : 0;
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(dpi > 0 ? dpi : 1);
    if (choices.hSampling > 0) cinfo.comp_info[0].h_samp_factor = choices.hSampling;
    if (choices.vSampling > 0) cinfo.comp_info[0].v_samp_factor = choices.vSampling;
    if (choices.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// A baseline JPEG of a BGR bitmap with its density in dots per inch (0: none given).
inline std::vector<uint8_t> JpegFile(const CCA_Dib& dib, int dpi, int quality = 92) {
    return JpegOfSamples(dib.GetBuffer(), dib.GetWidth(), dib.GetHeight(),
                         static_cast<size_t>(dib.GetStride()), 3, JCS_EXT_BGR, dpi, quality);
}

// A 24-bit BMP of a BGR bitmap with its resolution in dots per inch.
inline std::vector<uint8_t> BmpFile(const CCA_Dib& dib, int dpi) {
    const int w = dib.GetWidth(), h = dib.GetHeight();
    const uint32_t stride = static_cast<uint32_t>((w * 3 + 3) / 4 * 4);
    const uint32_t size = 54 + stride * static_cast<uint32_t>(h);
    std::vector<uint8_t> out(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    out[26] = 1;
    out[28] = 24;
    put32(34, stride * static_cast<uint32_t>(h));
    const uint32_t perMetre = static_cast<uint32_t>(dpi / 0.0254 + 0.5);
    put32(38, perMetre);
    put32(42, perMetre);
    for (int y = 0; y < h; ++y)  // bottom-up rows
        std::copy_n(dib.GetScanline(y), w * 3,
                    out.begin() + 54 + stride * static_cast<uint32_t>(h - 1 - y));
    return out;
}

// A TIFF (deflate) of a BGR bitmap with its resolution in dots per inch.
inline std::vector<uint8_t> TiffFile(const CCA_Dib& dib, int dpi) {
    char path[] = "/tmp/quire-scan-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    TIFF* tif = TIFFOpen(path, "w");
    const int w = dib.GetWidth(), h = dib.GetHeight();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = dib.GetScanline(y);
        for (int x = 0; x < w; ++x) {
            rgb[x * 3] = row[x * 3 + 2];
            rgb[x * 3 + 1] = row[x * 3 + 1];
            rgb[x * 3 + 2] = row[x * 3];
        }
        TIFFWriteScanline(tif, rgb.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(tif);
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(path, "rb")) {
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            out.insert(out.end(), chunk, chunk + n);
        std::fclose(f);
    }
    std::remove(path);
    return out;
}

}  // namespace quire_test
