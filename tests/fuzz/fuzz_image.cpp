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
    if (bitmap) Keep(static_cast<uint64_t>(bitmap->GetWidth()) * bitmap->GetHeight());
    return 0;
}

}  // namespace quire_fuzz
