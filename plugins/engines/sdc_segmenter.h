// Segmentation of a page image into regions: coloured marks (seals, signatures), halftone
// pictures, line art and text blocks, each with the part of the image it covers.
#pragma once

#include <memory>
#include <vector>

#include "engine_model.h"
#include "engine_pix.h"

namespace qvengine {

struct Region {
    int type = 0;  // QVSDC_REGION_*
    int left = 0, top = 0, right = 0, bottom = 0;
    std::unique_ptr<OwnedImage> picture;
};

// The settings of the segmentation engine's model file.
const ModelSetting* SdcSettings();

// The regions of the image (a PIX of 1, 8 or 32 bits), in the order stamps, pictures, line
// art, text. Empty for an image too small to segment.
std::vector<Region> Segment(PIX* image, const EngineModel& model);
// The image straightened (when its lines lean by more than the model's least angle) and with
// its background evened out; null when that fails.
PixPtr Augment(PIX* image, const EngineModel& model);

}  // namespace qvengine
