// The size of a page made from an image, its picture's scale and its rotation.
#pragma once

#include "platform/base/ca_string.h"

namespace quire {

// Page width and height in millimetres from the requested width and height (0 within 0.0001:
// derive it from the image), the image's pixel size and resolution, the "AutoAdapt" rule
// ("RotateByPage", "RotateByImage" or none) and "NoZoomIn". On entry *scale holds the
// "Scale" option and *rotate the "Rotate" option (0, 90, 180 or 270); on return all four are
// set. Writes one trace line.
void calculateConvertParam(float* pageWidth, float* pageHeight, float* scale, int* rotate,
                           float width, float height, float imagePixelWidth, float imagePixelHeight,
                           int dpi, const CCA_String& autoAdapt, bool noZoomIn);

}  // namespace quire
