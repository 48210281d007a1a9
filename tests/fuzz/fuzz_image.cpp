#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"
#include "platform/base/ca_jpeg_split.h"
#include "platform/render/render_resources.h"
#include "platform/render/render_svg.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_walk.h"

namespace quire_fuzz {

namespace {

// A JPEG decoded by two decompressors, the second from the row the last byte but one picks,
// fails where one decompressor fails and otherwise gives its very pixels.
void CheckSplitJpeg(const uint8_t* data, size_t size, unsigned eighths, CA_DibFormat format) {
    if (size < 2 || CA_GetImageFormat(data, size) != CA_IMAGE_JPG) return;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::unique_ptr<CCA_Dib> one = CA_DecodeJpegSplit(bytes, eighths, format, 0);
    const std::unique_ptr<CCA_Dib> two = CA_DecodeJpegSplit(bytes, eighths, format, data[size - 2]);
    if (!one != !two) std::abort();
    if (one && (one->GetBufferSize() != two->GetBufferSize() ||
                std::memcmp(one->GetBuffer(), two->GetBuffer(),
                            static_cast<size_t>(one->GetBufferSize())) != 0))
        std::abort();
}

}  // namespace

int FuzzImage(const uint8_t* data, size_t size) {
    SetHostLimits();
    // Markup goes to librsvg, as an SVG object's file does, drawn into a small viewport.
    if (size > 0 && (data[0] == '<' || data[0] == 0xEF)) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
        cairo_t* cr = cairo_create(surface);
        std::string why;
        Keep(
            CA_DrawSvg(cr, std::string_view(reinterpret_cast<const char*>(data), size), 32, 32, why)
                ? 1
                : 0);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return 0;
    }
    // The format comes from the bytes, as it does for a page's images. The last byte picks
    // the size the picture is drawn at, in eighths (JPEG and JBIG2 decode reduced below 8),
    // and whether it is decoded in its own layout or in the opaque one drawing asks for, whose
    // bitmap a surface then takes over.
    std::unique_ptr<ICA_ImageDecoder> decoder =
        CCA_CodecFactory::Get()->CreateImageDecoder(CA_GetImageFormat(data, size));
    CA_ReaderPtr reader(
        ICA_StreamReader::CreateMemoryStreamReader(data, static_cast<int64_t>(size), 0));
    if (!decoder || !decoder->LoadImage(reader.get(), 1)) return 0;
    const int64_t eighths = 1 + data[size - 1] % 8;
    auto side = [&](int32_t whole) {
        return static_cast<int32_t>(std::max<int64_t>(1, whole * eighths / 8));
    };
    if (eighths < 8) decoder->SetTargetSize(side(decoder->GetWidth()), side(decoder->GetHeight()));
    const bool opaque = data[size - 1] & 0x08;
    CheckSplitJpeg(data, size, static_cast<unsigned>(eighths),
                   opaque ? CA_DIB_BGRX32 : CA_DIB_BGR24);
    std::unique_ptr<CCA_Dib> bitmap(decoder->Decode(0, opaque ? CA_DIB_BGRX32 : 0, 0));
    if (!bitmap) return 0;
    Keep(static_cast<uint64_t>(bitmap->GetWidth()) * bitmap->GetHeight());
    if (opaque) {
        cairo_surface_t* surface = CA_CreateSurfaceFromDib(std::move(bitmap));
        if (surface) Keep(cairo_image_surface_get_data(surface)[0]);
        cairo_surface_destroy(surface);
    }
    return 0;
}

}  // namespace quire_fuzz
