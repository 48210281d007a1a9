/*
 * Reads a seal picture from the input, decodes it and paints it into a small bitmap. A refusal at
 * any stage ends the run with 0, and nothing here aborts on its own.
 */
#include <memory>
#include <string>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_geometry.h"
#include "platform/render/ca_device.h"
#include "platform/seal/seal_image.h"
#include "platform/seal/ses_signature.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_walk.h"

namespace quire_fuzz {

int FuzzSeal(const uint8_t* data, size_t size) {
    SetHostLimits();
    SES_SealPicture picture;
    std::string reason;
    if (!SES_ReadSealPicture(data, size, picture, reason)) return 0;
    Keep(picture.data.size() + static_cast<uint64_t>(picture.widthMM + picture.heightMM));
    // The picture as the seal pass would draw it: decoded and painted into a small box.
    std::unique_ptr<stampery::SealImage> image = stampery::SealImage::Decode(picture, reason);
    if (!image) return 0;
    std::unique_ptr<CCA_ImageDevice> device =
        CCA_ImageDevice::Create(32, 32, CA_DIB_BGRA32, 0xFFFFFFFF);
    if (!device) return 0;
    // 40 scaled by 0.8 is 32, the side of the device.
    image->Draw(device.get(), CCA_Matrix::Scaling(0.8f, 0.8f), 40, 40);
    // The bitmap taken from the device is owned here and freed at return.
    std::unique_ptr<CCA_Dib> bitmap(device->TakeBitmap());
    if (bitmap) Keep(bitmap->GetPixel(16, 16));
    return 0;
}

}  // namespace quire_fuzz
