// Pages made from images (quire::OFDDocument::InsertPageFromImage): the options and the
// rules that size the page.
//
// Options: "InsertToIndex" (-1: append), "Width" and "Height" (millimetres, 0: from the
// image), "DPI" (0: the file's, else 96), "Scale", "Rotate" (0, 90, 180, 270), "AutoAdapt"
// ("RotateByPage", "RotateByImage"), "NoZoomIn", "CompressionStrategy"
// ("StandardDocVectorizeCompression", "Supercompression", "DelaminateCompression", else a
// plain image object) and "Adjust"; the OCR placement reads "Visible" of the same object.
#pragma once

#include "platform/base/ca_string.h"

namespace quire {

// No page made from an image is larger than 200 inches a side, as PDF pages are not.
constexpr float kMaxPageSideMM = 5080.0f;

struct PageFromImageOptions {
    int index = -1;
    float width = 0, height = 0;
    int dpi = 0;
    float scale = 1.0f;
    int rotate = 0;
    CCA_String autoAdapt;
    bool noZoomIn = false;
    CCA_String strategy;
    bool adjust = false;
};

// The resolution a page is sized by: the option when it is not 0, else the file's vertical
// resolution, else its horizontal one; 96 when that is none or above 1000.
int PageImageResolution(int option, int xResolution, int yResolution);
// Shrinks a page whose longer side passes kMaxPageSideMM to that side, keeping its aspect
// (the scale shrinks with it); true when it did.
bool ClampPageSize(float& width, float& height, float& scale);

}  // namespace quire
