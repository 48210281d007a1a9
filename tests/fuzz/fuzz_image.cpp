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
    // Drawn smaller, at a size the last byte picks: JPEG takes its scaled decoding.
    if (CA_GetImageFormat(data, size) == CA_IMAGE_JPG) {
        const int32_t eighths = 1 + data[size - 1] % 8;
        std::unique_ptr<CCA_Dib> reduced =
            CA_DecodeImage(data, size, std::max(1, bitmap->GetWidth() * eighths / 8),
                           std::max(1, bitmap->GetHeight() * eighths / 8));
        if (reduced) Keep(static_cast<uint64_t>(reduced->GetWidth()) * reduced->GetHeight());
    }
    return 0;
}

}  // namespace quire_fuzz
