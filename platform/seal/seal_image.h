// A decoded seal picture, ready to draw into a box: a bitmap, or the first page of an OFD
// seal. Internal to the seal kit.
#pragma once

#include <memory>
#include <string>

#include "platform/base/ca_geometry.h"
#include "platform/seal/ses_signature.h"

class ICA_Device;

namespace stampery {

class SealImage {
public:
    virtual ~SealImage() = default;
    // Draws the picture over the box (0, 0, width, height) that boxToDevice maps onto the
    // device, wherever the device's Cairo clip lets it.
    virtual void Draw(ICA_Device* device, const CCA_Matrix& boxToDevice, double width,
                      double height) const = 0;
    // Makes ahead, on any thread, the glyph masks Draw will take for that box.
    virtual void MakeMasksAhead(const CCA_Matrix&, double, double) const {}

    // The picture of a seal, decoded; null with the reason when its kind is not one the
    // kit draws, its bytes do not match its kind, or they cannot be decoded.
    static std::unique_ptr<SealImage> Decode(const SES_SealPicture& picture, std::string& reason);
};

}  // namespace stampery
