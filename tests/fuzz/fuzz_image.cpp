#include <algorithm>
#include <memory>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_walk.h"

namespace quire_fuzz {

int FuzzImage(const uint8_t* data, size_t size) {
    SetHostLimits();
    // The format comes from the bytes, as it does for a page's images.
    std::unique_ptr<CCA_Dib> bitmap = CA_DecodeImage(data, size);
    if (!bitmap) return 0;
    Keep(static_cast<uint64_t>(bitmap->GetWidth()) * bitmap->GetHeight());
    // Drawn smaller, at a size the last byte picks: JPEG and JBIG2 take their reduced decoding.
    const CA_ImageFormat format = CA_GetImageFormat(data, size);
    if (format == CA_IMAGE_JPG || format == CA_IMAGE_JB2) {
        const int64_t eighths = 1 + data[size - 1] % 8;
        auto side = [&](int32_t whole) {
            return static_cast<int32_t>(std::max<int64_t>(1, whole * eighths / 8));
        };
        std::unique_ptr<CCA_Dib> reduced =
            CA_DecodeImage(data, size, side(bitmap->GetWidth()), side(bitmap->GetHeight()));
        if (reduced) Keep(static_cast<uint64_t>(reduced->GetWidth()) * reduced->GetHeight());
    }
    return 0;
}

}  // namespace quire_fuzz
